/*
 * Loads a Russian morphological dictionary from four files in one folder and answers two
 * questions: which parses a word has, and which form of a parsed word carries a given set of tags.
 * open reads the suffix list and the gramtab first, because the paradigm file is checked against
 * both, and then maps the word graph. analyze converts the word to lower-case Windows-1251, walks
 * the graph while letting е stand for ё too, and reads each value stored after the key's separator
 * as a paradigm number and a form number. A Parse keeps those numbers, so inflect can cut the word
 * back to its stem and build another form of the same paradigm.
 */
#include "translate/grammar/morphology.h"

#include <dawgdic/completer.h>
#include <dawgdic/dictionary.h>
#include <dawgdic/guide.h>

#include <QFile>
#include <QString>

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

namespace glossaro::grammar {

namespace {

// The names are in Gram order. A name's index here is the bit that parseTag, grams and gramsText
// use for the matching grammeme, and the size of the array is tied to Gram::Count.
constexpr std::array<std::string_view, static_cast<std::size_t>(Gram::Count)> GramNames = {
    "NOUN", "ADJF", "ADJS", "COMP", "VERB", "INFN", "PRTF", "PRTS", "GRND", "NUMR", "ADVB", "NPRO", "PRED",
    "PREP", "CONJ", "PRCL", "INTJ", "anim", "inan", "masc", "femn", "neut", "Ms-f", "Sgtm", "Pltm", "Fixd",
    "perf", "impf", "tran", "intr", "Name", "Surn", "Patr", "Geox", "Orgn", "Abbr", "Apro", "Anum", "Poss",
    "Qual", "Supr", "sing", "plur", "nomn", "gent", "datv", "accs", "ablt", "loct", "voct", "gen2", "acc2",
    "loc2", "1per", "2per", "3per", "pres", "past", "futr", "indc", "impr", "actv", "pssv", "excl", "incl"};

// The paradigm prefixes the data was compiled with (its meta.json): the superlative's наи- and
// the comparative's по- are not part of the stem.
constexpr std::array<std::string_view, 3> ParadigmPrefixes = {"", "\xEF\xEE", "\xED\xE0\xE8"};

// Windows-1251 byte of the lower-case letters and signs the data's keys use; 0 for none.
unsigned char toCp1251(char32_t c) {
    // ASCII passes through, with A–Z lowered. Upper- and lower-case Cyrillic letters map to the
    // same byte, so every key comes out lower-case; any other character gives 0.
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a')
                                    : static_cast<unsigned char>(c);
    if (c >= 0x0410 && c <= 0x042F) // А..Я
        return static_cast<unsigned char>(c - 0x0410 + 0xE0);
    if (c >= 0x0430 && c <= 0x044F) // а..я
        return static_cast<unsigned char>(c - 0x0430 + 0xE0);
    if (c == 0x0401 || c == 0x0451) // Ё ё
        return 0xB8;
    return 0;
}

void appendUtf8(std::string& out, unsigned char b) {
    // Converts only lower-case letters back, since keys hold nothing else. A word looked up in
    // capitals therefore comes back in small letters in its Parse.
    char32_t c = b;
    if (b >= 0xE0)
        c = 0x0430 + (b - 0xE0);
    else if (b == 0xB8)
        c = 0x0451;
    else if (b >= 0x80)
        c = 0xFFFD; // the data's keys hold nothing else above ASCII
    // Codes below 0x80 take one UTF-8 byte; the Cyrillic letters take two.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string utf8FromCp1251(std::string_view s) {
    std::string out;
    // An input byte never needs more than two output bytes.
    out.reserve(s.size() * 2);
    for (char b : s)
        appendUtf8(out, static_cast<unsigned char>(b));
    return out;
}

// Appends the lower-case Windows-1251 bytes of a UTF-8 word; false when it holds a character
// the data cannot have.
bool appendCp1251(std::string& out, std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        char32_t c = 0;
        std::size_t len = 1;
        // Only one- and two-byte UTF-8 sequences are read. A longer sequence, or a stray
        // continuation byte, fails the word. Example: я is D1 8F, which gives (0x11 << 6) | 0x0F =
        // 0x44F, and toCp1251 maps that to 0xFF.
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0 && i + 1 < s.size() &&
                   (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
            c = ((b & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
            len = 2;
        } else {
            return false;
        }
        const unsigned char w = toCp1251(c);
        // A character outside the data's alphabet fails the whole word instead of being skipped,
        // so analyze then finds no parses.
        if (w == 0)
            return false;
        out += static_cast<char>(w);
        i += len;
    }
    return true;
}

std::optional<std::string> cp1251FromUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    if (!appendCp1251(out, s))
        return std::nullopt;
    return out;
}

// A data file mapped read-only: the word graph is used where it lies, without a copy.
class MappedFile {
public:
    // Each failure throws a MorphologyError naming the path. An empty file is refused as damaged.
    explicit MappedFile(const std::string& path) : m_file(QString::fromStdString(path)) {
        if (!m_file.exists())
            throw MorphologyError(path + ": missing");
        if (!m_file.open(QIODevice::ReadOnly))
            throw MorphologyError(path + ": cannot be read");
        const qint64 size = m_file.size();
        if (size <= 0)
            throw MorphologyError(path + ": damaged (empty)");
        m_data = m_file.map(0, size);
        if (m_data == nullptr)
            throw MorphologyError(path + ": cannot be read");
        m_size = static_cast<std::size_t>(size);
    }
    // The view stays valid only while this object lives, because the mapping belongs to m_file.
    std::string_view bytes() const { return {reinterpret_cast<const char*>(m_data), m_size}; }

private:
    QFile m_file;
    const uchar* m_data = nullptr;
    std::size_t m_size = 0;
};

// The data's JSON lists are arrays of plain strings; this reads just that, so that a damaged
// file is told apart from a good one without a general parser. Each string goes to `take`.
template <typename Take> void readStringArray(const std::string& path, Take take) {
    // The file is mapped only for the length of this call, so take has to copy any view it wants
    // to keep.
    const MappedFile file(path);
    const std::string_view text = file.bytes();
    const auto damaged = [&](const char* what) { return MorphologyError(path + ": damaged (" + what + ")"); };
    std::size_t i = 0;
    const auto skipSpace = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\n' || text[i] == '\r' || text[i] == '\t'))
            ++i;
    };
    skipSpace();
    if (i >= text.size() || text[i] != '[')
        throw damaged("not a list");
    ++i;
    skipSpace();
    if (i < text.size() && text[i] == ']') {
        ++i;
    } else {
        for (;;) {
            skipSpace();
            if (i >= text.size() || text[i] != '"')
                throw damaged("a string expected");
            ++i;
            // A string with no backslash and no control character before its closing quote is
            // passed on as a view into the mapping.
            const std::size_t plainEnd = text.find_first_of("\"\\", i);
            if (plainEnd != std::string_view::npos && text[plainEnd] == '"' &&
                std::none_of(text.begin() + static_cast<std::ptrdiff_t>(i),
                             text.begin() + static_cast<std::ptrdiff_t>(plainEnd),
                             [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
                // the usual string, without escapes: taken where it lies
                take(text.substr(i, plainEnd - i));
                i = plainEnd + 1;
            } else {
                // Any other string is decoded one character at a time into a copy; a control
                // character or a bad escape throws.
                std::string item;
                for (;;) {
                    if (i >= text.size())
                        throw damaged("unterminated string");
                    const char c = text[i++];
                    if (c == '"')
                        break;
                    if (static_cast<unsigned char>(c) < 0x20)
                        throw damaged("control character in a string");
                    if (c != '\\') {
                        item += c;
                        continue;
                    }
                    if (i >= text.size())
                        throw damaged("unterminated string");
                    const char e = text[i++];
                    switch (e) {
                    case '"':
                    case '\\':
                    case '/':
                        item += e;
                        break;
                    case 'n':
                        item += '\n';
                        break;
                    case 't':
                        item += '\t';
                        break;
                    case 'r':
                        item += '\r';
                        break;
                    case 'b':
                        item += '\b';
                        break;
                    case 'f':
                        item += '\f';
                        break;
                    case 'u': {
                        // Four hex digits give a code of at most 0xFFFF, which is written as one
                        // to three UTF-8 bytes.
                        if (i + 4 > text.size())
                            throw damaged("bad escape");
                        unsigned code = 0;
                        for (int k = 0; k < 4; ++k) {
                            const char h = text[i++];
                            code <<= 4;
                            if (h >= '0' && h <= '9')
                                code |= static_cast<unsigned>(h - '0');
                            else if (h >= 'a' && h <= 'f')
                                code |= static_cast<unsigned>(h - 'a' + 10);
                            else if (h >= 'A' && h <= 'F')
                                code |= static_cast<unsigned>(h - 'A' + 10);
                            else
                                throw damaged("bad escape");
                        }
                        if (code < 0x80) {
                            item += static_cast<char>(code);
                        } else if (code < 0x800) {
                            item += static_cast<char>(0xC0 | (code >> 6));
                            item += static_cast<char>(0x80 | (code & 0x3F));
                        } else {
                            item += static_cast<char>(0xE0 | (code >> 12));
                            item += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                            item += static_cast<char>(0x80 | (code & 0x3F));
                        }
                        break;
                    }
                    default:
                        throw damaged("bad escape");
                    }
                }
                take(std::string_view(item));
            }
            skipSpace();
            if (i < text.size() && text[i] == ',') {
                ++i;
                continue;
            }
            if (i < text.size() && text[i] == ']') {
                ++i;
                break;
            }
            throw damaged("',' or ']' expected");
        }
    }
    skipSpace();
    // Only whitespace may follow the closing bracket.
    if (i != text.size())
        throw damaged("text after the list");
}

// Splits the tag at commas and spaces and skips names that are not in GramNames. Example:
// "NOUN,anim masc" sets three bits.
Grams parseTag(std::string_view tag) {
    Grams out;
    std::size_t start = 0;
    // The loop runs once past the last separator so that the final name is read. An empty tag sets
    // no bits.
    while (start <= tag.size()) {
        std::size_t end = tag.find_first_of(", ", start);
        if (end == std::string_view::npos)
            end = tag.size();
        // Built once, on the first call.
        static const std::unordered_map<std::string_view, std::size_t> byName = [] {
            std::unordered_map<std::string_view, std::size_t> map;
            for (std::size_t g = 0; g < GramNames.size(); ++g)
                map.emplace(GramNames[g], g);
            return map;
        }();
        const auto found = byName.find(tag.substr(start, end - start));
        if (found != byName.end())
            out.set(found->second);
        start = end + 1;
    }
    return out;
}

// The value after the key's separator: two numbers of 14 bits, each in two bytes that keep
// clear of the separator and of the end of a key.
std::pair<unsigned, unsigned> decodeValue(const char* key) {
    // Each number is the first byte xor 1, shifted left by 6, plus the second byte shifted right
    // by 1. Example: the bytes 0x03 0x05 give (2 << 6) + 2 = 130.
    const auto b = [&](int i) { return static_cast<unsigned>(static_cast<unsigned char>(key[i])); };
    return {((b(0) ^ 1u) << 6) + (b(1) >> 1), ((b(2) ^ 1u) << 6) + (b(3) >> 1)};
}

// Ends the word part of a key; the encoded value follows it.
constexpr char KeySeparator = '\x01';

} // namespace

// Sets the bit of each listed grammeme; a repeated grammeme changes nothing.
Grams grams(std::initializer_list<Gram> list) {
    Grams out;
    for (Gram g : list)
        out.set(static_cast<std::size_t>(g));
    return out;
}

std::string_view gramName(Gram g) {
    const auto i = static_cast<std::size_t>(g);
    // A value past the end of the name list gives an empty view.
    return i < GramNames.size() ? GramNames[i] : std::string_view();
}

// Writes comma-separated names in Gram order, a format parseTag reads back.
std::string gramsText(const Grams& tags) {
    std::string out;
    for (std::size_t g = 0; g < GramNames.size(); ++g) {
        if (!tags.test(g))
            continue;
        if (!out.empty())
            out += ',';
        out += GramNames[g];
    }
    return out;
}

// The paradigm, suffix and tag tables are copies owned here. dict and guide point into the mapped
// words file, which wordsFile keeps alive for as long as Data lives.
struct Morphology::Data {
    std::unique_ptr<MappedFile> wordsFile;    // words.dawg: the units, then the guide
    dawgdic::Dictionary dict;                 // maps into wordsFile
    dawgdic::Guide guide;                     // maps into wordsFile
    std::vector<std::uint16_t> paradigmData;  // every paradigm: suffix ids, tag ids, prefix ids
    std::vector<std::uint32_t> paradigmStart; // where each paradigm starts in paradigmData
    std::vector<std::uint16_t> paradigmForms; // its number of forms
    std::string suffixText;                   // every suffix in Windows-1251, one after another
    std::vector<std::uint32_t> suffixStart;   // suffix i is [suffixStart[i], suffixStart[i + 1])
    std::vector<Grams> tags;                  // the gramtab

