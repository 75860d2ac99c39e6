#pragma once

#include "translate/documentation.h"
#include "translate/kept_words.h"
#include "translate/online_translator.h"
#include "translate/word_translation.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace glossaro {

class IniStore;

class EndingRules;
namespace grammar {
class GrammarStage;
}
class LetterDicts;
class LogSink;
class RussianDerivations;

// One token of a translated sentence with the variants found for its word; the first
// variant is the chosen one.
struct TranslatedToken {
    std::string token;
    std::vector<std::string> variants;
    std::string output;  // what the token adds to the sentence
    bool isName = false; // a name written in Cyrillic (its first variant); Russian declines it
    // The reader chose the first variant in the word tree: the grammar stage keeps that word
    // (it may still inflect it) instead of choosing another variant by role.
    bool picked = false;
};

// Steps of translation beyond the classic word-by-word one. All off, a sentence translates
// exactly as it always has; the window and the console tool switch them on from settings.ini.
struct TranslationOptions {
    bool phrases = false; // multi-word entries before single words
    // having -> have, went -> go, other spellings and derived words, before the online step
    bool baseForms = false;
    bool names = false;   // names in Cyrillic; paths, identifiers and abbreviations kept as written
    bool grammar = false; // the grammar stage agrees the words, where a stage is given
};

struct SentenceTranslation {
    std::vector<TranslatedToken> tokens;
    std::string sentence; // the tokens' contributions, joined
};

// A sentence translated up to its online step: the words that reached it hold their key for
// now, and the log lines wait, so that they come out in the order of the words.
struct PendingSentence {
    std::string text;
    SentenceTranslation translation;
    std::vector<std::pair<std::size_t, LogLine>> lines; // by token
    std::vector<OnlineWord> online;                     // the words for the online step
    std::vector<std::size_t> onlineTokens;              // the token of each
};

// Translates a sentence word by word: each token through its letter dictionary, else a stem
// and an ending rule, else the online step. With phrases on, the longest multi-word entry that
// starts at a token is taken first and becomes one token of the result. Log blocks go to the
// log sink.
class SentenceTranslator final : private WordTranslationHost {
public:
    SentenceTranslator(EndingRules& endings, OnlineTranslator& online, LogSink& log);

    // The letter dictionaries; translating needs them.
    void setDictionaries(LetterDicts* dicts) { m_dicts = dicts; }

    const TranslationOptions& options() const { return m_options; }
    void setOptions(const TranslationOptions& options) { m_options = options; }

    // The grammar stage over the Russian morphology, owned by the caller; null (the data
    // missing) leaves every sentence word by word whatever options().grammar says.
    void setGrammar(const grammar::GrammarStage* stage) { m_grammar = stage; }
    const grammar::GrammarStage* grammarStage() const { return m_grammar; }

    // The sentence's last step: the grammar stage over the tokens' outputs when it is on, then
    // the outputs joined into sentence. A variant chosen in the word tree goes through it again.
    void completeSentence(SentenceTranslation& translation) const;
    // The Russian forms of derived words (-ly, -ness, a one-word negation); none by default.
    void setDerivations(const RussianDerivations* derivations) { m_derivations = derivations; }

    // Words the text has shown in small letters, so that the same word with a capital at a
    // sentence's start is not taken for a name; each translated sentence adds its own, so the
    // window and the console tool, going through a text in order, tell names alike.
    void noteText(std::string_view text);
    // Whether the sentences translated lately read as software documentation (base forms on).
    bool readsAsDocumentation() const { return m_documentation.active(); }
    // A new text: also whether it reads as software documentation is learnt afresh.
    void forgetText() {
        m_smallLetterWords.clear();
        m_documentation.clear();
    }

    // sentenceIndex numbers the log blocks when above 0. Letter files added or removed since
    // the last sentence count from this one on.
    SentenceTranslation TranslateSentence(std::string_view sentence, int sentenceIndex);
    WordTranslation TranslateWord(std::string_view token, int sentenceIndex);
    // The same with the word's place in its sentence, for names.
    WordTranslation TranslateWord(std::string_view token, int sentenceIndex, const WordPlace* place);

    // TranslateSentence in two halves around the online step, which the caller runs where it
    // likes: every word up to it, recorded in new.ini; then the answers put in and the log
    // written in the order of the words.
    PendingSentence beginSentence(std::string_view sentence, int sentenceIndex);
    SentenceTranslation finishSentence(PendingSentence pending, const OnlineOutcome& outcome);
    OnlineTranslator& online() { return m_online; }

    // The values of the last word handled; each keeps its value when a token does not reach
    // the step that sets it.
    std::string InputToken;
    std::string WordToTranslate;
    std::string DictSection;

private:
    std::string translateOnline(const std::string& key) override;
    std::string applyEndingRule(const std::string& ending) override;
    void addLog(const std::string& text, bool isError) override;

    EndingRules& m_endings;
    OnlineTranslator& m_online;
    LogSink& m_log;
    LetterDicts* m_dicts = nullptr;
    TranslationOptions m_options;
    const grammar::GrammarStage* m_grammar = nullptr;
    const RussianDerivations* m_derivations = nullptr;
    WordKeySet m_smallLetterWords;
    // With base forms: whether the sentences translated lately read as software documentation.
    DocumentationContext m_documentation;
    std::vector<WordPlace> m_places; // of the sentence being translated
    std::vector<CutToken> m_cuts;
    int m_sentenceIndex = 0;
    PendingSentence* m_pending = nullptr; // while beginSentence runs
    std::size_t m_token = 0;
};

} // namespace glossaro
