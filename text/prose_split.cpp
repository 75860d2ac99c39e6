#include "text/prose_split.h"

#include "platform/text.h"
#include "text/special_bytes.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

namespace glossaro {
namespace {

constexpr std::size_t None = std::string_view::npos;

// Words that are followed by a full stop without ending anything. Titles stand before a name
// and never end a sentence; the others end one only before a word that plainly starts one
// ("Pitt & Co. It closed" but "Pitt & Co. at noon"); the numbered ones end nothing before a
// number ("p. 12", "No. 5", "fig. 3") and are ordinary words otherwise ("No. I won't").
// Kept lower-case, without the final full stop; words that are also common English words
// ("sun", "sat", "wed", "in", "am") are left out.
constexpr std::string_view Titles[] = {
    "adm",    "capt", "cmdr", "col",  "cpl", "dr",  "fr", "gen",    "gov",  "hon",  "insp", "lt",  "maj",
    "messrs", "mlle", "mme",  "mmes", "mr",  "mrs", "ms", "mt",     "pres", "prof", "rep",  "rev", "sen",
    "sgt",    "supt", "e.g",  "i.e",  "viz", "vs",  "cf", "approx", "ca",   "esp",  "incl"};
constexpr std::string_view Abbreviations[] = {
    "al",  "apr",  "assn", "aug",   "ave", "blvd", "bros", "co",  "corp", "dec",  "dept", "dist",
    "est", "etc",  "feb",  "fri",   "ft",  "govt", "hr",   "hrs", "hwy",  "ibid", "inc",  "intl",
    "jan", "jr",   "jul",  "jun",   "lb",  "lbs",  "ltd",  "llc", "mar",  "min",  "mins", "misc",
    "mon", "natl", "nov",  "oct",   "oz",  "plc",  "qt",   "rd",  "sep",  "sept", "sq",   "sr",
    "st",  "thu",  "thur", "thurs", "tue", "tues", "univ", "yr",  "yrs"};
constexpr std::string_view Numbered[] = {
    "art", "ch", "chap", "col",  "ed", "eq", "eqs", "ex",  "fig",  "figs", "ln",  "no",   "nos",
    "nr",  "op", "p",    "para", "pg", "pp", "pt",  "sec", "sect", "tab",  "vol", "vols", "n\xC2\xB0"};
// Words that plainly open a sentence after an abbreviation; lower-case.
constexpr std::string_view Starters[] = {
    "a",      "after", "all",  "also",   "although", "an",     "and",   "are",   "as",     "at",    "because",
    "before", "but",   "can",  "could",  "did",      "do",     "does",  "each",  "even",   "every", "he",
    "her",    "here",  "his",  "how",    "however",  "i",      "if",    "in",    "is",     "it",    "its",
    "let",    "many",  "may",  "might",  "most",     "must",   "my",    "no",    "not",    "now",   "on",
    "one",    "only",  "our",  "please", "she",      "should", "since", "so",    "some",   "still", "that",
    "the",    "their", "then", "there",  "these",    "they",   "this",  "those", "though", "thus",  "today",
    "was",    "we",    "were", "what",   "when",     "where",  "which", "while", "who",    "why",   "will",
    "would",  "yes",   "yet",  "you",    "your"};
// A sentence that opens with one of these and has only a few words before an abbreviation is
// most likely still going: "At 5 a.m. Mr. Smith went out."
constexpr std::string_view LeadIns[] = {"about",   "after", "around", "at",   "before",
                                        "between", "by",    "from",   "in",   "near",
                                        "on",      "past",  "since",  "till", "until"};

// A word of at most 8 bytes, lower-cased (ASCII) and packed into a number, for quick look-ups
// in the lists above; 0 for a longer word, which no list holds.
constexpr std::uint64_t packedLower(std::string_view word) {
    if (word.empty() || word.size() > 8)
        return 0;
    std::uint64_t key = 0;
    for (char c : word)
        key = key << 8 | static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return key;
}

// What the lists above say of a word: a set of these flags.
enum WordKind : unsigned { Title = 1, Abbreviation = 2, NumberedAbbreviation = 4, Starter = 8, LeadIn = 16 };

// The lists in one open-addressing table, built once: a token costs one look-up.
class WordKinds {
public:
    constexpr WordKinds() {
        add(Titles, std::size(Titles), Title);
        add(Abbreviations, std::size(Abbreviations), Abbreviation);
        add(Numbered, std::size(Numbered), NumberedAbbreviation);
        add(Starters, std::size(Starters), Starter);
        add(LeadIns, std::size(LeadIns), LeadIn);
    }
    constexpr unsigned of(std::uint64_t key) const {
        if (key == 0)
            return 0;
        for (std::size_t at = slot(key);; at = (at + 1) % Size) {
            if (m_keys[at] == key)
                return m_kinds[at];
            if (m_keys[at] == 0)
                return 0;
        }
    }

private:
    static constexpr std::size_t Size = 1024; // well over twice the words listed
    static constexpr std::size_t slot(std::uint64_t key) { return (key * 0x9E3779B97F4A7C15ull) >> 54; }
    // Not a template: clang evaluates the table before it would instantiate one.
    constexpr void add(const std::string_view* list, std::size_t count, unsigned kind) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t key = packedLower(list[i]);
            std::size_t at = slot(key);
            while (m_keys[at] != 0 && m_keys[at] != key)
                at = (at + 1) % Size;
            m_keys[at] = key;
            m_kinds[at] |= kind;
        }
    }
    std::array<std::uint64_t, Size> m_keys{};
    std::array<unsigned, Size> m_kinds{};
};

