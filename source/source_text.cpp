/*
 * Decides whether a file's bytes are Unicode text and turns them into lines. unicodeFileView does
 * the deciding: it accepts UTF-8 after a byte-order mark, UTF-16 of either byte order after its
 * mark, or mark-less UTF-8 that has some non-ASCII byte, and returns nullopt otherwise. The public
 * functions then either take that Unicode text or treat the bytes as a single-byte code page.
 * Output goes the other way: lines joined with CRLF, and textSize counts exactly the bytes that
 * outputFileText writes.
 */
#include "source/source_text.h"

#include "platform/codepage.h"

#include <QString>

#include <optional>

namespace glossaro {

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeBom = "\xFF\xFE";
constexpr std::string_view Utf16BeBom = "\xFE\xFF";

// Standard UTF-8 encoding by range; for example 0x44F is below 0x800, so it gives 0xD1 (0xC0 |
// 0x11) then 0x8F (0x80 | 0x0F).
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 text (after its byte-order mark) as UTF-8; nullopt unless it is well-formed: whole
// code units and every surrogate in a pair.
std::optional<std::string> utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    // An odd byte count leaves half a code unit.
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    const auto unit = [&](std::size_t at) -> char32_t {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        // Little-endian puts the low byte first: bytes 3D 04 give 0x043D.
        return bigEndian ? (char32_t(first) << 8 | second) : (char32_t(second) << 8 | first);
    };
    std::string out;
    // Each two-byte unit becomes at most three UTF-8 bytes, and a surrogate pair's four bytes
    // become four, so 3/2 is an upper bound.
    out.reserve(bytes.size() * 3 / 2);
    for (std::size_t at = 0; at < bytes.size(); at += 2) {
        char32_t c = unit(at);
        if (c >= 0xD800 && c <= 0xDBFF) {
            // A high surrogate in the last unit has no partner.
            if (at + 2 >= bytes.size())
                return std::nullopt;
            const char32_t low = unit(at + 2);
            if (low < 0xDC00 || low > 0xDFFF)
                return std::nullopt;
            // D83D followed by DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            at += 2;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            // A low surrogate with no high one before it.
            return std::nullopt;
        }
        appendUtf8(out, c);
    }
    return out;
}

// A file's text when it is Unicode: UTF-8 is a view into its bytes (after a byte-order
// mark), UTF-16 is converted into *converted and viewed there. nullopt for a code-page file.
std::optional<std::string_view> unicodeFileView(std::string_view fileBytes, std::string* converted) {
    // Only text that really is UTF-8 or UTF-16 is read as such; anything else keeps its single
    // bytes.
    if (fileBytes.starts_with(Utf8Bom) && codepage::isValidUtf8(fileBytes.substr(Utf8Bom.size())))
        return fileBytes.substr(Utf8Bom.size());
    // A marked UTF-16 file that is not well-formed falls through to the later checks.
    if (fileBytes.starts_with(Utf16LeBom) || fileBytes.starts_with(Utf16BeBom)) {
        if (auto utf8 = utf16ToUtf8(fileBytes.substr(2), fileBytes.starts_with(Utf16BeBom))) {
            *converted = std::move(*utf8);
            return std::string_view(*converted);
        }
    }
    // Pure ASCII gives nullopt, so it takes the code-page path, which reads it the same way.
    if (!codepage::isAscii(fileBytes) && codepage::isValidUtf8(fileBytes))
        return fileBytes;
    return std::nullopt;
}

std::optional<std::string> unicodeFileText(std::string_view fileBytes) {
    std::string converted;
    const std::optional<std::string_view> text = unicodeFileView(fileBytes, &converted);
    if (!text)
        return std::nullopt;
    // Equal pointers mean the view lies in converted, which came from UTF-16. Any other view
    // points into fileBytes and has to be copied out.
    if (text->data() == converted.data())
        return converted;
    return std::string(*text);
}

} // namespace

std::vector<std::string> fileTextLines(std::string_view fileBytes) {
    if (const auto utf8 = unicodeFileText(fileBytes))
        return unicodeTextLines(*utf8);
    return codepage::splitLines(fileBytes);
}

// The bytes come back unchanged for a code-page file.
std::string fileCodePageText(std::string fileBytes) {
    if (auto utf8 = unicodeFileText(fileBytes))
        return codepage::fromUtf8(*utf8);
    return fileBytes;
}

// Only the lines that hold a non-ASCII byte need converting.
std::vector<std::string> fileTextUtf8Lines(std::string_view fileBytes) {
    if (const auto utf8 = unicodeFileText(fileBytes))
        return codepage::splitLines(*utf8);
    std::vector<std::string> lines = codepage::splitLines(fileBytes);
    for (std::string& line : lines) {
        if (!codepage::isAscii(line))
            line = codepage::toUtf8(line);
    }
    return lines;
}

void forEachFileUtf8Line(std::string fileBytes, const FileLineHandler& onLine) {
    std::string converted;
    const std::optional<std::string_view> unicode = unicodeFileView(fileBytes, &converted);
    // A UTF-16 file's text now lives in converted, so its raw bytes are freed. In every other case
    // the views point into fileBytes, which must stay alive.
    if (unicode && unicode->data() == converted.data())
        std::string().swap(fileBytes);
    const std::string_view text = unicode ? *unicode : std::string_view(fileBytes);
    const auto total = static_cast<std::int64_t>(text.size());
    std::string utf8Line;
    codepage::forEachLine(text, [&](std::string_view line) {
        // Bytes of the viewed text up to the end of this line, measured against total for
        // progress. For UTF-16 files these are bytes of the converted UTF-8.
        const std::int64_t done = line.data() + line.size() - text.data();
        if (unicode || codepage::isAscii(line)) {
            onLine(line, done, total);
        } else {
            // utf8Line is reused for each line, so a converted line's view holds only until the
            // next line.
            utf8Line = codepage::toUtf8(line);
            onLine(utf8Line, done, total);
        }
    });
}

std::vector<std::string> unicodeTextLines(std::string_view utf8) {
    return codepage::splitLines(codepage::fromUtf8(utf8));
}

std::int64_t textSize(const std::vector<std::string>& lines) {
    std::int64_t size = 0;
    for (const std::string& line : lines)
        size += static_cast<std::int64_t>(line.size()) + 2;
    return size;
}

std::string sentenceFieldText(std::string_view utf8) {
    // A round trip through QString, so ill-formed UTF-8 comes back with replacement characters.
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdString();
}

std::string outputFileText(const std::vector<std::string>& lines) {
    std::string text;
    text.reserve(static_cast<std::size_t>(textSize(lines)));
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

} // namespace glossaro
