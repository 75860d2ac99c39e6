/*
 * Decides which English tokens pass through translation untouched, and gives Russian for ordinals
 * and Latin abbreviations that the word cut cannot see whole. keptAsWritten and looksLikeCode both
 * trim a token with coreOf and run the same shape tests: path or address, identifier, option and
 * key combination. keptAsWritten adds capital-letter rules that read the WordPlace the caller
 * fills in. WordKeySet keeps FNV-1a digests of word keys in an open-addressing table, and
 * addSmallLetterWords fills it. shapedToken is separate and keeps the bytes around the part it
 * replaces.
 */
#include "translate/kept_words.h"

#include "translate/names.h"

#include <algorithm>

namespace glossaro {
namespace {

// These tests cover ASCII only: no byte of a multi-byte UTF-8 letter is a digit, capital or small
// letter here.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}
bool isLetter(char c) {
    return isUpper(c) || isLower(c);
}
bool isAlnum(char c) {
    return isLetter(c) || isDigit(c);
}

// The token without its trailing blanks, opening quotes and brackets, and closing punctuation:
// what a path, an address or an identifier would be.
std::string_view coreOf(std::string_view token) {
    static constexpr std::string_view Opening = "\"'([{<";
    static constexpr std::string_view Closing = " \"'.,;:!?)]}>";
    // Closing punctuation is trimmed before the opening side, so ("src/main.c"), reduces to
    // src/main.c. The last pass removes punctuation that stood inside a typographic closing quote.
    while (!token.empty() && Closing.find(token.back()) != std::string_view::npos)
        token.remove_suffix(1);
    while (!token.empty() && Opening.find(token.front()) != std::string_view::npos)
        token.remove_prefix(1);
    // Typographic quotes and guillemets, three and two bytes.
    for (const std::string_view q : {"\xE2\x80\x9C", "\xE2\x80\x98", "\xC2\xAB"})
        if (token.substr(0, q.size()) == q)
            token.remove_prefix(q.size());
    for (const std::string_view q : {"\xE2\x80\x9D", "\xE2\x80\x99", "\xC2\xBB"})
        if (token.size() >= q.size() && token.substr(token.size() - q.size()) == q)
            token.remove_suffix(q.size());
    while (!token.empty() && Closing.find(token.back()) != std::string_view::npos)
        token.remove_suffix(1);
    return token;
}

bool looksLikePathOrAddress(std::string_view core) {
    if (core.find("://") != std::string_view::npos || core.substr(0, 4) == "www.")
        return true;
    const std::size_t slashes = static_cast<std::size_t>(std::count(core.begin(), core.end(), '/')) +
                                static_cast<std::size_t>(std::count(core.begin(), core.end(), '\\'));
    if (slashes == 0)
        return false;
    const char first = core.front();
    if (first == '/' || first == '~' || first == '.' || first == '\\' || first == '$')
        return true;
    if (core.size() > 2 && isLetter(first) && core[1] == ':' && core[2] == '\\')
        return true; // C:\Windows
    // he/she and and/or are words; src/main and docs/README.md are paths.
    return slashes >= 2 || core.find_first_of("._0123456789") != std::string_view::npos;
}

// An identifier, a file name or a version: digits or underscores with letters, or a dot between
// two runs of letters or digits of which one is longer than a letter (README.md, os.path, v1.2),
// which e.g. and U.S.A. are not.
bool looksLikeIdentifier(std::string_view core) {
    // A core with no ASCII letter, such as 12.5, is never an identifier.
    const bool letters = std::any_of(core.begin(), core.end(), isLetter);
    if (!letters)
        return false;
    if (core.find('_') != std::string_view::npos)
        return true;
    for (std::size_t i = 0; i < core.size(); ++i) {
        // A digit touching a letter on either side (v1, mp3) is enough.
        if (isDigit(core[i]) &&
            ((i > 0 && isLetter(core[i - 1])) || (i + 1 < core.size() && isLetter(core[i + 1]))))
            return true;
    }
    // Each dot with a letter or digit on both sides measures the runs around it. In README.md the
    // left run is 6 long, so it matches; in e.g. both runs are one letter and the last dot has
    // nothing after it, so it falls through to false.
    for (std::size_t dot = core.find('.'); dot != std::string_view::npos; dot = core.find('.', dot + 1)) {
        if (dot == 0 || dot + 1 >= core.size() || !isAlnum(core[dot - 1]) || !isAlnum(core[dot + 1]))
            continue;
        std::size_t left = dot;
        while (left > 0 && isAlnum(core[left - 1]))
            --left;
        std::size_t right = dot + 1;
        while (right < core.size() && isAlnum(core[right]))
            ++right;
        if (dot - left > 1 || right - dot - 1 > 1)
            return true;
    }
    return false;
}

bool looksLikeOption(std::string_view core) {
    // -v and --verbose qualify; -5 and a lone dash do not.
    if (core.size() >= 2 && core[0] == '-' && isLetter(core[1]))
        return true;
    return core.size() >= 3 && core[0] == '-' && core[1] == '-' && isLetter(core[2]);
}

// A key combination (Ctrl+S, Alt+F4, Shift+Tab): letters joined to a key by a plus.
bool looksLikeKeys(std::string_view core) {
    // Only the first plus is checked. Ctrl+S passes, a+b fails on its small first letter, and C++
    // fails because a plus follows the plus.
    const std::size_t plus = core.find('+');
    return plus != std::string_view::npos && plus > 0 && plus + 1 < core.size() && isLetter(core[0]) &&
           isUpper(core[0]) && isAlnum(core[plus - 1]) && isAlnum(core[plus + 1]);
}

bool allCapitals(std::string_view word) {
    // Only capitals are counted; digits and punctuation are ignored. So HTTP/2 qualifies, 3D does
    // not (one capital), and any small letter rejects at once.
    int letters = 0;
    for (const char c : word) {
        if (isLower(c))
            return false;
        if (isUpper(c))
            ++letters;
    }
    return letters >= 2;
}

// Mc, Mac, O', D' and the like start names, not identifiers.
bool capitalInsideName(std::string_view word) {
    // The prefixes are compared case-sensitively at the word's start, so McDonald is not treated
    // like GitHub.
    for (const std::string_view start : {"Mc", "Mac", "O'", "D'", "De", "Di", "Da", "La", "Le", "Van", "Von"})
        if (word.substr(0, start.size()) == start)
            return true;
    return false;
}

bool capitalAfterSmall(std::string_view word) {
    for (std::size_t i = 1; i < word.size(); ++i)
        if (isUpper(word[i]) && isLower(word[i - 1]))
            return !capitalInsideName(word);
    return false;
}

} // namespace

// Splits on spaces only, and each piece keeps its trailing spaces for cutToken. Only a cut word
// that begins with a small ASCII letter is added, so a capitalised word at a sentence's start
// never enters the set.
void addSmallLetterWords(std::string_view text, WordKeySet& into) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ')
            ++i;
        while (i < text.size() && text[i] == ' ')
            ++i;
        const CutToken cut = cutToken(text.substr(start, i - start));
        if (!cut.word.empty() && isLower(cut.word[0]))
            addSmallLetterWord(cut.word, into);
    }
}

