#include "translate/online_translator.h"

#include "platform/ini_store.h"
#include "platform/log_sink.h"
#include "translate/online_request.h"
#include "translate/word_translation.h"

namespace glossaro {

OnlineTranslator::OnlineTranslator(HttpClient& http, std::string baseUrl, LogSink& log,
                                   std::function<HttpClient::Hooks()> hooks)
    : m_http(http), m_baseUrl(std::move(baseUrl)), m_log(log), m_hooks(std::move(hooks)) {}

void OnlineTranslator::beginSentence() {
    m_inSentence = true;
}

void OnlineTranslator::endSentence() {
    m_inSentence = false;
    std::vector<std::pair<std::string, std::string>> words;
    words.swap(m_heldWords);
    if (words.empty() || !m_newWords)
        return;
    try {
        m_newWords->writeStrings("words", words);
    } catch (const std::exception& e) {
        m_log.addLog(e.what(), true);
    }
}

std::string OnlineTranslator::TranslateOnline(const std::string& key, int sentenceIndex,
                                              const std::string& inputToken, const std::string& lookedUp) {
    const std::string word = key.substr(0, 255);
    std::string result = word;
    if (m_newWords && m_inSentence) {
        m_heldWords.emplace_back(word, word);
    } else if (m_newWords) {
        try {
            m_newWords->writeString("words", word, word);
        } catch (const std::exception& e) {
            m_log.addLog(e.what(), true);
        }
    }
    if (m_switchedOff || m_apiKey.empty())
        return result;

    try {
        const std::string answer = m_http.post(onlineRequestUrl(m_baseUrl, m_apiKey), onlineRequestBody(word),
                                               m_hooks ? m_hooks() : HttpClient::Hooks{});
        if (std::optional<std::string> translation = cutOnlineAnswer(answer)) {
            result = std::move(*translation);
            for (const LogLine& line :
                 wordLogBlock(sentenceIndex, inputToken, lookedUp, "yandex.translate: " + result))
                m_log.addLog(line.text, line.isError);
        }
    } catch (const std::exception& e) {
        m_log.addLog(std::string("yandex.translate error: ") + e.what(), true);
    }
    m_http.disconnect();
    return result;
}

} // namespace glossaro