constexpr WordKinds Kinds;

unsigned kindsOf(std::string_view word) {
    return Kinds.of(packedLower(word));
}

bool isBlank(char c) {
    return text::isInlineBlank(c);
}
bool isAsciiUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool isAsciiLower(char c) {
    return c >= 'a' && c <= 'z';
}
bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isAsciiLetter(char c) {
    return isAsciiUpper(c) || isAsciiLower(c);
}

std::size_t skipBlanks(std::string_view p, std::size_t i) {
    while (i < p.size() && isBlank(p[i]))
        ++i;
    return i;
}

using text::codePointAt;

bool isUpperAt(std::string_view p, std::size_t i) {
    if (i >= p.size())
        return false;
    const auto c = static_cast<unsigned char>(p[i]);
    if (c < 0x80)
        return isAsciiUpper(p[i]);
    std::size_t length;
    const char32_t cp = codePointAt(p, i, length);
    return QChar::isUpper(cp) || QChar::isTitleCase(cp);
}

bool isLowerAt(std::string_view p, std::size_t i) {
    if (i >= p.size())
        return false;
    const auto c = static_cast<unsigned char>(p[i]);
    if (c < 0x80)
        return isAsciiLower(p[i]);
    std::size_t length;
    return QChar::isLower(codePointAt(p, i, length));
}

bool isLetterAt(std::string_view p, std::size_t i) {
    if (i >= p.size())
        return false;
    const auto c = static_cast<unsigned char>(p[i]);
    if (c < 0x80)
        return isAsciiLetter(p[i]);
    std::size_t length;
    return QChar::isLetter(codePointAt(p, i, length));
}

bool startsWithAt(std::string_view p, std::size_t i, std::string_view s) {
    if (p.size() < i + s.size())
        return false;
    for (std::size_t k = 0; k < s.size(); ++k) {
        if (p[i + k] != s[k])
            return false;
    }
    return true;
}

constexpr std::string_view Ellipsis = "\xE2\x80\xA6";
constexpr std::string_view LeftDouble = "\xE2\x80\x9C", RightDouble = "\xE2\x80\x9D";
constexpr std::string_view LeftSingle = "\xE2\x80\x98", RightSingle = "\xE2\x80\x99";
constexpr std::string_view LowDouble = "\xE2\x80\x9E";
constexpr std::string_view LeftGuillemet = "\xC2\xAB", RightGuillemet = "\xC2\xBB";

// Length of the bullet sign at i, or 0: • ‣ ⁃ ◦ ▪ ● ■ ►, all three bytes from 0xE2 on. Told by
// the two bytes after the lead at once: apostrophes and quotes share that lead.
std::size_t bulletAt(std::string_view p, std::size_t i) {
    if (i + 2 >= p.size() || static_cast<unsigned char>(p[i]) != 0xE2)
        return 0;
    switch (static_cast<unsigned char>(p[i + 1]) << 8 | static_cast<unsigned char>(p[i + 2])) {
    case 0x80A2: // •
    case 0x80A3: // ‣
    case 0x8183: // ⁃
    case 0x97A6: // ◦
    case 0x96AA: // ▪
    case 0x978F: // ●
    case 0x96A0: // ■
    case 0x96BA: // ►
        return 3;
    default:
        return 0;
    }
}

// Length of an opening quote or bracket at i, or 0.
std::size_t openingAt(std::string_view p, std::size_t i) {
    if (i >= p.size())
        return 0;
    switch (static_cast<unsigned char>(p[i])) {
    case '"':
    case '\'':
    case '(':
    case '[':
    case '{':
        return 1;
    case 0xC2:
        return startsWithAt(p, i, LeftGuillemet) ? 2 : 0;
    case 0xE2:
        return startsWithAt(p, i, LeftDouble) || startsWithAt(p, i, LeftSingle) ||
                       startsWithAt(p, i, LowDouble)
                   ? 3
                   : 0;
    default:
        return 0;
    }
}

// Length of a closing quote or bracket at i, or 0.
std::size_t closingAt(std::string_view p, std::size_t i) {
    if (i >= p.size())
        return 0;
    switch (static_cast<unsigned char>(p[i])) {
    case '"':
    case '\'':
    case ')':
    case ']':
    case '}':
        return 1;
    case 0xC2:
        return startsWithAt(p, i, RightGuillemet) ? 2 : 0;
    case 0xE2:
        return startsWithAt(p, i, RightDouble) || startsWithAt(p, i, RightSingle) ? 3 : 0;
    default:
        return 0;
    }
}

