#include "translate/sentence_translator.h"

#include "dictionary/letter_dicts.h"
#include "platform/log_sink.h"
#include "translate/ending_rules.h"
#include "translate/online_translator.h"
#include "translate/phrase_match.h"
#include "translate/word_cut.h"

#include <stdexcept>

namespace glossaro {

SentenceTranslator::SentenceTranslator(EndingRules& endings, OnlineTranslator& online, LogSink& log)
    : m_endings(endings), m_online(online), m_log(log) {}

SentenceTranslation SentenceTranslator::TranslateSentence(std::string_view sentence, int sentenceIndex) {
    if (!m_dicts)
        throw std::logic_error("No letter dictionaries are open");
    m_dicts->noticeChanges();
    SentenceTranslation result;
    std::vector<std::string> tokens = cutTokens(sentence);
    result.tokens.reserve(tokens.size());
    result.sentence.reserve(sentence.size() * 2);
    for (std::size_t i = 0; i < tokens.size();) {
        if (m_options.phrases) {
            if (std::optional<PhraseMatch> phrase = matchPhrase(tokens, i, *m_dicts)) {
                TranslatedToken joined;
                for (std::size_t k = i; k < i + phrase->tokens; ++k)
                    joined.token += tokens[k];
                joined.variants = splitVariants(phrase->value);
                InputToken.assign(prefix255(joined.token));
                WordToTranslate.assign(
                    prefix255(std::string_view(joined.token)
                                  .substr(phrase->prefix.size(), joined.token.size() - phrase->prefix.size() -
                                                                     phrase->suffix.size())));
                DictSection = phrase->section;
                const std::string& chosen = joined.variants.front();
                result.sentence += phrase->prefix;
                result.sentence += phrase->capital ? capitalizeFirst(chosen) : chosen;
                result.sentence += phrase->suffix;
                result.tokens.push_back(std::move(joined));
                i += phrase->tokens;
                continue;
            }
        }
        WordTranslation word = TranslateWord(tokens[i], sentenceIndex);
        result.sentence += word.output;
        result.tokens.push_back({std::move(tokens[i]), std::move(word.variants)});
        ++i;
    }
    return result;
}

WordTranslation SentenceTranslator::TranslateWord(std::string_view token, int sentenceIndex) {
    if (!m_dicts)
        throw std::logic_error("No letter dictionaries are open");
    m_sentenceIndex = sentenceIndex;
    const WordContext context{*m_dicts,      m_endings.Endings,
                              sentenceIndex, {InputToken, WordToTranslate, DictSection},
                              *this,         m_options.baseForms};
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
