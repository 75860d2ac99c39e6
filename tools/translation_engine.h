#pragma once

#include "platform/app_config.h"
#include "platform/http_client.h"
#include "source/split_mode.h"
#include "translate/ending_rules.h"
#include "translate/grammar/grammar_data.h"
#include "translate/online_translator.h"
#include "translate/sentence_translator.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

// What the engine may do beyond the dictionary and the rules. Both are off unless asked for:
// a batch run then neither reaches the network nor changes the data folder.
struct EngineOptions {
    bool online = false;   // the service and key of the folder's settings may be asked
    bool newWords = false; // words that reach the online step are recorded in new.ini
};

// The switches of settings.ini, section [param], that change what a text translates to.
struct EngineSwitches {
    bool onlineSwitchedOff = false; // "online": "Не использовать онлаин перевод"
    SplitMode split = SplitMode::Prose;     // "prose-split"
    TranslationOptions translation;         // "phrases", "base-forms", "grammar"
    ServiceKind service = ServiceKind::V15; // "online-service"
    std::string serviceUrl;                 // "online-url"
};
EngineSwitches readEngineSwitches(const IniStore& settings);

// The translation engine of a data folder, set up as the window sets itself up in its
// working directory: the letter files of Dictionary/, the ending rules of words.ini and the
// switches of settings.ini; the online service, its key (the key store first, then an older
// installation's settings.ini) and new.ini only as the options allow; the grammar stage over the
// installation's morphology when the folder's switch is on, and the Russian forms of derived
// words over the same morphology with base forms.
class TranslationEngine {
public:
    // Throws EngineError for a missing folder, a folder without Dictionary/, or a file of
    // the folder that cannot be read. keyStore and transport serve options.online only, which
    // needs the transport.
    TranslationEngine(const std::string& dataFolder, const EngineOptions& options, LogSink& log,
                      const AppConfig& config = AppConfig::defaults(), KeyStore* keyStore = nullptr,
                      std::unique_ptr<HttpTransport> transport = nullptr);
    ~TranslationEngine();
    TranslationEngine(const TranslationEngine&) = delete;
    TranslationEngine& operator=(const TranslationEngine&) = delete;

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

    SentenceTranslator& translator() { return m_translator; }
    const EngineSwitches& switches() const { return m_switches; }
    // Whether words can go to the service, and why not when they cannot though it was asked.
    bool onlineActive() const;
    const std::vector<std::string>& notes() const { return m_notes; }

private:
    EngineSwitches m_switches;
    std::vector<std::string> m_notes;
    HttpClient m_http;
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
