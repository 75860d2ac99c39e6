#include "source/sentence_split.h"

#include "platform/codepage.h"

#include <cstring>

namespace glossaro {
namespace {

// The first "<mark> " at or after a position. The answer is kept and reused while it still
// lies ahead, so each kind of mark is searched for at most once across the whole line: the
// split stays linear however many sentences a line has.
class MarkFinder {
public:
    explicit MarkFinder(char mark) : m_mark(mark) {}

    std::size_t next(std::string_view line, std::size_t from) {
        if (m_searched && (m_pos == std::string_view::npos || m_pos >= from))
            return m_pos;
        m_searched = true;
        m_pos = find(line, from);
        return m_pos;
    }

private:
    std::size_t find(std::string_view line, std::size_t from) const {
        const char* data = line.data();
        const std::size_t n = line.size();
        while (from + 1 < n) {
            const void* hit = std::memchr(data + from, m_mark, n - 1 - from);
            if (!hit)
                break;
            const auto p = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
            if (data[p + 1] == ' ')
                return p;
            from = p + 1;
        }
        return std::string_view::npos;
    }

    char m_mark;
    bool m_searched = false;
    std::size_t m_pos = std::string_view::npos;
};

} // namespace

void splitLine(std::string_view line, std::vector<std::string>& sentences) {
    if (line.empty()) {
        sentences.emplace_back();
        return;
    }
    MarkFinder dot('.'), bang('!'), question('?');
    std::size_t start = 0;
    while (start < line.size()) {
        std::size_t p = dot.next(line, start);
        if (p == std::string_view::npos)
            p = bang.next(line, start);
        if (p == std::string_view::npos)
            p = question.next(line, start);
        if (p == std::string_view::npos) {
            sentences.emplace_back(line.substr(start));
            return;
        }
        sentences.emplace_back(line.substr(start, p + 1 - start));
        start = p + 1;
    }
}

void splitCodePageLine(std::string_view line, std::vector<std::string>& sentences) {
    if (codepage::isAscii(line))
        splitLine(line, sentences);
    else
        splitLine(codepage::toUtf8(line), sentences);
}

std::vector<std::string> splitSentences(const std::vector<std::string>& codePageLines) {
    std::vector<std::string> sentences;
    sentences.reserve(codePageLines.size());
    for (const std::string& line : codePageLines)
        splitCodePageLine(line, sentences);
    return sentences;
}

} // namespace glossaro
