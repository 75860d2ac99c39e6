/*
 * Opens the morphology, then builds the stage and derivations over it; any std::exception drops
 * all three and keeps its message, so every getter returns null.
 */
#include "translate/grammar/grammar_data.h"

#include "translate/grammar/derivations.h"
#include "translate/grammar/grammar_stage.h"
#include "translate/grammar/morphology.h"

namespace glossaro::grammar {

GrammarData::GrammarData(const std::string& folder) {
    if (folder.empty())
        return;
    try {
        m_morphology = Morphology::open(folder);
        m_stage = std::make_unique<GrammarStage>(*m_morphology);
        m_derivations = std::make_unique<MorphologyDerivations>(*m_morphology);
    } catch (const std::exception& e) {
        // Reset in reverse order of building, so nothing built over the morphology outlives it.
        m_derivations.reset();
        m_stage.reset();
        m_morphology.reset();
        m_error = e.what();
    }
}

GrammarData::~GrammarData() = default;

const RussianDerivations* GrammarData::derivations() const {
    return m_derivations.get();
}

} // namespace glossaro::grammar
