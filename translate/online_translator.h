#pragma once

#include "platform/http_client.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace glossaro {

class IniStore;
class LogSink;

// The last resort of word translation: the translation service. Every word that gets here is
// recorded in the new-words store; it is sent only while the online step is switched on and a
// key is known.
class OnlineTranslator {
public:
    // hooks gives what each request reports to and is stopped by.
    OnlineTranslator(HttpClient& http, std::string baseUrl, LogSink& log,
                     std::function<HttpClient::Hooks()> hooks = {});

    const std::string& apiKey() const { return m_apiKey; }
    void setApiKey(std::string key) { m_apiKey = std::move(key); }
    // "Не использовать онлаин перевод": words are then only recorded.
    bool switchedOff() const { return m_switchedOff; }
    void setSwitchedOff(bool off) { m_switchedOff = off; }
    // new.ini, section [words]; nothing is recorded without one.
    void setNewWordsStore(IniStore* store) { m_newWords = store; }

    // Between these two the words handed over are recorded together, in one save at the end:
    // a sentence of many unknown words rewrites new.ini once. Words handed over outside a
    // sentence are recorded at once. endSentence never throws; a failed save is a red line.
    void beginSentence();
    void endSentence();

    // Given a key (cut to 255 bytes): the service's translation, or the key itself. Nothing
    // escapes: a failure is one red line. sentenceIndex, inputToken and lookedUp head the log
    // block of a translation that came back.
    std::string TranslateOnline(const std::string& key, int sentenceIndex, const std::string& inputToken,
                                const std::string& lookedUp);

private:
    HttpClient& m_http;
    std::string m_baseUrl;
    LogSink& m_log;
    std::function<HttpClient::Hooks()> m_hooks;
    std::string m_apiKey;
    bool m_switchedOff = false;
    IniStore* m_newWords = nullptr;
    bool m_inSentence = false;
    std::vector<std::pair<std::string, std::string>> m_heldWords; // recorded at endSentence
};

} // namespace glossaro