void addSmallLetterWord(std::string_view word, WordKeySet& into) {
    // A word of small ASCII letters is its own key.
    const bool plain = std::none_of(
        word.begin(), word.end(), [](char c) { return isUpper(c) || static_cast<unsigned char>(c) >= 0x80; });
    // A word with a capital or a non-ASCII byte is keyed through wordKey; the plain path inserts
    // the word itself.
    if (plain)
        into.insert(word);
    else
        into.insert(wordKey(word));
}

namespace {

std::uint64_t digest(std::string_view key) {
    std::uint64_t h = 14695981039346656037ull; // FNV-1a
    for (const char c : key) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    // Zero marks an empty slot in WordKeySet, so a zero digest is stored as 1.
    return h == 0 ? 1 : h;
}

} // namespace

void WordKeySet::insert(std::string_view key) {
    // The table stays at most half full, so every probe ends at an empty slot. Sizes start at 1024
    // and double, which keeps them powers of two so that h & (size - 1) is an index. The 513th key
    // in 1024 slots grows the table to 2048.
    if (2 * (m_used + 1) > m_slots.size()) {
        std::vector<std::uint64_t> old(std::max<std::size_t>(1024, m_slots.size() * 2), 0);
        old.swap(m_slots);
        m_used = 0;
        // Rehashing moves the stored digests, because the key text is never kept.
        for (const std::uint64_t h : old) {
            if (h == 0)
                continue;
            std::size_t i = h & (m_slots.size() - 1);
            while (m_slots[i] != 0)
                i = (i + 1) & (m_slots.size() - 1);
            m_slots[i] = h;
            ++m_used;
        }
    }
    const std::uint64_t h = digest(key);
    std::size_t i = h & (m_slots.size() - 1);
    while (m_slots[i] != 0) {
        if (m_slots[i] == h)
            return;
        i = (i + 1) & (m_slots.size() - 1);
    }
    m_slots[i] = h;
    ++m_used;
}

bool WordKeySet::contains(std::string_view key) const {
    // In an empty table the mask size - 1 would wrap, so that case is answered here.
    if (m_slots.empty())
        return false;
    const std::uint64_t h = digest(key);
    for (std::size_t i = h & (m_slots.size() - 1); m_slots[i] != 0; i = (i + 1) & (m_slots.size() - 1))
        if (m_slots[i] == h)
            return true;
    return false;
}

void WordKeySet::clear() {
    // Leaves no slots; the next insert allocates 1024 again through its growth branch.
    m_slots.clear();
    m_used = 0;
}