// An enumerated item's mark: "1.", "2)", "3.)", "(4)", "a.", "b)", "C)", "iv.".
struct Enumerator {
    int kind = 0; // 0: none, 1: number, 2: lower-case letter, 3: upper-case letter, 4: roman
    int value = 0;
};

// The value of an item mark's body (without brackets and stops), or kind 0.
Enumerator enumeratorBody(std::string_view body, bool withStop) {
    Enumerator e;
    if (body.empty() || body.size() > 4)
        return e;
    if (std::all_of(body.begin(), body.end(), isAsciiDigit)) {
        if (body.size() > 3)
            return e;
        e.kind = 1;
        for (char c : body)
            e.value = e.value * 10 + (c - '0');
        return e;
    }
    if (body.size() == 1 && isAsciiLower(body[0])) {
        e.kind = 2;
        e.value = body[0] - 'a' + 1;
        return e;
    }
    // "A." is far more often an initial than an item.
    if (body.size() == 1 && isAsciiUpper(body[0]) && !withStop) {
        e.kind = 3;
        e.value = body[0] - 'A' + 1;
        return e;
    }
    if (std::all_of(body.begin(), body.end(), [](char c) { return c == 'i' || c == 'v' || c == 'x'; })) {
        static constexpr std::string_view Roman[] = {"ii",   "iii", "iv", "vi", "vii",
                                                     "viii", "ix",  "xi", "xii"};
        static constexpr int Values[] = {2, 3, 4, 6, 7, 8, 9, 11, 12};
        for (std::size_t k = 0; k < std::size(Roman); ++k) {
            if (body == Roman[k]) {
                e.kind = 4;
                e.value = Values[k];
            }
        }
    }
    return e;
}

// The item mark at i followed by a blank (or the end); sets end to just after the mark.
Enumerator enumeratorAt(std::string_view p, std::size_t i, std::size_t& end) {
    if (i >= p.size())
        return {};
    const bool bracketed = p[i] == '(';
    std::size_t b = bracketed ? i + 1 : i;
    // Most words are no item mark: a letter other than i, v, x followed by a letter.
    if (b + 1 < p.size() && isAsciiLetter(p[b]) && isAsciiLetter(p[b + 1]) && p[b] != 'i' && p[b] != 'v' &&
        p[b] != 'x')
        return {};
    std::size_t e = b;
    while (e < p.size() && e - b <= 4 && (isAsciiDigit(p[e]) || isAsciiLetter(p[e])))
        ++e;
    std::size_t after = e;
    bool stop = false;
    if (bracketed) {
        if (after >= p.size() || p[after] != ')')
            return {};
        ++after;
    } else if (startsWithAt(p, after, ".)")) {
        after += 2;
    } else if (after < p.size() && p[after] == '.') {
        stop = true;
        ++after;
    } else if (after < p.size() && p[after] == ')') {
        ++after;
    } else {
        return {};
    }
    if (after < p.size() && !isBlank(p[after]))
        return {};
    const Enumerator found = enumeratorBody(p.substr(b, e - b), stop);
    if (found.kind != 0)
        end = after;
    return found;
}

// True when the text at i is a plain word of two letters or more, which no mark or bullet
// begins: the case of nearly every line and sentence, settled without a closer look.
bool plainWordAt(std::string_view p, std::size_t i) {
    return i + 1 < p.size() && isAsciiLetter(p[i]) && isAsciiLetter(p[i + 1]) && p[i] != 'i' && p[i] != 'v' &&
           p[i] != 'x';
}

// A line that begins a list item: a bullet, "-", "*" or "+" before a blank, or an item mark.
bool startsListItem(std::string_view body) {
    if (plainWordAt(body, 0))
        return false;
    if (bulletAt(body, 0) != 0)
        return true;
    if (body.size() >= 2 && (body[0] == '-' || body[0] == '*' || body[0] == '+') && isBlank(body[1]))
        return true;
    std::size_t end;
    return enumeratorAt(body, 0, end).kind != 0;
}

// The first position at or after from that holds "needle"; remembered while it still lies
// ahead, so that each paragraph is searched once per needle however often it is asked.
class AheadFinder {
public:
    explicit AheadFinder(std::string_view needle) : m_needle(needle) {}
    void reset() { m_known = false; }
    std::size_t next(std::string_view p, std::size_t from) {
        if (m_known && (m_pos == None || m_pos >= from))
            return m_pos;
        m_known = true;
        m_pos = p.find(m_needle, from);
        return m_pos;
    }

private:
    std::string_view m_needle;
    bool m_known = false;
    std::size_t m_pos = None;
};

