/*
 * Converts text between Windows-1251 and UTF-8, tests bytes for pure ASCII or well-formed UTF-8,
 * and walks text line by line. The HighHalf table drives both directions. toUtf8 indexes it by
 * byte, while fromUtf8 maps a code point back to a byte through a sorted copy built once, with a
 * shortcut for the contiguous block 0x0410 to 0x044F. The ASCII test and toUtf8 read eight bytes
 * at a time and look only at the high bit of each.
 */
#include "platform/codepage.h"

#include "platform/text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace glossaro::codepage {
namespace {

// Unicode code points of the bytes 0x80 to 0xFF. 0x98 has no character in Windows-1251;
// Windows maps it to U+0098, and so do we, which keeps every byte round-tripping.
constexpr std::array<char16_t, 128> HighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, //
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, //
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, //
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, //
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, //
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, //
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, //
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, //
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, //
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, //
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, //
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, //
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, //
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, //
};

using Reverse = std::array<std::pair<char16_t, unsigned char>, 128>;

// Pairs of code point and byte, built on first use; the function-local static is initialised once
// even when threads race.
const Reverse& reverseTable() {
    static const Reverse table = [] {
        Reverse r{};
        for (std::size_t i = 0; i < HighHalf.size(); ++i)
            r[i] = {HighHalf[i], static_cast<unsigned char>(0x80 + i)};
        // Pairs compare by code point first, which the lower_bound search in encodeCodePoint
        // relies on.
        std::sort(r.begin(), r.end());
        return r;
    }();
    return table;
}

char encodeCodePoint(char32_t cp) {
    if (cp < 0x80)
        return static_cast<char>(cp);
    // This range maps in order onto the bytes 0xC0 to 0xFF, so it is computed without a search:
    // 0x0410 gives 0xC0 and 0x044F gives 0xFF.
    if (cp >= 0x0410 && cp <= 0x044F)
        return static_cast<char>(0xC0 + (cp - 0x0410));
    // The table holds 16-bit values, so a larger code point can never match, and truncating it to
    // char16_t could hit an unrelated entry.
    if (cp > 0xFFFF)
        return Replacement;
    const Reverse& table = reverseTable();
    const auto key = static_cast<char16_t>(cp);
    auto it = std::lower_bound(table.begin(), table.end(), key,
                               [](const auto& entry, char16_t k) { return entry.first < k; });
    return it != table.end() && it->first == key ? static_cast<char>(it->second) : Replacement;
}

} // namespace

bool isAscii(std::string_view bytes) {
    // Eight bytes at a time: any high bit set in the word means a non-ASCII byte.
    constexpr std::uint64_t HighBits = 0x8080808080808080ull;
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    // Bytes are ORed together and tested once at the end, so the scan has no early exit; memcpy
    // reads a word from any alignment.
    std::uint64_t acc = 0;
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        acc |= word;
    }
    for (; n > 0; ++p, --n)
        acc |= static_cast<unsigned char>(*p);
    return (acc & HighBits) == 0;
}

// Empty input counts as valid. A length of zero from decodeUtf8 marks a malformed sequence and
// ends the test.
bool isValidUtf8(std::string_view bytes) {
    char32_t cp;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t len = text::decodeUtf8(bytes.substr(i), cp);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

std::string fromUtf8(std::string_view utf8) {
    std::string out;
    // Each character becomes one byte and consumes at least one input byte, so the output is never
    // longer than the input.
    out.reserve(utf8.size());
    char32_t cp;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t len = text::decodeUtf8(utf8.substr(i), cp);
        // Advancing by one byte lets decoding restart at the very next position.
        if (len == 0) {
            out += Replacement;
            ++i;
        } else {
            out += encodeCodePoint(cp);
            i += len;
        }
    }
    return out;
}