bool isInitial(const CutToken& cut, const WordPlace& place) {
    // J. in J. R. R. Tolkien passes: one capital, a suffix that is a full stop alone or followed
    // by a space, and a word after it.
    return cut.word.size() == 1 && isUpper(cut.word[0]) && !cut.suffix.empty() && cut.suffix[0] == '.' &&
           !place.lastWord && (cut.suffix.size() == 1 || cut.suffix[1] == ' ');
}

bool keptAsWritten(std::string_view token, const CutToken& cut, const WordPlace& place) {
    // Most tokens are a word in small letters and plain punctuation: nothing to keep.
    if (!cut.capital && cut.prefix.empty() && std::none_of(cut.word.begin(), cut.word.end(), isUpper) &&
        std::all_of(cut.suffix.begin(), cut.suffix.end(), [](char c) {
            return c == ' ' || c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?' ||
                   c == ')' || c == '"' || c == '\'';
        }))
        return false;
    // Only tokens past the quick test are trimmed, so brackets and quotes around a path do not
    // hide it from the shape tests.
    const std::string_view core = coreOf(token);
    if (core.empty())
        return false;
    if (looksLikePathOrAddress(core) || looksLikeIdentifier(core) || looksLikeOption(core) ||
        looksLikeKeys(core))
        return true;
    // An all-capital word counts only when the sentence has small letters, so a heading set in
    // capitals still translates.
    if (cut.word.empty())
        return false;
    // The word must be the whole of the core, or the cut saw only part of something else.
    if (place.mixedCase && allCapitals(cut.word))
        return true;
    if (capitalAfterSmall(cut.word))
        return true;
    // C as in the C language is kept; I, an initial and a sentence-opening A are read as words.
    if (cut.word.size() == 1 && isUpper(cut.word[0]) && cut.word[0] != 'I' && !isInitial(cut, place) &&
        !(cut.word[0] == 'A' && place.sentenceStart))
        return true;
    return false;
}

bool looksLikeCode(std::string_view token) {
    // A word with plain punctuation after it has none of these: one pass, as most tokens are such.
    bool sign = false;
    // A dot counts only when a letter or digit follows it, so a word that ends a sentence is
    // rejected without trimming.
    for (std::size_t i = 0; i < token.size() && !sign; ++i) {
        const char c = token[i];
        sign = c == '/' || c == '\\' || c == '_' || c == '-' || c == '+' || isDigit(c) ||
               (c == '.' && i + 1 < token.size() && isAlnum(token[i + 1]));
    }
    if (!sign)
        return false;
    const std::string_view core = coreOf(token);
    return !core.empty() && (looksLikePathOrAddress(core) || looksLikeIdentifier(core) ||
                             looksLikeOption(core) || looksLikeKeys(core));
}

std::optional<ShapedToken> shapedToken(std::string_view token) {
    if (token.empty())
        return std::nullopt;
    // An ordinal number: digits and st, nd, rd or th.
    std::size_t digits = 0;
    while (digits < token.size() && isDigit(token[digits]))
        ++digits;
    // After at least one digit come two ending letters, then the end or a non-letter. 19th, gives
    // variant 19-й and output 19-й, while 1stly stays untouched.
    if (digits > 0 && digits + 2 <= token.size()) {
        const std::string_view ending = token.substr(digits, 2);
        const bool after = digits + 2 == token.size() || !isLetter(token[digits + 2]);
        if (after && (ending == "st" || ending == "nd" || ending == "rd" || ending == "th" ||
                      ending == "ST" || ending == "ND" || ending == "RD" || ending == "TH")) {
            ShapedToken shaped;
            shaped.variant = std::string(token.substr(0, digits)) + "-й";
            shaped.output = shaped.variant;
            shaped.output += token.substr(digits + 2);
            return shaped;
        }
    }
    // Latin abbreviations with dots inside, after an opening bracket or quote.
    static constexpr std::pair<std::string_view, std::string_view> Abbreviations[] = {
        {"e.g.", "напр."}, {"i.e.", "т. е."}, {"a.m.", "утра"}, {"p.m.", "дня"},
        {"E.g.", "Напр."}, {"I.e.", "Т. е."}, {"A.M.", "утра"}, {"P.M.", "дня"}};
    std::size_t start = 0;
    while (start < token.size() && (token[start] == '(' || token[start] == '"' || token[start] == '\''))
        ++start;
    // Every table entry has a dot as its second character, so any other token is rejected before
    // the table is scanned.
    if (start + 1 >= token.size() || token[start + 1] != '.')
        return std::nullopt;
    for (const auto& [latin, russian] : Abbreviations) {
        if (token.substr(start, latin.size()) != latin)
            continue;
        const std::size_t after = start + latin.size();
        // A letter right after the abbreviation means a longer word. (e.g., gives output (напр.,
        // with variant напр.
        if (after < token.size() && isLetter(token[after]))
            continue;
        ShapedToken shaped;
        shaped.variant = russian;
        shaped.output = std::string(token.substr(0, start));
        shaped.output += russian;
        shaped.output += token.substr(after);
        return shaped;
    }
    return std::nullopt;
}

} // namespace glossaro
