#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The line format of our INI files, in one place so that the INI store and the importer's
// letter files read and lay out a file alike: a byte-order mark is skipped, CR LF, CR or LF end
// a line, lines are trimmed of every byte up to 0x20 and empty ones go, "[name]" opens a
// section, ';' starts a comment, "key = value" is an entry with key and value trimmed. Written
// back, every line ends in CR LF and a blank line stands before every section but the first.
namespace glossaro::ini {

inline constexpr std::string_view Bom = "\xEF\xBB\xBF";

// A section or key name a reader can find: an empty one, or one that would read back as a
// comment, never can.
inline bool findable(std::string_view name) {
    return !name.empty() && name.front() != ';';
}

// A trimmed line that opens a section.
inline bool isHeading(std::string_view line) {
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}
inline std::string_view headingName(std::string_view heading) {
    return heading.substr(1, heading.size() - 2);
}

enum class LineKind : std::uint8_t { Entry, Comment, Raw };

// A trimmed, non-empty line inside a section that is not a heading, as (kind, key, value);
// a comment or raw line is all key.
struct SplitLine {
    LineKind kind;
    std::string_view key;
    std::string_view value;
};
SplitLine splitSectionLine(std::string_view line);

// The trimmed line that starts at pos of a file's text; pos moves past its line end.
std::string_view nextLine(std::string_view data, std::size_t& pos);

// Calls onLine(line) for each trimmed, non-empty line of a file's text, in order.
template <class OnLine> void forEachLine(std::string_view data, OnLine onLine) {
    if (data.substr(0, Bom.size()) == Bom)
        data.remove_prefix(Bom.size());
    std::size_t pos = 0;
    while (pos < data.size()) {
        const std::string_view line = nextLine(data, pos);
        if (!line.empty())
            onLine(line);
    }
}

// Lays out a file's text by plain copies into a buffer sized once (a letter file is rewritten
// on every change): size it with lineBytes and headingBytes, then give the lines in order.
class FileWriter {
public:
    static constexpr std::size_t lineBytes(std::size_t text) { return text + 2; }
    static constexpr std::size_t headingBytes(std::size_t name) { return name + 6; }

    explicit FileWriter(std::size_t capacity) : m_out(capacity, '\0'), m_end(m_out.data()) {}

    void line(std::string_view text) {
        put(text);
        endLine();
    }
    void heading(std::string_view name) {
        if (m_sections++ > 0)
            endLine();
        *m_end++ = '[';
        put(name);
        *m_end++ = ']';
        endLine();
    }
    std::string finished() && {
        m_out.resize(static_cast<std::size_t>(m_end - m_out.data()));
        return std::move(m_out);
    }

private:
    void put(std::string_view text) {
        std::memcpy(m_end, text.data(), text.size());
        m_end += text.size();
    }
    void endLine() {
        m_end[0] = '\r';
        m_end[1] = '\n';
        m_end += 2;
    }

    std::string m_out;
    char* m_end;
    std::size_t m_sections = 0;
};

} // namespace glossaro::ini
