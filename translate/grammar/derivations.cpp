#include "translate/grammar/derivations.h"

#include "translate/grammar/morphology.h"

#include <array>

namespace glossaro::grammar {

namespace {

constexpr std::string_view Ne = "\xD0\xBD\xD0\xB5"; // не

bool endsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The stem of an adjective or participle in its dictionary form (быстр-ый, тих-ий, молод-ой);
// empty when the word has no such ending.
std::string_view adjectiveStem(std::string_view word) {
    static constexpr std::array<std::string_view, 3> Endings = {"\xD1\x8B\xD0\xB9", "\xD0\xB8\xD0\xB9",
                                                                "\xD0\xBE\xD0\xB9"}; // ый ий ой
    for (const std::string_view ending : Endings)
        if (word.size() > ending.size() + 2 && endsWith(word, ending))
            return word.substr(0, word.size() - ending.size());
    return {};
}

bool isAdjectival(const Grams& tags) {
    return has(tags, Gram::ADJF) || has(tags, Gram::PRTF);
}

// The parts of speech a не-word keeps: a participle's не-word is often listed as an adjective.
bool samePart(const Grams& a, const Grams& b) {
    if (isAdjectival(a) && isAdjectival(b))
        return true;
    for (const Gram g : {Gram::ADJS, Gram::PRTS, Gram::ADVB})
        if (has(a, g) && has(b, g))
            return true;
    return false;
}

// Whether the dictionary has the word with a parse the test accepts.
template <typename Test> bool known(const Morphology& morphology, std::string_view word, Test test) {
    for (const Parse& parse : morphology.analyze(word))
        if (test(parse))
            return true;
    return false;
}

// A single word: a phrase or a word with a blank or a comma is taken apart elsewhere.
bool singleWord(std::string_view word) {
    return !word.empty() && word.find_first_of(" ,") == std::string_view::npos;
}

// The stem of a single word the dictionary has as an adjective or participle in its dictionary
// form; empty for any other.
std::string_view knownAdjectiveStem(const Morphology& morphology, std::string_view word) {
    if (!singleWord(word))
        return {};
    const std::string_view stem = adjectiveStem(word);
    if (stem.empty() || !known(morphology, word, [](const Parse& p) { return isAdjectival(p.tags); }))
        return {};
    return stem;
}

} // namespace

std::optional<std::string> MorphologyDerivations::negated(std::string_view word) const {
    if (!singleWord(word))
        return std::nullopt;
    const std::vector<Parse> parses = m_morphology.analyze(word);
    std::string candidate;
    candidate.reserve(Ne.size() + word.size());
    candidate += Ne;
    candidate += word;
    for (const Parse& negative : m_morphology.analyze(candidate)) {
        for (const Parse& parse : parses)
            if (samePart(parse.tags, negative.tags))
                return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> MorphologyDerivations::adverb(std::string_view adjective) const {
    // "не X", as a negation without a word of its own reads: the adverb of X, negated.
    if (adjective.starts_with(Ne) && adjective.size() > Ne.size() && adjective[Ne.size()] == ' ') {
        const std::optional<std::string> inner = adverb(adjective.substr(Ne.size() + 1));
        if (!inner)
            return std::nullopt;
        if (std::optional<std::string> whole = negated(*inner))
            return whole;
        return std::string(Ne) + ' ' + *inner;
    }
    const std::string_view stem = knownAdjectiveStem(m_morphology, adjective);
    if (stem.empty())
        return std::nullopt;
    const std::string s(stem);
    // -о and -е (быстро, крайне), which the short neuter form also reads as where the dictionary
    // lists no adverb (сравнимо); по- with -и (по-английски) before a bare -и (практически), which
    // the dictionary also lists for the -ский adjectives.
    const std::array<std::string, 4> candidates = {s + "\xD0\xBE", s + "\xD0\xB5",
                                                   "\xD0\xBF\xD0\xBE-" + s + "\xD0\xB8", s + "\xD0\xB8"};
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const bool shortFormReads = i < 2;
        if (known(m_morphology, candidates[i], [&](const Parse& p) {
                return has(p.tags, Gram::ADVB) ||
                       (shortFormReads && has(p.tags, Gram::ADJS) && has(p.tags, Gram::neut));
            }))
            return candidates[i];
    }
    return std::nullopt;
}

std::optional<std::string> MorphologyDerivations::quality(std::string_view adjective) const {
    if (adjective.starts_with(Ne) && adjective.size() > Ne.size() && adjective[Ne.size()] == ' ') {
        // не скучный -> нескучность only where the dictionary has the one word.
        std::string joined(Ne);
        joined += adjective.substr(Ne.size() + 1);
        return quality(joined);
    }
    const std::string_view stem = knownAdjectiveStem(m_morphology, adjective);
    if (stem.empty())
        return std::nullopt;
    const std::string s(stem);
    // -ость (-есть after a hushing consonant), -ота, -изна, -ство: скучность, свежесть, быстрота,
    // новизна, любопытство; the noun in its dictionary form.
    const std::array<std::string, 5> candidates = {
        s + "\xD0\xBE\xD1\x81\xD1\x82\xD1\x8C", s + "\xD0\xB5\xD1\x81\xD1\x82\xD1\x8C",
        s + "\xD0\xBE\xD1\x82\xD0\xB0", s + "\xD0\xB8\xD0\xB7\xD0\xBD\xD0\xB0",
        s + "\xD1\x81\xD1\x82\xD0\xB2\xD0\xBE"};
    for (const std::string& candidate : candidates)
        if (known(m_morphology, candidate, [&](const Parse& p) {
                return has(p.tags, Gram::NOUN) && has(p.tags, Gram::nomn) && has(p.tags, Gram::sing) &&
                       p.lemma == candidate;
            }))
            return candidate;
    return std::nullopt;
}

} // namespace glossaro::grammar