// Finds the bytes the scan stops at (sentence marks, brackets, quotes, and the lead byte of
// the three-byte signs: ellipsis, curly quotes, bullets). A stretch of the paragraph at a time
// is compared 64 bytes at once into a bit per byte, and the scan then steps from one set bit
// to the next. Special bytes come every few dozen bytes in prose, so a search that started
// afresh at each of them would spend its time setting up and leaving the comparison loop.
class SpecialFinder {
public:
    void reset(std::string_view p) {
        m_p = p;
        m_first = 0;
        m_count = 0;
    }
    // The first special byte at or after i, or the paragraph's size.
    std::size_t next(std::size_t i) {
        const std::size_t n = m_p.size();
        while (i < n) {
            const std::size_t block = i / 64;
            if (block - m_first >= m_count) // also when block lies before the stretch
                fill(block);
            const std::uint64_t ahead = m_masks[block - m_first] & (~std::uint64_t(0) << (i % 64));
            if (ahead != 0)
                return block * 64 + static_cast<std::size_t>(__builtin_ctzll(ahead));
            i = (block + 1) * 64;
        }
        return n;
    }

private:
    static constexpr std::size_t Stretch = 64; // blocks of 64 bytes: 4 KB of text at a time

    void fill(std::size_t block) {
        static const special_bytes::MaskBlocks maskBlocks = special_bytes::best();
        const std::size_t from = block * 64;
        const std::size_t left = m_p.size() - from;
        const std::size_t whole = std::min(Stretch, left / 64);
        maskBlocks(m_p.data() + from, whole, m_masks.data());
        m_first = block;
        m_count = whole;
        if (whole < Stretch && left % 64 != 0) {
            // The paragraph's last bytes, padded with bytes that are not special.
            char tail[64] = {};
            std::memcpy(tail, m_p.data() + from + whole * 64, left % 64);
            maskBlocks(tail, 1, m_masks.data() + whole);
            ++m_count;
        }
    }

    std::string_view m_p;
    std::array<std::uint64_t, Stretch> m_masks{};
    std::size_t m_first = 0, m_count = 0; // the stretch's first block, and its blocks
};

class ParagraphSplitter {
public:
    explicit ParagraphSplitter(SentenceList& out) : m_out(out) {}

    // Splits the paragraph p, whose bytes the list holds from offset base on.
    void split(std::string_view p, std::size_t base);

private:
    struct Depth {
        int parens = 0;
        int curly = 0;
        bool straightOpen = false;
    };

    void addSentence(std::string_view p, std::size_t from, std::size_t to) {
        const std::string_view s = text::trimmedInlineBlanks(p.substr(from, to - from));
        if (!s.empty()) {
            const auto at = static_cast<std::size_t>(s.data() - p.data());
            m_out.addSentence(m_base + at, m_base + at + s.size());
        }
    }
    // Each of these settles the commonest case itself and leaves the rest to a closer look.
    std::size_t beginSentence(std::string_view p, std::size_t s) {
        return plainWordAt(p, s) ? s : beginMarkedSentence(p, s);
    }
    bool startsSentenceAt(std::string_view p, std::size_t q) const {
        return (q < p.size() && isAsciiUpper(p[q])) || startsSentenceOtherwise(p, q);
    }
    std::size_t sequenceItemBefore(std::string_view p, std::size_t start, std::size_t markStart,
                                   std::size_t afterMark) {
        // Before any item of the paragraph only an item numbered 1 can open a list: most
        // sentence ends are settled by the last letter before the mark.
        if (m_lastItem.kind == 0 &&
            (markStart <= start ||
             (p[markStart - 1] != '1' && p[markStart - 1] != 'a' && p[markStart - 1] != 'A')))
            return None;
        return sequenceItemAt(p, start, markStart, afterMark);
    }
    std::size_t beginMarkedSentence(std::string_view p, std::size_t s);
    bool startsSentenceOtherwise(std::string_view p, std::size_t q) const;
    std::size_t sequenceItemAt(std::string_view p, std::size_t start, std::size_t markStart,
                               std::size_t afterMark);
    bool plainStarterAt(std::string_view p, std::size_t q) const;
    bool shortLeadIn(std::string_view p, std::size_t start, std::size_t tokenStart) const;
    bool periodEnds(std::string_view p, std::size_t start, std::size_t dot, std::size_t next) const;
    bool continuesAfter(std::string_view p, std::size_t close, std::size_t closeLength) const;

    SentenceList& m_out;
    std::size_t m_base = 0;
    Enumerator m_lastItem;
    AheadFinder m_nextParen{")"};
    AheadFinder m_nextStraight{"\""};
    AheadFinder m_nextCurly{RightDouble};
    SpecialFinder m_special;
};

// Steps over a leading bullet and item mark, so that "2." or "• 10." is not a sentence of
// its own; remembers the item's number for the items that follow in the same paragraph.
std::size_t ParagraphSplitter::beginMarkedSentence(std::string_view p, std::size_t s) {
    std::size_t pos = s;
    if (const std::size_t bullet = bulletAt(p, pos))
        pos = skipBlanks(p, pos + bullet);
    else if (pos + 1 < p.size() && (p[pos] == '-' || p[pos] == '*' || p[pos] == '+') && isBlank(p[pos + 1]))
        pos = skipBlanks(p, pos + 1);
    std::size_t end = pos;
    const Enumerator item = enumeratorAt(p, pos, end);
    if (item.kind != 0) {
        m_lastItem = item;
        pos = end;
    }
    return pos;
}

