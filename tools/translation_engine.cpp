/*
 * Builds the offline translation engine from a data folder: the folder is checked, then the
 * dictionary letter files, the endings of words.ini, the switches of settings.ini and, when those
 * switches ask for it, morphology data and new.ini are read and wired into the translator and its
 * online step. Text is split by the split mode of the settings, and translateLine translates one
 * sentence and counts its words. The online step works only with the option, with the settings
 * switch not off and with a key when the service needs one; what does not stop the run is kept as
 * notes, and what does throws EngineError.
 */
#include "tools/translation_engine.h"

#include "dictionary/letter_dicts.h"
#include "platform/ini_store.h"
#include "settings/key_store.h"
#include "source/source_text.h"
#include "translate/word_cut.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace glossaro {

namespace {

constexpr const char* ParamSection = "param";

// "/data" and "words.ini" give "/data/words.ini".
std::string joined(const std::string& folder, const char* name) {
    return QDir(QString::fromStdString(folder)).filePath(QString::fromUtf8(name)).toStdString();
}

// The folder's own files are read whole now; one that exists but cannot be read stops the
// run rather than translating with defaults.
std::unique_ptr<IniStore> openFolderStore(const std::string& path) {
    try {
        return std::make_unique<IniStore>(path);
    } catch (const std::exception& e) {
        // Rethrown as EngineError with the same message.
        throw EngineError(e.what());
    }
}

// Checked from the general to the specific, so the message names the first thing wrong: missing,
// not a folder, or no Dictionary in it.
std::string checkedFolder(const std::string& dataFolder) {
    const QFileInfo folder(QString::fromStdString(dataFolder));
    if (!folder.exists())
        throw EngineError("Data folder " + dataFolder + " does not exist");
    if (!folder.isDir())
        throw EngineError("Data folder " + dataFolder + " is not a folder");
    if (!QFileInfo(QString::fromStdString(joined(dataFolder, "Dictionary"))).isDir())
        throw EngineError("Data folder " + dataFolder + " has no Dictionary folder");
    return dataFolder;
}

HttpSettings httpSettingsOf(const AppConfig& config) {
    HttpSettings settings;
    settings.extraCaFile = config.extraCaFile;
    return settings;
}

// An engine that may go online has a transport; one that may not needs none.
std::unique_ptr<HttpTransport> onlineTransport(const EngineOptions& options,
                                               std::unique_ptr<HttpTransport> transport) {
    // A logic_error, since this is a mistake of the caller and not of the input.
    if (options.online && !transport)
        throw std::logic_error("An online engine needs a network transport");
    return transport;
}

} // namespace

EngineSwitches readEngineSwitches(const IniStore& settings) {
    EngineSwitches switches;
    // Missing keys give defaults: online not switched off, service V15 when the id is missing or
    // unknown, no service URL.
    switches.onlineSwitchedOff = settings.readBool(ParamSection, "online", false);
    switches.split = readSplitMode(settings);
    switches.translation = readTranslationOptions(settings);
    switches.service =
        serviceFromId(settings.readString(ParamSection, "online-service", "")).value_or(ServiceKind::V15);
    switches.serviceUrl = settings.readString(ParamSection, "online-url", "");
    return switches;
}

