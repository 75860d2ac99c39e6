/*
 * Works out how a file's bytes are encoded, refuses files that do not look like text, and hands
 * its lines on as code-page or UTF-8 strings. A file counts as Unicode only if it starts with a
 * UTF-8 mark and is valid after it, starts with a UTF-16 mark and decodes well-formed, or is valid
 * UTF-8 with a byte beyond ASCII; every other file is read as the code page. The free functions do
 * this on bytes already in memory. TextFileReader reads the file once in its constructor to fix
 * its form, size and text check, then reads it again in pieces for forEachUtf8Line, feeding the
 * mark skip, the UTF-16 decoder and LineCutter in that order.
 */
#include "text/source_text.h"

#include "platform/codepage.h"
#include "platform/save_file.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <utility>

namespace glossaro {

namespace {

// The two UTF-16 marks are both two bytes long, so Utf16LeBom.size() is used as the skip for
// either one.
constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeBom = "\xFF\xFE";
constexpr std::string_view Utf16BeBom = "\xFE\xFF";

// Encodes one code point in one to four bytes, chosen by its range: U+00E9 gives 0xC3 0xA9. The
// decoder never passes a surrogate here, because only whole pairs are combined into a value at or
// above 0x10000.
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

// UTF-16 to UTF-8, fed in pieces: a byte or a high surrogate waits for the next piece.
class Utf16Decoder {
public:
    explicit Utf16Decoder(bool bigEndian) : m_bigEndian(bigEndian) {}

    // Appends the piece's characters to out; false once the text is not well-formed.
    bool feed(std::string_view piece, std::string& out) {
        for (const char byte : piece) {
            // Once a piece has failed, every later piece fails at once without looking at its
            // bytes.
            if (!m_ok)
                return false;
            // The first byte of a unit is kept in m_byte, so a unit split across two pieces is
            // still joined.
            if (!m_haveByte) {
                m_byte = static_cast<unsigned char>(byte);
                m_haveByte = true;
                continue;
            }
            m_haveByte = false;
            const auto second = static_cast<unsigned char>(byte);
            // Little-endian bytes 0x41 0x00 give unit 0x0041, and big-endian bytes 0x00 0x41 give
            // the same unit.
            const char32_t unit =
                m_bigEndian ? (char32_t(m_byte) << 8 | second) : (char32_t(second) << 8 | m_byte);
            // A held high surrogate must be followed by a low one: D83D DE00 gives 0x10000 + (0x3D
            // << 10) + 0x200 = 0x1F600.
            if (m_high != 0) {
                m_ok = unit >= 0xDC00 && unit <= 0xDFFF;
                if (m_ok)
                    appendUtf8(out, 0x10000 + ((m_high - 0xD800) << 10) + (unit - 0xDC00));
                m_high = 0;
            } else if (unit >= 0xD800 && unit <= 0xDBFF) {
                m_high = unit;
            } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                // A low surrogate with no high one before it makes the text ill-formed.
                m_ok = false;
            } else {
                appendUtf8(out, unit);
            }
        }
        return m_ok;
    }
    // The return value of feed cannot see a dangling byte or an unpaired high surrogate at the
    // very end; this check does.
    bool wellFormed() const { return m_ok && !m_haveByte && m_high == 0; }

private:
    bool m_bigEndian;
    bool m_ok = true;
    bool m_haveByte = false;
    unsigned char m_byte = 0;
    char32_t m_high = 0;
};

// UTF-16 text (after its byte-order mark) as UTF-8; nullopt unless it is well-formed: whole
// code units and every surrogate in a pair.
std::optional<std::string> utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    Utf16Decoder decoder(bigEndian);
    std::string out;
    // Each two-byte unit gives at most three UTF-8 bytes, and a four-byte pair gives four, so this
    // room is always enough.
    out.reserve(bytes.size() * 3 / 2);
    if (!decoder.feed(bytes, out) || !decoder.wellFormed())
        return std::nullopt;
    return out;
}

