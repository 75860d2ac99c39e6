#include "dictionary/import/article_convert.h"

#include "platform/text.h"

#include <QChar>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace glossaro {

// The conversion runs on every sense of every article, some 130,000 pieces of text for a large
// dictionary: it works on the UTF-8 bytes in place, with QChar's character classes (isSpace,
// isDigit, isLetterOrNumber), and keeps regular expressions for the rare cross-references. The
// text is valid UTF-8: every reader checks it.
namespace {

using namespace Qt::StringLiterals;
using namespace std::string_view_literals;

constexpr int FirstSenseVariants = 3; // the main sense gives its synonyms, the others one each
constexpr int GroupVariants = 6;
constexpr int MaxVariantWords = 4;
constexpr std::size_t MaxVariantLength = 40; // characters
constexpr std::size_t MaxHeadwordWords = 5;

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Where what occurs in s from the byte from on, or npos. In Russian text every other byte is D0
// or D1, the first byte of most patterns here: the search keys on the pattern's second byte.
std::size_t find(std::string_view s, std::string_view what, std::size_t from = 0) {
    if (what.size() < 2)
        return s.find(what, from);
    for (std::size_t at = from + 1; at < s.size(); ++at) {
        const void* hit = std::memchr(s.data() + at, what[1], s.size() - at);
        if (hit == nullptr)
            return std::string_view::npos;
        at = static_cast<std::size_t>(static_cast<const char*>(hit) - s.data());
        if (s.size() - (at - 1) >= what.size() &&
            std::memcmp(s.data() + at - 1, what.data(), what.size()) == 0)
            return at - 1;
    }
    return std::string_view::npos;
}

bool contains(std::string_view s, std::string_view what) {
    return find(s, what) != std::string_view::npos;
}

bool contains(std::string_view s, char c) {
    return s.find(c) != std::string_view::npos;
}

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The character that starts at s[i] and its length in bytes.
inline char32_t charAt(std::string_view s, std::size_t i, std::size_t& length) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        length = 1;
        return b;
    }
    return text::codePointAt(s, i, length);
}

// The length of the character that starts with byte b (valid UTF-8).
inline std::size_t charLength(char b) {
    const auto u = static_cast<unsigned char>(b);
    return u < 0xC0 ? 1 : u < 0xE0 ? 2 : u < 0xF0 ? 3 : 4;
}

using text::isAsciiWhiteSpace;
using text::previousCharacterStart;

// The length of the white space character at s[i] (as QChar::isSpace counts it), or 0.
inline std::size_t spaceAt(std::string_view s, std::size_t i) {
    return text::whiteSpaceAt(s, i);
}

bool spaceBefore(std::string_view s, std::size_t i) {
    return spaceAt(s, previousCharacterStart(s, i)) != 0;
}

// Whether a white space character can start with the byte: ASCII blanks and the first bytes of
// the others (see spaceAt).
inline bool mayBeSpace(char c) {
    static constexpr auto starts = [] {
        std::array<bool, 256> table{};
        for (std::size_t b = 0; b < 256; ++b)
            table[b] =
                b == ' ' || (b >= '\t' && b <= '\r') || b == 0xC2 || b == 0xE1 || b == 0xE2 || b == 0xE3;
        return table;
    }();
    return starts[static_cast<unsigned char>(c)];
}

// Runs of white space become one blank; none at either end. The text shrinks in place; the
// text between blanks moves in runs.
void simplify(std::string& s) {
    const std::size_t n = s.size();
    std::size_t w = 0;
    bool blank = false;
    for (std::size_t r = 0; r < n;) {
        std::size_t run = r;
        while (run < n && !mayBeSpace(s[run]))
            ++run;
        if (run == r) {
            if (const std::size_t space = spaceAt(s, r)) {
                blank = w > 0;
                r += space;
                continue;
            }
            run = r + 1; // the first byte of a character that is no white space
        }
        if (blank)
            s[w++] = ' ';
        blank = false;
        if (w != r)
            std::memmove(s.data() + w, s.data() + r, run - r);
        w += run - r;
        r = run;
    }
    s.resize(w);
}

// Every non-overlapping occurrence of what, from the left.
void removeAll(std::string& s, std::string_view what) {
    std::size_t at = find(s, what);
    if (at == std::string::npos)
        return;
    std::size_t w = at;
    for (std::size_t r = at; r < s.size();) {
        if (r == at) {
            r += what.size();
            at = find(s, what, r);
            continue;
        }
        s[w++] = s[r++];
    }
    s.resize(w);
}

// Calls f with each piece of s between separators, empty pieces included.
template <typename F> void forEachPiece(std::string_view s, char separator, F f) {
    for (std::size_t from = 0;;) {
        const std::size_t at = s.find(separator, from);
        f(s.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos)
            return;
        from = at + 1;
    }
}

std::vector<std::string_view> split(std::string_view s, char separator) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (std::size_t at = s.find(separator); at != std::string_view::npos; at = s.find(separator, from)) {
        parts.push_back(s.substr(from, at - from));
        from = at + 1;
    }
    parts.push_back(s.substr(from));
    return parts;
}

int romanValue(std::string_view roman) {
    static constexpr std::array<std::string_view, 10> numerals = {"I"sv,  "II"sv,  "III"sv,  "IV"sv, "V"sv,
                                                                  "VI"sv, "VII"sv, "VIII"sv, "IX"sv, "X"sv};
    const auto it = std::find(numerals.begin(), numerals.end(), roman);
    return it == numerals.end() ? 0 : static_cast<int>(it - numerals.begin()) + 1;
}

