#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace glossaro {

// Tells text from what is not (a program, an archive, a picture) as its bytes come: a NUL
// byte, unless the text is UTF-16 with its byte-order mark, or control characters other than
// tab, line and page breaks in most of the text.
class TextCheck {
public:
    void feed(std::string_view piece);
    // Settled already: a NUL byte outside UTF-16 was seen.
    bool refused() const { return m_nul && !m_utf16; }
    // After the last piece.
    bool isText() const;

private:
    std::uint64_t m_bytes = 0;
    std::uint64_t m_controls = 0; // bytes, or UTF-16 code units
    std::uint64_t m_units = 0;
    bool m_nul = false;
    bool m_utf16 = false;
    bool m_bigEndian = false;
    unsigned char m_first = 0; // the file's first byte
    unsigned char m_held = 0;  // the first byte of a UTF-16 unit
    bool m_haveByte = false;
};

// The error for such a file: "Cannot read file NAME: not a text file".
std::runtime_error notTextFileError(const std::string& name);
// Throws notTextFileError unless the bytes are text.
void requireTextFile(std::string_view fileBytes, const std::string& name);

// The lines of a chosen text file, in the code page. A file that is UTF-8 (it begins with a
// byte-order mark, or it is valid UTF-8 holding non-ASCII characters) or well-formed UTF-16
// with a byte-order mark is converted into the code page exactly like clipboard text; any
// other file is taken as code-page bytes.
std::vector<std::string> fileTextLines(std::string_view fileBytes);
// The same text whole, in the code page, before it is cut into lines (codepage::forEachLine
// cuts it as fileTextLines does); a file already in the code page is taken over, not copied.
std::string fileCodePageText(std::string fileBytes);

// The same lines in UTF-8: a Unicode file keeps every character, a code-page file is
// converted from the code page.
std::vector<std::string> fileTextUtf8Lines(std::string_view fileBytes);

// The lines of fileTextUtf8Lines handed over one by one, with the bytes of the text done and
// in all, holding the text once: a Unicode file is cut where it lies (UTF-16 once converted),
// and only a code-page line with non-ASCII bytes is converted, by itself.
using FileLineHandler = std::function<void(std::string_view utf8Line, std::int64_t done, std::int64_t total)>;
void forEachFileUtf8Line(std::string fileBytes, const FileLineHandler& onLine);

// A text file read in pieces for a long run: once to tell how it is encoded (as
// fileTextUtf8Lines tells it from its whole bytes) and that it is text, then again line by
// line, so that the text is never held whole. Only a regular file is read: a pipe or a device
// is refused by name. Each reading is done once.
class TextFileReader {
public:
    enum class Form { CodePage, Utf8, Utf8Bom, Utf16Le, Utf16Be };

    // Throws std::runtime_error naming the file when it cannot be read or is not text.
    explicit TextFileReader(std::string path, std::size_t pieceBytes = 65536);

    // The lines of fileTextUtf8Lines, with the file's bytes done and in all. Throws
    // std::runtime_error naming the file when it cannot be read again or changed meanwhile.
    void forEachUtf8Line(const FileLineHandler& onLine);
    // The file's bytes, whole.
    std::string takeBytes();

private:
    void readPieces(const std::function<void(std::string_view)>& onPiece) const;

    std::string m_path;
    std::size_t m_pieceBytes;
    Form m_form = Form::CodePage;
    std::int64_t m_size = 0;
};

// The lines of Unicode text (the clipboard's), converted into the code page.
std::vector<std::string> unicodeTextLines(std::string_view utf8);

// The size shown for a loaded text: its lines in the code page, each with a CR LF.
std::int64_t textSize(const std::vector<std::string>& lines);

// A text as the window's one-line fields give it back, through which the sentence loop hands
// each sentence over and collects its translation: read as UTF-8, a malformed sequence (a
// letter file in another encoding) becoming U+FFFD.
std::string sentenceFieldText(std::string_view utf8);

// The bytes of the output file: each entry followed by CR LF, no byte-order mark.
std::string outputFileText(const std::vector<std::string>& lines);

} // namespace glossaro
