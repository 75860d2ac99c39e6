/*
 * Reads dictd (.index with .dict or .dict.dz), StarDict (.ifo with .idx, .dict and an optional
 * .syn) and tab-separated files into a SourceDictionary of headword/article pairs, plus StarDict
 * synonyms and a count of dictd info entries. readDictionary picks the reader by the path's
 * suffix; each reader loads its files whole through readMaybeCompressed and checks them before
 * returning: UTF-8 validity, sort order, counts and offsets that stay inside the data file. Any
 * bad input throws ImportError with a message that starts with the file and a line number or byte
 * offset. Markup in StarDict and XDXF articles is flattened to plain text by markupToText.
 */
#include "dictionary/import/dict_source.h"

#include "dictionary/import/article_convert.h"
#include "dictionary/import/gzip_file.h"
#include "dictionary/import/import_error.h"
#include "platform/text.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <string_view>

namespace glossaro {

namespace {

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// isFile is false for a directory of that name, so a folder called "x.dict" does not count as the
// data file.
bool fileExists(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).isFile();
}

// Assumes the path ends with the suffix, as readDictionary has checked before calling a reader;
// the suffix's length is cut without looking at the bytes.
std::string withoutSuffix(const std::string& path, std::string_view suffix) {
    return path.substr(0, path.size() - suffix.size());
}

// The first of the candidates that exists, or an error naming what was looked for.
std::string besideFile(const std::string& base, std::initializer_list<const char*> suffixes,
                       const std::string& namedFile) {
    // Collects the names already tried so the error can list every candidate in the order they
    // were checked.
    std::string tried;
    for (const char* suffix : suffixes) {
        const std::string candidate = base + suffix;
        if (fileExists(candidate))
            return candidate;
        // For base "en" and suffixes ".dict.dz", ".dict", the message ends "en.dict.dz or
        // en.dict".
        tried += tried.empty() ? candidate : " or " + candidate;
    }
    throw ImportError(namedFile + ": the file beside it is missing: " + tried);
}

// Both error helpers put the file name first, so every ImportError from this file names the file
// it is about.
std::string lineError(const std::string& file, std::size_t line, const std::string& what) {
    return file + ", line " + std::to_string(line) + ": " + what;
}

std::string offsetError(const std::string& file, std::uint64_t offset, const std::string& what) {
    return file + ", byte offset " + std::to_string(offset) + ": " + what;
}

// dictd writes its index in one of two orders: all bytes, case folded (with the
// 00-database-allchars flag), or "dictionary order" that looks only at letters, digits and
// blanks, case folded. Either is accepted.
int compareFolded(std::string_view a, std::string_view b) {
    // Compares byte by byte after ASCII lowering; bytes of 0x80 and above compare as unsigned
    // values, and when one word is a prefix of the other the shorter comes first, so "Apple" <
    // "apples".
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(text::asciiLower(a[i]));
        const unsigned char y = static_cast<unsigned char>(text::asciiLower(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The same comparison in "dictionary order": only letters, digits, blanks and bytes of other
// characters count, case folded.
int compareDictionaryOrder(std::string_view a, std::string_view b) {
    // Bytes of 0x80 and above count, so a multi-byte UTF-8 character compares by its raw bytes,
    // unfolded.
    const auto counts = [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ' ||
               c >= 0x80;
    };
    std::size_t i = 0;
    std::size_t j = 0;
    for (;;) {
        while (i < a.size() && !counts(a[i]))
            ++i;
        while (j < b.size() && !counts(b[j]))
            ++j;
        // Words that differ only in skipped bytes compare equal: "a-b" and "ab" return 0.
        // Whichever side runs out of counted bytes first is the smaller.
        if (i == a.size() || j == b.size())
            return i == a.size() ? (j == b.size() ? 0 : -1) : 1;
        const auto x = static_cast<unsigned char>(text::asciiLower(a[i++]));
        const auto y = static_cast<unsigned char>(text::asciiLower(b[j++]));
        if (x != y)
            return x < y ? -1 : 1;
    }
}

// The usual base-64 alphabet, A–Z, a–z, 0–9, '+', '/'; anything else, padding '=' included, gives
// -1.
int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// The digits are most significant first. At most 10 digits are accepted, 60 bits, so the value
// cannot overflow 64 bits; "BA" gives 1 × 64 + 0 = 64.
bool decodeBase64Number(std::string_view text, std::uint64_t& value) {
    // An empty field counts as no number, not as zero.
    if (text.empty() || text.size() > 10)
        return false;
    value = 0;
    for (const char c : text) {
        const int digit = base64Digit(c);
        if (digit < 0)
            return false;
        value = value * 64 + static_cast<std::uint64_t>(digit);
    }
    return true;
}

// What dictionary order compares of a word: letters, digits and blanks, case folded; other
// characters, the curly apostrophe among them, are left out as dictd leaves them out.
std::string dictionaryOrderLetters(std::string_view word) {
    std::string out;
    out.reserve(word.size());
    for (std::size_t i = 0; i < word.size(); ++i) {
        // The curly apostrophe is skipped as a whole sequence before the byte test below, because
        // its bytes are 0x80 or above and would otherwise be kept; "Adam’s apple" gives "adams
        // apple".
        if (word.substr(i, text::RightQuote.size()) == text::RightQuote) {
            i += text::RightQuote.size() - 1;
            continue;
        }
        const auto c = static_cast<unsigned char>(word[i]);
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ' ||
            c >= 0x80)
            out += text::asciiLower(word[i]);
    }
    return out;
}

// The headword as the article spells it, for the importer to fold into its key. An index in
// dictionary order may list "Adam's apple" as "adams apple", which no sentence has; the
// article's first line still spells it. It is taken when it is the index's word by the letters,
// digits and blanks that order compares, and can be a key.
std::string articleHeadword(std::string_view indexWord, std::string_view text) {
    std::size_t start = 0;
    // Leading blanks and tabs before the article's first line are not part of the headword.
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    // With no newline, find returns npos and min clamps to the text's end, so the whole text is
    // the line.
    std::string_view line = text.substr(start, std::min(text.find('\n', start), text.size()) - start);
    // Drops trailing spaces and control bytes, the '\r' of a CRLF line among them.
    while (!line.empty() && static_cast<unsigned char>(line.back()) <= 0x20)
        line.remove_suffix(1);
    // The index word stays when the first line is empty, is already the index word, differs by its
    // counted letters (a first line that is a definition, say) or is refused as a headword. Index
    // "adams apple" with first line "Adam's apple" passes, since the ASCII apostrophe is not
    // counted either.
    if (line.empty() || line == indexWord ||
        dictionaryOrderLetters(line) != dictionaryOrderLetters(indexWord) || !isImportableHeadword(line))
        return std::string(indexWord);
    return std::string(line);
}

// dictd metadata entries such as "00-database-info" have these prefixes. The readers count them
// apart and never import them as articles.
bool isInfoHeadword(std::string_view word) {
    return word.substr(0, 12) == "00-database-" || word.substr(0, 10) == "00database";
}

// The line number of the byte at offset (1-based).
std::size_t lineOf(std::string_view text, std::size_t offset) {
    return static_cast<std::size_t>(
               std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n')) +
           1;
}

std::uint32_t bigEndian32(const unsigned char* p) {
    // StarDict stores offsets, sizes and synonym targets most significant byte first.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

std::uint64_t bigEndian64(const unsigned char* p) {
    return (std::uint64_t(bigEndian32(p)) << 32) | bigEndian32(p + 4);
}

// StarDict's own order: ASCII case-insensitive first, then bytes.
int compareStarDict(std::string_view a, std::string_view b) {
    // Ties after ASCII folding are broken by plain byte order, so "Apple" sorts before "apple"
    // because 'A' is 0x41 and 'a' is 0x61.
    const int folded = compareFolded(a, b);
    if (folded != 0)
        return folded;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

void appendEntity(std::string& out, std::string_view name) {
    static const std::map<std::string_view, std::string_view> named = {
        {"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
    // Numeric references may be decimal ("#65") or hex ("#x41"); both give "A". Zero, values past
    // 0x10FFFF and surrogates fall through and are written back unchanged.
    if (!name.empty() && name.front() == '#') {
        unsigned code = 0;
        const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
        const std::string_view digits = name.substr(hex ? 2 : 1);
        const auto [ptr, ec] =
            std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        if (ec == std::errc() && ptr == digits.data() + digits.size() && code > 0 && code <= 0x10FFFF &&
            (code < 0xD800 || code > 0xDFFF)) {
            const char32_t c = code;
            // QString converts the single code point to UTF-8 bytes.
            out += QString::fromUcs4(&c, 1).toStdString();
            return;
        }
    } else if (const auto it = named.find(name); it != named.end()) {
        out += it->second;
        return;
    }
    // An unknown or malformed entity is kept as written, so "&foo;" stays "&foo;".
    out.append(1, '&').append(name).append(1, ';');
}

std::string lowerTagName(std::string_view tag) {
    // Keeps a leading '/' for closing tags and stops at the first non-alphanumeric byte, so "<DIV
    // class=x>" gives "div", "</P>" gives "/p" and "<br/>" gives "br".
    std::string name;
    std::size_t i = 0;
    if (i < tag.size() && tag[i] == '/')
        name.push_back(tag[i++]);
    while (i < tag.size() && (std::isalnum(static_cast<unsigned char>(tag[i])) != 0))
        name.push_back(text::asciiLower(tag[i++]));
    return name;
}

// The readable text of one StarDict article given its type sequence.
std::string starDictArticleText(std::string_view data, std::string_view types, const std::string& ifo,
                                const std::string& dictFile, std::uint64_t offset) {
    std::string text;
    std::size_t at = 0;
    // Each field ends with a newline: 'm' is taken as it is, 't' is wrapped in brackets, and 'x',
    // 'g' and 'h' go through markupToText.
    const auto fieldText = [&](char type, std::string_view field) {
        switch (type) {
        case 'm':
            text.append(field);
            break;
        case 't':
            text.append(" [").append(field).append("] ");
            break;
        case 'x':
        case 'g':
        case 'h':
            text.append(markupToText(std::string(field)));
            break;
        default:
            throw ImportError(ifo + ": article type '" + std::string(1, type) +
                              "' is not supported (m, t, x, g and h are)");
        }
        text.push_back('\n');
    };
    // Upper-case type letters are refused before any of their data is read. Only the last field of
    // a sametypesequence runs to the end of the data without a NUL.
    const auto readField = [&](char type, bool last) {
        if (std::isupper(static_cast<unsigned char>(type)) != 0)
            throw ImportError(ifo + ": article type '" + std::string(1, type) +
                              "' is not supported (m, t, x, g and h are)");
        if (last) {
            fieldText(type, data.substr(at));
            at = data.size();
            return;
        }
        const std::size_t end = data.find('\0', at);
        if (end == std::string_view::npos)
            throw ImportError(offsetError(dictFile, offset, "article field is not terminated"));
        fieldText(type, data.substr(at, end - at));
        at = end + 1;
    };
    // With sametypesequence the type letters are not stored in the data, and the final field's
    // terminator is left out.
    if (!types.empty()) {
        for (std::size_t i = 0; i < types.size(); ++i)
            readField(types[i], i + 1 == types.size());
        return text;
    }
    // Without it, each field starts with its own type byte, followed by NUL-terminated text; a
    // type byte at the very end finds no NUL and raises the "not terminated" error.
    while (at < data.size()) {
        const char type = data[at++];
        readField(type, false);
    }
    return text;
}

} // namespace

// Returns the offset of the first byte that does not start a valid UTF-8 sequence, or npos when
// the whole text is valid.
std::size_t invalidUtf8At(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            // Eight ASCII bytes at a time where they run on: markup and Latin transcription.
            std::uint64_t word;
            // memcpy reads the eight bytes without an alignment requirement; the mask tests the
            // top bit of each, so one non-ASCII byte sends the scan back to single steps.
            if (i + 8 <= n && (std::memcpy(&word, p + i, 8), (word & 0x8080808080808080ull) == 0))
                i += 8;
            else
                ++i;
            continue;
        }
        // Two-byte characters (all of Cyrillic) pass without a call.
        if (p[i] >= 0xC2 && p[i] <= 0xDF && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
            i += 2;
            continue;
        }
        char32_t code = 0;
        const std::size_t len = glossaro::text::decodeUtf8(std::string_view(text).substr(i), code);
        // A decoded length of 0 marks an invalid sequence, and its offset is the result.
        if (len == 0)
            return i;
        i += len;
    }
    return std::string::npos;
}

std::string markupToText(const std::string& markup) {
    std::string out;
    out.reserve(markup.size());
    std::size_t i = 0;
    while (i < markup.size()) {
        const char c = markup[i];
        if (c == '<') {
            const std::size_t end = markup.find('>', i);
            // A '<' with no closing '>' ends the conversion; the rest of the markup is dropped.
            if (end == std::string::npos)
                break;
            const std::string name = lowerTagName(std::string_view(markup).substr(i + 1, end - i - 1));
            i = end + 1;
            // If "</k>" never comes, everything after the opening tag is dropped.
            if (name == "k") { // XDXF repeats the headword in <k>; the article has it already
                const std::size_t close = markup.find("</k>", i);
                i = close == std::string::npos ? markup.size() : close + 4;
            } else if (name == "br" || name == "p" || name == "/p" || name == "div" || name == "/div" ||
                       name == "li" || name == "def" || name == "blockquote") {
                out.push_back('\n');
            } else if (name == "tr") {
                out.push_back('[');
            } else if (name == "/tr") {
                out.push_back(']');
            }
            continue;
        }
        if (c == '&') {
            const std::size_t end = markup.find(';', i);
            // Only an entity whose ';' is at most 10 bytes after the '&' is decoded. Otherwise the
            // '&' is copied and the scan goes on from the next byte.
            if (end != std::string::npos && end - i <= 10) {
                appendEntity(out, std::string_view(markup).substr(i + 1, end - i - 1));
                i = end + 1;
                continue;
            }
        }
        out.push_back(c);
        ++i;
    }
    return out;
}

SourceDictionary readDictd(const std::string& indexPath) {
    SourceDictionary result;
    result.file = indexPath;
    const std::string base = withoutSuffix(indexPath, ".index");
    // "en.index" looks for "en.dict.dz" first, then "en.dict".
    const std::string dictPath = besideFile(base, {".dict.dz", ".dict"}, indexPath);

    std::string index = readMaybeCompressed(indexPath);
    // The whole index is validated before parsing, so every headword view taken below is valid
    // UTF-8 and errors can name a line.
    if (const std::size_t bad = invalidUtf8At(index); bad != std::string::npos)
        throw ImportError(
            lineError(indexPath, lineOf(index, bad), "invalid UTF-8 at byte offset " + std::to_string(bad)));
    const std::string dict = readMaybeCompressed(dictPath);

    // word views into index, which outlives rows; line is kept so later checks can report it.
    struct Row {
        std::string_view word;
        std::uint64_t offset;
        std::uint64_t length;
        std::size_t line;
    };
    std::vector<Row> rows;
    std::size_t pos = 0;
    std::size_t lineNo = 0;
    while (pos < index.size()) {
        std::size_t end = index.find('\n', pos);
        if (end == std::string::npos)
            end = index.size();
        std::string_view line(index.data() + pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        const std::size_t t1 = line.find('\t');
        // If there is no first tab, t2 stays npos and the line is reported as malformed.
        const std::size_t t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
        if (t2 == std::string_view::npos)
            throw ImportError(lineError(indexPath, lineNo,
                                        "expected a headword, an offset and a length separated by tabs"));
        // A fourth tab-separated field is allowed and ignored.
        std::size_t t3 = line.find('\t', t2 + 1);
        if (t3 == std::string_view::npos)
            t3 = line.size();
        Row row{line.substr(0, t1), 0, 0, lineNo};
        if (!decodeBase64Number(line.substr(t1 + 1, t2 - t1 - 1), row.offset) ||
            !decodeBase64Number(line.substr(t2 + 1, t3 - t2 - 1), row.length))
            throw ImportError(lineError(indexPath, lineNo, "offset or length is not a base-64 number"));
        // Written as two comparisons so offset + length cannot overflow. With a 100-byte dict,
        // offset 90 and length 20 fail because 20 > 100 − 90.
        if (row.offset > dict.size() || row.length > dict.size() - row.offset)
            throw ImportError(lineError(indexPath, lineNo,
                                        "article at offset " + std::to_string(row.offset) + " with length " +
                                            std::to_string(row.length) + " runs past the end of " + dictPath +
                                            " (" + std::to_string(dict.size()) + " bytes)"));
        rows.push_back(row);
    }

    // The first row out of order in both accepted orders.
    std::size_t foldedBreak = 0;
    std::size_t dictionaryBreak = 0;
    for (std::size_t i = 1; i < rows.size() && (foldedBreak == 0 || dictionaryBreak == 0); ++i) {
        if (foldedBreak == 0 && compareFolded(rows[i - 1].word, rows[i].word) > 0)
            foldedBreak = i;
        if (dictionaryBreak == 0 && compareDictionaryOrder(rows[i - 1].word, rows[i].word) > 0)
            dictionaryBreak = i;
    }
    // The index is refused only if neither order holds. The reported line is the later break,
    // where the order that held longer failed: folded breaking at row 5 and dictionary order at
    // row 9 report row 9's line.
    if (foldedBreak != 0 && dictionaryBreak != 0)
        throw ImportError(lineError(indexPath, rows[std::max(foldedBreak, dictionaryBreak)].line,
                                    "the index is not sorted"));

    result.articles.reserve(rows.size());
    for (const Row& row : rows) {
        // Info entries are counted but never become articles.
        if (isInfoHeadword(row.word)) {
            ++result.infoEntries;
            continue;
        }
        std::string text = dict.substr(row.offset, row.length);
        // The offset in the message is absolute within the dict file: the article's offset plus
        // the bad byte's position in it.
        if (const std::size_t bad = invalidUtf8At(text); bad != std::string::npos)
            throw ImportError(
                offsetError(dictPath, row.offset + bad,
                            "invalid UTF-8 in the article of \"" + std::string(row.word) + "\""));
        std::string headword = articleHeadword(row.word, text);
        result.articles.push_back({std::move(headword), std::move(text)});
    }
    return result;
}

SourceDictionary readStarDict(const std::string& ifoPath) {
    SourceDictionary result;
    result.file = ifoPath;
    const std::string base = withoutSuffix(ifoPath, ".ifo");
    // The .ifo is read like the others, so a compressed one is accepted as well.
    const std::string ifo = readMaybeCompressed(ifoPath);
    if (const std::size_t bad = invalidUtf8At(ifo); bad != std::string::npos)
        throw ImportError(lineError(ifoPath, lineOf(ifo, bad), "invalid UTF-8"));

    std::map<std::string, std::string> info;
    std::size_t pos = 0;
    std::size_t lineNo = 0;
    while (pos < ifo.size()) {
        std::size_t end = ifo.find('\n', pos);
        if (end == std::string::npos)
            end = ifo.size();
        std::string line = ifo.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (lineNo == 1) {
            // The fixed first line identifies the format; a file without it is refused before any
            // field is parsed.
            if (line != "StarDict's dict ifo file")
                throw ImportError(lineError(
                    ifoPath, 1,
                    "not a StarDict .ifo file (its first line must be \"StarDict's dict ifo file\")"));
            continue;
        }
        const std::size_t eq = line.find('=');
        // Lines without '=' are ignored; for a repeated key, emplace keeps the first value.
        if (eq != std::string::npos)
            info.emplace(line.substr(0, eq), line.substr(eq + 1));
    }
    // An absent optional field reads as 0. A present one must be a whole unsigned decimal number;
    // "12a" or a leading sign is refused.
    const auto number = [&](const std::string& key, bool required) -> std::uint64_t {
        const auto it = info.find(key);
        if (it == info.end()) {
            if (required)
                throw ImportError(ifoPath + ": the required field " + key + " is missing");
            return 0;
        }
        std::uint64_t value = 0;
        const auto [ptr, ec] =
            std::from_chars(it->second.data(), it->second.data() + it->second.size(), value);
        if (ec != std::errc() || ptr != it->second.data() + it->second.size())
            throw ImportError(ifoPath + ": " + key + "=" + it->second + " is not a number");
        return value;
    };
    const std::string version = info.count("version") ? info["version"] : std::string();
    if (version != "2.4.2" && version != "3.0.0")
        throw ImportError(ifoPath + ": unsupported version \"" + version + "\" (2.4.2 and 3.0.0 are read)");
    const std::uint64_t wordCount = number("wordcount", true);
    const std::uint64_t idxFileSize = number("idxfilesize", true);
    const std::uint64_t synWordCount = number("synwordcount", false);
    // 32-bit offsets are the default; idxoffsetbits is accepted only with version 3.0.0 and only
    // as 32 or 64.
    std::uint64_t offsetBits = 32;
    if (info.count("idxoffsetbits")) {
        offsetBits = number("idxoffsetbits", false);
        if (version != "3.0.0" || (offsetBits != 32 && offsetBits != 64))
            throw ImportError(ifoPath + ": idxoffsetbits=" + info["idxoffsetbits"] +
                              " is not allowed (32 or 64, with version 3.0.0)");
    }
    // The whole sequence is checked before any article is read, so an unsupported type fails at
    // once, naming the .ifo.
    const std::string types = info.count("sametypesequence") ? info["sametypesequence"] : std::string();
    for (const char type : types)
        if (std::string_view("mtxgh").find(type) == std::string_view::npos)
            throw ImportError(ifoPath + ": article type '" + std::string(1, type) +
                              "' in sametypesequence is not supported (m, t, x, g and h are)");

    const std::string idxPath = besideFile(base, {".idx", ".idx.gz"}, ifoPath);
    const std::string dictPath = besideFile(base, {".dict.dz", ".dict"}, ifoPath);
    const std::string idx = readMaybeCompressed(idxPath);
    // idxfilesize is compared with the bytes readMaybeCompressed returned for the index.
    if (idx.size() != idxFileSize)
        throw ImportError(ifoPath + ": idxfilesize=" + std::to_string(idxFileSize) + " but " + idxPath +
                          " holds " + std::to_string(idx.size()) + " bytes");
    const std::string dict = readMaybeCompressed(dictPath);

    const std::size_t numberSize = offsetBits == 64 ? 8 : 4;
    std::vector<std::string> headwords;
    // The .ifo's count is only a claim: no more entries than the index's bytes can hold are
    // reserved, so a huge count is the mismatch reported below, not an allocation.
    const std::size_t smallestEntry = 1 + numberSize + 4;
    headwords.reserve(
        static_cast<std::size_t>(std::min<std::uint64_t>(wordCount, idx.size() / smallestEntry)));
    pos = 0;
    while (pos < idx.size()) {
        const std::size_t entryStart = pos;
        const std::size_t nul = idx.find('\0', pos);
        // Each entry needs a NUL and room for both numbers after it; a truncated tail is an error,
        // not a short read.
        if (nul == std::string::npos || nul + 1 + numberSize + 4 > idx.size())
            throw ImportError(offsetError(idxPath, entryStart, "index entry is cut short"));
        std::string word = idx.substr(pos, nul - pos);
        const auto* p = reinterpret_cast<const unsigned char*>(idx.data() + nul + 1);
        const std::uint64_t offset = numberSize == 8 ? bigEndian64(p) : bigEndian32(p);
        const std::uint64_t size = bigEndian32(p + numberSize);
        pos = nul + 1 + numberSize + 4;
        if (const std::size_t bad = invalidUtf8At(word); bad != std::string::npos)
            throw ImportError(offsetError(idxPath, entryStart + bad, "invalid UTF-8 in a headword"));
        if (!headwords.empty() && compareStarDict(headwords.back(), word) > 0)
            throw ImportError(offsetError(idxPath, entryStart,
                                          "the index is not sorted (\"" + headwords.back() +
                                              "\" comes before \"" + word + "\")"));
        // Overflow-safe, like the dictd check: the size is compared with the bytes left after the
        // offset.
        if (offset > dict.size() || size > dict.size() - offset)
            throw ImportError(offsetError(idxPath, entryStart,
                                          "article at offset " + std::to_string(offset) + " with size " +
                                              std::to_string(size) + " runs past the end of " + dictPath +
                                              " (" + std::to_string(dict.size()) + " bytes)"));
        std::string text = starDictArticleText(std::string_view(dict).substr(offset, size), types, ifoPath,
                                               dictPath, offset);
        // Checked after conversion, because the text now holds decoded entities as well as the raw
        // fields.
        if (const std::size_t bad = invalidUtf8At(text); bad != std::string::npos)
            throw ImportError(
                offsetError(dictPath, offset, "invalid UTF-8 in the article of \"" + word + "\""));
        // headwords keeps each word for the sort check of the next entry and to resolve synonym
        // targets by index.
        headwords.push_back(word);
        result.articles.push_back({std::move(word), std::move(text)});
    }
    // Checked after the loop, so a wrong wordcount is reported with the number of entries actually
    // found.
    if (headwords.size() != wordCount)
        throw ImportError(ifoPath + ": wordcount=" + std::to_string(wordCount) + " but " + idxPath +
                          " holds " + std::to_string(headwords.size()) + " entries");

    // The .syn file is optional; each entry is a NUL-terminated word followed by a 4-byte
    // big-endian index into the headwords.
    const std::string synPath = base + ".syn";
    if (fileExists(synPath)) {
        const std::string syn = readMaybeCompressed(synPath);
        pos = 0;
        std::uint64_t count = 0;
        while (pos < syn.size()) {
            const std::size_t entryStart = pos;
            const std::size_t nul = syn.find('\0', pos);
            if (nul == std::string::npos || nul + 5 > syn.size())
                throw ImportError(offsetError(synPath, entryStart, "synonym entry is cut short"));
            std::string word = syn.substr(pos, nul - pos);
            const std::uint32_t target =
                bigEndian32(reinterpret_cast<const unsigned char*>(syn.data() + nul + 1));
            pos = nul + 5;
            if (const std::size_t bad = invalidUtf8At(word); bad != std::string::npos)
                throw ImportError(offsetError(synPath, entryStart + bad, "invalid UTF-8 in a synonym"));
            // Targets count from 0, so a target equal to the number of headwords is already out of
            // range.
            if (target >= headwords.size())
                throw ImportError(offsetError(synPath, entryStart,
                                              "synonym points at entry " + std::to_string(target) + " of " +
                                                  std::to_string(headwords.size())));
            result.synonyms.emplace_back(std::move(word), headwords[target]);
            ++count;
        }
        // The count is checked only when the .ifo states synwordcount; without it any number of
        // synonyms is accepted.
        if (info.count("synwordcount") && count != synWordCount)
            throw ImportError(ifoPath + ": synwordcount=" + std::to_string(synWordCount) + " but " + synPath +
                              " holds " + std::to_string(count) + " entries");
    }
    return result;
}

SourceDictionary readTabSeparated(const std::string& path) {
    SourceDictionary result;
    result.file = path;
    // Marks the articles as finished translation lists for the importer, not as text to convert.
    result.translationLists = true;
    std::string data = readMaybeCompressed(path);
    // A UTF-8 byte order mark at the start is removed so it does not become part of the first
    // headword.
    if (data.compare(0, 3, "\xEF\xBB\xBF") == 0)
        data.erase(0, 3);
    if (const std::size_t bad = invalidUtf8At(data); bad != std::string::npos)
        throw ImportError(
            lineError(path, lineOf(data, bad), "invalid UTF-8 at byte offset " + std::to_string(bad)));
    std::size_t pos = 0;
    std::size_t lineNo = 0;
    while (pos < data.size()) {
        std::size_t end = data.find('\n', pos);
        if (end == std::string::npos)
            end = data.size();
        std::string_view line(data.data() + pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Blank lines and lines starting with '#' are comments; lineNo still counts them so errors
        // give the real line.
        if (line.empty() || line.front() == '#')
            continue;
        // Split at the first tab only; any later tabs stay in the translation.
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            throw ImportError(lineError(path, lineNo, "no tab between the word and its translation"));
        result.articles.push_back({std::string(line.substr(0, tab)), std::string(line.substr(tab + 1))});
    }
    return result;
}

SourceDictionary readDictionary(const std::string& path) {
    // The suffix test is case-sensitive, so "EN.IFO" is refused as an unknown format.
    if (endsWith(path, ".index"))
        return readDictd(path);
    if (endsWith(path, ".ifo"))
        return readStarDict(path);
    if (endsWith(path, ".tsv") || endsWith(path, ".tab") || endsWith(path, ".txt"))
        return readTabSeparated(path);
    throw ImportError(path +
                      ": unknown dictionary format (name a dictd .index, a StarDict .ifo or a .tsv file)");
}

} // namespace glossaro