bool isLatin(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// U+0400…U+04FF: exactly the characters whose first byte is D0…D3.
bool isCyrillicLead(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0xD0 && b <= 0xD3;
}

// Neither a letter nor a digit: Latin-1 punctuation and signs, and the General Punctuation block
// (dashes, quotes, the ellipsis) that dictionaries use often. Spares a look-up of the category.
bool isPunctuationBlock(char32_t c) {
    return (c >= 0x80 && c <= 0xBF && c != 0xAA && c != 0xB2 && c != 0xB3 && c != 0xB5 && c != 0xB9 &&
            c != 0xBA && c != 0xBC && c != 0xBD && c != 0xBE) ||
           (c >= 0x2000 && c <= 0x206F);
}

// A decimal digit of any script in the Basic Multilingual Plane.
bool isDigitChar(char32_t c) {
    if (c < 0x80)
        return c >= '0' && c <= '9';
    return c >= 0x0660 && c < 0x10000 && !isPunctuationBlock(c) && QChar::isDigit(c);
}

// Whether a Latin letter or a digit of any script is in s.
bool hasLatinOrDigit(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            if ((b >= '0' && b <= '9') || isLatin(static_cast<char>(b)))
                return true;
            ++i;
            continue;
        }
        if (isCyrillicLead(s[i])) { // no digits among them
            i += 2;
            continue;
        }
        std::size_t n = 0;
        if (isDigitChar(text::codePointAt(s, i, n)))
            return true;
        i += n;
    }
    return false;
}

// A letter, a digit or the underscore: what a regular expression's \w is with Unicode properties.
bool isWordChar(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80)
        return b == '_' || (b >= '0' && b <= '9') || isLatin(static_cast<char>(b));
    // U+0400…U+04FF are letters, but for the signs U+0482…U+0489 (D2 82…D2 89).
    if (b == 0xD0 || b == 0xD1 || b == 0xD3)
        return true;
    if (b == 0xD2)
        return static_cast<unsigned char>(s[i + 1]) < 0x82 || static_cast<unsigned char>(s[i + 1]) > 0x89;
    std::size_t n = 0;
    const char32_t c = text::codePointAt(s, i, n);
    return !isPunctuationBlock(c) && QChar::isLetterOrNumber(c);
}

// Drops bracketed parts; parentheses may nest. The text shrinks in place.
void dropBracketed(std::string& s, char open, char close) {
    std::size_t w = s.find(open);
    if (w == std::string::npos)
        return;
    int depth = 0;
    for (std::size_t r = w; r < s.size(); ++r) {
        const char c = s[r];
        if (c == open) {
            ++depth;
        } else if (c == close && depth > 0) {
            if (--depth == 0)
                s[w++] = ' ';
        } else if (depth == 0) {
            s[w++] = c;
        }
    }
    s.resize(w);
}

// Grammatical and usage labels: "_n.", "_разг.", "_p-p.": an underscore after a blank runs to
// the next blank or punctuation. The text shrinks in place.
void dropLabels(std::string& s) {
    std::size_t r = s.find('_');
    if (r == std::string::npos)
        return;
    bool afterSpace = r == 0 || spaceBefore(s, r);
    std::size_t w = r;
    while (r < s.size()) {
        if (s[r] == '_' && afterSpace) {
            ++r;
            while (r < s.size() && spaceAt(s, r) == 0 && !contains(",;:()"sv, s[r]))
                ++r;
            s[w++] = ' ';
            afterSpace = false; // the label's last character, or its underscore, came before
            continue;
        }
        const std::size_t space = spaceAt(s, r);
        afterSpace = space != 0;
        for (std::size_t k = 0, n = std::max<std::size_t>(space, 1); k < n; ++k)
            s[w++] = s[r++];
    }
    s.resize(w);
}

// A part of a sense that explains or describes rather than translates. The markers are whole
// words ("форма", not "информация"; "служит", not "служить"); "выражающ" starts one.
bool isExplanation(std::string_view part) {
    // "выражающ" is the start of a word; the others are whole words.
    static constexpr std::array<std::string_view, 22> markers = {
        "выражающ"sv,  "употр."sv,  "обозначение"sv, "артикль"sv,   "служит"sv, "означает"sv,
        "указывает"sv, "сокр."sv,   "букв."sv,       "т.п."sv,      "т.д."sv,   "и пр."sv,
        "глагол"sv,    "в знач."sv, "образует"sv,    "придаёт"sv,   "см."sv,    "ср."sv,
        "форма"sv,     "формы"sv,   "передаётся"sv,  "обозначает"sv};
    // Every marker starts with a letter of D0 80…D1 BF: a table by that letter gives the few
    // markers a word can be.
    static constexpr auto byLetter = [] {
        std::array<std::uint32_t, 128> table{};
        for (std::size_t m = 0; m < markers.size(); ++m)
            table[(static_cast<unsigned char>(markers[m][0]) - 0xD0u) * 64 +
                  (static_cast<unsigned char>(markers[m][1]) - 0x80u)] |= 1u << m;
        return table;
    }();
    if (contains(part, ':'))
        return true;
    bool afterWord = false;
    for (std::size_t i = 0; i < part.size();) {
        const bool word = isWordChar(part, i);
        const auto lead = static_cast<unsigned char>(part[i]);
        if (word && !afterWord && (lead == 0xD0 || lead == 0xD1) && i + 1 < part.size()) {
            const std::string_view rest = part.substr(i);
            for (std::uint32_t candidates =
                     byLetter[(lead - 0xD0u) * 64 + (static_cast<unsigned char>(rest[1]) - 0x80u)];
                 candidates != 0; candidates &= candidates - 1) {
                const std::size_t m = static_cast<std::size_t>(std::countr_zero(candidates));
                const std::string_view marker = markers[m];
                if (rest.starts_with(marker) &&
                    (m == 0 || rest.size() == marker.size() || !isWordChar(rest, marker.size())))
                    return true;
            }
        }
        afterWord = word;
        i += charLength(part[i]);
    }
    return false;
}

