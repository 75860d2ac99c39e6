#pragma once

#include "translate/word_cut.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace glossaro {

// A set of word keys kept as 64-bit digests in one open table: a word met again costs a hash
// and a probe, never a copy or an allocation. Two keys with one digest are taken as one; at
// 64 bits that does not happen in a lifetime of texts.
class WordKeySet {
public:
    void insert(std::string_view key);
    bool contains(std::string_view key) const;
    void clear();

private:
    std::vector<std::uint64_t> m_slots; // 0: empty
    std::size_t m_used = 0;
};

// Adds the keys of the words a text writes in small letters; the key of one such word.
void addSmallLetterWords(std::string_view text, WordKeySet& into);
void addSmallLetterWord(std::string_view word, WordKeySet& into);

// Where a word stands in its sentence: what tells a name from a common word, and an
// all-capital abbreviation from a heading.
struct WordPlace {
    // The first word of the sentence, or the first after an opening quote or bracket or a
    // sentence's end inside it: a capital there says nothing.
    bool sentenceStart = false;
    bool mixedCase = true; // the sentence has small letters, so capitals inside it mean something
    bool lastWord = false; // no word follows in the sentence
    // Keys of the words the text has shown in small letters so far; null: none known.
    const WordKeySet* lowerCase = nullptr;
    // The token's cut, when the sentence has cut it already (views into the token).
    const CutToken* cut = nullptr;
};

// Whether a token is written as it is, untranslated: a path, file name or address, an
// identifier with digits, underscores or dots inside, a command-line option, a key combination
// (Ctrl+S), an all-capital
// word inside a sentence with small letters (GNU, README, HTTP; a Roman numeral), a word with a
// capital after a small letter (GitHub, iPhone), or a single capital letter used as a name (the
// C language) - but not I, not an initial, and not the article A at a sentence's start.
bool keptAsWritten(std::string_view token, const CutToken& cut, const WordPlace& place);

// A path, an address, a file name, an identifier, a command-line option or a key combination:
// what mostly a text about software writes.
bool looksLikeCode(std::string_view token);

// A capital letter with a full stop before another word: an initial (J. R. R. Tolkien).
bool isInitial(const CutToken& cut, const WordPlace& place);

// The Russian of a token the word cut cannot see whole: an ordinal number (19th -> 19-й) or a
// Latin abbreviation with dots inside (e.g. -> напр.), with the token's other bytes kept.
struct ShapedToken {
    std::string output;  // the whole token
    std::string variant; // what the word node shows: the number or abbreviation alone
};
std::optional<ShapedToken> shapedToken(std::string_view token);

} // namespace glossaro
