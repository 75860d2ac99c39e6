// Measures what a dictionary gives the translator on a text of our own: the share of word
// tokens of everyday prose translated (by an entry, an ending rule, a base form or a phrase),
// the phrases matched per 1,000 word tokens, the share of the tokens of the gold-listed words
// whose first variant is right, and the share of gold-listed words whose entry has the main
// translation first. Not a timing: it prints percentages and the words that missed.
//
//   dict_quality [--classic] DICTIONARY_FOLDER WORDS_INI [PROSE_TXT] [GOLD_WORDS_TSV]
//
// Phrases and base forms are on, as the window has them by default; --classic turns both off.
//
// Then, with names on as well, texts of our own with names (literature, news, instructions;
// NAMES_TEXT..., by default those of bench/data) are translated sentence by sentence as the
// window does: the share of the name tokens (the words of bench/data/names_gold.tsv) written in
// Cyrillic and in their established form, the share of the other word tokens translated, and
// the capitalised words the dictionary knows that were written as names by mistake.
//
//   dict_quality --names DICTIONARY_FOLDER WORDS_INI [NAMES_TEXT...]
//
// With --senses, a text is translated the same way (the grammar stage off, so that the
// dictionary's and the rules' choice is seen) and the first variants of the words of a sense
// list (a word's key, or key@line for one line only, a tab, accepted beginnings separated by |)
// are checked: the share right, and the tokens that must stay as written (paths, options,
// identifiers, all-capital words) that were translated. By default the documentation text and
// the literature text of bench/data with their lists.
//
//   dict_quality --senses DICTIONARY_FOLDER WORDS_INI [TEXT SENSES_TSV]...
//
// Derived words take their Russian forms from the morphology of GLOSSARO_MORPHOLOGY_DIR when
// it is there, as in the window.
#include "dictionary/letter_dicts.h"
#include "platform/http_client.h"
#include "platform/ini_store.h"
#include "platform/log_sink.h"
#include "translate/ending_rules.h"
#include "translate/grammar/grammar_data.h"
#include "translate/kept_words.h"
#include "translate/online_translator.h"
#include "translate/phrase_match.h"
#include "translate/sentence_translator.h"
#include "translate/word_cut.h"
#include "translate/word_translation.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

class CountingHost final : public glossaro::WordTranslationHost {
public:
    bool online = false;
    std::string translateOnline(const std::string& key) override {
        online = true;
        return key;
    }
    std::string applyEndingRule(const std::string& ending) override { return ending; }
    void addLog(const std::string&, bool) override {}
};

QStringList lines(const char* path) {
    QFile f(QString::fromLocal8Bit(path));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", path);
        std::exit(2);
    }
    return QString::fromUtf8(f.readAll()).split(u'\n');
}

// word -> the accepted first variants; an empty alternative accepts a word that vanishes.
struct GoldList : QHash<QString, QStringList> {
    QStringList order; // the words in file order
};

GoldList goldList(const char* path) {
    GoldList gold;
    for (const QString& line : lines(path)) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        if (fields.size() == 2 && !gold.contains(fields[0])) {
            gold.insert(fields[0], fields[1].split(u'|'));
            gold.order << fields[0];
        }
    }
    return gold;
}

class QuietLog final : public glossaro::LogSink {
public:
    void addLog(const std::string&, bool) override {}
};

bool hasCyrillic(const std::string& text) {
    return QString::fromStdString(text).contains(QRegularExpression(QStringLiteral("[\\x{0400}-\\x{04FF}]")));
}

// A word without a possessive ending, as the gold list names it.
QString bareName(QString word) {
    for (const QString& end : {QStringLiteral("'s"), QStringLiteral("\u2019s")})
        if (word.endsWith(end))
            word.chop(end.size());
    return word;
}

// The morphology's derived forms, as the window has them; null without the data.
const glossaro::RussianDerivations* derivations() {
    static const glossaro::grammar::GrammarData data(GLOSSARO_MORPHOLOGY_DIR);
    return data.derivations();
}