// Latin words some articles carry as labels without the underscore, before the translation:
// their length with the blanks after them.
std::size_t bareLabelsLength(std::string_view part) {
    if (part.empty() || !isLatin(part.front()))
        return 0;
    static constexpr std::array<std::string_view, 6> labels = {"pers"sv, "prop"sv, "pl"sv,
                                                               "attr"sv, "smb"sv,  "smth"sv};
    std::size_t cut = 0;
    for (;;) {
        const std::string_view rest = part.substr(cut);
        const auto label = std::find_if(labels.begin(), labels.end(),
                                        [&](std::string_view l) { return rest.starts_with(l); });
        if (label == labels.end())
            break;
        std::size_t at = cut + label->size();
        if (at < part.size() && part[at] == '.')
            ++at;
        if (at == part.size() || !isAsciiWhiteSpace(part[at]))
            break;
        while (at < part.size() && isAsciiWhiteSpace(part[at]))
            ++at;
        cut = at;
    }
    return cut;
}

// The length of the literal and the ASCII white space after it, when s starts so; else 0.
std::size_t literalAndBlanks(std::string_view s, std::size_t at, std::string_view literal) {
    if (!s.substr(at).starts_with(literal))
        return 0;
    std::size_t end = at + literal.size();
    if (end == s.size() || !isAsciiWhiteSpace(s[end]))
        return 0;
    while (end < s.size() && isAsciiWhiteSpace(s[end]))
        ++end;
    return end - at;
}

std::optional<std::string_view> cleanVariant(std::string_view piece) {
    std::string_view v = text::trimmedWhiteSpace(piece);
    // A leading "тж." or "и" and the blanks after it are a note, not part of the translation.
    if (const std::size_t n = literalAndBlanks(v, 0, "тж."sv))
        v.remove_prefix(n);
    else if (const std::size_t m = literalAndBlanks(v, 0, "и"sv))
        v.remove_prefix(m);
    for (;;) {
        if (!v.empty() && contains(".!?-"sv, v.back()))
            v.remove_suffix(1);
        else if (v.ends_with("…"sv))
            v.remove_suffix("…"sv.size());
        else
            break;
    }
    v = text::trimmedWhiteSpace(v);
    if (v.empty() || static_cast<int>(std::count(v.begin(), v.end(), ' ')) + 1 > MaxVariantWords)
        return std::nullopt;
    bool cyrillic = false;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < v.size(); ++characters) {
        if (isCyrillicLead(v[i]) && i + 1 < v.size() && isContinuationByte(v[i + 1])) {
            cyrillic = true;
            i += 2;
        } else if (v[i] == ' ' || v[i] == '-' || v[i] == '\'') {
            ++i;
        } else {
            return std::nullopt;
        }
    }
    if (!cyrillic || characters > MaxVariantLength)
        return std::nullopt;
    return v;
}

// The variants of a sense, each once, in their order. Its strings are kept from article to
// article: only the ones that end up in a group are copied.
class VariantList {
public:
    void clear() { m_count = 0; }
    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    const std::string* begin() const { return m_items.data(); }
    const std::string* end() const { return m_items.data() + m_count; }

    void add(std::string_view piece) {
        const std::optional<std::string_view> v = cleanVariant(piece);
        if (!v || std::find(begin(), end(), *v) != end())
            return;
        if (m_count == m_items.size())
            m_items.emplace_back();
        m_items[m_count++].assign(*v);
    }

private:
    std::vector<std::string> m_items;
    std::size_t m_count = 0;
};

// Russian prepositions: the word a description of an English preposition ends in when the
// description runs into its translation ("указывает на причину от").
bool isPreposition(std::string_view word) {
    static constexpr std::array<std::string_view, 45> prepositions = {
        "в"sv,      "во"sv,     "на"sv,     "с"sv,     "со"sv,      "к"sv,      "ко"sv,     "у"sv,
        "о"sv,      "об"sv,     "обо"sv,    "от"sv,    "из"sv,      "за"sv,     "по"sv,     "под"sv,
        "над"sv,    "при"sv,    "про"sv,    "для"sv,   "без"sv,     "до"sv,     "перед"sv,  "через"sv,
        "сквозь"sv, "между"sv,  "около"sv,  "после"sv, "кроме"sv,   "вокруг"sv, "ради"sv,   "среди"sv,
        "мимо"sv,   "вдоль"sv,  "внутри"sv, "вне"sv,   "ниже"sv,    "выше"sv,   "против"sv, "из-за"sv,
        "из-под"sv, "вместо"sv, "возле"sv,  "близ"sv,  "согласно"sv};
    return std::find(prepositions.begin(), prepositions.end(), word) != prepositions.end();
}

// "указывает на положение … вниз под, ниже": a description that runs into the translations.
// They are its last word, when that is a preposition, and the short pieces after it; a
// description that ends otherwise ("указывает на качество, свойство") gives none.
std::vector<std::string_view> trailingTranslations(std::string_view part) {
    const std::vector<std::string_view> pieces = split(part, ',');
    std::vector<std::string_view> out;
    for (std::size_t i = pieces.size(); i-- > 0;) {
        std::vector<std::string_view> words;
        for (const std::string_view w : split(pieces[i], ' '))
            if (!w.empty())
                words.push_back(w);
        if (words.empty())
            return {};
        if (words.size() > 1 || i == 0) {
            if (!isPreposition(words.back()))
                return {};
            out.insert(out.begin(), words.back());
            break;
        }
        out.insert(out.begin(), words.back());
    }
    return out;
}

// Grammatical labels that stand where a translation would: "как прил.", "модальный глагол".
void dropGrammarLabels(std::string& part) {
    static constexpr std::array<std::string_view, 7> verbLabels = {"модальный, недостаточный глагол"sv,
                                                                   "модальный недостаточный глагол"sv,
                                                                   "модальный (недостаточный) глагол"sv,
                                                                   "модальный глагол"sv,
                                                                   "вспомогательный глагол"sv,
                                                                   "служебный глагол"sv,
                                                                   "недостаточный глагол"sv};
    const std::size_t size = part.size();
    if (contains(part, "глагол"sv))
        for (const std::string_view label : verbLabels)
            removeAll(part, label);
    static constexpr std::array<std::string_view, 8> partsOfSpeech = {
        "прил."sv, "сущ."sv, "нареч."sv, "мест."sv, "числ."sv, "предл."sv, "гл."sv, "союз"sv};
    constexpr std::string_view as = "как "sv;
    for (std::size_t at = find(part, as); at != std::string::npos; at = find(part, as, at + 1)) {
        if (at > 0 && part[at - 1] != ' ')
            continue;
        for (const std::string_view label : partsOfSpeech) {
            if (std::string_view(part).substr(at + as.size()).starts_with(label)) {
                part.erase(at, as.size() + label.size());
                break;
            }
        }
    }
    if (part.size() != size)
        simplify(part);
}

