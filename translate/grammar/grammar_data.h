#pragma once

// The grammar stage of one process: the Russian morphology opened once, the stage over it and
// the forms of derived words, which the window and the console translator give their sentence
// translator. Where the data is missing or damaged there is neither: the translation stays word
// by word and derived words go on as without a morphology.

#include <memory>
#include <string>

namespace glossaro {
class RussianDerivations;
}

namespace glossaro::grammar {

class GrammarStage;
class Morphology;
class MorphologyDerivations;

class GrammarData {
public:
    // Opens the morphology in `folder`; an empty folder means the installation has none. Never
    // throws: without the data, stage() is null and error() says what was wrong, naming the file.
    explicit GrammarData(const std::string& folder);
    ~GrammarData();
    GrammarData(const GrammarData&) = delete;
    GrammarData& operator=(const GrammarData&) = delete;

    const GrammarStage* stage() const { return m_stage.get(); }
    const Morphology* morphology() const { return m_morphology.get(); }
    // The Russian forms of derived words (unkind -> недобрый, quickly -> быстро) over the same
    // morphology; null without the data.
    const RussianDerivations* derivations() const;
    const std::string& error() const { return m_error; }

private:
    std::unique_ptr<Morphology> m_morphology;
    std::unique_ptr<GrammarStage> m_stage;
    std::unique_ptr<MorphologyDerivations> m_derivations;
    std::string m_error;
};

} // namespace glossaro::grammar