bool ParagraphSplitter::startsSentenceOtherwise(std::string_view p, std::size_t q) const {
    if (q >= p.size())
        return true;
    const char c = p[q];
    if (isAsciiUpper(c) || isAsciiDigit(c))
        return true;
    if (isAsciiLower(c) || c == '(') {
        if (plainWordAt(p, q))
            return false;
        std::size_t end;
        if (enumeratorAt(p, q, end).kind != 0)
            return true;
        return c == '(';
    }
    if (static_cast<unsigned char>(c) < 0x80)
        return c == '"' || c == '\'' || c == '[' || c == '{';
    if (openingAt(p, q) != 0 || bulletAt(p, q) != 0)
        return true;
    std::size_t length;
    const char32_t cp = codePointAt(p, q, length);
    return QChar::isUpper(cp) || QChar::isTitleCase(cp) || QChar::isDigit(cp);
}

// After an abbreviation only a word that plainly begins a sentence ends it: "in the U.S.
// How about you?" but "the U.S. Government".
bool ParagraphSplitter::plainStarterAt(std::string_view p, std::size_t q) const {
    if (q >= p.size())
        return true;
    if (openingAt(p, q) != 0 && p[q] != '(')
        return true;
    if (!isAsciiUpper(p[q]))
        return false;
    std::size_t e = q;
    while (e < p.size() && e - q < 12 && isAsciiLetter(p[e]))
        ++e;
    const std::string_view word = p.substr(q, e - q);
    const bool stop = e < p.size() && p[e] == '.';
    // "A" and "I" followed by a full stop are initials themselves ("A. A. Milne").
    if (stop)
        return word == "Mr" || word == "Mrs" || word == "Ms" || word == "Dr";
    if (e < p.size() && isLetterAt(p, e))
        return false;
    return (kindsOf(word) & Starter) != 0;
}

bool ParagraphSplitter::shortLeadIn(std::string_view p, std::size_t start, std::size_t tokenStart) const {
    std::size_t e = start;
    while (e < tokenStart && isAsciiLetter(p[e]))
        ++e;
    if ((kindsOf(p.substr(start, e - start)) & LeadIn) == 0)
        return false;
    int words = 0;
    for (std::size_t k = start; k < tokenStart; ++k) {
        if (!isBlank(p[k]) && (k == start || isBlank(p[k - 1])) && ++words > 3)
            return false;
    }
    return true;
}

// Whether the full stop at dot (with what starts a sentence at next) ends the sentence.
bool ParagraphSplitter::periodEnds(std::string_view p, std::size_t start, std::size_t dot,
                                   std::size_t next) const {
    constexpr std::size_t LongestToken = 32;
    std::size_t ts = dot;
    bool innerStop = false; // found on the way back, so the token need not be searched again
    while (ts > start && dot - ts < LongestToken && !isBlank(p[ts - 1])) {
        --ts;
        innerStop = innerStop || p[ts] == '.';
    }
    if (ts > start && !isBlank(p[ts - 1]))
        return true; // a long run without blanks: an address, a path, a number
    while (ts < dot) {
        const std::size_t open = openingAt(p, ts);
        if (open == 0)
            break;
        ts += open;
    }
    const std::string_view token = p.substr(ts, dot - ts);
    if (token.empty())
        return true;
    const unsigned kinds = kindsOf(token);
    const bool beforeNumber = next < p.size() && isAsciiDigit(p[next]);

    if (innerStop) {
        if (kinds & Title)
            return false;
        // "U.S", "a.m", "Ph.D": short groups of letters between full stops. Anything else
        // with stops inside ("example.com", "1026.253.553") is a word like any other.
        std::size_t group = 0;
        for (char c : token) {
            if (c == '.') {
                if (group == 0)
                    return true;
                group = 0;
            } else if (!isAsciiLetter(c) || ++group > 2) {
                return true;
            }
        }
        return plainStarterAt(p, next) && !shortLeadIn(p, start, ts);
    }
    if (token.size() == 1 && isAsciiUpper(token[0])) {
        // "you and I. Did you" is the pronoun; "Albert I. Jones" and "Anna K. Lee" are initials.
        if (token[0] == 'I' && ts > start) {
            std::size_t w = ts;
            while (w > start && isBlank(p[w - 1]))
                --w;
            std::size_t ws = w;
            while (ws > start && w - ws < LongestToken && !isBlank(p[ws - 1]))
                --ws;
            while (ws < w && openingAt(p, ws) != 0)
                ws += openingAt(p, ws);
            if (ws < w && isLowerAt(p, ws))
                return true;
        }
        return plainStarterAt(p, next) && !shortLeadIn(p, start, ts);
    }
    if (beforeNumber && (kinds & NumberedAbbreviation))
        return false;
    if (token.size() == 1 && isAsciiLower(token[0]))
        return !beforeNumber && plainStarterAt(p, next);
    if (kinds & Title)
        return false;
    if (kinds & Abbreviation)
        return plainStarterAt(p, next) && !shortLeadIn(p, start, ts);
    return true;
}