// A sentence translator over a dictionary folder and words.ini as the window has it: phrases,
// base forms and names on, the grammar stage off, no service asked.
struct TextTranslator {
    TextTranslator(const char* dictionaryFolder, const char* wordsIniPath)
        : dicts(dictionaryFolder), wordsIni(wordsIniPath) {
        endings.setStore(&wordsIni);
        endings.ReadEndings();
        online.setSwitchedOff(true);
        translator.setDictionaries(&dicts);
        translator.setOptions({true, true, true});
        translator.setDerivations(derivations());
    }

    glossaro::LetterDicts dicts;
    glossaro::IniStore wordsIni;
    QuietLog log;
    glossaro::HttpClient http;
    glossaro::EndingRules endings;
    glossaro::OnlineTranslator online{http, "https://127.0.0.1:9", log};
    glossaro::SentenceTranslator translator{endings, online, log};
};

QString tokenKey(const std::string& token) {
    QString key = QString::fromStdString(token).toLower();
    while (!key.isEmpty() && !key.front().isLetterOrNumber())
        key.remove(0, 1);
    while (!key.isEmpty() && !key.back().isLetterOrNumber())
        key.chop(1);
    return key.replace(u'\u2019', u'\'');
}

int measureSenses(const char* dictionaryFolder, const char* wordsIniPath, std::vector<const char*> pairs) {
    if (pairs.empty())
        pairs = {GLOSSARO_BENCH_DATA "/documentation.txt", GLOSSARO_BENCH_DATA "/documentation_senses.tsv",
                 GLOSSARO_BENCH_DATA "/literature_senses.txt", GLOSSARO_BENCH_DATA "/literature_senses.tsv"};
    TextTranslator engine(dictionaryFolder, wordsIniPath);
    glossaro::SentenceTranslator& translator = engine.translator;
    for (std::size_t p = 0; p + 1 < pairs.size(); p += 2) {
        QHash<QString, QStringList> senses;
        for (const QString& line : lines(pairs[p + 1])) {
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            const QStringList fields = line.split(u'\t');
            if (fields.size() == 2)
                senses.insert(fields[0], fields[1].split(u'|'));
        }
        int tokens = 0, right = 0, mustStay = 0, translatedAnyway = 0, lineNumber = 0, sentences = 0,
            documentation = 0;
        std::map<std::string, int> wrong, changed;
        translator.forgetText();
        for (const QString& line : lines(pairs[p])) {
            ++lineNumber;
            if (line.trimmed().isEmpty())
                continue;
            const glossaro::SentenceTranslation result = translator.TranslateSentence(line.toStdString(), 0);
            ++sentences;
            documentation += translator.readsAsDocumentation() ? 1 : 0;
            for (const glossaro::TranslatedToken& token : result.tokens) {
                const glossaro::CutToken cut = glossaro::cutToken(token.token);
                glossaro::WordPlace place;
                place.mixedCase = true;
                if (glossaro::looksLikeCode(token.token) ||
                    (!cut.word.empty() && glossaro::keptAsWritten(token.token, cut, place) &&
                     cut.word.size() > 1)) {
                    ++mustStay;
                    if (token.output != token.token) {
                        ++translatedAnyway;
                        ++changed[token.token + " → " + token.output];
                    }
                    continue;
                }
                const QString key = tokenKey(token.token);
                auto it = senses.constFind(key + u'@' + QString::number(lineNumber));
                if (it == senses.constEnd())
                    it = senses.constFind(key);
                if (it == senses.constEnd())
                    continue;
                ++tokens;
                const QString first = token.variants.empty()
                                          ? QString()
                                          : QString::fromStdString(token.variants.front()).toLower();
                if (std::any_of(it->begin(), it->end(),
                                [&](const QString& stem) { return first.startsWith(stem); }))
                    ++right;
                else
                    ++wrong[key.toStdString() + "@" + std::to_string(lineNumber) + " → " +
                            first.toStdString()];
            }
        }
        std::printf(
            "%s: %d tokens of the sense list, %.1f %% with an accepted sense; %d tokens that must stay "
            "as written, %d of them changed; %d of %d lines read as documentation\n  wrong:",
            QFileInfo(QString::fromLocal8Bit(pairs[p])).fileName().toLocal8Bit().constData(), tokens,
            tokens ? 100.0 * right / tokens : 0.0, mustStay, translatedAnyway, documentation, sentences);
        for (const auto& [what, count] : wrong)
            std::printf(" %s%s;", what.c_str(), count > 1 ? (" ×" + std::to_string(count)).c_str() : "");
        std::printf("\n  changed:");
        for (const auto& [what, count] : changed)
            std::printf(" %s%s;", what.c_str(), count > 1 ? (" ×" + std::to_string(count)).c_str() : "");
        std::printf("\n");
    }
    return 0;
}

