#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Small byte-level text helpers shared by the stores, the network layer, the text intake, the
// importer and the translation rules: the one home of trims, ASCII case folding and UTF-8
// decoding. All of them work on UTF-8 (or single-byte) text as bytes.
namespace glossaro::text {

// The right single quotation mark U+2019, which dictionary words may hold in place of '\''.
inline constexpr std::string_view RightQuote = "\xE2\x80\x99";

constexpr char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The text with ASCII letters lower-cased; other bytes as they are.
std::string asciiFolded(std::string_view text);

// Compare without regard to ASCII case; other bytes must match exactly.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);
bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);

// Blanks that do not end a line: space, tab, form feed, vertical tab.
constexpr bool isInlineBlank(char c) {
    return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

// ASCII white space: space, tab, LF, VT, FF, CR.
constexpr bool isAsciiWhiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The trims differ in what they take for a blank, each for the text it serves; each cuts its
// blanks from both ends.
// Space, tab, CR and LF: header lines, key texts, typed words.
std::string_view trimmedSpacesTabsLineBreaks(std::string_view text);
// Every byte up to 0x20 (controls and space): INI lines.
std::string_view trimmedControlsAndSpaces(std::string_view text);
// Space and tab only: the variants of a finished dictionary entry.
std::string_view trimmedSpacesAndTabs(std::string_view text);
// Space, tab, form feed and vertical tab: a line of prose without its line break.
std::string_view trimmedInlineBlanks(std::string_view text);
// White space as QChar::isSpace counts it, Unicode spaces included: dictionary articles.
std::string_view trimmedWhiteSpace(std::string_view text);

// Decodes one well-formed UTF-8 sequence at the start of s (shortest form, no surrogates, at
// most U+10FFFF); returns its length and sets cp, or returns 0 when it is malformed.
inline std::size_t decodeUtf8(std::string_view s, char32_t& cp) {
    if (s.empty())
        return 0;
    const auto b0 = static_cast<unsigned char>(s[0]);
    std::size_t len;
    char32_t min;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < len)
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

// The code point that starts at text[i] and sets length to its bytes; a malformed byte stands
// for itself as U+FFFD, one byte long.
inline char32_t codePointAt(std::string_view text, std::size_t i, std::size_t& length) {
    char32_t cp = 0;
    length = decodeUtf8(text.substr(i), cp);
    if (length == 0) {
        length = 1;
        return 0xFFFD;
    }
    return cp;
}

// The length of the white space character (as QChar::isSpace counts it) at text[i], or 0. Of
// the non-ASCII ones only U+0085, U+00A0, U+1680 and U+2000…U+3000 are white space: their
// first bytes are C2, E1, E2 and E3, so Cyrillic never needs decoding here.
std::size_t wideWhiteSpaceAt(std::string_view text, std::size_t i);
inline std::size_t whiteSpaceAt(std::string_view text, std::size_t i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80)
        return isAsciiWhiteSpace(static_cast<char>(b)) ? 1 : 0;
    if (b != 0xC2 && b != 0xE1 && b != 0xE2 && b != 0xE3)
        return 0;
    return wideWhiteSpaceAt(text, i);
}

// Where the character before text[i] starts (i > 0).
inline std::size_t previousCharacterStart(std::string_view text, std::size_t i) {
    do
        --i;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80);
    return i;
}

// The longest start of text that has at most limit bytes and does not end inside a
// character: a character torn at the limit is dropped whole.
std::string_view prefixAtCharacterBoundary(std::string_view text, std::size_t limit);

// The text with every control character (C0, DEL, C1) and the line and paragraph separators
// U+2028/U+2029 turned into one blank each, so that what a server sends can neither break a
// line of a file nor steer a terminal. Bytes that are not well-formed UTF-8 stay as they are.
std::string withoutControls(std::string_view text);

} // namespace glossaro::text