    // suffixStart holds one more entry than there are suffixes, so suffix(id) can read id + 1 for
    // the last id too.
    std::string_view suffix(unsigned id) const {
        return std::string_view(suffixText).substr(suffixStart[id], suffixStart[id + 1] - suffixStart[id]);
    }
    // A paradigm's words are its suffix ids for every form, then its tag ids, then its prefix ids.
    // With n forms, form f's tag id is at start + n + f and its prefix id at start + 2n + f.
    unsigned suffixId(unsigned paradigm, unsigned form) const {
        return paradigmData[paradigmStart[paradigm] + form];
    }
    unsigned tagId(unsigned paradigm, unsigned form) const {
        return paradigmData[paradigmStart[paradigm] + paradigmForms[paradigm] + form];
    }
    std::string_view prefix(unsigned paradigm, unsigned form) const {
        return ParadigmPrefixes[paradigmData[paradigmStart[paradigm] + 2u * paradigmForms[paradigm] + form]];
    }
    // The stem of `word` (Windows-1251) in the given form; nullopt when the form's prefix and
    // suffix do not frame it.
    std::optional<std::string_view> stem(std::string_view word, unsigned paradigm, unsigned form) const {
        // Example: with an empty prefix and the suffix "ы", the form "столы" has the stem "стол".
        const std::string_view pre = prefix(paradigm, form);
        const std::string_view suf = suffix(suffixId(paradigm, form));
        if (word.size() < pre.size() + suf.size() || word.substr(0, pre.size()) != pre ||
            word.substr(word.size() - suf.size()) != suf)
            return std::nullopt;
        return word.substr(pre.size(), word.size() - pre.size() - suf.size());
    }
    std::string formOf(std::string_view stem, unsigned paradigm, unsigned form) const {
        // Wraps the stem in the prefix and suffix of any form of the same paradigm. Form 0 gives
        // the lemma.
        std::string out(prefix(paradigm, form));
        out += stem;
        out += suffix(suffixId(paradigm, form));
        return out;
    }

