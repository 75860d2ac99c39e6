/*
 * Builds the translator from its parts and, for a data folder, loads that folder's stores and
 * switches before any sentence is translated. The config constructor wires the HTTP client into
 * the online translator and both the ending rules and the online translator into the sentence
 * translator. The data-folder constructor delegates to it, checks the folder, opens Dictionary/,
 * words.ini, settings.ini and, if asked, new.ini, hands them over through setStores, and applies
 * the settings. It then decides whether the online step may run and records in m_notes why it may
 * not. translateLine runs one sentence through the sentence translator and can add up its words.
 */
#include "translate/translation_engine.h"

#include "dictionary/letter_dicts.h"
#include "platform/ini_store.h"
#include "settings/key_store.h"
#include "text/source_text.h"
#include "translate/word_cut.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace glossaro {

namespace {

// The path of name inside folder, joined by QDir so Qt supplies the separator.
std::string joined(const std::string& folder, const char* name) {
    return QDir(QString::fromStdString(folder)).filePath(QString::fromUtf8(name)).toStdString();
}

// The folder's own files are read whole now; one that exists but cannot be read stops the
// run rather than translating with defaults.
std::unique_ptr<IniStore> openFolderStore(const std::string& path) {
    // Any std::exception from IniStore's constructor is rethrown as EngineError with the same
    // message, so callers catch one error type for every folder problem.
    try {
        return std::make_unique<IniStore>(path);
    } catch (const std::exception& e) {
        throw EngineError(e.what());
    }
}

// Checks run in order (exists, is a directory, holds a Dictionary directory), and each failure has
// its own message; the folder comes back unchanged.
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

// Only the extra CA file passes from the config; every other HttpSettings field keeps its default.
HttpSettings httpSettingsOf(const AppConfig& config) {
    HttpSettings settings;
    settings.extraCaFile = config.extraCaFile;
    return settings;
}

// An engine that may go online has a transport; one that may not needs none.
std::unique_ptr<HttpTransport> onlineTransport(const EngineOptions& options,
                                               std::unique_ptr<HttpTransport> transport) {
    // A logic_error rather than EngineError, since this is a caller's mistake and not a folder's;
    // an offline engine keeps whatever transport it is given, null included.
    if (options.online && !transport)
        throw std::logic_error("An online engine needs a network transport");
    return transport;
}

} // namespace

TranslationOptions translationOptionsOf(const AppSettings& settings) {
    TranslationOptions options;
    options.phrases = settings.phrases;
    options.baseForms = settings.baseForms;
    options.names = settings.names;
    options.grammar = settings.grammar;
    return options;
}

// An empty or unknown service id in settings.ini falls back to V15.
ServiceKind serviceOf(const AppSettings& settings) {
    return serviceFromId(settings.onlineService).value_or(ServiceKind::V15);
}

SplitMode splitModeOf(const AppSettings& settings) {
    return settings.proseSplit ? SplitMode::Prose : SplitMode::Lines;
}

// storeAnswered is set only when readKey returns without throwing, even if it returns no key.
// settings.ini's legacy entry is used whenever the store gave no key: no store, a KeyStoreError
// (its message kept in storeError), or nullopt.
ServiceKeyLookup lookUpServiceKey(KeyStore* store, const IniStore& settings, ServiceKind kind) {
    ServiceKeyLookup lookup;
    std::optional<std::string> stored;
    if (store) {
        try {
            stored = store->readKey(keyEntryName(kind));
            lookup.storeAnswered = true;
        } catch (const KeyStoreError& e) {
            lookup.storeError = e.what();
        }
    }
    lookup.key = stored ? *stored : legacyKey(settings, keyEntryName(kind));
    return lookup;
}

// m_online is built over m_http and m_translator over m_endings and m_online, so those members
// must stay declared before the ones that take them. The six addresses follow ServiceAddresses'
// order: v15, libreTranslate, deepl, deeplFree, google, yandexCloud.
TranslationEngine::TranslationEngine(const AppConfig& config, LogSink& log,
                                     std::unique_ptr<HttpTransport> transport,
                                     std::function<HttpClient::Hooks()> hooks)
    : m_morphologyDir(config.morphologyDir), m_http(httpSettingsOf(config), std::move(transport)),
      m_online(m_http, config.translateBaseUrl, log, std::move(hooks)),
      m_translator(m_endings, m_online, log) {
    m_online.setAddresses({config.translateBaseUrl, config.libreTranslateBaseUrl, config.deeplBaseUrl,
                           config.deeplFreeBaseUrl, config.googleBaseUrl, config.yandexCloudBaseUrl});
}