// "употр. как глагол-связка", "соединительный союз" and the blanks after it: a grammatical note
// before the translation. Its length, or 0.
std::size_t grammarNoteLength(std::string_view part) {
    const auto phrase = [part](std::initializer_list<std::string_view> words) {
        std::size_t at = 0;
        for (const std::string_view word : words) {
            const std::size_t n = literalAndBlanks(part, at, word);
            if (n == 0)
                return std::size_t{0};
            at += n;
        }
        return at;
    };
    if (const std::size_t n = phrase({"употр."sv, "как"sv, "глагол-связка"sv}))
        return n;
    for (const std::string_view kind : {"соединительный"sv, "противительный"sv, "разделительный"sv})
        if (const std::size_t n = phrase({kind, "союз"sv}))
            return n;
    return 0;
}

// "указывает на:", "выражает …:", "обозначает на": the heading of a list of glosses.
bool isGlossHeading(std::string_view part) {
    static constexpr std::array<std::string_view, 4> verbs = {"указывает"sv, "выражает"sv, "обозначает"sv,
                                                              "означает"sv};
    if (part.ends_with(':')) {
        const std::size_t colon = part.size() - 1;
        const std::size_t before = part.substr(0, colon).rfind(':');
        const std::string_view heading =
            part.substr(before == std::string_view::npos ? 0 : before + 1,
                        colon - (before == std::string_view::npos ? 0 : before + 1));
        return std::any_of(verbs.begin(), verbs.end(),
                           [&](std::string_view v) { return contains(heading, v); });
    }
    if (!part.ends_with("на"sv))
        return false;
    std::size_t end = part.size() - "на"sv.size();
    if (end == 0 || !isAsciiWhiteSpace(part[end - 1]))
        return false;
    while (end > 0 && isAsciiWhiteSpace(part[end - 1]))
        --end;
    return std::any_of(verbs.begin(), verbs.end(),
                       [&](std::string_view v) { return part.substr(0, end).ends_with(v); });
}

// "указывает на …", "выражает …": a description of a use.
bool startsDescription(std::string_view part) {
    static constexpr std::array<std::string_view, 7> starts = {
        "указывает"sv,  "выражает"sv, "подчёркивает"sv, "как усиление"sv,
        "обозначает"sv, "означает"sv, "служит"sv};
    return std::any_of(starts.begin(), starts.end(), [&](std::string_view start) {
        return part.size() > start.size() && part.starts_with(start) && spaceAt(part, start.size()) != 0;
    });
}

// The translations a sense gives, into variants; text and part are buffers kept for the next one.
void senseVariants(std::string_view segment, std::string& text, std::string& part, VariantList& variants) {
    variants.clear();
    text.assign(segment);
    dropBracketed(text, '(', ')');
    // What comes before a transcription is the headword's spelling or a note on it.
    if (const std::size_t close = contains(text, ']') ? text.rfind(']') : std::string::npos;
        close != std::string::npos)
        text.erase(0, close + 1);
    dropBracketed(text, '[', ']');
    dropBracketed(text, '{', '}');
    dropLabels(text);
    if (contains(text, '"') || contains(text, '\xC2')) { // « and » start with C2
        removeAll(text, "\""sv);
        removeAll(text, "«"sv);
        removeAll(text, "»"sv);
    }
    bool underGloss = false; // "указывает на: а) нахождение … на; б) направление на"
    forEachPiece(text, ';', [&](std::string_view piece) {
        part.assign(piece);
        simplify(part);
        part.erase(0, bareLabelsLength(part));
        dropGrammarLabels(part);
        if (contains(part, "союз"sv) || contains(part, "связка"sv))
            part.erase(0, grammarNoteLength(part));
        if ((part.ends_with(':') || part.ends_with(" на"sv)) && isGlossHeading(part)) {
            underGloss = true;
            return;
        }
        if (part.empty() || hasLatinOrDigit(part))
            return;
        if (underGloss || (startsDescription(part) && !contains(part, ':'))) {
            for (const std::string_view word : trailingTranslations(part))
                variants.add(word);
            return;
        }
        if (isExplanation(part))
            return;
        forEachPiece(part, ',', [&](std::string_view v) { variants.add(v); });
    });
}

std::string lowerAscii(const QString& word) {
    std::string out = word.toStdString();
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return out;
}