    void loadWords(const std::string& path);
    void loadParadigms(const std::string& path);
    void lookUp(const std::string& key, std::vector<Parse>& out) const;
    void walk(const std::string& word, std::size_t pos, dawgdic::BaseType index, std::string& key,
              std::vector<Parse>& out) const;
};

void Morphology::Data::loadWords(const std::string& path) {
    wordsFile = std::make_unique<MappedFile>(path);
    const std::string_view bytes = wordsFile->bytes();
    const auto damaged = [&](const char* what) { return MorphologyError(path + ": damaged (" + what + ")"); };
    // Sizes are 4-byte words in host byte order. A read past the end of the file throws.
    const auto readSize = [&](std::size_t at) {
        std::uint32_t v = 0;
        if (at + 4 > bytes.size())
            throw damaged("shorter than its sizes say");
        std::memcpy(&v, bytes.data() + at, 4);
        return static_cast<std::size_t>(v);
    };
    // The layout is a unit count, that many 4-byte units, a guide unit count, and that many 2-byte
    // guide units. Their sum must equal the file length exactly.
    const std::size_t units = readSize(0);
    const std::size_t guideAt = 4 + units * 4;
    const std::size_t guideUnits = readSize(guideAt);
    if (guideAt + 4 + guideUnits * 2 != bytes.size())
        throw damaged("its sizes do not match its length");
    if (units == 0 || guideUnits != units)
        throw damaged("its word graph and guide do not match");
    // The units are read where the file is mapped, on a page boundary.
    dict.Map(bytes.data());
    guide.Map(bytes.data() + guideAt);
    // Every link of the graph must stay inside it, so that no walk over the data can leave it.
    for (std::size_t i = 0; i < units; ++i) {
        std::uint32_t base = 0;
        std::memcpy(&base, bytes.data() + 4 + i * 4, 4);
        if (base == 0 || (base & (1u << 31))) // unused, or a value rather than a link
            continue;
        // The child offset comes from bits 10 and up, shifted left by 8 when bit 9 is set. A link
        // from unit i reaches i xor offset combined with any low byte, so the highest such index,
        // (i ^ offset) | 0xFF, must lie below the unit count.
        const std::size_t offset = static_cast<std::size_t>(base >> 10) << ((base & (1u << 9)) >> 6);
        if (((i ^ offset) | 0xFF) >= units)
            throw damaged("a link leaves the word graph");
    }
}

void Morphology::Data::loadParadigms(const std::string& path) {
    const MappedFile file(path);
    const std::string_view bytes = file.bytes();
    const auto damaged = [&](const char* what) { return MorphologyError(path + ": damaged (" + what + ")"); };
    // The file is 16-bit words in host byte order: a paradigm count, then for each paradigm its
    // length followed by that many words.
    if (bytes.size() % 2 != 0 || bytes.size() < 2)
        throw damaged("odd length");
    // Everything is copied into vectors, so the mapping can close when this function returns.
    std::vector<std::uint16_t> words(bytes.size() / 2);
    std::memcpy(words.data(), bytes.data(), bytes.size());
    const std::size_t count = words[0];
    std::size_t at = 1;
    paradigmStart.reserve(count);
    paradigmForms.reserve(count);
    paradigmData.reserve(words.size());
    for (std::size_t p = 0; p < count; ++p) {
        if (at >= words.size())
            throw damaged("shorter than its paradigm count says");
        const std::size_t len = words[at++];
        // A length must be a positive multiple of three: a suffix id, a tag id and a prefix id for
        // each form.
        if (len == 0 || len % 3 != 0 || at + len > words.size())
            throw damaged("a paradigm of a wrong length");
        const std::size_t forms = len / 3;
        for (std::size_t f = 0; f < forms; ++f) {
            // Every id is checked against tables that are already loaded, which is why open reads
            // the suffixes and the gramtab first. Because suffixStart has a closing entry, a
            // suffix id must satisfy id + 1 < its size.
            if (words[at + f] + 1u >= suffixStart.size() || words[at + forms + f] >= tags.size() ||
                words[at + 2 * forms + f] >= ParadigmPrefixes.size())
                throw damaged("a paradigm names a suffix, tag or prefix that is not there");
        }
        paradigmStart.push_back(static_cast<std::uint32_t>(paradigmData.size()));
        paradigmForms.push_back(static_cast<std::uint16_t>(forms));
        paradigmData.insert(paradigmData.end(), words.begin() + static_cast<std::ptrdiff_t>(at),
                            words.begin() + static_cast<std::ptrdiff_t>(at + len));
        at += len;
    }
    // Words left over after the last paradigm are refused.
    if (at != words.size())
        throw damaged("bytes after the last paradigm");
}

void Morphology::Data::lookUp(const std::string& key, std::vector<Parse>& out) const {
    dawgdic::BaseType index = dict.root();
    // Follows the whole key and then the separator. Every completion from that point is one
    // encoded value for this word.
    if (!dict.Follow(key.data(), key.size(), &index) || !dict.Follow(KeySeparator, &index))
        return;
    dawgdic::Completer completer(dict, guide);
    completer.Start(index);
    while (completer.Next()) {
        // decodeValue reads four bytes, so shorter completions are skipped.
        if (completer.length() < 4)
            continue;
        const auto [paradigm, form] = decodeValue(completer.key());
        if (paradigm >= paradigmForms.size() || form >= paradigmForms[paradigm])
            continue; // a damaged value is no parse
        // A value whose form's prefix and suffix do not frame the word gives no parse either.
        const auto stemView = stem(key, paradigm, form);
        if (!stemView)
            continue;
        Parse parse;
        parse.word = utf8FromCp1251(key);
        // The lemma is form 0 built on the same stem.
        parse.lemma = utf8FromCp1251(formOf(*stemView, paradigm, 0));
        parse.tags = tags[tagId(paradigm, form)];
        parse.paradigm = paradigm;
        parse.form = static_cast<std::uint16_t>(form);
        out.push_back(std::move(parse));
    }
}

// Follows the word through the graph, letting е stand for ё as well.
void Morphology::Data::walk(const std::string& word, std::size_t pos, dawgdic::BaseType index,
                            std::string& key, std::vector<Parse>& out) const {
    for (; pos < word.size(); ++pos) {
        const char c = word[pos];
        // Branches the walk. A recursive call goes on along the ё edge with its own copy of the
        // key, while this loop follows the е. Every path that reaches the end of the word calls
        // lookUp, so a word with k such letters can start up to 2^k walks.
        if (c == '\xE5') {
            dawgdic::BaseType yo = index;
            if (dict.Follow('\xB8', &yo)) {
                std::string yoKey = key + '\xB8';
                walk(word, pos + 1, yo, yoKey, out);
            }
        }
        // A letter with no edge in the graph ends this path without any parses.
        if (!dict.Follow(c, &index))
            return;
        key += c;
    }
    lookUp(key, out);
}

Morphology::Morphology(std::unique_ptr<Data> data) : m_data(std::move(data)) {}
Morphology::~Morphology() = default;

std::unique_ptr<Morphology> Morphology::open(const std::string& folder) {
    // An empty folder means paths relative to the working directory; a missing trailing slash is
    // added.
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    auto data = std::make_unique<Data>();

    const std::string suffixesPath = dir + "suffixes.json";
    data->suffixStart.reserve(1 << 14);
    // Each suffix starts where the text gathered so far ends. The closing offset pushed after the
    // list marks the end of the last suffix.
    readStringArray(suffixesPath, [&](std::string_view s) {
        data->suffixStart.push_back(static_cast<std::uint32_t>(data->suffixText.size()));
        if (!appendCp1251(data->suffixText, s))
            throw MorphologyError(suffixesPath +
                                  ": damaged (a suffix holds a character the words cannot have)");
    });
    data->suffixStart.push_back(static_cast<std::uint32_t>(data->suffixText.size()));

    const std::string gramtabPath = dir + "gramtab-opencorpora-int.json";
    data->tags.reserve(1 << 13);
    readStringArray(gramtabPath, [&](std::string_view t) { data->tags.push_back(parseTag(t)); });
    // An empty gramtab is refused, because no paradigm could name a tag.
    if (data->tags.empty())
        throw MorphologyError(gramtabPath + ": damaged (no tags)");

    // Paradigms are loaded after the suffixes and tags, since their ids are checked against both.
    data->loadParadigms(dir + "paradigms.array");
    data->loadWords(dir + "words.dawg");
    return std::unique_ptr<Morphology>(new Morphology(std::move(data)));
}

// An empty word, or one holding a character outside the data's alphabet, gives no parses. Parses
// that pass through ё come before those through е at the same position, because the walk takes the
// ё branch first, and callers that take the first fitting parse depend on this order.
std::vector<Parse> Morphology::analyze(std::string_view word) const {
    std::vector<Parse> out;
    const auto key = cp1251FromUtf8(word);
    if (!key || key->empty())
        return out;
    std::string walked;
    walked.reserve(key->size());
    m_data->walk(*key, 0, m_data->dict.root(), walked, out);
    return out;
}

std::optional<std::string> Morphology::inflect(const Parse& parse, const Grams& want) const {
    const Data& d = *m_data;
    // A parse whose paradigm or form number falls outside the data gives nullopt.
    if (parse.paradigm >= d.paradigmForms.size() || parse.form >= d.paradigmForms[parse.paradigm])
        return std::nullopt;
    const auto word = cp1251FromUtf8(parse.word);
    if (!word)
        return std::nullopt;
    // The stem is recovered from the parse's own word and form. It fails when that form's prefix
    // and suffix do not frame the word.
    const auto stem = d.stem(*word, parse.paradigm, parse.form);
    if (!stem)
        return std::nullopt;
    const unsigned forms = d.paradigmForms[parse.paradigm];
    // Returns the first form, in stored order, whose tags include every wanted grammeme. Extra
    // tags do not matter, so that order decides between forms that differ only in tags nobody
    // asked for.
    for (unsigned f = 0; f < forms; ++f) {
        if ((d.tags[d.tagId(parse.paradigm, f)] & want) == want)
            return utf8FromCp1251(d.formOf(*stem, parse.paradigm, f));
    }
    return std::nullopt;
}

} // namespace glossaro::grammar
