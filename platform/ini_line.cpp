/*
 * Splits a file's text into trimmed lines and sorts a line inside a section into entry, comment or
 * raw.
 */
#include "platform/ini_line.h"

#include "platform/text.h"

namespace glossaro::ini {

SplitLine splitSectionLine(std::string_view line) {
    // The caller passes a non-empty line, since front() needs one.
    if (line.front() == ';')
        return {LineKind::Comment, line, {}};
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return {LineKind::Raw, line, {}}; // kept so a rewrite loses nothing
    return {LineKind::Entry, text::trimmedControlsAndSpaces(line.substr(0, eq)),
            text::trimmedControlsAndSpaces(line.substr(eq + 1))};
}

std::string_view nextLine(std::string_view data, std::size_t& pos) {
    std::size_t end = pos;
    while (end < data.size() && data[end] != '\n' && data[end] != '\r')
        ++end;
    const std::string_view line = text::trimmedControlsAndSpaces(data.substr(pos, end - pos));
    // CR LF counts as one line end: "a\r\nb" moves pos from 0 to 3. At the end of the data pos
    // passes size, which stops the caller's loop.
    pos = end + ((end + 1 < data.size() && data[end] == '\r' && data[end + 1] == '\n') ? 2 : 1);
    return line;
}

} // namespace glossaro::ini
