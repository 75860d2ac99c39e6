/*
 * Puts Russian words into the forms a sentence needs, using the morphology. chooseVariants looks
 * at the dictionary's first variants and keeps, for each part of speech, the first variant and
 * parse that can serve. The other functions take such a parse and ask Morphology::inflect for a
 * set of grams built from a requested case and number, or from an Agent's person, number and
 * gender. Each inflecting function returns std::nullopt when the morphology has no such form,
 * which leaves the fallback to the caller.
 */
#include "translate/grammar/agreement.h"

#include <algorithm>

namespace glossaro::grammar {

namespace {

using enum Gram;

// A variant the morphology can look up: one Cyrillic word.
bool isRussianWord(std::string_view variant) {
    if (variant.empty() || variant.find(' ') != std::string_view::npos)
        return false;
    // In UTF-8 every Cyrillic letter of the basic block starts with lead byte 0xD0 or 0xD1. Only
    // the first byte is checked, so a word that merely begins with such a letter passes.
    const auto b = static_cast<unsigned char>(variant[0]);
    return b == 0xD0 || b == 0xD1;
}

Grams number(bool plural) {
    return grams({plural ? plur : sing});
}

// A parse tagged neither feminine nor neuter counts as masculine, including one that has no gender
// tag at all.
Gram genderOf(const Grams& tags) {
    if (has(tags, femn))
        return femn;
    if (has(tags, neut))
        return neut;
    return masc;
}

// Any person other than 1 or 2, such as 0, is taken as third person.
Gram personGram(int person) {
    return person == 1 ? per1 : person == 2 ? per2 : per3;
}

// The nouns whose place after в, на is the second locative (в саду, на полу); the data
// gives it to more (в дому), which reads as dialect.
bool takesSecondLocative(std::string_view lemma) {
    // The match is exact by bytes, so the lemma must be spelled as listed here, including the
    // capital of Крым and ё in лёд.
    for (std::string_view noun :
         {"сад",  "лес",  "год",    "шкаф", "угол",  "пол",    "мост", "снег",     "берег", "край",
          "нос",  "рот",  "глаз",   "бок",  "час",   "ряд",    "порт", "аэропорт", "круг",  "лёд",
          "дым",  "плен", "отпуск", "бал",  "мороз", "ветер",  "свет", "верх",     "низ",   "тыл",
          "пруд", "луг",  "шкаф",   "Крым", "цех",   "остров", "вид",  "род",      "бег",   "ход"})
        if (lemma == noun)
            return true;
    return false;
}

} // namespace

VariantChoices chooseVariants(const Morphology& morph, const std::vector<std::string>& variants, bool name) {
    VariantChoices out;
    // Only the first five variants are looked at, so a sense listed later never becomes a choice.
    const std::size_t limit = std::min<std::size_t>(variants.size(), 5);
    for (std::size_t v = 0; v < limit; ++v) {
        if (!isRussianWord(variants[v]))
            continue;
        const int index = static_cast<int>(v);
        bool known = false;
        std::vector<Parse> parses = morph.analyze(variants[v]);
        // Of homonymous verbs the infinitive comes before a form of another one (есть: eat, not
        // be), and a transitive one before an intransitive (писать: write).
        std::stable_sort(parses.begin(), parses.end(), [](const Parse& a, const Parse& b) {
            const auto rank = [](const Parse& p) {
                // Lower ranks come first. Example: for есть the infinitive parse has rank 0 or 1,
                // while a form of быть has rank 8 or 9, so the infinitive wins. stable_sort keeps
                // the morphology's own order among parses of equal rank.
                const int pos = has(p.tags, INFN)   ? 0
                                : has(p.tags, ADJF) ? 2
                                : has(p.tags, NOUN) ? 4
                                : has(p.tags, VERB) ? 8
                                                    : 6;
                return pos + (has(p.tags, tran) ? 0 : 1);
            };
            return rank(a) < rank(b);
        });
        for (Parse& parse : parses) {
            const Grams& t = parse.tags;
            // Only a nominative noun fills the noun slot. Names, surnames and patronymics count
            // only when name is set, and abbreviations never count.
            if (has(t, NOUN) && (has(t, nomn)) &&
                (name || (!has(t, Name) && !has(t, Surn) && !has(t, Patr))) && !has(t, Abbr)) {
                known = true;
                if (!out.noun) {
                    out.noun = Choice{index, parse};
                    if (out.firstKnown < 0)
                        out.firstKnown = 0;
                }
            } else if (has(t, INFN) || (has(t, VERB) && !has(t, impr))) {
                known = true;
                // A variant's parses are contiguous, so this check adds each variant to verbs
                // once, with its best-ranked verb parse.
                if (out.verbs.empty() || out.verbs.back().variant != index)
                    out.verbs.push_back(Choice{index, parse});
                if (!out.verb) {
                    out.verb = Choice{index, parse};
                    if (out.firstKnown < 0)
                        out.firstKnown = has(t, INFN) ? 1 : 4;
                }
            } else if (has(t, ADJF) && has(t, nomn)) {
                known = true;
                if (!out.adjective) {
                    out.adjective = Choice{index, parse};
                    if (out.firstKnown < 0)
                        out.firstKnown = 2;
                }
            } else if (has(t, ADVB) || has(t, PRED)) {
                known = true;
                if (!out.adverb)
                    out.adverb = Choice{index, parse};
            } else if (!parse.tags.none()) {
                known = true;
            }
        }
        // 3 marks a known variant that filled only the adverb slot or no slot at all.
        if (known && out.firstKnown < 0)
            out.firstKnown = 3;
    }
    return out;
}

std::optional<NounForm> nounForm(const Morphology& morph, const Parse& noun, const NounRequest& request) {
    NounForm out;
    out.gender = genderOf(noun.tags);
    out.animate = has(noun.tags, anim);
    // The dictionary may give the plural itself (children -> дети); a noun without a plural
    // stays singular.
    bool plural = request.plural || (has(noun.tags, plur) && !has(noun.tags, Sgtm)) || has(noun.tags, Pltm);
    if (has(noun.tags, Sgtm))
        plural = false;
    Gram grammaticalCase = request.grammaticalCase;
    // The count genitive is singular (два дома), except for plural-only nouns. The many-genitive
    // is plural unless the noun is singular-only.
    if (request.countGenitive && !has(noun.tags, Pltm)) {
        grammaticalCase = gent;
        plural = false;
    } else if (request.manyGenitive) {
        grammaticalCase = gent;
        plural = !has(noun.tags, Sgtm);
    }
    out.plural = plural;
    out.grammaticalCase = grammaticalCase;
    Grams want = number(plural);
    want.set(static_cast<std::size_t>(NOUN));
    // The second locative is tried first only for listed nouns. If inflect has no such form, the
    // ordinary locative below is used.
    if (grammaticalCase == loct && request.secondLocative && takesSecondLocative(noun.lemma)) {
        Grams second = want;
        second.set(static_cast<std::size_t>(loc2));
        if (std::optional<std::string> form = morph.inflect(noun, second)) {
            out.text = std::move(*form);
            return out;
        }
    }
    // Already the form wanted: the dictionary's own word (the data may list an abbreviation or
    // a spelling variant first: мес for месяц, воскресение for воскресенье).
    for (const Parse& own : morph.analyze(noun.word)) {
        if (own.lemma == noun.lemma && has(own.tags, NOUN) && has(own.tags, grammaticalCase) &&
            has(own.tags, plural ? plur : sing)) {
            out.text = noun.word;
            return out;
        }
    }
    // Years are counted in лет, which the data gives after годов.
    if (noun.lemma == "год" && grammaticalCase == gent && plural) {
        out.text = "лет";
        return out;
    }
    // The case is added only now, after the second-locative attempt, which asked for loc2 instead
    // of it.
    want.set(static_cast<std::size_t>(grammaticalCase));
    std::optional<std::string> form = morph.inflect(noun, want);
    if (!form)
        return std::nullopt;
    out.text = std::move(*form);
    return out;
}

// A form that does not begin as its word does is another word the paradigm holds (первый ->
// одно): not one to put in.
std::optional<std::string> sameStem(std::optional<std::string> form, const Parse& word) {
    // The first two bytes are the first Cyrillic letter in UTF-8. A form with no value passes
    // through unchanged.
    if (form && form->compare(0, 2, word.word, 0, 2) != 0)
        return std::nullopt;
    return form;
}

std::optional<std::string> adjectiveForm(const Morphology& morph, const Parse& adjective,
                                         const NounForm& noun, bool afterCount) {
    Grams want = grams({ADJF});
    Gram grammaticalCase = noun.grammaticalCase;
    bool plural = noun.plural;
    if (afterCount) {
        // две новые книги, два новых дома: near enough with the genitive plural for all.
        plural = true;
        // After a count, a feminine noun takes the nominative plural and any other noun the
        // genitive plural.
        grammaticalCase = noun.gender == femn ? nomn : gent;
    }
    want.set(static_cast<std::size_t>(grammaticalCase));
    want |= number(plural);
    if (!plural)
        want.set(static_cast<std::size_t>(noun.gender));
    // For the accusative plural or masculine, animacy chooses the form (новых домов for animate,
    // новые дома for inanimate). Without a form carrying the animacy tag, the request is repeated
    // without it.
    if (grammaticalCase == accs && (plural || noun.gender == masc)) {
        Grams animacy = want;
        animacy.set(static_cast<std::size_t>(noun.animate ? anim : inan));
        if (std::optional<std::string> form = morph.inflect(adjective, animacy))
            return sameStem(form, adjective);
    }
    return sameStem(morph.inflect(adjective, want), adjective);
}

std::optional<std::string> predicateForm(const Morphology& morph, const Parse& adjective,
                                         const Agent& agent) {
    Grams want = grams({ADJF, nomn});
    want |= number(agent.plural);
    // Gender matters only in the singular, because Russian plural adjectives have one form for all
    // genders.
    if (!agent.plural)
        want.set(static_cast<std::size_t>(agent.gender));
    return morph.inflect(adjective, want);
}

std::optional<std::string> verbForm(const Morphology& morph, const Parse& verb, VerbTense tense,
                                    const Agent& agent) {
    Grams want = grams({VERB, indc});
    want |= number(agent.plural);
    switch (tense) {
    case VerbTense::Past:
        want.set(static_cast<std::size_t>(past));
        if (!agent.plural)
            want.set(static_cast<std::size_t>(agent.gender));
        break;
    case VerbTense::Present:
        // A perfective verb has no present tense, so its futr forms stand in (сделает).
        want.set(static_cast<std::size_t>(has(verb.tags, perf) ? futr : pres));
        want.set(static_cast<std::size_t>(personGram(agent.person)));
        break;
    case VerbTense::Future:
        want.set(static_cast<std::size_t>(has(verb.tags, perf) ? futr : pres));
        want.set(static_cast<std::size_t>(personGram(agent.person)));
        if (!has(verb.tags, perf))
            return std::nullopt; // an imperfective future is быть + the infinitive
        break;
    }
    return morph.inflect(verb, want);
}

std::optional<std::string> shortForm(const Morphology& morph, const Parse& adjective, const Agent& agent) {
    // A short adjective (ADJS) carries number, and gender only in the singular, with no case.
    Grams want = grams({ADJS});
    want |= number(agent.plural);
    if (!agent.plural)
        want.set(static_cast<std::size_t>(agent.gender));
    return morph.inflect(adjective, want);
}

} // namespace glossaro::grammar
