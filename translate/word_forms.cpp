/*
 * Builds candidate keys that an unknown English key may be looked up by: other spellings from a
 * table of ending rules, bases with a prefix or suffix removed, and the parts of a hyphenated
 * word. These functions only build strings and never consult a dictionary, so a candidate may not
 * be a real word. Callers try the candidates in the returned order. compoundParts returns views
 * into its argument, which must outlive them.
 */
#include "translate/word_forms.h"

#include <algorithm>

namespace glossaro {
namespace {

bool endsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

bool startsWith(std::string_view s, std::string_view start) {
    return s.substr(0, start.size()) == start;
}

bool isVowel(char c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

// One spelling rule: `from` before one of the tails becomes `to` before the same tail.
struct SpellingRule {
    std::string_view from;
    std::string_view to;
    std::initializer_list<std::string_view> tails;
    bool afterVowel = false; // the letter before `from` is a vowel (travel-ed, not fill-ed)
};

// The empty tail lets a rule match the bare ending (color); the other tails match its inflected
// forms (colored, colorful).
const std::initializer_list<std::string_view> OrTails = {
    "", "s", "ed", "ing", "ful", "fully", "less", "ite", "ites", "able", "ably", "er", "ers"};
const std::initializer_list<std::string_view> IzTails = {"e",   "es",  "ed",    "er",
                                                         "ers", "ing", "ation", "ations"};
const std::initializer_list<std::string_view> PlainTails = {"", "s"};
const std::initializer_list<std::string_view> LTails = {"ed", "ing", "er", "ers", "ous"};

// Rules are tried in table order, and results keep that order. Each pair of rows makes one change
// work in both directions.
const SpellingRule Rules[] = {
    {"or", "our", OrTails},       {"our", "or", OrTails},     {"iz", "is", IzTails},
    {"is", "iz", IzTails},        {"yz", "ys", IzTails},      {"ys", "yz", IzTails},
    {"er", "re", PlainTails},     {"re", "er", PlainTails},   {"ered", "red", {""}},
    {"ering", "ring", {""}},      {"l", "ll", LTails, true},  {"ll", "l", LTails, true},
    {"og", "ogue", PlainTails},   {"ogue", "og", PlainTails}, {"ense", "ence", PlainTails},
    {"ence", "ense", PlainTails},
};

} // namespace

std::vector<std::string> otherSpellings(std::string_view key) {
    std::vector<std::string> out;
    for (const SpellingRule& rule : Rules) {
        for (const std::string_view tail : rule.tails) {
            const std::size_t tailed = rule.from.size() + tail.size();
            // A match needs the key to end in from plus tail, with at least two letters of stem
            // before them. For example, "colors" with or->our and tail "s" has tailed 3 and "or"
            // at position 3, so the stem is "col" and the result is "colours".
            if (key.size() < tailed + 2 || !endsWith(key, tail) ||
                key.substr(key.size() - tailed, rule.from.size()) != rule.from)
                continue;
            const std::string_view stem = key.substr(0, key.size() - tailed);
            // For example, "filled" under l->ll with tail "ed" has stem "fil", which ends in no
            // vowel, so the rule is skipped. "traveled" has stem "trave" and gives "travelled".
            if (rule.afterVowel && !isVowel(stem.back()))
                continue;
            std::string other(stem);
            other += rule.to;
            other += tail;
            // A spelling reached by two rules is kept once, in its first place.
            if (std::find(out.begin(), out.end(), other) == out.end())
                out.push_back(std::move(other));
        }
    }
    return out;
}

std::vector<DerivedFrom> derivationBases(std::string_view key) {
    std::vector<DerivedFrom> out;
    const auto add = [&](std::string base, Derivation how) {
        // A base shorter than three letters or equal to the key is dropped. A base already listed
        // keeps its first Derivation.
        if (base.size() < 3 || base == key)
            return;
        if (std::none_of(out.begin(), out.end(), [&](const DerivedFrom& d) { return d.base == base; }))
            out.push_back({std::move(base), how});
    };
    const auto cut = [&](std::size_t n) { return std::string(key.substr(0, key.size() - n)); };

    // Every suffix test that fits adds its own base, so one key can yield several. "really" gives
    // "real" and then "reale".
    if (key.size() > 5 && endsWith(key, "ly")) {
        if (endsWith(key, "ically"))
            add(cut(4), Derivation::Adverb); // sporadically -> sporadic
        if (endsWith(key, "ily"))
            add(cut(3) + 'y', Derivation::Adverb); // happily -> happy
        if (endsWith(key, "ably") || endsWith(key, "ibly"))
            add(cut(1) + 'e', Derivation::Adverb); // incomparably -> incomparable
        if (endsWith(key, "uly"))
            add(cut(2) + 'e', Derivation::Adverb); // truly -> true
        add(cut(2), Derivation::Adverb);           // quickly -> quick, really -> real
        // The letter before -ly decides this case: "gently" has 't' there, so it gets "gentle" in
        // addition to "gent".
        if (endsWith(key, "ly") && !isVowel(key[key.size() - 3]))
            add(cut(2) + 'e', Derivation::Adverb); // gently -> gentle, wholly -> whole
    }
    if (key.size() > 6 && endsWith(key, "ness")) {
        if (endsWith(key, "iness"))
            add(cut(5) + 'y', Derivation::Quality); // happiness -> happy
        add(cut(4), Derivation::Quality);           // dullness -> dull
    }
    if (key.size() > 5 && endsWith(key, "ity")) {
        if (endsWith(key, "ability") || endsWith(key, "ibility"))
            add(cut(5) + "le", Derivation::Quality); // readability -> readable
        if (endsWith(key, "ivity"))
            add(cut(3) + 'e', Derivation::Quality); // sensitivity -> sensitive
        if (endsWith(key, "osity"))
            add(cut(5) + "ous", Derivation::Quality); // curiosity -> curious
        if (endsWith(key, "idity") || endsWith(key, "ality") || endsWith(key, "arity"))
            add(cut(3), Derivation::Quality); // humidity -> humid, normality -> normal
    }
    // The prefix tests are independent of each other, so a "non-" key also passes the "non" test.
    // All suffix bases come before the prefix bases in the result.
    if (startsWith(key, "non-"))
        add(std::string(key.substr(4)), Derivation::Negated);
    if (startsWith(key, "non"))
        add(std::string(key.substr(3)), Derivation::Negated);
    if (startsWith(key, "un"))
        add(std::string(key.substr(2)), Derivation::Negated);
    if (startsWith(key, "in"))
        add(std::string(key.substr(2)), Derivation::Negated);
    // The doubled letter's second copy is kept: "irregular" gives "regular".
    if (key.size() > 4 && key[2] == key[1] &&
        (startsWith(key, "imm") || startsWith(key, "irr") || startsWith(key, "ill")))
        add(std::string(key.substr(2)), Derivation::Negated); // immortal, irregular, illegal
    if (startsWith(key, "imp") || startsWith(key, "imb"))
        add(std::string(key.substr(2)), Derivation::Negated); // impossible, imbalance
    return out;
}

std::vector<std::string_view> compoundParts(std::string_view key) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t hyphen = key.find('-', start);
        const std::string_view part =
            key.substr(start, hyphen == std::string_view::npos ? key.size() - start : hyphen - start);
        // One empty part, or a part with no small letter, rejects the whole key, so "a--b" and
        // "-ab" both give nothing.
        if (part.empty() ||
            std::none_of(part.begin(), part.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
            return {};
        parts.push_back(part);
        if (hyphen == std::string_view::npos)
            break;
        start = hyphen + 1;
    }
    // A key without a hyphen yields a single part and therefore nothing.
    if (parts.size() < 2)
        return {};
    return parts;
}

} // namespace glossaro
