#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace glossaro {

// The tokens of a sentence: runs of non-blank bytes, each with all the blanks that follow it.
// Only the blank (0x20) separates; blanks at the start form a token of their own.
std::vector<std::string> cutTokens(std::string_view sentence);

// A token cut around its word, as views into the token. The word begins at the first ASCII
// letter and runs over word bytes (ASCII letters, '-', '\'' and each byte of U+2019); edge
// bytes at its end go back in front of the suffix.
struct CutToken {
    bool hasAtSign = false; // the token is passed through with a blank; nothing else is set
    std::string_view prefix;
    std::string_view word; // empty when the token holds no ASCII letter
    std::string_view suffix;
    bool capital = false; // the first ASCII letter is A-Z
};
CutToken cutToken(std::string_view token);

// The dictionary key of a word: ASCII letters lower-cased, then U+2019 replaced by '\''.
std::string wordKey(std::string_view word);

// At most 255 bytes; a character that would be torn at the limit is dropped whole.
std::string cutTo255(std::string_view text);
std::string_view prefix255(std::string_view text);

// A dictionary value read as comma-separated variants: every comma ends one, nothing is
// trimmed, empty pieces are empty variants, and a piece that begins with '"' runs to the next
// undoubled '"' (doubled quotes inside stand for one; text after it up to the comma is a
// further variant).
std::vector<std::string> splitVariants(std::string_view list);

// The variant with its first character upper-cased by the full Unicode mapping; the rest
// keeps its case.
std::string capitalizeFirst(std::string_view variant);

} // namespace glossaro