// Notes such as "(полная форма)" after a blank become a blank; "hallo(a)" keeps its optional
// letters.
std::string withoutNotes(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '(' && (i == 0 || isAsciiWhiteSpace(s[i - 1]))) {
            const std::size_t end = s.find_first_of("()"sv, i + 1);
            if (end != std::string_view::npos && s[end] == ')') {
                out.push_back(' ');
                i = end;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

// Whether the label ("_p.") stands in the text at its start or after a blank.
bool hasLabel(std::string_view s, std::string_view label) {
    for (std::size_t at = s.find(label); at != std::string_view::npos; at = s.find(label, at + 1))
        if (at == 0 || isAsciiWhiteSpace(s[at - 1]))
            return true;
    return false;
}

std::optional<CrossReference> referenceIn(std::string_view segment) {
    // Every form of reference has one of these; most segments have none.
    if (!contains(segment, '=') && !contains(segment, "от "sv) && !contains(segment, "см."sv) &&
        !contains(segment, "гл."sv))
        return std::nullopt;
    std::string prepared(segment);
    dropBracketed(prepared, '[', ']');
    dropBracketed(prepared, '{', '}');
    prepared = withoutNotes(prepared);
    dropLabels(prepared);
    simplify(prepared);
    std::string_view start = prepared;
    while (!start.empty() && (start.front() == ';' || start.front() == ',' || start.front() == ' '))
        start.remove_prefix(1);
    // Each form below starts with "=", "и", "от" or "см.", or holds "гл." or "отриц.".
    if (!start.starts_with('=') && !start.starts_with("и"sv) && !start.starts_with("от"sv) &&
        !start.starts_with("см."sv) && !contains(start, "гл."sv) && !contains(start, "отриц."sv))
        return std::nullopt;
    const QString text = QString::fromUtf8(start.data(), static_cast<qsizetype>(start.size()));

    static const QString Word = uR"(([A-Za-z][A-Za-z'\-]*)(\([a-z]+\))?)"_s;
    static const QString Numbers = uR"((?:\s+(IX|IV|V?I{1,3}|VI{0,3}|X)(?![A-Za-z]))?(?:,?\s*(\d{1,2}))?)"_s;
    static const QRegularExpression equalsTo(u"^=\\s*"_s + Word + uR"(((?:\s+[A-Za-z][A-Za-z'\-]*)*))"_s +
                                             u"\\s*$"_s);
    // "= somebody 1", "= bark III", "= on 1 upon my Sam!": numbers name the homonym and the
    // sense group; what follows them is an example.
    static const QRegularExpression equalsNumbered(u"^=\\s*"_s + Word + Numbers + uR"((?![\d\w'\-]))"_s);
    static const QRegularExpression formOf(u"^(?:и\\s+)*от\\s+"_s + Word + Numbers + u"\\s*$"_s);
    static const QRegularExpression seeAlso(u"^см\\.\\s+"_s + Word + Numbers + u"\\s*$"_s);
    static const QRegularExpression verbForm(u"(?:^|\\s)гл\\.\\s+(?:to\\s+)?"_s + Word + u"\\s*$"_s);
    static const QRegularExpression negativeForm(
        u"(?:^|\\s)отриц\\.\\s+форма\\s+(?:гл\\.\\s+)?(?:от\\s+)?"_s + Word + Numbers + u"\\s*$"_s);

    CrossReference ref;
    const auto take = [&](const QRegularExpressionMatch& m, bool numbers) {
        ref.target = lowerAscii(m.captured(1));
        if (!m.captured(2).isEmpty())
            ref.altTarget = ref.target + lowerAscii(m.captured(2).mid(1, m.captured(2).size() - 2));
        if (numbers) {
            ref.homonym = m.captured(3).isEmpty() ? 0 : romanValue(m.captured(3).toStdString());
            ref.group = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
        }
        return ref;
    };
    if (const auto m = equalsNumbered.match(text);
        m.hasMatch() && (m.capturedLength(3) || m.capturedLength(4)))
        return take(m, true);
    if (const auto m = equalsTo.match(text); m.hasMatch()) {
        // "= I am" stands for its first word; "= do not" is its negation.
        const QStringList rest = m.captured(3).split(u' ', Qt::SkipEmptyParts);
        take(m, false);
        ref.negative = rest.contains(u"not"_s, Qt::CaseInsensitive);
        return ref;
    }
    if (const auto m = negativeForm.match(text); m.hasMatch()) {
        take(m, true);
        ref.negative = true;
        return ref;
    }
    if (const auto m = formOf.match(text); m.hasMatch()) {
        ref.participleOnly = contains(segment, "_p-p."sv) && !hasLabel(segment, "_p."sv);
        return take(m, true);
    }
    if (const auto m = seeAlso.match(text); m.hasMatch())
        return take(m, true);
    if (const auto m = verbForm.match(text); m.hasMatch())
        return take(m, false);
    return std::nullopt;
}

bool startsFunctionWord(std::string_view segment) {
    if (!contains(segment, "артикль"sv))
        return false;
    std::string text(segment);
    dropBracketed(text, '(', ')');
    dropBracketed(text, '[', ']');
    dropLabels(text);
    bool found = false;
    forEachPiece(text, ';', [&found](std::string_view piece) {
        std::string part(piece);
        simplify(part);
        std::string_view rest = part;
        while (!rest.empty() && (rest.front() == ',' || rest.front() == ' '))
            rest.remove_prefix(1);
        found = found || rest.starts_with("определённый артикль"sv) ||
                rest.starts_with("неопределённый артикль"sv);
    });
    return found;
}

// The part of speech of the first label that names one ("_n.", "_v.", "_adv."…).
std::string partOfSpeechIn(std::string_view segment) {
    static constexpr std::array<std::string_view, 11> names = {"n"sv,      "v"sv,      "a"sv,    "adv"sv,
                                                               "prep"sv,   "cj"sv,     "conj"sv, "pron"sv,
                                                               "interj"sv, "n-card"sv, "n-ord"sv};
    for (std::size_t at = segment.find('_'); at != std::string_view::npos; at = segment.find('_', at + 1)) {
        if (at > 0 && !isAsciiWhiteSpace(segment[at - 1]))
            continue;
        const std::string_view rest = segment.substr(at + 1);
        for (const std::string_view name : names)
            if (rest.starts_with(name) && rest.substr(name.size()).starts_with('.'))
                return std::string(name);
    }
    return {};
}

bool isAffix(std::string_view segment) {
    for (std::size_t at = segment.find('_'); at != std::string_view::npos; at = segment.find('_', at + 1)) {
        if (at > 0 && !isAsciiWhiteSpace(segment[at - 1]))
            continue;
        const std::string_view rest = segment.substr(at + 1);
        if (rest.starts_with("pref."sv) || rest.starts_with("suf."sv) || rest.starts_with("suff."sv))
            return true;
    }
    return false;
}

// Whether the article's first line is its headword, alone or followed by a transcription in
// slashes ("absolute /æbsəluːt/"); sets slashTranscription for the latter. Headwords compare
// without regard to case.
bool headwordLine(std::string_view headword, std::string_view first, bool* slashTranscription) {
    const auto ascii = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    };
    if (!ascii(headword) || !ascii(first)) {
        // Case folding beyond ASCII (the Kelvin sign is a k) is QString's.
        const QString line = QString::fromUtf8(first.data(), static_cast<qsizetype>(first.size()));
        const QString head = QString::fromUtf8(headword.data(), static_cast<qsizetype>(headword.size()));
        if (line.compare(head, Qt::CaseInsensitive) == 0)
            return true;
        if (line.startsWith(head, Qt::CaseInsensitive) && line.size() > head.size() + 2 &&
            line[head.size()].isSpace()) {
            const QString rest = line.mid(head.size()).trimmed();
            if (rest.size() >= 2 && rest.front() == u'/' && rest.back() == u'/')
                return *slashTranscription = true;
        }
        return false;
    }
    if (text::equalsIgnoringAsciiCase(first, headword))
        return true;
    if (text::startsWithIgnoringAsciiCase(first, headword) && first.size() > headword.size() + 2 &&
        isAsciiWhiteSpace(first[headword.size()])) {
        const std::string_view rest = text::trimmedWhiteSpace(first.substr(headword.size()));
        if (rest.size() >= 2 && rest.front() == '/' && rest.back() == '/')
            return *slashTranscription = true;
    }
    return false;
}

// The article's lines as one text; a word broken over two lines is joined again. A first line
// that is the headword, alone or followed by a transcription in slashes, is dropped.
void joinedBody(std::string_view headword, std::string_view text, bool* slashTranscription,
                std::string& body) {
    if (text.starts_with(ByteOrderMark))
        text.remove_prefix(ByteOrderMark.size());
    if (headword.starts_with(ByteOrderMark))
        headword.remove_prefix(ByteOrderMark.size());
    std::size_t from = 0;
    {
        const std::size_t end = text.find('\n');
        if (headwordLine(headword, text::trimmedWhiteSpace(text.substr(0, end)), slashTranscription))
            from = end == std::string_view::npos ? text.size() : end + 1;
    }
    body.clear();
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text::trimmedWhiteSpace(text.substr(from, end - from));
        from = end + 1;
        if (line.empty())
            continue;
        // "оросительно-" at a line's end and "дренажный" at the next one's start.
        const bool brokenWord = !*slashTranscription && body.size() >= 3 && body.back() == '-' &&
                                isCyrillicLead(body[body.size() - 3]) &&
                                isContinuationByte(body[body.size() - 2]) && isCyrillicLead(line.front());
        if (!body.empty() && !brokenWord)
            body += *slashTranscription ? "; "sv : " "sv;
        body += line;
    }
}

