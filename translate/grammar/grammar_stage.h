#pragma once

// The grammar stage of sentence translation: after the words are translated it re-chooses
// among each word's variants by its role in the English sentence and inflects the Russian
// words so that they agree. It leaves a token as it is where it is unsure.

#include "translate/grammar/morphology.h"

namespace glossaro {
struct SentenceTranslation;
}

namespace glossaro::grammar {

class GrammarStage {
public:
    explicit GrammarStage(const Morphology& morph);
    // Re-chooses variants by role and inflects by agreement; leaves a token as it is where unsure.
    void apply(SentenceTranslation& sentence) const;

private:
    const Morphology& m_morph;
    Parse m_can;  // мочь
    Parse m_must; // должен
    Parse m_be;   // быть
};

} // namespace glossaro::grammar
