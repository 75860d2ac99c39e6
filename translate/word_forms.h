#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glossaro {

// Other shapes an English word the dictionary lacks may be known by: its other spelling
// (American or British), the word a prefix or suffix was added to, an archaic form's modern one.
// Keys are word keys: small ASCII letters, '-', '\''.

// The word in the other spelling, by the general rules: -or/-our, -ize/-ise, -yze/-yse,
// -er/-re, a single or double l before -ed/-ing/-er, -og/-ogue, -ense/-ence; each rule both
// ways, with the inflections the rule's ending takes (colors, realized, centred). Most likely
// first; empty when no rule fits.
std::vector<std::string> otherSpellings(std::string_view key);

// How a derived word is made from a known one.
enum class Derivation : unsigned char {
    Negated, // un-, in-, im-, non- + a word: "не" + its translation
    Adverb,  // a word + -ly: the Russian adverb of its translation
    Quality, // a word + -ness, -ity: the Russian abstract noun of its translation
};

struct DerivedFrom {
    std::string base;
    Derivation how;
};

// The words a derived word may be made from, in the order they are tried: unsmiling ->
// smiling; sporadically -> sporadic; happily -> happy; dullness -> dull; incomparably ->
// incomparable.
std::vector<DerivedFrom> derivationBases(std::string_view key);

// The parts of a hyphenated word (well-built -> well, built); empty when it has no hyphen
// between two letters.
std::vector<std::string_view> compoundParts(std::string_view key);

// The Russian forms a derived word needs, which only a morphology of Russian can give; the
// grammar stage's morphology answers them when it is there.
class RussianDerivations {
public:
    virtual ~RussianDerivations() = default;
    // The one-word negation of a Russian word where Russian has it (возможный -> невозможный).
    virtual std::optional<std::string> negated(std::string_view word) const = 0;
    // The adverb of a Russian adjective (быстрый -> быстро).
    virtual std::optional<std::string> adverb(std::string_view adjective) const = 0;
    // The abstract noun of a Russian adjective (скучный -> скучность).
    virtual std::optional<std::string> quality(std::string_view adjective) const = 0;
};

} // namespace glossaro