// Every piece between commas and semicolons that reads as a translation: for articles that are
// lists of translations and nothing else.
void listedVariants(std::string_view body, std::string& text, VariantList& variants) {
    variants.clear();
    text.assign(body);
    dropBracketed(text, '(', ')');
    dropBracketed(text, '[', ']');
    forEachPiece(text, ';', [&variants](std::string_view part) {
        forEachPiece(part, ',', [&variants](std::string_view piece) { variants.add(piece); });
    });
}

// A homonym's or a group's sense: its text lies in a buffer that holds all of them.
struct Segment {
    int homonym = 0;
    int group = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
};

// A number that starts a homonym ("_II"), a group ("2. "), a sense ("3)") or a sub-sense
// ("б) "); it stands after a blank or at the start.
struct Marker {
    enum Kind { None, Homonym, Group, Sense, SubSense } kind = None;
    std::size_t end = 0;
    int value = 0;
};

bool startsDigit(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80)
        return b >= '0' && b <= '9';
    std::size_t length = 0;
    return !isCyrillicLead(s[i]) && isDigitChar(text::codePointAt(s, i, length));
}

// Whether a marker can start at body[i]: an underscore, a digit, "а)"…"я)". Settles nearly
// every character of an article without a call.
inline bool mayStartMarker(std::string_view body, std::size_t i) {
    const auto b = static_cast<unsigned char>(body[i]);
    if (b < 0x80)
        return b == '_' || (b >= '0' && b <= '9');
    if (isCyrillicLead(body[i]))
        return i + 2 < body.size() && body[i + 2] == ')';
    return !isContinuationByte(body[i]);
}

// Where the sense splitter must look: a parenthesis, or a possible marker start but for the
// Russian letters (see segments).
inline bool isStop(char c) {
    static constexpr auto stops = [] {
        std::array<bool, 256> table{};
        for (std::size_t b = 0; b < 256; ++b)
            table[b] = b == '_' || (b >= '0' && b <= '9') || b == '(' || b == ')' ||
                       (b >= 0xC0 && !(b >= 0xD0 && b <= 0xD3));
        return table;
    }();
    return stops[static_cast<unsigned char>(c)];
}

