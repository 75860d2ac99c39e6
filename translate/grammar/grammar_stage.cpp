#include "translate/grammar/grammar_stage.h"

#include "translate/sentence_translator.h"

namespace glossaro::grammar {

GrammarStage::GrammarStage(const Morphology& morph) : m_morph(morph) {}

// TEMPORARY pass-through so the wiring builds; the rules of roles and agreement replace it.
void GrammarStage::apply(SentenceTranslation& sentence) const {
    (void)sentence;
    (void)m_morph;
}

} // namespace glossaro::grammar
