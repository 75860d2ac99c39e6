#pragma once

// How a dictionary article becomes the few Russian variants of an entry. article_convert.cpp
// runs past 800 lines: it is a table of the markup, labels and notes of the open dictionaries,
// each rule a few lines, kept together so that their order is visible.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glossaro {

// An article that only points at another headword ("= hallo", "_p. от come 1", "гл. to be").
struct CrossReference {
    std::string target;          // headword as written, ASCII lower-cased
    std::string altTarget;       // the target with its optional letters ("hallo(a)" gives halloa), or empty
    int homonym = 0;             // 1-based homonym number asked for, 0 for the main one
    int group = 0;               // 1-based part-of-speech group asked for, 0 for the main one
    bool participleOnly = false; // "_p-p. от tire": the word is also an adjective of its own
    bool negative = false;       // "отриц. форма гл. can", "= do not": "не" before each variant
};

// One numbered part-of-speech group ("1. _n.", "2. _v.") of a homonym.
struct ArticleGroup {
    std::vector<std::string> variants; // Russian variants, main sense first, UTF-8
    std::optional<CrossReference> reference;
    std::string partOfSpeech; // its label without the underscore: "n", "v", "a", "adv"…; may be empty
};

struct ArticleHomonym {
    std::vector<ArticleGroup> groups;
    int weight = 0;            // how much of the article this homonym holds; the main one weighs most
    std::size_t lead = 0;      // the group whose senses come first (numbers in references still count from 1)
    bool functionVerb = false; // a modal or auxiliary verb: by far the commonest use of its word
};

// An article taken apart into what the letter files need.
struct ConvertedArticle {
    std::vector<ArticleHomonym> homonyms;
    std::size_t main = 0;      // index of the main homonym
    bool functionWord = false; // an article word ("the", "a"): Russian has none, so it translates to nothing
    bool affix = false;        // a prefix or suffix, not a word of its own
};

// Reads one article's text (the headword line, if the text starts with one, is dropped):
// transcriptions, labels, sense numbers, English examples and explanations are left out. A
// translation list ("груша, груша-дичок; грушевое дерево") gives every piece that reads as a
// translation, in its order.
ConvertedArticle convertArticle(std::string_view headword, std::string_view text,
                                bool translationList = false);

// The homonym that leads: a modal or auxiliary verb with translations; else the first, unless it
// holds one or two senses and another more than twice as many.
std::size_t mainHomonym(const std::vector<ArticleHomonym>& homonyms);

// Whether a headword can be a key of the letter files: a-z first, then a-z, hyphen or apostrophe,
// and up to five such words joined by single blanks ("of course", "all fools' day"). Capitals
// count as small letters.
bool isImportableHeadword(std::string_view headword);
std::string importKey(std::string_view headword); // ASCII lower case, ’ as '

} // namespace glossaro