Marker markerAt(std::string_view body, std::size_t i) {
    const std::size_t n = body.size();
    const char c = body[i];
    // а…я: D0 B0…D0 BF, D1 80…D1 8F.
    const auto b0 = static_cast<unsigned char>(c);
    const auto b1 = i + 1 < n ? static_cast<unsigned char>(body[i + 1]) : 0u;
    const bool subSense =
        ((b0 == 0xD0 && b1 >= 0xB0 && b1 <= 0xBF) || (b0 == 0xD1 && b1 >= 0x80 && b1 <= 0x8F)) && i + 3 < n &&
        body[i + 2] == ')';
    // Most characters start no marker: that is settled before looking back for the blank, and
    // a character of another script is decoded only after a blank.
    const bool candidate = c == '_' || subSense || (b0 < 0x80 ? c >= '0' && c <= '9' : !isCyrillicLead(c));
    if (!candidate || (i > 0 && !spaceBefore(body, i)))
        return {};
    if (c == '_') {
        std::size_t j = i + 1;
        while (j < n && (body[j] == 'I' || body[j] == 'V' || body[j] == 'X'))
            ++j;
        if (j > i + 1 && (j == n || spaceAt(body, j) != 0 || body[j] == '[')) {
            if (const int value = romanValue(body.substr(i + 1, j - i - 1)))
                return {Marker::Homonym, j, value};
        }
        return {};
    }
    if (subSense)
        return spaceAt(body, i + 3) != 0 ? Marker{Marker::SubSense, i + 3, 0} : Marker{};
    if (!startsDigit(body, i))
        return {};
    std::size_t j = i;
    int value = 0;
    for (int digits = 0; digits < 2 && j < n && startsDigit(body, j); ++digits) {
        std::size_t length = 0;
        value = value * 10 + QChar::digitValue(charAt(body, j, length));
        j += length;
    }
    if (j < n && body[j] == '.' && j + 1 < n && spaceAt(body, j + 1) != 0)
        return {Marker::Group, j + 1, value};
    if (j < n && body[j] == ')')
        return {Marker::Sense, j + 1, value};
    return {};
}

// Cuts the body into its senses; their texts go one after another into texts.
void segments(std::string_view body, std::vector<Segment>& out, std::string& texts) {
    out.assign(1, {});
    texts.clear();
    const auto append = [&](std::string_view piece) {
        texts.append(piece);
        out.back().end = texts.size();
    };
    int homonym = 0;
    int group = 0;
    int sense = 0;
    std::size_t at = 0;
    int depth = 0; // numbers inside parentheses ("(_comp. от good 1)") are references, not senses
    for (std::size_t i = 0; i < body.size();) {
        // Runs of letters, blanks and punctuation are passed over at once, a byte at a time:
        // the bytes inside a character are never stops. A Russian letter is one only before
        // ")" ("б) "), so the scan stops at the bracket and steps back to the letter.
        const std::size_t from = i;
        while (i < body.size() && !isStop(body[i]))
            ++i;
        if (i < body.size() && body[i] == ')' && i >= from + 2 && isCyrillicLead(body[i - 2]))
            i -= 2;
        if (i == body.size())
            break;
        const Marker m = mayStartMarker(body, i) ? markerAt(body, i) : Marker{};
        if (m.kind == Marker::None) {
            if (body[i] == '(')
                ++depth;
            else if (body[i] == ')' && depth > 0)
                --depth;
            i += charLength(body[i]);
            continue;
        }
        const std::size_t start = i;
        if (depth > 0) {
            // The marker's own bracket still counts, as the text around it does.
            for (; i < m.end; ++i)
                if (body[i] == ')' && depth > 0)
                    --depth;
            continue;
        }
        i = m.end;
        bool begins = false;
        if (m.kind == Marker::Homonym && m.value == homonym + 1) {
            ++homonym;
            group = sense = 0;
            begins = true;
        } else if (m.kind == Marker::Group && m.value == group + 1) {
            ++group;
            sense = 0;
            begins = true;
        } else if (m.kind == Marker::Sense && m.value == sense + 1) {
            ++sense;
            begins = true;
        } else if (m.kind == Marker::SubSense) {
            append(body.substr(at, start - at));
            append("; "sv);
            at = m.end;
            continue;
        }
        if (!begins) {
            for (std::size_t k = start; k < m.end; ++k)
                if (body[k] == ')' && depth > 0)
                    --depth;
            continue;
        }
        append(body.substr(at, start - at));
        // A sense before any group number belongs to the one implicit group.
        out.push_back({homonym, std::max(group, 1) - 1, texts.size(), texts.size()});
        at = m.end;
    }
    append(body.substr(at));
}

// Buffers the conversion keeps from one article to the next: a large dictionary has some
// 130,000 senses, and fresh strings for each would make allocation its largest cost.
struct Scratch {
    std::string body;
    std::vector<Segment> segments;
    std::string segmentTexts;
    std::string text;
    std::string part;
    VariantList variants;
    std::vector<std::size_t> groupCounts; // by homonym
};

} // namespace

std::size_t mainHomonym(const std::vector<ArticleHomonym>& homonyms) {
    for (std::size_t i = 0; i < homonyms.size(); ++i) {
        const auto& groups = homonyms[i].groups;
        if (homonyms[i].functionVerb && std::any_of(groups.begin(), groups.end(), [](const ArticleGroup& g) {
                return !g.variants.empty() || g.reference;
            }))
            return i;
    }
    // Homonyms come in the dictionary's order; a first one with a single sense ("better":
    // one who bets) gives way to a fuller one.
    std::size_t main = 0;
    if (homonyms.empty() || homonyms.front().weight > 2)
        return main;
    for (std::size_t i = 1; i < homonyms.size(); ++i)
        if (homonyms[i].weight > homonyms[main].weight)
            main = i;
    return homonyms[main].weight >= 2 * homonyms.front().weight + (homonyms.front().weight - 1) ? main : 0;
}

bool isImportableHeadword(std::string_view headword) {
    if (headword.empty())
        return false;
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(headword.front()) || headword.back() == '-' || headword.back() == ' ')
        return false;
    std::size_t words = 1;
    for (std::size_t i = 0; i < headword.size(); ++i) {
        const char c = headword[i];
        if (letter(c) || c == '-' || c == '\'')
            continue;
        if (c == ' ' && headword[i - 1] != ' ' && ++words <= MaxHeadwordWords)
            continue;
        if (headword.substr(i, 3) == "\xE2\x80\x99") { // ’ is stored as the apostrophe
            i += 2;
            continue;
        }
        return false;
    }
    return true;
}

