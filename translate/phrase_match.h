#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glossaro {

class LetterDicts;

// Multi-word entries ("of course", "as well as") are keys of 2 to 5 words joined by single
// blanks, filed like any key under their first letter and first two bytes.
constexpr std::size_t MinPhraseWords = 2;
constexpr std::size_t MaxPhraseWords = 5;

struct PhraseMatch {
    std::size_t tokens = 0; // how many tokens, from the first one, the phrase covers
    std::string key;        // the words' keys joined by single blanks
    std::string section;
    std::string value;       // the entry's value, never empty
    std::string_view prefix; // the first token's prefix, into the tokens
    std::string_view suffix; // the last token's suffix, into the tokens
    bool capital = false;    // the first token's first letter is a capital
};

// The longest phrase of the dictionary that starts at tokens[first]. Its words are compared as
// word keys are (ASCII case and ’ do not matter); the first token may carry a prefix, the last
// one a suffix, and the tokens between carry nothing but their word and trailing blanks, so
// punctuation inside ends a phrase.
std::optional<PhraseMatch> matchPhrase(const std::vector<std::string>& tokens, std::size_t first,
                                       LetterDicts& dicts);

} // namespace glossaro