std::string toUtf8(std::string_view bytes) {
    constexpr std::uint64_t HighBits = 0x8080808080808080ull;
    const char* const in = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    // Most text is ASCII: find the first byte above 0x7F eight bytes at a time.
    for (std::uint64_t word; i + 8 <= n; i += 8) {
        std::memcpy(&word, in + i, 8);
        if (word & HighBits)
            break;
    }
    // Reached only when the word loop ran out without a high byte and one to seven bytes remain;
    // the last eight bytes, overlapping ones already seen, cover them in one test. Input shorter
    // than eight bytes is left to the byte loop below.
    if (i < n && i + 8 > n && n >= 8) {
        // No high byte so far: the tail as one word that overlaps the bytes already seen.
        std::uint64_t word;
        std::memcpy(&word, in + n - 8, 8);
        if ((word & HighBits) == 0)
            i = n;
    }
    while (i < n && static_cast<unsigned char>(in[i]) < 0x80)
        ++i;
    // No byte above 0x7F: the input is already UTF-8 and is returned as a copy.
    if (i == n)
        return std::string(bytes);

    // Converted into a buffer of the largest size first (three bytes per character at most),
    // then copied once into a string of the exact size.
    thread_local std::string buffer;
    // Each byte yields at most three UTF-8 bytes because every HighHalf value is below 0x10000.
    // The thread-local buffer only grows, so later calls on the same thread skip the allocation.
    if (buffer.size() < n * 3)
        buffer.resize(n * 3);
    char* const out = buffer.data();
    // The ASCII prefix found above is copied unchanged.
    std::memcpy(out, in, i);
    std::size_t o = i;
    while (i < n) {
        std::uint64_t word;
        if (i + 8 <= n && (std::memcpy(&word, in + i, 8), (word & HighBits) == 0)) {
            std::memcpy(out + o, &word, 8);
            i += 8;
            o += 8;
            continue;
        }
        const auto b = static_cast<unsigned char>(in[i++]);
        if (b < 0x80) {
            out[o++] = static_cast<char>(b);
            continue;
        }
        const char16_t cp = HighHalf[b - 0x80];
        // Two bytes below 0x800: 0x0410 gives 0xC0|0x10 = 0xD0, then 0x80|0x10 = 0x90.
        if (cp < 0x800) {
            out[o++] = static_cast<char>(0xC0 | (cp >> 6));
            out[o++] = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            // Three bytes otherwise: 0x2026 gives 0xE2, 0x80, 0xA6.
            out[o++] = static_cast<char>(0xE0 | (cp >> 12));
            out[o++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out[o++] = static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return std::string(out, o);
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    // Each view is copied, because the views point into text.
    forEachLine(text, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

void forEachLine(std::string_view text, const std::function<void(std::string_view)>& onLine) {
    const char* data = text.data();
    const std::size_t n = text.size();
    std::size_t start = 0;
    // The next LF is remembered across lines, so a text of lone CRs stays linear.
    std::size_t nextLf = 0;
    bool lfKnown = false;
    while (start < n) {
        // LF is searched again only once the line start has passed it, so memchr scans each byte
        // for LF at most once.
        if (!lfKnown || nextLf < start) {
            const void* lf = std::memchr(data + start, '\n', n - start);
            nextLf = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : n;
            lfKnown = true;
        }
        std::size_t end = nextLf;
        // A CR before the LF ends the line first; a CR directly followed by LF is then consumed as
        // one break below.
        if (const void* cr = std::memchr(data + start, '\r', end - start))
            end = static_cast<std::size_t>(static_cast<const char*>(cr) - data);
        onLine(std::string_view(data + start, end - start));
        // A final line without a break ends the walk. A break at the very end sets start to n, so
        // the loop stops without an empty line: "a\r\nb\n" gives "a" and "b", while "\n\n" gives
        // two empty lines.
        if (end == n)
            break;
        start = end + 1;
        if (data[end] == '\r' && start < n && data[start] == '\n')
            ++start;
    }
}

} // namespace glossaro::codepage
