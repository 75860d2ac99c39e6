#pragma once

#include "platform/app_config.h"
#include "platform/http_client.h"
#include "settings/app_settings.h"
#include "text/split_mode.h"
#include "translate/ending_rules.h"
#include "translate/grammar/grammar_data.h"
#include "translate/online_translator.h"
#include "translate/sentence_translator.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The translation engine: the one place that puts a translator together. It builds the HTTP
// client with the installation's settings, the online translator with the services' addresses,
// the ending rules, the sentence translator and the grammar stage over the installation's
// morphology; it looks up a service's key and applies the switches of settings.ini. The window
// builds it over the stores it owns; glossaro-translate builds it over a data folder.
namespace glossaro {

class IniStore;
class KeyStore;
class LetterDicts;
class LogSink;
class TextFileReader;

// Raised when a data folder cannot serve translation; the text names the folder or file and
// the reason.
class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a data-folder engine may do beyond the dictionary and the rules. Both are off unless
// asked for: a batch run then neither reaches the network nor changes the data folder.
struct EngineOptions {
    bool online = false;   // the service and key of the folder's settings may be asked
    bool newWords = false; // words that reach the online step are recorded in new.ini
};

// What the switches of settings.ini mean to the engine.
TranslationOptions translationOptionsOf(const AppSettings& settings);
ServiceKind serviceOf(const AppSettings& settings);
SplitMode splitModeOf(const AppSettings& settings);

// A service's key: the key store's first, else the one an earlier installation left in
// settings.ini.
struct ServiceKeyLookup {
    std::string key;
    bool storeAnswered = false; // the key store was read (it may have held no key)
    std::string storeError;     // why it could not be read, when it could not
};
ServiceKeyLookup lookUpServiceKey(KeyStore* store, const IniStore& settings, ServiceKind kind);

class TranslationEngine {
public:
    // The window's engine: the stores come later (setStores), as does the grammar stage.
    // transport carries the requests (none: every request fails); hooks gives what each request
    // reports to and is stopped by.
    TranslationEngine(const AppConfig& config, LogSink& log, std::unique_ptr<HttpTransport> transport,
                      std::function<HttpClient::Hooks()> hooks = {});
    // The engine of a data folder, set up as the window sets itself up in its working directory:
    // the letter files of Dictionary/, the ending rules of words.ini and the switches of
    // settings.ini; the online service, its key and new.ini only as the options allow; the
    // grammar stage when the folder's switch is on, and the Russian forms of derived words over
    // the same morphology with base forms. Throws EngineError for a missing folder, a
    // folder without Dictionary/, or a file of the folder that cannot be read. keyStore and
    // transport serve options.online only, which needs the transport.
    TranslationEngine(const std::string& dataFolder, const EngineOptions& options, LogSink& log,
                      const AppConfig& config = AppConfig::defaults(), KeyStore* keyStore = nullptr,
                      std::unique_ptr<HttpTransport> transport = nullptr);
    ~TranslationEngine();
    TranslationEngine(const TranslationEngine&) = delete;
    TranslationEngine& operator=(const TranslationEngine&) = delete;

    // The letter files, words.ini (its ending rules are read now) and new.ini; nullptr detaches
    // one. They stay their owner's and must outlive their use here.
    void setStores(LetterDicts* dicts, IniStore* words, IniStore* newWords);
    // Opens the morphology once and the grammar stage over it, with the Russian forms of
    // derived words; the reason the stage is off, or empty.
    std::string openGrammar();
    // The switches: the translation steps, the service and its address, the whole-sentence
    // request and whether the online step is switched off.
    void apply(const AppSettings& settings);

    HttpClient& http() { return m_http; }
    OnlineTranslator& online() { return m_online; }
    const OnlineTranslator& online() const { return m_online; }
    SentenceTranslator& translator() { return m_translator; }
    const SentenceTranslator& translator() const { return m_translator; }
    EndingRules& endings() { return m_endings; }
    const EndingRules& endings() const { return m_endings; }

    // --- a data folder's run --------------------------------------------------------
    // The sentences of a whole text file's bytes as the window lists them with the folder's
    // split switch.
    std::vector<std::string> sentencesOf(std::string_view fileBytes) const;
    // The same sentences handed over a few at a time as they are split (forEachFileSentences),
    // so that a book is never held as a list of its sentences.
    void forEachSentences(std::string fileBytes, const SentencesHandler& onSentences) const;
    void forEachSentences(TextFileReader& file, const SentencesHandler& onSentences) const;

    // What a run adds up: tokens with a word, and those of them a translation was found for
    // (an entry, a stem and its rule, or the service's answer).
    struct Counts {
        std::int64_t words = 0;
        std::int64_t translated = 0;
    };

    // One sentence as automatic mode collects it; sentenceIndex counts sentences from 1.
    std::string translateLine(std::string_view sentence, int sentenceIndex, Counts* counts = nullptr);

    const AppSettings& settings() const { return m_settings; }
    // Whether words can go to the service, and why not when they cannot though it was asked.
    bool onlineActive() const;
    const std::vector<std::string>& notes() const { return m_notes; }

private:
    // The morphology, once, and the forms of derived words over it, without the stage.
    void openMorphology();

    AppSettings m_settings;
    std::string m_morphologyDir;
    std::vector<std::string> m_notes;
    HttpClient m_http;
    // A data folder's own stores; the window keeps its own.
    std::unique_ptr<LetterDicts> m_dicts;
    std::unique_ptr<IniStore> m_words;
    std::unique_ptr<IniStore> m_newWords;
    EndingRules m_endings;
    std::unique_ptr<grammar::GrammarData> m_grammar; // outlives the translator that points at it
    OnlineTranslator m_online;
    SentenceTranslator m_translator;
    bool m_onlineAllowed = false;
    bool m_keyNeeded = true; // the folder's service needs a key (LibreTranslate goes without)
};

} // namespace glossaro