int measureNames(const char* dictionaryFolder, const char* wordsIniPath, std::vector<const char*> texts) {
    if (texts.empty())
        texts = {GLOSSARO_BENCH_DATA "/literature_names.txt", GLOSSARO_BENCH_DATA "/news_names.txt",
                 GLOSSARO_BENCH_DATA "/instructions.txt"};
    const GoldList gold = goldList(GLOSSARO_BENCH_DATA "/names_gold.tsv");
    TextTranslator engine(dictionaryFolder, wordsIniPath);
    glossaro::SentenceTranslator& translator = engine.translator;

    int allNames = 0, allCyrillic = 0, allEstablished = 0, allOther = 0, allTranslated = 0;
    for (const char* path : texts) {
        int names = 0, cyrillic = 0, established = 0, other = 0, translated = 0, kept = 0;
        int capitalsKnown = 0, capitalsAsNames = 0;
        std::map<std::string, int> misses, untranslated, mistaken;
        translator.forgetText();
        for (const QString& line : lines(path)) {
            if (line.trimmed().isEmpty())
                continue;
            const glossaro::SentenceTranslation result = translator.TranslateSentence(line.toStdString(), 0);
            for (const glossaro::TranslatedToken& token : result.tokens) {
                const glossaro::CutToken cut = glossaro::cutToken(token.token);
                if (cut.hasAtSign || cut.word.empty())
                    continue;
                const std::string first = token.variants.empty() ? std::string() : token.variants.front();
                const QString word = bareName(QString::fromStdString(std::string(cut.word)));
                const auto it = gold.constFind(word);
                if (it != gold.constEnd()) {
                    ++names;
                    // A name Russian keeps in Latin letters (GitHub) counts when it is kept.
                    if (hasCyrillic(first) || it->contains(QString::fromStdString(first)))
                        ++cyrillic;
                    if (it->contains(QString::fromStdString(first)))
                        ++established;
                    else
                        ++misses[word.toStdString() + " → " + first];
                    continue;
                }
                if (cut.capital && !token.variants.empty()) {
                    const std::string key = glossaro::wordKey(cut.word);
                    glossaro::IniStore* store = engine.dicts.storeFor(key);
                    if (store && store->valueExists(glossaro::LetterDicts::dictSection(key), key)) {
                        ++capitalsKnown;
                        if (token.isName) {
                            ++capitalsAsNames;
                            ++mistaken[std::string(cut.word) + " → " + first];
                        }
                    }
                }
                // An abbreviation, a path, an option or an identifier kept as written, or a word the
                // dictionary writes in Latin letters on purpose (Ctrl), is no word to translate.
                const bool noSmallLetter =
                    first.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
                const std::string key = glossaro::wordKey(cut.word);
                glossaro::IniStore* keyStore = engine.dicts.storeFor(key);
                const bool latinEntry = !first.empty() && !hasCyrillic(first) && keyStore &&
                                        keyStore->valueExists(glossaro::LetterDicts::dictSection(key), key);
                if (latinEntry ||
                    (token.output == token.token && first == std::string(cut.word) &&
                     (noSmallLetter || token.token.find_first_of("/._-0123456789") != std::string::npos))) {
                    ++kept;
                    continue;
                }
                ++other;
                if (token.variants.empty() || hasCyrillic(first))
                    ++translated;
                else
                    ++untranslated[glossaro::wordKey(cut.word)];
            }
        }
        std::printf(
            "%s: %d name tokens, %.1f %% in Cyrillic, %.1f %% in their established form; %d other word "
            "tokens, %.1f %% translated; %d kept as written; %d of %d capitalised known words written "
            "as names\n",
            QFileInfo(QString::fromLocal8Bit(path)).fileName().toLocal8Bit().constData(), names,
            names ? 100.0 * cyrillic / names : 0.0, names ? 100.0 * established / names : 0.0, other,
            other ? 100.0 * translated / other : 0.0, kept, capitalsAsNames, capitalsKnown);
        std::printf("  names not in their established form:");
        for (const auto& [what, count] : misses)
            std::printf(" %s%s;", what.c_str(), count > 1 ? (" ×" + std::to_string(count)).c_str() : "");
        std::printf("\n  untranslated:");
        for (const auto& [what, count] : untranslated)
            std::printf(" %s%s", what.c_str(), count > 1 ? ("×" + std::to_string(count)).c_str() : "");
        std::printf("\n  known words written as names:");
        for (const auto& [what, count] : mistaken)
            std::printf(" %s%s;", what.c_str(), count > 1 ? (" ×" + std::to_string(count)).c_str() : "");
        std::printf("\n");
        allNames += names;
        allCyrillic += cyrillic;
        allEstablished += established;
        allOther += other;
        allTranslated += translated;
    }
    std::printf(
        "All: %d name tokens, %.1f %% in Cyrillic, %.1f %% established; %d other word tokens, %.1f %% "
        "translated\n",
        allNames, allNames ? 100.0 * allCyrillic / allNames : 0.0,
        allNames ? 100.0 * allEstablished / allNames : 0.0, allOther,
        allOther ? 100.0 * allTranslated / allOther : 0.0);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    std::vector<const char*> args(argv + 1, argv + argc);
    if (!args.empty() && std::string(args.front()) == "--names") {
        if (args.size() < 3) {
            std::fprintf(stderr, "usage: %s --names DICTIONARY_FOLDER WORDS_INI [NAMES_TEXT...]\n", argv[0]);
            return 2;
        }
        return measureNames(args[1], args[2], std::vector<const char*>(args.begin() + 3, args.end()));
    }
    if (!args.empty() && std::string(args.front()) == "--senses") {
        if (args.size() < 3 || args.size() % 2 == 0) {
            std::fprintf(stderr, "usage: %s --senses DICTIONARY_FOLDER WORDS_INI [TEXT SENSES_TSV]...\n",
                         argv[0]);
            return 2;
        }
        return measureSenses(args[1], args[2], std::vector<const char*>(args.begin() + 3, args.end()));
    }
    bool classic = false;
    if (!args.empty() && std::string(args.front()) == "--classic") {
        classic = true;
        args.erase(args.begin());
    }
    if (args.size() < 2) {
        std::fprintf(stderr,
                     "usage: %s [--classic] DICTIONARY_FOLDER WORDS_INI [PROSE_TXT] [GOLD_WORDS_TSV]\n",
                     argv[0]);
        return 2;
    }
    const char* prose = args.size() > 2 ? args[2] : GLOSSARO_BENCH_DATA "/everyday_prose.txt";
    const char* common = args.size() > 3 ? args[3] : GLOSSARO_BENCH_DATA "/common_words.tsv";

    glossaro::LetterDicts dicts(args[0]);
    glossaro::IniStore wordsIni(args[1]);
    const std::vector<std::string> endings = wordsIni.readSection("ending");
    std::string inputToken, wordToTranslate, dictSection;
    CountingHost host;
    const glossaro::WordContext context{dicts, endings, 0, {inputToken, wordToTranslate, dictSection},
                                        host,  !classic};
    const glossaro::WordContext withoutBaseForms{
        dicts, endings, 0, {inputToken, wordToTranslate, dictSection}, host, false};
    const GoldList gold = goldList(common);

    int tokens = 0, byEntry = 0, byStem = 0, byBase = 0, inPhrases = 0, phrases = 0;
    int goldTokens = 0, goldRight = 0;
    std::map<std::string, int> missed;
    std::map<std::string, int> goldMissed;
    std::map<std::string, int> phrasesSeen;
    const auto checkGold = [&](const std::string& key, const std::string& first) {
        const auto it = gold.constFind(QString::fromStdString(key));
        if (it == gold.constEnd())
            return;
        ++goldTokens;
        if (it->contains(QString::fromStdString(first)))
            ++goldRight;
        else
            ++goldMissed[key + " → " + first];
    };
    for (const QString& line : lines(prose)) {
        const std::vector<std::string> all = glossaro::cutTokens(line.toStdString());
        for (std::size_t i = 0; i < all.size();) {
            if (!classic) {
                if (const auto phrase = glossaro::matchPhrase(all, i, dicts)) {
                    ++phrases;
                    ++phrasesSeen[phrase->key];
                    tokens += static_cast<int>(phrase->tokens);
                    inPhrases += static_cast<int>(phrase->tokens);
                    i += phrase->tokens;
                    continue;
                }
            }
            const std::string& token = all[i++];
            const glossaro::CutToken cut = glossaro::cutToken(token);
            if (cut.hasAtSign || cut.word.empty())
                continue;
            ++tokens;
            const std::string key = glossaro::wordKey(cut.word);
            host.online = false;
            const glossaro::WordTranslation t = glossaro::translateWord(token, context);
            const bool online = host.online;
            checkGold(key, t.variants.empty() ? std::string() : t.variants.front());
            glossaro::IniStore* store = dicts.storeFor(key);
            const std::string section = glossaro::LetterDicts::dictSection(key);
            if (store && store->valueExists(section, key)) {
                ++byEntry;
            } else if (store && store->sectionExists(section) && !online) {
                host.online = false;
                glossaro::translateWord(token, withoutBaseForms);
                ++(host.online ? byBase : byStem);
            } else {
                ++missed[key];
            }
        }
    }
    const int translated = byEntry + byStem + byBase + inPhrases;
    std::printf("Prose (%s): %d word tokens; %d by entry, %d by ending rule, %d by base form, %d in phrases: "
                "%.1f %% translated\n",
                classic ? "phrases and base forms off" : "phrases and base forms on", tokens, byEntry, byStem,
                byBase, inPhrases, 100.0 * translated / tokens);
    std::printf("  phrases matched: %d, %.1f per 1,000 word tokens:", phrases, 1000.0 * phrases / tokens);
    for (const auto& [phrase, count] : phrasesSeen)
        std::printf(" %s%s;", phrase.c_str(), count > 1 ? ("×" + std::to_string(count)).c_str() : "");
    std::printf("\n  untranslated:");
    for (const auto& [word, count] : missed)
        std::printf(" %s%s", word.c_str(), count > 1 ? ("×" + std::to_string(count)).c_str() : "");
    std::printf("\n");
    if (goldTokens > 0) {
        std::printf("Gold-listed words in the prose: %d tokens, %d with an accepted first variant: %.1f %%\n",
                    goldTokens, goldRight, 100.0 * goldRight / goldTokens);
        std::printf("  wrong:");
        for (const auto& [what, count] : goldMissed)
            std::printf(" %s%s;", what.c_str(), count > 1 ? (" ×" + std::to_string(count)).c_str() : "");
        std::printf("\n");
    }

    int words = 0, right = 0;
    std::string wrong;
    for (const QString& word : gold.order) {
        ++words;
        const auto it = gold.constFind(word);
        const std::string key = word.toStdString();
        glossaro::IniStore* store = dicts.storeFor(key);
        const std::string value =
            store ? store->readString(glossaro::LetterDicts::dictSection(key), key, "") : std::string();
        const std::vector<std::string> variants = glossaro::splitVariants(value);
        const QString first = variants.empty() ? QString() : QString::fromStdString(variants.front());
        if (it->contains(first) &&
            (!first.isEmpty() || (store && store->valueExists(glossaro::LetterDicts::dictSection(key), key))))
            ++right;
        else
            wrong += "\n  " + key + " → " + value + "  (expected " + it->join(u'|').toStdString() + ")";
    }
    std::printf("Gold-listed words: %d of %d with the main translation first: %.1f %%%s\n", right, words,
                100.0 * right / words, wrong.c_str());
    return 0;
}
