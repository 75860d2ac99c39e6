#pragma once

#include "platform/http_client.h"
#include "translate/translation_service.h"
#include "translate/word_translation.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glossaro {

class IniStore;
class LogSink;

// A word that reached the online step, with what heads its log block.
struct OnlineWord {
    std::string key; // at most 255 bytes
    int sentenceIndex = 0;
    std::string inputToken;
    std::string lookedUp;
};

// The online step of one sentence: taken on the window's thread (begin), sent from any thread
// (run, which touches nothing but this object), and taken back on the window's thread
// (finish). Requests go out only while the step is switched on and a key is known.
struct OnlineStep {
    std::shared_ptr<const TranslationService> service;
    std::string apiKey;
    std::vector<OnlineWord> words;
    std::string sentence; // sent for a whole-sentence translation when not empty
    bool send = false;
    int waitSeconds = 0; // a 429 asked for this pause; nothing is sent

    // What run found.
    std::vector<std::optional<std::string>> answers; // per word; nullopt keeps the key
    std::optional<std::string> sentenceAnswer;
    std::optional<std::string> failure; // the message of the request that failed
    std::size_t failedAt = 0;           // the word whose request failed
    int retryAfterSeconds = -1;
    bool unreachable = false; // the failure was a time-out or a connection that failed
    bool cancelled = false;
};

// What a sentence's online step gives back: per word the variant and the log lines at its
// place; the lines that belong to no word (a whole-sentence request alone) come last.
struct OnlineOutcome {
    std::vector<std::string> variants;
    std::vector<std::vector<LogLine>> wordLines;
    std::vector<LogLine> trailingLines;
    std::optional<std::string> sentenceTranslation;
};

// The last resort of word translation: the translation service. Every word that gets here is
// recorded in the new-words store; it is sent only while the online step is switched on and a
// key is known (LibreTranslate goes without one).
class OnlineTranslator {
public:
    static constexpr long ConnectTimeoutMs = 5000;
    static constexpr long TotalTimeoutMs = 15000;
    static constexpr std::size_t MaxWordBytes = 255;
    static constexpr std::size_t MaxSentenceBytes = 4096;

    // hooks gives what each request reports to and is stopped by.
    OnlineTranslator(HttpClient& http, std::string baseUrl, LogSink& log,
                     std::function<HttpClient::Hooks()> hooks = {});

    // The installation's addresses; the v1.5 one replaces the constructor's.
    void setAddresses(const ServiceAddresses& addresses) { m_addresses = addresses; }
    const ServiceAddresses& addresses() const { return m_addresses; }
    ServiceKind service() const { return m_service; }
    void setService(ServiceKind kind) { m_service = kind; }
    // The user's LibreTranslate address; the installation's when empty.
    const std::string& serviceUrl() const { return m_serviceUrl; }
    void setServiceUrl(std::string url) { m_serviceUrl = std::move(url); }
    // "Переводить предложение целиком онлайн".
    bool sentenceMt() const { return m_sentenceMt; }
    void setSentenceMt(bool on) { m_sentenceMt = on; }

    // The key of the chosen service, or of a given one.
    const std::string& apiKey() const { return apiKey(m_service); }
    void setApiKey(std::string key) { setApiKey(m_service, std::move(key)); }
    const std::string& apiKey(ServiceKind kind) const;
    void setApiKey(ServiceKind kind, std::string key) { m_keys[kind] = std::move(key); }
    // "Не использовать онлаин перевод": words are then only recorded.
    bool switchedOff() const { return m_switchedOff; }
    void setSwitchedOff(bool off) { m_switchedOff = off; }
    // After this many requests in a row that find no service, the online step is skipped.
    static constexpr int FailuresBeforeSkipping = 3;
    // How long it is skipped then: nullopt for the rest of the run (the console tool), else
    // this long or until resumeOnline (the window: until "translate" is pressed again).
    void setSkipPause(std::optional<std::chrono::seconds> pause) { m_skipPause = pause; }
    void resumeOnline();
    bool skipping() const { return m_skipping; }

    // new.ini, section [words]; nothing is recorded without one.
    void setNewWordsStore(IniStore* store) { m_newWords = store; }

    // Between these two the words handed over are recorded together, in one save at the end:
    // a sentence of many unknown words rewrites new.ini once. Words handed over outside a
    // sentence are recorded at once. endSentence never throws; a failed save is a red line.
    void beginSentence();
    void endSentence();
    // endSentence's save, its error's text returned instead of logged.
    std::optional<std::string> flushSentence();

    // Given a key (cut to 255 bytes): the service's translation, or the key itself. Nothing
    // escapes: a failure is one red line. sentenceIndex, inputToken and lookedUp head the log
    // block of a translation that came back. The request is made on the calling thread.
    std::string TranslateOnline(const std::string& key, int sentenceIndex, const std::string& inputToken,
                                const std::string& lookedUp);

    // key=key in new.ini [words] (held until the sentence ends, inside one); the error's text
    // when the store refused it.
    std::optional<std::string> recordWord(const std::string& key);
    // The step of a sentence whose words have been recorded; sentence is asked for as a whole
    // when the switch is on and the service takes a list.
    OnlineStep begin(std::vector<OnlineWord> words, const std::string& sentence) const;
    // "hello" with the given service and key, as the settings page's check asks.
    OnlineStep beginCheck(ServiceKind kind, const std::string& key, const std::string& serviceUrl) const;
    // Sends the step's requests: the service's list in one request, else one per word, until
    // one fails; abortCheck in hooks stops it.
    static void run(OnlineStep& step, HttpClient& http, const HttpClient::Hooks& hooks);
    OnlineOutcome finish(const OnlineStep& step);
    // The log line of a check: the answer, or the error.
    static LogLine checkLine(const OnlineStep& step);

    // The hooks of a request made on the window's thread.
    HttpClient::Hooks hooks() const { return m_hooks ? m_hooks() : HttpClient::Hooks{}; }
    HttpClient& http() { return m_http; }

private:
    // Counts a sent step's failures to reach the service; the third in a row starts skipping,
    // said in one line added to lines.
    void countReach(const OnlineStep& step, const std::string& name, std::vector<LogLine>& lines);

    HttpClient& m_http;
    ServiceAddresses m_addresses;
    LogSink& m_log;
    std::function<HttpClient::Hooks()> m_hooks;
    ServiceKind m_service = ServiceKind::V15;
    std::string m_serviceUrl;
    std::map<ServiceKind, std::string> m_keys;
    bool m_switchedOff = false;
    bool m_sentenceMt = false;
    IniStore* m_newWords = nullptr;
    std::chrono::steady_clock::time_point m_notBefore{};
    int m_unreachableInRow = 0;
    bool m_skipping = false;
    std::chrono::steady_clock::time_point m_skippingSince{};
    std::optional<std::chrono::seconds> m_skipPause;
    bool m_inSentence = false;
    std::vector<std::pair<std::string, std::string>> m_heldWords; // recorded at endSentence
};

} // namespace glossaro