// The start of an item mark just before markStart ("… the first item 2. The second …")
// when it continues the paragraph's numbering, or opens one after a colon, and the item
// reads as a sentence; None otherwise.
std::size_t ParagraphSplitter::sequenceItemAt(std::string_view p, std::size_t start, std::size_t markStart,
                                              std::size_t afterMark) {
    std::size_t ts = markStart;
    while (ts > start && markStart - ts < 5 && !isBlank(p[ts - 1]))
        --ts;
    if (ts <= start || !isBlank(p[ts - 1]))
        return None;
    if (afterMark >= p.size() || !isBlank(p[afterMark]))
        return None;
    // Only a number, a letter, a bracketed mark or a roman number can be an item mark.
    const std::size_t length = markStart - ts;
    const char first = p[ts];
    if (!isAsciiDigit(first) && first != '(' && length != 1 &&
        !std::all_of(p.begin() + ts, p.begin() + markStart,
                     [](char c) { return c == 'i' || c == 'v' || c == 'x'; }))
        return None;
    if (!isUpperAt(p, skipBlanks(p, afterMark)))
        return None;
    std::size_t end = ts;
    const Enumerator item = enumeratorAt(p, ts, end);
    if (item.kind == 0 || end != afterMark)
        return None;
    const bool continues = item.kind == m_lastItem.kind && item.value == m_lastItem.value + 1;
    std::size_t before = ts;
    while (before > start && isBlank(p[before - 1]))
        --before;
    const bool opens = item.value == 1 && before > start && p[before - 1] == ':';
    return continues || opens ? ts : None;
}

// Whether the sentence goes on after the closing sign at close: "(She lived there for
// years.) in the", "\"Stop. Wait.\" and left".
bool ParagraphSplitter::continuesAfter(std::string_view p, std::size_t close, std::size_t closeLength) const {
    std::size_t after = close + closeLength;
    while (const std::size_t more = closingAt(p, after))
        after += more;
    if (after < p.size() && !isBlank(p[after]))
        return true; // "….)." or "….)," goes on
    return !startsSentenceAt(p, skipBlanks(p, after));
}

