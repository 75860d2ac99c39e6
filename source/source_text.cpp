#include "source/source_text.h"

#include "platform/codepage.h"

namespace glossaro {

namespace {
constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
}

std::vector<std::string> fileTextLines(std::string_view fileBytes) {
    // Only text that really is UTF-8 is read as such; anything else keeps its single bytes.
    if (fileBytes.starts_with(Utf8Bom) && codepage::isValidUtf8(fileBytes.substr(Utf8Bom.size())))
        return unicodeTextLines(fileBytes.substr(Utf8Bom.size()));
    if (!codepage::isAscii(fileBytes) && codepage::isValidUtf8(fileBytes))
        return unicodeTextLines(fileBytes);
    return codepage::splitLines(fileBytes);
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
