#pragma once

#include "translate/word_translation.h"

#include <string>
#include <string_view>
#include <vector>

namespace glossaro {

class EndingRules;
class LetterDicts;
class LogSink;
class OnlineTranslator;

// One token of a translated sentence with the variants found for its word; the first
// variant is the chosen one.
struct TranslatedToken {
    std::string token;
    std::vector<std::string> variants;
};

struct SentenceTranslation {
    std::vector<TranslatedToken> tokens;
    std::string sentence; // the tokens' contributions, joined
};

// Translates a sentence word by word: each token through its letter dictionary, else a stem
// and an ending rule, else the online step. Log blocks go to the log sink.
class SentenceTranslator final : private WordTranslationHost {
public:
    SentenceTranslator(EndingRules& endings, OnlineTranslator& online, LogSink& log);

    // The letter dictionaries; translating needs them.
    void setDictionaries(LetterDicts* dicts) { m_dicts = dicts; }

    // sentenceIndex numbers the log blocks when above 0. Letter files added or removed since
    // the last sentence count from this one on.
    SentenceTranslation TranslateSentence(std::string_view sentence, int sentenceIndex);
    WordTranslation TranslateWord(std::string_view token, int sentenceIndex);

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
    int m_sentenceIndex = 0;
};

} // namespace glossaro
