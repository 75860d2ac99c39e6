/*
 * Implements the byte-level helpers declared in text.h: trims that return views into the caller's
 * text, ASCII case folding and comparison, a prefix cut at a UTF-8 character boundary, and the
 * blanking of control characters. The trims share trimmedOf and differ only in their blank test,
 * except trimmedWhiteSpace, which steps over whole multi-byte characters with whiteSpaceAt and
 * previousCharacterStart.
 */
#include "platform/text.h"

#include <QChar>

#include <algorithm>

namespace glossaro::text {

namespace {

// Returns a view into the same bytes, so it lives only as long as the caller's text; text made
// only of blanks gives an empty view.
template <class Blank> std::string_view trimmedOf(std::string_view text, Blank blank) {
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string asciiFolded(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = asciiLower(c);
    return out;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

std::string_view trimmedSpacesTabsLineBreaks(std::string_view text) {
    return trimmedOf(text, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

std::string_view trimmedControlsAndSpaces(std::string_view text) {
    return trimmedOf(text, [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

std::string_view trimmedSpacesAndTabs(std::string_view text) {
    return trimmedOf(text, [](char c) { return c == ' ' || c == '\t'; });
}

std::string_view trimmedInlineBlanks(std::string_view text) {
    return trimmedOf(text, isInlineBlank);
}

std::size_t wideWhiteSpaceAt(std::string_view text, std::size_t i) {
    std::size_t length = 0;
    // A malformed byte decodes as U+FFFD, which is not a space, so it gives 0.
    return QChar::isSpace(codePointAt(text, i, length)) ? length : 0;
}

std::string_view trimmedWhiteSpace(std::string_view text) {
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t n = whiteSpaceAt(text, from);
        if (n == 0)
            break;
        from += n;
    }
    std::size_t to = text.size();
    // Stops at from, so all-white text gives an empty view; a trailing U+00A0 (C2 A0) is cut as
    // both bytes.
    while (to > from) {
        const std::size_t last = previousCharacterStart(text, to);
        if (whiteSpaceAt(text, last) == 0)
            break;
        to = last;
    }
    return text.substr(from, to - from);
}

std::string_view prefixAtCharacterBoundary(std::string_view text, std::size_t limit) {
    if (text.size() <= limit)
        return text;
    std::size_t end = limit;
    // Back up over continuation bytes to the lead byte of the character at the limit; keep
    // that character only if it ends within the limit.
    std::size_t lead = end;
    // Example: 'a' then 'б' (61 D0 B1) with limit 2: text[2] is a continuation byte, lead backs up
    // to 1, D0 is a lead byte, so end becomes 1 and only 'a' remains.
    while (lead > 0 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80 && end - lead < 3)
        --lead;
    if (lead < end && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0xC0)
        end = lead;
    return text.substr(0, end);
}

std::string withoutControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x20 || b == 0x7F) {
            out += ' ';
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t length = b < 0x80 ? 1 : decodeUtf8(text.substr(i), cp);
        // A C1 control is two bytes (C2 80 to C2 9F) and a separator three, yet each becomes a
        // single blank.
        if (length > 1 && ((cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029)) {
            out += ' ';
            i += length;
            continue;
        }
        // A malformed byte is copied alone, and decoding resumes at the next byte.
        const std::size_t taken = length == 0 ? 1 : length;
        out.append(text.substr(i, taken));
        i += taken;
    }
    return out;
}

} // namespace glossaro::text