void ParagraphSplitter::split(std::string_view p, std::size_t base) {
    m_base = base;
    m_lastItem = {};
    m_nextParen.reset();
    m_nextStraight.reset();
    m_nextCurly.reset();
    m_special.reset(p);
    const std::size_t n = p.size();
    std::size_t start = skipBlanks(p, 0);
    std::size_t i = beginSentence(p, start);
    Depth depth;
    const auto restart = [&](std::size_t at) {
        start = at;
        depth = {};
        i = beginSentence(p, at);
    };

    while (i < n) {
        i = m_special.next(i);
        if (i >= n)
            break;
        const char c = p[i];
        if (c == '.') {
            // A stop inside a word or number ("U.S", "e.g", "3.14") is settled at once.
            if (i + 1 < n && (isAsciiLetter(p[i + 1]) || isAsciiDigit(p[i + 1]))) {
                ++i;
                continue;
            }
        } else if (c != '!' && c != '?') {
            if (c == '(') {
                ++depth.parens;
                ++i;
                continue;
            }
            if (c == ')') {
                if (depth.parens > 0) {
                    --depth.parens;
                } else if (const std::size_t item = sequenceItemBefore(p, start, i, i + 1); item != None) {
                    addSentence(p, start, item);
                    restart(item);
                    continue;
                }
                ++i;
                continue;
            }
            if (c == '"') {
                depth.straightOpen = i == start || isBlank(p[i - 1]) || openingAt(p, i - 1) != 0;
                ++i;
                continue;
            }
            // The lead byte of a three-byte sign: only the ellipsis goes on as a sentence mark.
            if (!startsWithAt(p, i, Ellipsis)) {
                if (startsWithAt(p, i, LeftDouble)) {
                    ++depth.curly;
                } else if (startsWithAt(p, i, RightDouble)) {
                    depth.curly = std::max(0, depth.curly - 1);
                } else if (bulletAt(p, i) != 0 && i > start && isBlank(p[i - 1])) {
                    addSentence(p, start, i);
                    restart(i);
                    continue;
                }
                ++i;
                continue;
            }
        }

        // A run of sentence marks: "!!", "?!", "...", "…", ". . . ."
        const std::size_t runStart = i;
        int dots = 0;
        bool strong = false;
        std::size_t j = i;
        for (;;) {
            if (j < n && p[j] == '.') {
                ++dots, ++j;
            } else if (j < n && (p[j] == '!' || p[j] == '?')) {
                strong = true, ++j;
            } else if (j < n && static_cast<unsigned char>(p[j]) == 0xE2 && startsWithAt(p, j, Ellipsis)) {
                dots += 3, j += Ellipsis.size();
            } else if (!strong && dots > 0 && j + 1 < n && p[j] == ' ' && p[j + 1] == '.' &&
                       (dots > 1 || (j + 2 < n && (p[j + 2] == ' ' || p[j + 2] == '.')))) {
                ++j; // the spaced dots of an ellipsis
            } else {
                break;
            }
        }
        const std::size_t runEnd = j;
        int closedParens = 0;
        bool closedStraight = false, closedCurly = false;
        std::size_t k = runEnd;
        while (const std::size_t more = closingAt(p, k)) {
            closedParens += p[k] == ')';
            closedStraight = closedStraight || p[k] == '"';
            closedCurly = closedCurly || startsWithAt(p, k, RightDouble);
            k += more;
        }
        const std::size_t next = skipBlanks(p, k);
        if (next >= n)
            break; // the end of the paragraph ends the sentence
        if (next == k) {
            i = runEnd; // "3.14", "U.S.A", "e.g.,", "mean...see"
            continue;
        }
        // Only what starts a sentence can follow an end, or an item mark within the text.
        if (!startsSentenceAt(p, next)) {
            i = runEnd;
            continue;
        }
        if (!strong && dots == 1) {
            if (const std::size_t item = sequenceItemBefore(p, start, runStart, k); item != None) {
                addSentence(p, start, item);
                restart(item);
                continue;
            }
        }
        bool ends = true;
        if (!strong) {
            if (dots == 1) {
                ends = periodEnds(p, start, runStart, next);
            } else {
                // An omission mark ("[...]", "weakened . . . was", "really ... well") ends
                // nothing; four dots, or an ellipsis right after a word, may end a sentence.
                const bool bracketed = runStart > 0 && (p[runStart - 1] == '[' || p[runStart - 1] == '(');
                const bool detached = runStart == start || isBlank(p[runStart - 1]);
                ends = !bracketed && (!detached || dots >= 4);
            }
        }
        if (ends && depth.parens - closedParens > 0) {
            const std::size_t close = m_nextParen.next(p, k);
            ends = close == None || !continuesAfter(p, close, 1);
        }
        if (ends && depth.straightOpen && !closedStraight) {
            const std::size_t close = m_nextStraight.next(p, k);
            ends = close == None || !continuesAfter(p, close, 1);
        }
        if (ends && depth.curly > 0 && !closedCurly) {
            const std::size_t close = m_nextCurly.next(p, k);
            ends = close == None || !continuesAfter(p, close, RightDouble.size());
        }
        if (!ends) {
            i = runEnd;
            continue;
        }
        addSentence(p, start, k);
        restart(next);
    }
    addSentence(p, start, n);
}

// The width of a line's leading blanks, a tab counting to the next multiple of 8.
std::size_t indentOf(std::string_view line, std::size_t& bodyStart) {
    std::size_t width = 0, i = 0;
    for (; i < line.size(); ++i) {
        if (line[i] == ' ')
            ++width;
        else if (line[i] == '\t')
            width = (width / 8 + 1) * 8;
        else if (line[i] != '\f' && line[i] != '\v')
            break;
    }
    bodyStart = i;
    return width;
}

// A line with no letter and no digit (an underline of "=" or "~", "* * *", a rule of
// box-drawing signs), or an editor's mode line ("-*- text -*-"): no sentence, and the paragraph
// before it ends there, so that an underlined heading stays apart from the text below it.
bool decorationLine(std::string_view body) {
    if (isAsciiLetter(body.front()) || isAsciiDigit(body.front()))
        return false; // nearly every line
    if (body.size() >= 6 && body.starts_with("-*-") && body.ends_with("-*-"))
        return true;
    for (std::size_t i = 0; i < body.size();) {
        if (static_cast<unsigned char>(body[i]) < 0x80) {
            if (isAsciiLetter(body[i]) || isAsciiDigit(body[i]))
                return false;
            ++i;
            continue;
        }
        std::size_t length;
        if (QChar::isLetterOrNumber(codePointAt(body, i, length)))
            return false;
        i += length;
    }
    return true;
}

bool hasSentenceMark(std::string_view s) {
    for (char c : s) {
        if (c == '.' || c == '!' || c == '?')
            return true;
    }
    return s.find(Ellipsis) != None;
}

// Joins lines into paragraphs and hands each to the paragraph splitter.
class ProseSplitter {
public:
    explicit ProseSplitter(SentenceList& out) : m_out(out), m_sentences(out) {}

    void addLine(std::string_view line) { take(line); }
    // The lines of a loaded text, in one loop.
    void addLines(const std::string* lines, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            take(lines[i]);
    }
    void endParagraph() {
        if (m_lineCount > 0)
            splitParagraph();
    }

private:
    // Lines shorter than this, none with a sentence mark, are kept apart.
    static constexpr std::size_t ShortLine = 40;