std::string importKey(std::string_view headword) {
    std::string key;
    key.reserve(headword.size());
    for (std::size_t i = 0; i < headword.size(); ++i) {
        if (headword.substr(i, 3) == "\xE2\x80\x99") {
            key.push_back('\'');
            i += 2;
            continue;
        }
        const char c = headword[i];
        key.push_back((c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c);
    }
    return key;
}

ConvertedArticle convertArticle(std::string_view headword, std::string_view text, bool translationList) {
    thread_local Scratch scratch;
    ConvertedArticle article;
    const auto takeListed = [&article](const VariantList& listed) {
        if (listed.empty())
            return;
        article.homonyms.assign(1, {});
        article.homonyms[0].groups.resize(1);
        article.homonyms[0].groups[0].variants.assign(
            listed.begin(), listed.begin() + std::min<std::size_t>(listed.size(), GroupVariants));
        article.homonyms[0].weight = 1;
        article.main = 0;
    };
    if (translationList) {
        listedVariants(text.starts_with(ByteOrderMark) ? text.substr(ByteOrderMark.size()) : text,
                       scratch.text, scratch.variants);
        takeListed(scratch.variants);
        return article;
    }
    // A dictd flavour: headword /transcription/, then lines of translations.
    joinedBody(headword, text, &translationList, scratch.body);
    segments(scratch.body, scratch.segments, scratch.segmentTexts);
    const std::vector<Segment>& parts = scratch.segments;
    VariantList& variants = scratch.variants;

    // Text before the first homonym number describes the whole word (its transcription).
    const bool numberedHomonyms =
        std::any_of(parts.begin(), parts.end(), [](const Segment& s) { return s.homonym > 0; });
    // Room for every homonym and group at once: grown one at a time, the groups would move
    // again and again.
    std::vector<std::size_t>& groupCounts = scratch.groupCounts;
    groupCounts.clear();
    for (const Segment& segment : parts) {
        if (segment.homonym == 0 && numberedHomonyms)
            continue;
        const std::size_t h = static_cast<std::size_t>(std::max(segment.homonym, 1) - 1);
        groupCounts.resize(std::max(groupCounts.size(), h + 1));
        groupCounts[h] = std::max(groupCounts[h], static_cast<std::size_t>(segment.group) + 1);
    }
    article.homonyms.reserve(groupCounts.size());
    for (const Segment& segment : parts) {
        const std::string_view text =
            std::string_view(scratch.segmentTexts).substr(segment.begin, segment.end - segment.begin);
        if (segment.homonym == 0 && numberedHomonyms) {
            article.affix = article.affix || isAffix(text);
            continue;
        }
        const std::size_t h = static_cast<std::size_t>(std::max(segment.homonym, 1) - 1);
        if (article.homonyms.size() <= h) {
            article.homonyms.resize(h + 1);
            for (std::size_t k = 0; k <= h; ++k)
                article.homonyms[k].groups.reserve(groupCounts[k]);
        }
        ArticleHomonym& homonym = article.homonyms[h];
        if (homonym.groups.size() <= static_cast<std::size_t>(segment.group))
            homonym.groups.resize(static_cast<std::size_t>(segment.group) + 1);
        ArticleGroup& group = homonym.groups[static_cast<std::size_t>(segment.group)];

        if (startsFunctionWord(text))
            article.functionWord = true;
        if (contains(text, "глагол"sv) &&
            (contains(text, "модальный"sv) || contains(text, "вспомогательный"sv)))
            homonym.functionVerb = true;
        if (group.partOfSpeech.empty() && group.variants.empty())
            group.partOfSpeech = partOfSpeechIn(text);
        if (homonym.weight == 0 && group.variants.empty() && isAffix(text))
            article.affix = true;
        // Every variant holds a Russian letter: a sense without one (a label of a group, "_n.")
        // gives none.
        variants.clear();
        if (std::any_of(text.begin(), text.end(), isCyrillicLead))
            senseVariants(text, scratch.text, scratch.part, variants);
        if (variants.empty()) {
            if (group.variants.empty() && !group.reference)
                if ((group.reference = referenceIn(text)))
                    homonym.weight += 3;
            continue;
        }
        const int take = group.variants.empty() && !group.reference ? FirstSenseVariants : 1;
        int taken = 0;
        for (const std::string& v : variants) {
            if (taken == take || static_cast<int>(group.variants.size()) >= GroupVariants)
                break;
            if (std::find(group.variants.begin(), group.variants.end(), v) != group.variants.end())
                continue;
            group.variants.push_back(v);
            ++taken;
        }
        ++homonym.weight;
    }
    // "tired": a past participle that is an adjective of its own shows the adjective first.
    for (ArticleHomonym& homonym : article.homonyms) {
        auto& groups = homonym.groups;
        if (groups.empty() || !groups.front().reference || !groups.front().reference->participleOnly)
            continue;
        const auto adjective = std::find_if(groups.begin() + 1, groups.end(), [](const ArticleGroup& g) {
            return g.partOfSpeech == "a" && !g.variants.empty();
        });
        if (adjective != groups.end())
            homonym.lead = static_cast<std::size_t>(adjective - groups.begin());
    }
    // An adverb that is also a preposition ("before") is used mostly as the preposition.
    for (ArticleHomonym& homonym : article.homonyms) {
        auto& groups = homonym.groups;
        if (groups.empty() || homonym.lead != 0 || groups.front().partOfSpeech != "adv")
            continue;
        const auto preposition = std::find_if(groups.begin() + 1, groups.end(), [](const ArticleGroup& g) {
            return g.partOfSpeech == "prep" && !g.variants.empty();
        });
        if (preposition != groups.end())
            homonym.lead = static_cast<std::size_t>(preposition - groups.begin());
    }
    article.main = mainHomonym(article.homonyms);
    // Such an article holds translations only: whatever reads as one is taken, so that no
    // article with Russian text is lost to a note or a Latin word among them.
    if (translationList) {
        const bool none = std::none_of(article.homonyms.begin(), article.homonyms.end(), [](const auto& h) {
            return std::any_of(h.groups.begin(), h.groups.end(),
                               [](const ArticleGroup& g) { return !g.variants.empty() || g.reference; });
        });
        if (none) {
            listedVariants(scratch.body, scratch.text, variants);
            takeListed(variants);
        }
    }
    return article;
}

} // namespace glossaro
