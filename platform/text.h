#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Small byte-level text helpers shared by the stores, the network layer and the translation
// rules. All of them work on UTF-8 (or single-byte) text as bytes.
namespace glossaro::text {

// The right single quotation mark U+2019, which dictionary words may hold in place of '\''.
inline constexpr std::string_view RightQuote = "\xE2\x80\x99";

constexpr char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compare without regard to ASCII case; other bytes must match exactly.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);
bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);

// Blanks, tabs and line breaks cut from both ends.
std::string_view trimmed(std::string_view text);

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

// The longest start of text that has at most limit bytes and does not end inside a
// character: a character torn at the limit is dropped whole.
std::string_view prefixAtCharacterBoundary(std::string_view text, std::size_t limit);

// The text with every control character (C0, DEL, C1) and the line and paragraph separators
// U+2028/U+2029 turned into one blank each, so that what a server sends can neither break a
// line of a file nor steer a terminal. Bytes that are not well-formed UTF-8 stay as they are.
std::string withoutControls(std::string_view text);

} // namespace glossaro::text