// A file's text when it is Unicode: UTF-8 is a view into its bytes (after a byte-order
// mark), UTF-16 is converted into *converted and viewed there. nullopt for a code-page file.
std::optional<std::string_view> unicodeFileView(std::string_view fileBytes, std::string* converted) {
    // Only text that really is UTF-8 or UTF-16 is read as such; anything else keeps its single
    // bytes.
    if (fileBytes.starts_with(Utf8Bom) && codepage::isValidUtf8(fileBytes.substr(Utf8Bom.size())))
        return fileBytes.substr(Utf8Bom.size());
    // A UTF-16 mark whose text fails to decode falls through to the UTF-8 check below and, failing
    // that, to the code page.
    if (fileBytes.starts_with(Utf16LeBom) || fileBytes.starts_with(Utf16BeBom)) {
        if (auto utf8 = utf16ToUtf8(fileBytes.substr(2), fileBytes.starts_with(Utf16BeBom))) {
            *converted = std::move(*utf8);
            return std::string_view(*converted);
        }
    }
    // Text with no mark counts as UTF-8 only when it has a byte beyond ASCII. Pure ASCII goes to
    // the code-page path, which reads the same bytes.
    if (!codepage::isAscii(fileBytes) && codepage::isValidUtf8(fileBytes))
        return fileBytes;
    return std::nullopt;
}

// Returns an owned copy of what unicodeFileView saw.
std::optional<std::string> unicodeFileText(std::string_view fileBytes) {
    std::string converted;
    const std::optional<std::string_view> text = unicodeFileView(fileBytes, &converted);
    if (!text)
        return std::nullopt;
    // The view points into converted only in the UTF-16 case; that string is then moved out
    // instead of copied.
    if (text->data() == converted.data())
        return converted;
    return std::string(*text);
}

// Control characters other than tab, line feed, vertical tab, page break and carriage return.
constexpr std::array<bool, 256> ControlBytes = [] {
    // Built at compile time. c < '\t' || c > '\r' leaves out 0x09 through 0x0D, so 0x1B is marked
    // and 0x0A is not.
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c)
        table[static_cast<std::size_t>(c)] = c < '\t' || c > '\r';
    table[0x7F] = true;
    return table;
}();

} // namespace

// Keeps its state across pieces. The first two bytes are only checked for a UTF-16 mark and are
// never counted as NUL or as control bytes.
void TextCheck::feed(std::string_view piece) {
    for (const char ch : piece) {
        const auto c = static_cast<unsigned char>(ch);
        const std::uint64_t at = m_bytes++;
        if (at == 0) {
            m_first = c;
        } else if (at == 1) {
            m_utf16 = (m_first == 0xFF && c == 0xFE) || (m_first == 0xFE && c == 0xFF);
            m_bigEndian = m_first == 0xFE;
        } else if (m_utf16) {
            // After the mark UTF-16 is counted in code units, whose high or low bytes are NUL.
            if (!m_haveByte) {
                m_held = c;
                m_haveByte = true;
                continue;
            }
            m_haveByte = false;
            const unsigned unit = m_bigEndian ? (unsigned(m_held) << 8 | c) : (unsigned(c) << 8 | m_held);
            ++m_units;
            // Only units below 0x100 can be control characters, and a NUL unit is counted as one.
            // m_nul is never set in the UTF-16 branch.
            m_controls += unit < 0x100 && ControlBytes[unit];
            continue;
        }
        m_nul = m_nul || c == 0;
        m_controls += ControlBytes[c];
    }
}

// At most half of the counted units may be control characters: 10 bytes with 5 of them pass, and 6
// of them fail. Outside UTF-16, a single NUL after the first two bytes fails the file.
bool TextCheck::isText() const {
    if (m_utf16)
        return m_controls * 2 <= m_units;
    return !m_nul && m_controls * 2 <= m_bytes;
}

std::runtime_error notTextFileError(const std::string& name) {
    return std::runtime_error("Cannot read file " + name + ": not a text file");
}

void requireTextFile(std::string_view fileBytes, const std::string& name) {
    TextCheck check;
    check.feed(fileBytes);
    if (!check.isText())
        throw notTextFileError(name);
}

// Gives code-page lines. Unicode text is first converted to the code page and then split.
std::vector<std::string> fileTextLines(std::string_view fileBytes) {
    if (const auto utf8 = unicodeFileText(fileBytes))
        return unicodeTextLines(*utf8);
    return codepage::splitLines(fileBytes);
}

