#pragma once

// The Russian side of agreement: which of a word's variants serves a role (by the variant's
// part of speech from the morphology), and the form a noun, adjective or verb takes for the
// case, number, gender, person and tense it must agree with. Each answer is nullopt where the
// morphology does not know the word or lacks the form: the caller then keeps the word as it was.

#include "translate/grammar/morphology.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glossaro::grammar {

// A variant of a word's list that the morphology knows in a part of speech.
struct Choice {
    int variant = -1; // index into the variants; -1 when none fits
    Parse parse;
    explicit operator bool() const { return variant >= 0; }
};

// What a word's variants can be: the first of each part of speech, and every verb (a present
// tense may need an imperfective one further down the list).
struct VariantChoices {
    Choice noun;
    Choice verb;
    Choice adjective;
    Choice adverb;
    std::vector<Choice> verbs;
    int firstKnown =
        -1; // the part of speech of the first variant the morphology knows: 0 noun, 1 verb, 2 adjective
};
// `name`: the English word is written with a capital inside the sentence or may be a name, so a
// Russian name (Анна, Берлин) counts as a noun.
VariantChoices chooseVariants(const Morphology& morph, const std::vector<std::string>& variants, bool name);

// Who a verb agrees with.
struct Agent {
    int person = 3;
    bool plural = false;
    Gram gender = Gram::masc;
};

// What a noun became, for the words that agree with it.
struct NounForm {
    std::string text;
    Gram gender = Gram::masc;
    bool plural = false;
    bool animate = false;
    Gram grammaticalCase = Gram::nomn;
};

struct NounRequest {
    Gram grammaticalCase = Gram::nomn;
    bool plural = false;
    bool countGenitive = false;  // after two, three, four
    bool manyGenitive = false;   // after five and more
    bool secondLocative = false; // after в, на: в саду
};
std::optional<NounForm> nounForm(const Morphology& morph, const Parse& noun, const NounRequest& request);

// An adjective (or possessive, demonstrative) agreeing with its noun.
std::optional<std::string> adjectiveForm(const Morphology& morph, const Parse& adjective,
                                         const NounForm& noun, bool afterCount);

// The long adjective of a predicate: nominative, agreeing with the subject.
std::optional<std::string> predicateForm(const Morphology& morph, const Parse& adjective, const Agent& agent);

// A finite verb: present (or the perfective's future), past, future.
enum class VerbTense : std::uint8_t { Present, Past, Future };
std::optional<std::string> verbForm(const Morphology& morph, const Parse& verb, VerbTense tense,
                                    const Agent& agent);

// A short adjective (должен) agreeing with the subject.
std::optional<std::string> shortForm(const Morphology& morph, const Parse& adjective, const Agent& agent);

} // namespace glossaro::grammar
