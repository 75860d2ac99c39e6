#include "translate/sentence_translator.h"

#include "dictionary/letter_dicts.h"
#include "platform/log_sink.h"
#include "translate/ending_rules.h"
#include "translate/online_translator.h"
#include "translate/word_cut.h"

#include <stdexcept>

namespace glossaro {

SentenceTranslator::SentenceTranslator(EndingRules& endings, OnlineTranslator& online, LogSink& log)
    : m_endings(endings), m_online(online), m_log(log) {}

SentenceTranslation SentenceTranslator::TranslateSentence(std::string_view sentence, int sentenceIndex) {
    if (!m_dicts)
        throw std::logic_error("No letter dictionaries are open");
    m_dicts->noticeChanges();
    // The sentence's new words reach new.ini in one save, also when a word fails midway.
    struct WordsOfOneSentence {
        OnlineTranslator& online;
        explicit WordsOfOneSentence(OnlineTranslator& o) : online(o) { online.beginSentence(); }
        ~WordsOfOneSentence() { online.endSentence(); }
        WordsOfOneSentence(const WordsOfOneSentence&) = delete;
        WordsOfOneSentence& operator=(const WordsOfOneSentence&) = delete;
    } words(m_online);
    SentenceTranslation result;
    std::vector<std::string> tokens = cutTokens(sentence);
    result.tokens.reserve(tokens.size());
    result.sentence.reserve(sentence.size() * 2);
    for (std::string& token : tokens) {
        WordTranslation word = TranslateWord(token, sentenceIndex);
        result.sentence += word.output;
        result.tokens.push_back({std::move(token), std::move(word.variants)});
    }
    return result;
}

WordTranslation SentenceTranslator::TranslateWord(std::string_view token, int sentenceIndex) {
    if (!m_dicts)
        throw std::logic_error("No letter dictionaries are open");
    m_sentenceIndex = sentenceIndex;
    const WordContext context{
        *m_dicts, m_endings.Endings, sentenceIndex, {InputToken, WordToTranslate, DictSection}, *this};
    return translateWord(token, context);
}

std::string SentenceTranslator::translateOnline(const std::string& key) {
    return m_online.TranslateOnline(key, m_sentenceIndex, InputToken, WordToTranslate);
}

std::string SentenceTranslator::applyEndingRule(const std::string& ending) {
    return m_endings.ApplyEndingRule(ending);
}

void SentenceTranslator::addLog(const std::string& text, bool isError) {
    m_log.addLog(text, isError);
}

} // namespace glossaro