// A file that is not Unicode is returned as its own bytes, unchanged.
std::string fileCodePageText(std::string fileBytes) {
    if (auto utf8 = unicodeFileText(fileBytes))
        return codepage::fromUtf8(*utf8);
    return fileBytes;
}

// Code-page lines are converted only when they hold a byte beyond ASCII, so ASCII lines are kept
// as they are.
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
    // For UTF-16 the view points into converted, so the original bytes are released before the
    // lines are walked.
    if (unicode && unicode->data() == converted.data())
        std::string().swap(fileBytes);
    const std::string_view text = unicode ? *unicode : std::string_view(fileBytes);
    const auto total = static_cast<std::int64_t>(text.size());
    std::string utf8Line;
    codepage::forEachLine(text, [&](std::string_view line) {
        // Progress counts bytes of the decoded text through the end of this line, out of the
        // decoded text's total, not bytes of the file.
        const std::int64_t done = line.data() + line.size() - text.data();
        if (unicode || codepage::isAscii(line)) {
            onLine(line, done, total);
        } else {
            utf8Line = codepage::toUtf8(line);
            onLine(utf8Line, done, total);
        }
    });
}

namespace {

// The end of the last whole UTF-8 sequence of a piece: what follows it (a lead byte and
// fewer continuation bytes than it announces) waits for the next piece.
std::size_t wholeSequencesEnd(std::string_view d) {
    // Looks back over at most four bytes to find the last lead byte. For a piece ending in 0xE2
    // 0x82, the lead is found at back = 2 and announces 3 bytes, so the end is n - 2. For a piece
    // ending in 0xE2 0x82 0xAC the end is n.
    const std::size_t n = d.size();
    for (std::size_t back = 1; back <= 4 && back <= n; ++back) {
        const auto c = static_cast<unsigned char>(d[n - back]);
        if ((c & 0xC0) == 0x80)
            continue;
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > back ? n - back : n;
    }
    return n;
}

// codepage::isValidUtf8 of bytes that come in pieces.
class Utf8Check {
public:
    void feed(std::string_view piece) {
        if (!m_valid)
            return;
        // A held tail is copied in front of the piece, so a sequence split across pieces is
        // checked whole.
        std::string joined;
        if (!m_held.empty()) {
            joined = m_held;
            joined.append(piece);
            piece = joined;
        }
        const std::size_t end = wholeSequencesEnd(piece);
        m_valid = codepage::isValidUtf8(piece.substr(0, end));
        // The incomplete tail waits for the next piece. valid() fails if a tail is still held when
        // the input ends.
        m_held.assign(piece.substr(end));
    }
    bool valid() const { return m_valid && m_held.empty(); }

private:
    bool m_valid = true;
    std::string m_held;
};

// codepage::forEachLine over text that comes in pieces: lines inside a piece are handed over
// where they lie; only a line that runs on into the next piece is copied (a CR at a piece's
// end waits for a possible LF).
class LineCutter {
public:
    explicit LineCutter(std::function<void(std::string_view)> onLine) : m_onLine(std::move(onLine)) {}

