#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace glossaro {

class LetterDicts;
class RussianDerivations;
struct WordPlace;

// What word translation needs from the window: the online step, the rule text of an ending
// and the log.
class WordTranslationHost {
public:
    virtual ~WordTranslationHost() = default;
    // Given the key (at most 255 bytes): the online translation, or the key itself.
    virtual std::string translateOnline(const std::string& key) = 0;
    virtual std::string applyEndingRule(const std::string& ending) = 0;
    virtual void addLog(const std::string& text, bool isError) = 0;
};

// Where the values of the last word handled are kept; log lines and the dictionary page read
// them, so each keeps its value when a token does not reach the step that sets it.
struct WordState {
    std::string& inputToken;      // at most 255 bytes
    std::string& wordToTranslate; // at most 255 bytes
    std::string& dictSection;
};

struct WordTranslation {
    std::vector<std::string> variants; // child nodes of the word node; the first is chosen
    std::string output;                // what the token adds to the translated sentence
    bool isName = false;               // the word is a name, written in Cyrillic
};

struct WordContext {
    LetterDicts& dicts;
    const std::vector<std::string>& endings;
    int sentenceIndex; // numbers the stem-search log block when above 0
    WordState state;
    WordTranslationHost& host;
    // A word that neither its entry nor a stem with an ending rule translates is tried in its
    // base forms (having -> have, went -> go) before it goes online.
    // With it, also in its other spelling (color -> colour), as a derived word (unsmiling ->
    // "не" + smiling) and a hyphenated word part by part.
    bool baseForms = false;
    // Where the word stands; given, names are written in Cyrillic and paths, identifiers and
    // abbreviations are kept as written (they never go online). Null: neither.
    const WordPlace* place = nullptr;
    // The Russian adverbs, abstract nouns and one-word negations of derived words; null leaves
    // the -ly and -ness rules out and writes a negation as "не" and the word.
    const RussianDerivations* derivations = nullptr;
    // The sentence reads as software documentation: the word takes the sense documentation
    // needs first, where its variants hold it, and a key's label (Enter) stays as written.
    bool documentation = false;
};

// One token: cut, looked up in its letter dictionary, else through a stem and an ending rule,
// else (when switched on) through a base form, another spelling, a derivation or its parts,
// else (a capitalised word, when names are on) as a name, else online; the variants and the
// framed, re-capitalised first variant. With names on, a name on our list inside a sentence is
// written in its Russian form before the dictionary is asked.
WordTranslation translateWord(std::string_view token, const WordContext& context);

// What the token adds to the translated sentence when the first of these variants is chosen:
// the variant framed by the token's prefix and suffix, with its capital restored. A token
// with an at sign, without a word, or with an empty entry (no variants) adds what translation
// gives it then. Choosing another variant in the word tree rebuilds the sentence with this.
std::string tokenOutput(std::string_view token, const std::vector<std::string>& variants);

struct LogLine {
    std::string text;
    bool isError = false;
};

// The block of log lines that closes a word translated through an ending rule or online: the
// sentence number when above 0, the token, what was looked up, the outcome, and "*" in red.
std::vector<LogLine> wordLogBlock(int sentenceIndex, const std::string& inputToken,
                                  const std::string& lookedUp, const std::string& outcome);

} // namespace glossaro
