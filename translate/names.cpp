/*
 * Turns Latin-script names into Cyrillic. A name is first looked up in a list that is parsed once
 * from the compiled-in NamesTable text into a map of views. Failing that, each run of ASCII
 * letters is transcribed by scanning the Groups table at every position and taking the first row
 * whose letters and Where condition fit, while other bytes pass through unchanged. nameForm strips
 * a possessive ending, splits at hyphens and applies list-then-transcription to each part.
 * initialForm maps a single letter through a fixed table, and isRomanNumeral accepts only capital
 * numerals whose value, written back canonically, gives the same letters.
 */
#include "translate/names.h"

#include "platform/text.h"
#include "translate/word_cut.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

namespace glossaro {

// Read as a NUL-terminated string; every key and form in the list is a view into this text, so it
// must stay alive as long as the table does.
extern const char* const NamesTable; // generated from dist/data/names.tsv

namespace {

// The list as views into the compiled-in text: "Name<TAB>Form" or "Name<TAB>Form<TAB>common".
std::unordered_map<std::string_view, ListedName> loadNames() {
    std::unordered_map<std::string_view, ListedName> names;
    std::string_view text(NamesTable);
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(0, end);
        // Steps one past the newline but never past the end, so a last line without a newline
        // still ends the loop.
        text.remove_prefix(std::min(end + 1, text.size()));
        // Blank lines and lines starting with # are skipped here, and lines without a tab are
        // skipped below.
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            continue;
        const std::string_view name = line.substr(0, tab);
        std::string_view rest = line.substr(tab + 1);
        const std::size_t tab2 = rest.find('\t');
        ListedName entry;
        // With no second tab, substr up to npos takes the whole rest as the form.
        entry.russian = rest.substr(0, tab2);
        // Only a third field that is exactly "common" sets the flag; any other text there leaves
        // it false.
        entry.commonWord = tab2 != std::string_view::npos && rest.substr(tab2 + 1) == "common";
        // emplace leaves an existing key alone, so when a name is listed twice the first line
        // wins.
        names.emplace(name, entry);
    }
    return names;
}

const std::unordered_map<std::string_view, ListedName>& names() {
    // Built on the first call only; the language makes concurrent first calls wait for that one
    // initialisation.
    static const std::unordered_map<std::string_view, ListedName> table = loadNames();
    return table;
}

bool isVowel(char c) {
    // y counts as a vowel here, so isConsonant rejects it and the Where checks treat it like a, e,
    // i, o and u.
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y';
}

bool isConsonant(char c) {
    // Only small letters qualify; capitals and the '\0' that fits returns past the end are neither
    // vowel nor consonant.
    return c >= 'a' && c <= 'z' && !isVowel(c);
}

// Where a letter group reads as the row says.
enum class Where : unsigned char {
    Any,
    Start,           // at the start of the name
    End,             // at its end
    BeforeFront,     // before e, i or y (c, g soften)
    BeforeVowel,     // before a vowel letter
    BeforeConsOrEnd, // before a consonant or at the end (ur, ir)
    StartOrAfterVowel,
    AfterConsonantEnd, // at the end, after a consonant (a silent final e)
    MagicE,            // a vowel before one consonant and a final e: Kate, Mike, Stone, Luke, Steve
    Closed,            // before two consonants, or one at the end: Hudson, Buck
    OpenBeforeVowel,   // y before one consonant and a vowel: Byron, Tyler
};

// A table row: the Latin letters to match, the condition on their surroundings, and the Cyrillic
// text written for them; an empty russian makes the letters silent.
struct Group {
    std::string_view latin;
    Where where;
    std::string_view russian;
};

// The transcription table, longest groups first; the first row that fits at a position wins.
constexpr Group Groups[] = {
    // Groups of Russian names as English spells them.
    {"shch", Where::Any, "щ"},
    {"skaya", Where::End, "ская"},
    {"skiy", Where::End, "ский"},
    {"sky", Where::End, "ский"},
    {"aya", Where::End, "ая"},
    {"iy", Where::End, "ий"},
    {"zh", Where::Any, "ж"},
    {"kh", Where::Any, "х"},
    // Consonant groups.
    {"ough", Where::Any, "о"},
    {"augh", Where::Any, "о"},
    {"eigh", Where::Any, "ей"},
    {"igh", Where::Any, "ай"},
    {"sch", Where::Any, "ш"},
    {"tch", Where::Any, "ч"},
    {"dge", Where::Any, "дж"},
    {"chr", Where::Any, "кр"},
    {"mac", Where::Start, "мак"},
    {"mc", Where::Start, "мак"},
    {"sh", Where::Any, "ш"},
    {"ch", Where::Any, "ч"},
    {"ph", Where::Any, "ф"},
    {"th", Where::Any, "т"},
    {"wh", Where::Any, "у"},
    {"wr", Where::Start, "р"},
    {"kn", Where::Start, "н"},
    {"gn", Where::Start, "н"},
    {"gh", Where::Start, "г"},
    {"gh", Where::Any, ""},
    {"rh", Where::Any, "р"},
    {"ck", Where::Any, "к"},
    {"qu", Where::Any, "кв"},
    {"cc", Where::BeforeFront, "кс"},
    {"gg", Where::Any, "гг"},
    // w before a vowel is у, and the vowel after it reads as after у.
    {"woo", Where::Any, "ву"},
    {"wa", Where::Any, "уо"},
    {"wo", Where::Any, "уо"},
    {"we", Where::Any, "уэ"},
    {"wi", Where::Any, "уи"},
    {"wy", Where::Any, "уай"},
    // Vowel groups.
    {"own", Where::End, "аун"},
    {"ow", Where::Any, "оу"},
    {"aw", Where::Any, "о"},
    {"ew", Where::Any, "ью"},
    {"ee", Where::Any, "и"},
    {"ea", Where::Any, "и"},
    {"ey", Where::End, "и"},
    {"ey", Where::Any, "ей"},
    {"ay", Where::Any, "ей"},
    {"ai", Where::Any, "ей"},
    {"ei", Where::Any, "ей"},
    {"oy", Where::Any, "ой"},
    {"oi", Where::Any, "ой"},
    {"uy", Where::Any, "ай"},
    {"ia", Where::End, "ия"},
    {"ie", Where::End, "и"},
    {"ie", Where::Any, "и"},
    {"oe", Where::End, "о"},
    {"ue", Where::End, "ью"},
    {"oo", Where::Any, "у"},
    {"ou", Where::Any, "у"},
    {"oa", Where::Any, "о"},
    {"au", Where::Any, "о"},
    {"eu", Where::Start, "ю"},
    {"eu", Where::Any, "ью"},
    {"er", Where::End, "ер"},
    {"ur", Where::BeforeConsOrEnd, "ер"},
    {"ir", Where::BeforeConsOrEnd, "ер"},
    {"ya", Where::Start, "я"},
    {"ye", Where::Start, "е"},
    {"yo", Where::Start, "йо"},
    {"yu", Where::Any, "ю"},
    {"ya", Where::Any, "я"},
    // Single letters.
    {"a", Where::MagicE, "ей"},
    {"e", Where::MagicE, "и"},
    {"i", Where::MagicE, "ай"},
    {"o", Where::MagicE, "оу"},
    {"u", Where::MagicE, "ью"},
    {"y", Where::End, "и"},
    {"y", Where::OpenBeforeVowel, "ай"},
    {"y", Where::Any, "и"},
    {"e", Where::AfterConsonantEnd, ""},
    {"e", Where::StartOrAfterVowel, "э"},
    {"e", Where::Any, "е"},
    {"a", Where::Any, "а"},
    {"i", Where::Any, "и"},
    {"o", Where::Any, "о"},
    {"u", Where::Closed, "а"},
    {"u", Where::Any, "у"},
    {"c", Where::BeforeFront, "с"},
    {"c", Where::Any, "к"},
    {"g", Where::BeforeFront, "дж"},
    {"g", Where::Any, "г"},
    {"h", Where::Start, "х"},
    {"h", Where::BeforeVowel, "х"},
    {"h", Where::Any, ""},
    {"w", Where::Any, "в"},
    {"j", Where::Any, "дж"},
    {"x", Where::Any, "кс"},
    {"q", Where::Any, "к"},
    {"b", Where::Any, "б"},
    {"d", Where::Any, "д"},
    {"f", Where::Any, "ф"},
    {"k", Where::Any, "к"},
    {"l", Where::Any, "л"},
    {"m", Where::Any, "м"},
    {"n", Where::Any, "н"},
    {"p", Where::Any, "п"},
    {"r", Where::Any, "р"},
    {"s", Where::Any, "с"},
    {"t", Where::Any, "т"},
    {"v", Where::Any, "в"},
    {"z", Where::Any, "з"},
};

// The letters must be present literally; the Where condition is then checked against the letter
// after the group (next) or the one before it. For "kate", the a-row with MagicE fits at 1 (t,
// then a final e) and gives ей, t gives т, and the e at 3 fits AfterConsonantEnd and is dropped,
// so the run becomes кейт.
bool fits(const Group& g, std::string_view word, std::size_t at) {
    if (word.substr(at, g.latin.size()) != g.latin)
        return false;
    const std::size_t after = at + g.latin.size();
    // Past the end this yields '\0', which no condition treats as a letter, so every
    // before-a-letter condition fails at the end of the word.
    const auto letterAt = [&](std::size_t i) { return i < word.size() ? word[i] : '\0'; };
    const char next = letterAt(after);
    switch (g.where) {
    case Where::Any:
        return true;
    case Where::Start:
        return at == 0;
    case Where::End:
        return after == word.size();
    case Where::BeforeFront:
        return next == 'e' || next == 'i' || next == 'y';
    case Where::BeforeVowel:
        return isVowel(next);
    case Where::BeforeConsOrEnd:
        return after == word.size() || isConsonant(next);
    case Where::StartOrAfterVowel:
        // at == 0 is tested first, so word[at - 1] is only read when a letter precedes.
        return at == 0 || isVowel(word[at - 1]);
    case Where::AfterConsonantEnd:
        // at >= 2 keeps the e of a two-letter run such as "be" sounding: it falls through to the
        // Any row and gives бе.
        return after == word.size() && at >= 2 && isConsonant(word[at - 1]);
    case Where::MagicE:
        // The vowel must not start the run and must be followed by exactly one consonant other
        // than r, w or y, then a final e. In "mike", the i at 1 has k and then e after it, so it
        // reads ай.
        return at > 0 && after + 2 == word.size() && isConsonant(next) && next != 'r' && next != 'w' &&
               next != 'y' && word[after + 1] == 'e';
    case Where::Closed:
        // A consonant must follow, then either the end or a second consonant: in "bus" the u has s
        // and then the end after it, so it reads а and the run gives бас.
        return isConsonant(next) && (after + 1 == word.size() || isConsonant(letterAt(after + 1)));
    case Where::OpenBeforeVowel:
        // The y must not start the run and must be followed by one consonant and then a vowel: in
        // "byron" the y at 1 has r then o after it, so it reads ай.
        return at > 0 && isConsonant(next) && isVowel(letterAt(after + 1));
    }
    return false;
}

// One run of ASCII letters, in small letters, transcribed.
std::string transcribeLetters(std::string_view word) {
    std::string out;
    out.reserve(word.size() * 2 + 4);
    // At each position the first fitting row in table order is taken, so a row with a condition
    // must come before the Where::Any row with the same letters; "gh" reads г at the start only
    // because its Start row precedes the silent one.
    for (std::size_t at = 0; at < word.size();) {
        const auto group = std::find_if(std::begin(Groups), std::end(Groups),
                                        [&](const Group& g) { return fits(g, word, at); });
        // Every small letter has a Where::Any row, so this path only keeps bytes outside a to z,
        // one at a time.
        if (group == std::end(Groups)) {
            out += word[at++];
            continue;
        }
        // A row with an empty russian adds nothing, yet the position still moves past all of its
        // letters, which makes them silent.
        out += group->russian;
        at += group->latin.size();
    }
    return out;
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A name without a possessive ending: Alice's, Alice’s -> Alice; Jones' -> Jones.
std::string_view withoutPossessive(std::string_view name) {
    // Each ending is removed only when more than one character precedes it, so a short "A's" stays
    // whole.
    for (const std::string_view end : {std::string_view("'s"), std::string_view("\xE2\x80\x99s")})
        if (name.size() > end.size() + 1 && name.substr(name.size() - end.size()) == end)
            return name.substr(0, name.size() - end.size());
    // A bare trailing apostrophe is removed only when at least two characters come before it:
    // "Jones'" becomes "Jones", while "s'" stays.
    if (name.size() > 2 && name.back() == '\'')
        return name.substr(0, name.size() - 1);
    return name;
}

std::string onePart(std::string_view part) {
    if (part.empty())
        return {};
    // The list is keyed by names with a capital first letter, so "alice" is looked up as "Alice";
    // only an ASCII small first letter is changed.
    std::string capitalised(part);
    if (capitalised[0] >= 'a' && capitalised[0] <= 'z')
        capitalised[0] = static_cast<char>(capitalised[0] - 'a' + 'A');
    if (const auto listed = listedName(capitalised))
        return std::string(listed->russian);
    // Transcription gets the part as written, not the capitalised copy; it capitalises its own
    // result.
    return transcribeName(part);
}

} // namespace

std::optional<ListedName> listedName(std::string_view name) {
    const auto& table = names();
    // An exact, case-sensitive match on the whole name; the returned entry's form is still a view
    // into the compiled-in text.
    const auto it = table.find(name);
    if (it == table.end())
        return std::nullopt;
    return it->second;
}

std::string transcribeName(std::string_view name) {
    std::string out;
    out.reserve(name.size() * 2 + 4);
    // Splits the name into maximal runs of ASCII letters and transcribes each one, copying every
    // other byte (apostrophes, digits, bytes of non-ASCII characters) unchanged.
    for (std::size_t i = 0; i < name.size();) {
        if (!isAsciiLetter(name[i])) {
            out += name[i++];
            continue;
        }
        std::size_t end = i;
        while (end < name.size() && isAsciiLetter(name[end]))
            ++end;
        // A capital inside a name (O'Hara, D'Arcy) stays a capital.
        std::string part = transcribeLetters(text::asciiFolded(name.substr(i, end - i)));
        // Only a run that starts with a capital and does not start the name is capitalised here,
        // while the final call capitalises the first run. "O'Hara" gives the runs "O" and "Hara"
        // with the apostrophe copied between them, so both come out capitalised.
        out += i > 0 && name[i] >= 'A' && name[i] <= 'Z' ? capitalizeFirst(part) : part;
        i = end;
    }
    return capitalizeFirst(out);
}

std::string nameForm(std::string_view name) {
    // The possessive ending is stripped once from the whole name before splitting, so in
    // "Jean-Paul's" only the last part loses it.
    const std::string_view bare = withoutPossessive(name);
    std::string out;
    std::size_t start = 0;
    while (true) {
        // Each hyphen closes a part: onePart handles that part and the hyphen is written back, so
        // an empty part between two hyphens or at either end adds nothing but keeps its hyphens.
        const std::size_t hyphen = bare.find('-', start);
        out += onePart(
            bare.substr(start, hyphen == std::string_view::npos ? std::string_view::npos : hyphen - start));
        if (hyphen == std::string_view::npos)
            break;
        out += '-';
        start = hyphen + 1;
    }
    return out;
}

// The letter is folded to a capital and indexed from A: 'j' becomes 'J', index 9, which gives Дж.
// Any character other than an ASCII letter comes back as itself.
std::string initialForm(char letter) {
    static constexpr std::array<std::string_view, 26> Initials = {
        "А", "Б", "К", "Д", "Э", "Ф", "Г", "Г", "И", "Дж", "К", "Л", "М",
        "Н", "О", "П", "К", "Р", "С", "Т", "Ю", "В", "У",  "К", "Й", "З"};
    if (letter >= 'a' && letter <= 'z')
        letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z')
        return std::string(1, letter);
    return std::string(Initials[static_cast<std::size_t>(letter - 'A')]);
}

bool isRomanNumeral(std::string_view word) {
    // Single letters never count, so "I" and "V" on their own stay words.
    if (word.size() < 2)
        return false;
    const auto value = [](char c) {
        switch (c) {
        case 'I':
            return 1;
        case 'V':
            return 5;
        case 'X':
            return 10;
        case 'L':
            return 50;
        case 'C':
            return 100;
        case 'D':
            return 500;
        case 'M':
            return 1000;
        default:
            return 0;
        }
    };
    // Read as a number, then written back in the canonical form: only that form counts.
    int total = 0;
    // Each numeral is subtracted when a larger one follows it and added otherwise: "XIV" is 10 - 1
    // + 5 = 14.
    for (std::size_t i = 0; i < word.size(); ++i) {
        const int v = value(word[i]);
        // Any character that is not a capital numeral, small letters included, ends the test.
        if (v == 0)
            return false;
        const int next = i + 1 < word.size() ? value(word[i + 1]) : 0;
        total += v < next ? -v : v;
    }
    if (total <= 0 || total >= 4000)
        return false;
    static constexpr std::pair<int, std::string_view> Parts[] = {
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
        {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    std::string canonical;
    for (const auto& [v, letters] : Parts)
        for (; total >= v; total -= v)
            canonical += letters;
    // Comparing with the canonical spelling rejects irregular forms: "IIV" reads as 1 - 1 + 5 = 5
    // and is written back as "V", so it fails, while "XIV" gives 14 and comes back as "XIV".
    return canonical == word;
}

} // namespace glossaro