// onlineTransport runs while m_http is built, so an online engine without a transport throws
// before any file is read.
TranslationEngine::TranslationEngine(const std::string& dataFolder, const EngineOptions& options,
                                     LogSink& log, const AppConfig& config, KeyStore* keyStore,
                                     std::unique_ptr<HttpTransport> transport)
    : m_http(httpSettingsOf(config), onlineTransport(options, std::move(transport))),
      m_online(m_http, config.translateBaseUrl, log), m_translator(m_endings, m_online, log) {
    const std::string folder = checkedFolder(dataFolder);

    m_dicts = std::make_unique<LetterDicts>(joined(folder, "Dictionary"));
    // The first unreadable letter file stops the run.
    if (!m_dicts->unreadable().empty())
        throw EngineError(m_dicts->unreadable().front());
    m_translator.setDictionaries(m_dicts.get());

    m_words = openFolderStore(joined(folder, "words.ini"));
    m_endings.setStore(m_words.get());
    // Needs the store set just above, which it reads the endings from.
    m_endings.ReadEndings();

    const std::unique_ptr<IniStore> settings = openFolderStore(joined(folder, "settings.ini"));
    m_switches = readEngineSwitches(*settings);
    m_translator.setOptions(m_switches.translation);
    // A grammar load failure does not throw: the run goes on without the grammar stage and says so
    // in a note.
    if (m_switches.translation.grammar) {
        m_grammar = std::make_unique<grammar::GrammarData>(config.morphologyDir);
        m_translator.setGrammar(m_grammar->stage());
        if (!m_grammar->error().empty())
            m_notes.push_back("the grammar stage is off: " + m_grammar->error());
    }
    // Derived words (unkind, quickly, dullness) ride on base-forms, over the same morphology.
    if (m_switches.translation.baseForms && !m_grammar)
        m_grammar = std::make_unique<grammar::GrammarData>(config.morphologyDir);
    // Set whenever morphology data was loaded, for grammar or for base forms.
    if (m_grammar)
        m_translator.setDerivations(m_grammar->derivations());
    m_online.setAddresses({config.translateBaseUrl, config.libreTranslateBaseUrl, config.deeplBaseUrl,
                           config.deeplFreeBaseUrl, config.googleBaseUrl, config.yandexCloudBaseUrl});
    m_online.setService(m_switches.service);
    m_online.setServiceUrl(m_switches.serviceUrl);

    if (options.newWords) {
        m_newWords = openFolderStore(joined(folder, "new.ini"));
        m_online.setNewWordsStore(m_newWords.get());
    }

    // Without leave to go online the step only hands the word back, as with the switch off.
    m_onlineAllowed = options.online;
    // Off when the option is missing or settings.ini switches it off; either way the step returns
    // the word unchanged.
    m_online.setSwitchedOff(!options.online || m_switches.onlineSwitchedOff);
    if (!options.online)
        return;
    if (m_switches.onlineSwitchedOff) {
        m_notes.push_back("online translation is switched off in " + settings->path() + "; no word is sent");
        return;
    }
    // The key store comes first; a store that cannot be read adds a note, and the key in
    // settings.ini is then the only one used.
    std::optional<std::string> stored;
    if (keyStore) {
        try {
            stored = keyStore->readKey(keyEntryName(m_switches.service));
        } catch (const KeyStoreError& e) {
            m_notes.push_back(
                std::string("the key store cannot be read, so only a key in settings.ini is used (") +
                e.what() + ")");
        }
    }
    // An earlier installation kept the key in settings.ini.
    m_online.setApiKey(stored ? *stored
                              : settings->readString(ParamSection, keyEntryName(m_switches.service), ""));
    // A service that needs no key stays usable with an empty key, as onlineActive also allows.
    m_keyNeeded = makeService(m_switches.service, m_online.addresses(), m_switches.serviceUrl)->needsKey();
    if (m_online.apiKey().empty() && m_keyNeeded)
        m_notes.push_back("no API key is set for the translation service; no word is sent");
}

// Clears the pointers the translator and the online step hold to stores this engine owns, so
// neither points at them while the engine is destroyed.
TranslationEngine::~TranslationEngine() {
    m_translator.setDictionaries(nullptr);
    m_online.setNewWordsStore(nullptr);
}

bool TranslationEngine::onlineActive() const {
    // Online only when all three hold: allowed by the option, not switched off in settings, and a
    // key present unless the service needs none.
    return m_onlineAllowed && !m_switches.onlineSwitchedOff && (!m_online.apiKey().empty() || !m_keyNeeded);
}

std::vector<std::string> TranslationEngine::sentencesOf(std::string_view fileBytes) const {
    return fileSentences(fileBytes, m_switches.split);
}

void TranslationEngine::forEachSentences(std::string fileBytes, const SentencesHandler& onSentences) const {
    forEachFileSentences(std::move(fileBytes), m_switches.split, onSentences);
}

void TranslationEngine::forEachSentences(TextFileReader& file, const SentencesHandler& onSentences) const {
    forEachFileSentences(file, m_switches.split, onSentences);
}

std::string TranslationEngine::translateLine(std::string_view sentence, int sentenceIndex, Counts* counts) {
    // The window hands the sentence over in its source field and collects the result field.
    const std::string source = sentenceFieldText(sentence);
    const SentenceTranslation result = m_translator.TranslateSentence(source, sentenceIndex);
    if (counts) {
        for (const TranslatedToken& token : result.tokens) {
            const CutToken cut = cutToken(token.token);
            // Tokens with an at-sign and tokens without a word are not counted as words.
            if (cut.hasAtSign || cut.word.empty())
                continue;
            ++counts->words;
            // A word nothing translates keeps itself (as written, or as its key) as variant.
            if (token.variants.empty() ||
                (token.variants.front() != cut.word && token.variants.front() != cutTo255(wordKey(cut.word))))
                ++counts->translated;
        }
    }
    return sentenceFieldText(result.sentence);
}

} // namespace glossaro