// onlineTransport runs before delegation, so an online engine without a transport throws before
// anything is built.
TranslationEngine::TranslationEngine(const std::string& dataFolder, const EngineOptions& options,
                                     LogSink& log, const AppConfig& config, KeyStore* keyStore,
                                     std::unique_ptr<HttpTransport> transport)
    : TranslationEngine(config, log, onlineTransport(options, std::move(transport))) {
    const std::string folder = checkedFolder(dataFolder);

    m_dicts = std::make_unique<LetterDicts>(joined(folder, "Dictionary"));
    // The first unreadable letter file stops the run with its message.
    if (!m_dicts->unreadable().empty())
        throw EngineError(m_dicts->unreadable().front());
    m_words = openFolderStore(joined(folder, "words.ini"));
    // settings.ini is needed only here, for apply, the key lookup and a note's path, and is
    // released when the constructor ends.
    const std::unique_ptr<IniStore> settings = openFolderStore(joined(folder, "settings.ini"));
    if (options.newWords)
        m_newWords = openFolderStore(joined(folder, "new.ini"));
    // With newWords off, the online translator gets a null new-words store.
    setStores(m_dicts.get(), m_words.get(), m_newWords.get());

    // apply sets the sentence request and the switched-off state from settings.ini; the lines
    // after it override both.
    apply(readAppSettings(*settings));
    // A batch run writes no sentence translation of the service's.
    m_online.setSentenceMt(false);
    // A grammar stage that cannot open does not stop the run; its reason goes to m_notes.
    if (m_settings.grammar) {
        const std::string off = openGrammar();
        if (!off.empty())
            m_notes.push_back("the grammar stage is off: " + off);
    }
    // Derived words (unkind, quickly, dullness) ride on base-forms, over the same morphology.
    if (m_settings.baseForms)
        openMorphology();

    // Without leave to go online the step only hands the word back, as with the switch off.
    m_onlineAllowed = options.online;
    // Switched off when going online was not allowed, not only when settings.ini says so as apply
    // had set it.
    m_online.setSwitchedOff(!options.online || m_settings.onlineOff);
    if (!options.online)
        return;
    if (m_settings.onlineOff) {
        m_notes.push_back("online translation is switched off in " + settings->path() + "; no word is sent");
        return;
    }
    // The key is looked up for the service actually used, which is V15 when the id is unknown.
    const ServiceKind service = serviceOf(m_settings);
    const ServiceKeyLookup key = lookUpServiceKey(keyStore, *settings, service);
    if (!key.storeError.empty())
        m_notes.push_back("the key store cannot be read, so only a key in settings.ini is used (" +
                          key.storeError + ")");
    m_online.setApiKey(key.key);
    // A service is made only to ask needsKey; LibreTranslate answers false, so an empty key still
    // lets words go out.
    m_keyNeeded = makeService(service, m_online.addresses(), m_settings.onlineUrl)->needsKey();
    if (m_online.apiKey().empty() && m_keyNeeded)
        m_notes.push_back("no API key is set for the translation service; no word is sent");
}

TranslationEngine::~TranslationEngine() {
    // The destructor body runs before the members are destroyed, so the owned stores are still
    // alive while they are detached.
    setStores(nullptr, nullptr, nullptr);
}

void TranslationEngine::setStores(LetterDicts* dicts, IniStore* words, IniStore* newWords) {
    m_translator.setDictionaries(dicts);
    m_online.setNewWordsStore(newWords);
    m_endings.setStore(words);
    // ReadEndings reads the store just set, so it must follow setStore.
    if (words)
        m_endings.ReadEndings();
}

// The stage is handed to the translator even when error() is not empty; the caller decides what to
// do with the reason.
std::string TranslationEngine::openGrammar() {
    openMorphology();
    m_translator.setGrammar(m_grammar->stage());
    return m_grammar->error();
}

void TranslationEngine::openMorphology() {
    // GrammarData is built once and reused by later calls, but its derivations are handed over
    // again on every call.
    if (!m_grammar)
        m_grammar = std::make_unique<grammar::GrammarData>(m_morphologyDir);
    m_translator.setDerivations(m_grammar->derivations());
}

// The stored copy is what onlineActive and the sentence splitting read later.
void TranslationEngine::apply(const AppSettings& settings) {
    m_settings = settings;
    m_translator.setOptions(translationOptionsOf(settings));
    m_online.setService(serviceOf(settings));
    m_online.setServiceUrl(settings.onlineUrl);
    m_online.setSentenceMt(settings.sentenceMt);
    m_online.setSwitchedOff(settings.onlineOff);
}

bool TranslationEngine::onlineActive() const {
    // For an engine of the first constructor m_onlineAllowed stays false, so this is false.
    // Example: allowed, not switched off, empty key, LibreTranslate (m_keyNeeded false) gives
    // true.
    return m_onlineAllowed && !m_settings.onlineOff && (!m_online.apiKey().empty() || !m_keyNeeded);
}

std::vector<std::string> TranslationEngine::sentencesOf(std::string_view fileBytes) const {
    return fileSentences(fileBytes, splitModeOf(m_settings));
}

void TranslationEngine::forEachSentences(std::string fileBytes, const SentencesHandler& onSentences) const {
    forEachFileSentences(std::move(fileBytes), splitModeOf(m_settings), onSentences);
}

void TranslationEngine::forEachSentences(TextFileReader& file, const SentencesHandler& onSentences) const {
    forEachFileSentences(file, splitModeOf(m_settings), onSentences);
}

std::string TranslationEngine::translateLine(std::string_view sentence, int sentenceIndex, Counts* counts) {
    // The window hands the sentence over in its source field and collects the result field.
    const std::string source = sentenceFieldText(sentence);
    const SentenceTranslation result = m_translator.TranslateSentence(source, sentenceIndex);
    // Counting happens only when the caller passes Counts; tokens holding '@' or no word are
    // skipped.
    if (counts) {
        for (const TranslatedToken& token : result.tokens) {
            const CutToken cut = cutToken(token.token);
            if (cut.hasAtSign || cut.word.empty())
                continue;
            ++counts->words;
            // A word nothing translates keeps itself (as written, or as its key) as variant.
            if (token.variants.empty() ||
                (token.variants.front() != cut.word && token.variants.front() != cutTo255(wordKey(cut.word))))
                ++counts->translated;
        }
    }
    // The result goes back through sentenceFieldText, the same form the window's result field
    // takes.
    return sentenceFieldText(result.sentence);
}

} // namespace glossaro