    void feed(std::string_view piece) {
        if (piece.empty())
            return;
        std::size_t start = 0;
        // A pending line that ends in CR is already complete; an LF at the start of this piece
        // belongs to that CRLF.
        if (!m_pending.empty() && m_pending.back() == '\r') {
            m_pending.pop_back();
            emitPending();
            start = piece.front() == '\n' ? 1 : 0;
        } else if (!m_pending.empty()) {
            const std::size_t end = piece.find_first_of("\r\n");
            // If there is no break in the piece, or only a CR as its last byte, the whole piece
            // goes on extending the pending line.
            if (end == std::string_view::npos || (piece[end] == '\r' && end + 1 == piece.size())) {
                m_pending.append(piece);
                return;
            }
            m_pending.append(piece.substr(0, end));
            emitPending();
            // end + 1 is inside the piece here, because the case of a CR as the last byte returned
            // above, so a CRLF skips both bytes.
            start = end + 1 + (piece[end] == '\r' && piece[end + 1] == '\n' ? 1 : 0);
        }
        for (;;) {
            const std::size_t end = piece.find_first_of("\r\n", start);
            // A CR as the last byte might be the first half of a CRLF, so it is held in m_pending
            // instead of ending a line.
            if (end == std::string_view::npos || (piece[end] == '\r' && end + 1 == piece.size()))
                break;
            m_onLine(piece.substr(start, end - start));
            start = end + 1;
            // A CR here is never the last byte, so piece[start] is in range. An LF skips the test
            // by short-circuit.
            if (piece[end] == '\r' && piece[start] == '\n')
                ++start;
        }
        // The rest of the piece, possibly empty or ending in a CR, starts the next pending line.
        // It is copied because the piece's buffer is reused.
        m_pending.append(piece.substr(start));
    }
    // A break at the very end adds no empty line.
    void finish() {
        // "a\nb\n" leaves nothing pending and gives only "a" and "b"; "a\r" gives "a".
        if (m_pending.empty())
            return;
        if (m_pending.back() == '\r')
            m_pending.pop_back();
        emitPending();
    }

private:
    void emitPending() {
        m_onLine(m_pending);
        m_pending.clear();
    }

    std::function<void(std::string_view)> m_onLine;
    std::string m_pending; // the start of a line that runs on into the next piece
};

// How unicodeFileView takes a file, told from its bytes as they come.
class FormCheck {
public:
    // The form is only known once the whole file has been seen, so every candidate check runs in
    // parallel on each piece.
    void feed(std::string_view piece) {
        for (std::size_t i = 0; i < piece.size() && m_head.size() < 3; ++i)
            m_head += piece[i];
        // Decided once, as soon as two bytes are in, even if they arrived in separate pieces.
        if (!m_headSeen && m_head.size() >= 2) {
            m_headSeen = true;
            const std::string_view head(m_head);
            if (head.starts_with(Utf16LeBom) || head.starts_with(Utf16BeBom))
                m_utf16.emplace(head.starts_with(Utf16BeBom));
        }
        m_ascii = m_ascii && codepage::isAscii(piece);
        m_all.feed(piece);
        if (m_head == Utf8Bom)
            m_afterUtf8Bom.feed(after(piece, Utf8Bom.size()));
        // The decoded text is thrown away piece by piece; only whether it stays well-formed is
        // kept.
        if (m_utf16) {
            m_scratch.clear();
            m_utf16->feed(after(piece, Utf16LeBom.size()), m_scratch);
        }
        m_position += piece.size();
    }

    TextFileReader::Form form() const {
        using Form = TextFileReader::Form;
        if (m_head == Utf8Bom && m_afterUtf8Bom.valid())
            return Form::Utf8Bom;
        if (m_utf16 && m_utf16->wellFormed())
            return std::string_view(m_head).starts_with(Utf16BeBom) ? Form::Utf16Be : Form::Utf16Le;
        if (!m_ascii && m_all.valid())
            return Form::Utf8;
        return Form::CodePage;
    }

private:
    // The part of the piece from the file's byte offset on.
    std::string_view after(std::string_view piece, std::size_t offset) const {
        // With offset 3: a first piece at position 0 skips 3 bytes, and a piece at position 4096
        // is passed whole.
        if (m_position >= offset)
            return piece;
        return piece.substr(std::min(piece.size(), static_cast<std::size_t>(offset - m_position)));
    }

    std::string m_head; // the file's first three bytes
    bool m_headSeen = false;
    std::uint64_t m_position = 0;
    bool m_ascii = true;
    Utf8Check m_all;
    Utf8Check m_afterUtf8Bom;
    std::optional<Utf16Decoder> m_utf16;
    std::string m_scratch;
};

} // namespace

// Reads the whole file once here. The form, the size and the text check are fixed from this pass,
// and forEachUtf8Line opens the file again.
TextFileReader::TextFileReader(std::string path, std::size_t pieceBytes)
    : m_path(std::move(path)), m_pieceBytes(std::max<std::size_t>(pieceBytes, 1)) {
    FormCheck check;
    TextCheck text;
    readPieces([&](std::string_view piece) {
        check.feed(piece);
        text.feed(piece);
        // Reading stops early as soon as the check refuses, instead of going on to the end of the
        // file.
        if (text.refused())
            throw notTextFileError(m_path);
        m_size += static_cast<std::int64_t>(piece.size());
    });
    if (!text.isText())
        throw notTextFileError(m_path);
    m_form = check.form();
}

