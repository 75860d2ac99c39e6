#include "text/sentence_split.h"

#include "platform/codepage.h"

#include <cstdint>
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

// The bytes of 0x80 and above, eight at a time.
std::size_t countBeyondAscii(std::string_view bytes) {
    constexpr std::uint64_t HighBits = 0x8080808080808080ull, Ones = 0x0101010101010101ull;
    const char* p = bytes.data();
    std::size_t n = bytes.size(), count = 0;
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        count += static_cast<std::size_t>((((word & HighBits) >> 7) * Ones) >> 56);
    }
    for (; n > 0; ++p, --n)
        count += static_cast<unsigned char>(*p) >= 0x80;
    return count;
}

// Calls emit with each sentence of the line, in order.
template <typename Emit> void forEachSentence(std::string_view line, Emit&& emit) {
    if (line.empty()) {
        emit(line);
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
            emit(line.substr(start));
            return;
        }
        emit(line.substr(start, p + 1 - start));
        start = p + 1;
    }
}

} // namespace

void splitLine(std::string_view line, std::vector<std::string>& sentences) {
    forEachSentence(line, [&](std::string_view s) { sentences.emplace_back(s); });
}

void splitCodePageLine(std::string_view line, SentenceList& sentences) {
    // The marks are ASCII, so the code-page line splits where its UTF-8 form would, and each
    // sentence is converted once.
    if (codepage::isAscii(line))
        forEachSentence(line, [&](std::string_view s) { sentences.push_back(s); });
    else
        forEachSentence(line, [&](std::string_view s) { sentences.push_back(codepage::toUtf8(s)); });
}

bool splitSentences(const std::vector<std::string>& codePageLines, SentenceList& sentences,
                    const std::function<bool()>& cancelled) {
    constexpr std::size_t CheckEvery = 4096;
    // A guess at the number of sentences that keeps the list from growing more than once or
    // twice: one per line, and one per 64 bytes of text. The bytes are known: a character
    // beyond ASCII takes at most three in UTF-8. A text that outgrew its room would be copied
    // whole into room twice as large.
    std::size_t bytes = 0;
    for (const std::string& line : codePageLines)
        bytes += line.size() + 2 * countBeyondAscii(line);
    sentences.reserve(codePageLines.size() + bytes / 64, bytes);
    for (std::size_t i = 0; i < codePageLines.size(); ++i) {
        if (i % CheckEvery == 0 && cancelled && cancelled())
            return false;
        splitCodePageLine(codePageLines[i], sentences);
    }
    return true;
}

std::vector<std::string> splitSentences(const std::vector<std::string>& codePageLines) {
    SentenceList sentences;
    splitSentences(codePageLines, sentences, {});
    return sentences.toStrings();
}

} // namespace glossaro
