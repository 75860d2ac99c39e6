#pragma once

// The Russian forms derived English words need (a one-word negation, the adverb of an
// adjective, its abstract noun), made by the regular Russian word-building patterns and kept
// only where the morphology's dictionary knows the result as a word of the expected part of
// speech: a pattern never invents a word. Read-only, so one instance serves any number of
// threads, as the morphology it reads does.

#include "translate/word_forms.h"

namespace glossaro::grammar {

class Morphology;

class MorphologyDerivations final : public RussianDerivations {
public:
    explicit MorphologyDerivations(const Morphology& morphology) : m_morphology(morphology) {}

    // возможный -> невозможный, сосредоточенно -> несосредоточенно: an adjective, participle or
    // adverb whose не-word the dictionary has with the same part of speech.
    std::optional<std::string> negated(std::string_view word) const override;
    // быстрый -> быстро, практический -> практически, английский -> по-английски; "не X" gives the
    // negation of X's adverb.
    std::optional<std::string> adverb(std::string_view adjective) const override;
    // скучный -> скучность, свежий -> свежесть, быстрый -> быстрота, новый -> новизна.
    std::optional<std::string> quality(std::string_view adjective) const override;

private:
    const Morphology& m_morphology;
};

} // namespace glossaro::grammar