void TextFileReader::readPieces(const std::function<void(std::string_view)>& onPiece) const {
    QFile file;
    openRegularFile(file, m_path, QIODevice::ReadOnly | QIODevice::Unbuffered);
    // A single buffer is reused for every piece, so a view handed to onPiece is valid only during
    // that call.
    std::string piece(m_pieceBytes, '\0');
    for (;;) {
        const qint64 n = file.read(piece.data(), static_cast<qint64>(piece.size()));
        if (n < 0)
            throw std::runtime_error("Cannot read file " + m_path + ": " + file.errorString().toStdString());
        if (n == 0)
            break;
        onPiece(std::string_view(piece.data(), static_cast<std::size_t>(n)));
    }
}

void TextFileReader::forEachUtf8Line(const FileLineHandler& onLine) {
    const bool unicode = m_form != Form::CodePage;
    std::int64_t done = 0;
    std::string utf8Line;
    LineCutter cutter([&](std::string_view line) {
        // done already counts the piece being cut, so a line reports the end of the piece it ended
        // in. It is capped at m_size in case the file grew.
        const std::int64_t at = std::min(done, m_size);
        if (unicode || codepage::isAscii(line)) {
            onLine(line, at, m_size);
        } else {
            utf8Line = codepage::toUtf8(line);
            onLine(utf8Line, at, m_size);
        }
    });
    std::optional<Utf16Decoder> utf16;
    if (m_form == Form::Utf16Le || m_form == Form::Utf16Be)
        utf16.emplace(m_form == Form::Utf16Be);
    // The mark is skipped by its byte count alone; its validity was judged by the constructor's
    // pass.
    const std::size_t mark = m_form == Form::Utf8Bom ? Utf8Bom.size() : utf16 ? Utf16LeBom.size() : 0;
    const auto changed = [this] {
        return std::runtime_error("Cannot read file " + m_path + ": it changed while it was read");
    };
    std::string decoded;
    readPieces([&](std::string_view piece) {
        const std::int64_t start = done;
        done += static_cast<std::int64_t>(piece.size());
        // With pieces smaller than the mark, the mark spans pieces and each piece loses only its
        // own share of it.
        if (start < static_cast<std::int64_t>(mark))
            piece.remove_prefix(std::min(piece.size(), mark - static_cast<std::size_t>(start)));
        if (!utf16) {
            cutter.feed(piece);
            return;
        }
        decoded.clear();
        // The constructor found the UTF-16 text well-formed, so a failure on this second read
        // means the bytes differ from what was judged.
        if (!utf16->feed(piece, decoded))
            throw changed();
        cutter.feed(decoded);
    });
    if (utf16 && !utf16->wellFormed())
        throw changed();
    cutter.finish();
}

// Reads the file whole, separately from the pieces, and checks it for text again.
std::string TextFileReader::takeBytes() {
    std::string bytes = readWholeFile(m_path);
    requireTextFile(bytes, m_path);
    return bytes;
}

// Unicode text is converted to the code page before it is split.
std::vector<std::string> unicodeTextLines(std::string_view utf8) {
    return codepage::splitLines(codepage::fromUtf8(utf8));
}

// Adds two bytes per line for the CRLF that outputFileText writes, so the two sizes agree.
std::int64_t textSize(const std::vector<std::string>& lines) {
    std::int64_t size = 0;
    for (const std::string& line : lines)
        size += static_cast<std::int64_t>(line.size()) + 2;
    return size;
}

// Passes through QString, so an invalid UTF-8 sequence comes back as replacement characters.
std::string sentenceFieldText(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdString();
}

std::string outputFileText(const std::vector<std::string>& lines) {
    std::string text;
    // Reserves exactly the bytes written below, so the string grows only once.
    text.reserve(static_cast<std::size_t>(textSize(lines)));
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

} // namespace glossaro