    __attribute__((noinline)) void splitParagraph();
    void take(std::string_view line);
    // Appends bytes to the paragraph: the line of nearly every call needs no more room.
    void append(const char* bytes, std::size_t count) {
        if (m_size + count > m_paragraph.size())
            m_paragraph.resize(std::max(2 * m_paragraph.size(), m_size + count));
        std::memcpy(m_paragraph.data() + m_size, bytes, count);
        m_size += count;
    }

    SentenceList& m_out;
    ParagraphSplitter m_sentences;
    std::vector<char> m_paragraph = std::vector<char>(4096); // its first m_size bytes
    std::size_t m_size = 0;
    std::size_t m_lineCount = 0;
    // Each line's body in the paragraph, while every line is short: only then can the lines
    // be kept apart.
    std::vector<std::pair<std::size_t, std::size_t>> m_shortLines;
    bool m_allShort = true;
    std::size_t m_previousIndent = 0;
    bool m_listItem = false;
    bool m_afterColon = false;
    bool m_afterHyphen = false;
};

inline void ProseSplitter::take(std::string_view line) {
    std::size_t bodyStart = 0;
    const std::size_t indent = indentOf(line, bodyStart);
    const std::string_view body = text::trimmedInlineBlanks(line.substr(bodyStart));
    if (body.empty() || decorationLine(body)) {
        endParagraph();
        return;
    }
    const bool item = startsListItem(body);
    if (m_lineCount > 0) {
        const bool first = m_lineCount == 1;
        // A deeper line opens a new paragraph, except the hanging indent under an item's first
        // line; a shallower one does too, except after a paragraph's indented first line.
        const bool deeper = indent > m_previousIndent && !(m_listItem && first);
        const bool shallower = indent < m_previousIndent && (!first || m_listItem);
        if (item || m_afterColon || deeper || shallower)
            splitParagraph();
    }
    if (m_lineCount == 0) {
        m_listItem = item;
    } else if (!(m_afterHyphen && isLowerAt(body, 0))) {
        append(" ", 1);
    }
    ++m_lineCount;
    m_allShort = m_allShort && body.size() < ShortLine;
    if (m_allShort)
        m_shortLines.emplace_back(m_size, body.size());
    append(body.data(), body.size());
    m_previousIndent = indent;
    m_afterColon = body.back() == ':';
    m_afterHyphen =
        body.size() >= 2 && body.back() == '-' && body[body.size() - 2] != '-' &&
        (isAsciiLetter(body[body.size() - 2]) || static_cast<unsigned char>(body[body.size() - 2]) >= 0x80);
}

void ProseSplitter::splitParagraph() {
    const std::string_view p(m_paragraph.data(), m_size);
    // The paragraph goes over whole, and its sentences are marked in it.
    const std::size_t base = m_out.appendText(p);
    if (m_lineCount > 1 && m_allShort && !hasSentenceMark(p)) {
        for (const auto& [at, length] : m_shortLines)
            m_out.addSentence(base + at, base + at + length);
    } else {
        m_sentences.split(p, base);
    }
    m_size = 0;
    m_lineCount = 0;
    m_shortLines.clear();
    m_allShort = true;
    m_listItem = m_afterColon = m_afterHyphen = false;
    m_previousIndent = 0;
}

} // namespace

bool splitProse(const std::vector<std::string>& utf8Lines, SentenceList& sentences,
                const std::function<bool()>& cancelled) {
    constexpr std::size_t CheckEvery = 4096;
    std::size_t bytes = 0;
    for (const std::string& line : utf8Lines)
        bytes += line.size();
    // About one sentence per 48 bytes of prose; the sentences never hold more than the lines'
    // bytes and a blank where each line joins the next.
    sentences.reserve(bytes / 48 + 16, bytes + utf8Lines.size());
    ProseSplitter splitter(sentences);
    for (std::size_t i = 0; i < utf8Lines.size(); i += CheckEvery) {
        if (cancelled && cancelled())
            return false;
        splitter.addLines(utf8Lines.data() + i, std::min(CheckEvery, utf8Lines.size() - i));
    }
    splitter.endParagraph();
    return true;
}

std::vector<std::string> splitProse(const std::vector<std::string>& utf8Lines) {
    SentenceList sentences;
    splitProse(utf8Lines, sentences, {});
    return sentences.toStrings();
}

bool isDecorationLine(std::string_view utf8Line) {
    std::size_t bodyStart = 0;
    indentOf(utf8Line, bodyStart);
    const std::string_view body = text::trimmedInlineBlanks(utf8Line.substr(bodyStart));
    return !body.empty() && decorationLine(body);
}

class ProseSplit::Splitter : public ProseSplitter {
public:
    using ProseSplitter::ProseSplitter;
};

ProseSplit::ProseSplit(SentenceList& sentences) : m_splitter(std::make_unique<Splitter>(sentences)) {}

ProseSplit::~ProseSplit() = default;

void ProseSplit::addLine(std::string_view utf8Line) {
    m_splitter->addLine(utf8Line);
}

void ProseSplit::finish() {
    m_splitter->endParagraph();
}

} // namespace glossaro
