#pragma once

// Software documentation read as such. Many words of READMEs, manuals and program messages
// have another first sense in prose (run: бежать, option: вариант, log: бревно); where the
// recent sentences read as documentation, the sense documentation needs moves first among the
// variants the dictionary gives, and a key of the keyboard written with a capital (Enter, Esc)
// stays as written. The senses and the signs of documentation are our own list
// (dist/data/doc_senses.tsv), compiled into the translator.

#include "translate/word_cut.h"

#include <string>
#include <string_view>
#include <vector>

namespace glossaro {

// How strongly a token says that its text is about software: 2 for a path, an address, an
// identifier or a command-line option; 1 for a word of our list that prose hardly uses
// (software, download, folder); 0 otherwise.
int documentationCue(std::string_view token, const CutToken& cut);

// Whether the recent sentences of a text read as software documentation: the signs of the
// sentences, each weighing less the further back it lies, against their words.
class DocumentationContext {
public:
    // Counts a sentence in; whether the text reads as documentation now, this sentence included.
    bool addSentence(int words, int cues);
    bool active() const { return m_active; }
    void clear();

private:
    double m_words = 0;
    double m_cues = 0;
    bool m_active = false;
};

// Moves first the variant documentation reads the word in, where the variants hold one of the
// listed senses (run: бежать, ..., запускать -> запускать first); the dictionary's own order
// otherwise, so a user's entry without such a sense stays as it is. Whether anything moved.
bool preferDocumentationSense(std::string_view key, std::vector<std::string>& variants);

// A key of the keyboard (enter, esc, return, tab...), which documentation writes as its label.
bool isKeyboardKey(std::string_view key);

} // namespace glossaro
