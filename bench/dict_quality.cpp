// Measures what a dictionary gives the translator on a text of our own: the share of word
// tokens of everyday prose translated (by an entry, an ending rule, a base form or a phrase),
// the phrases matched per 1,000 word tokens, the share of the tokens of the gold-listed words
// whose first variant is right, and the share of gold-listed words whose entry has the main
// translation first. Not a timing: it prints percentages and the words that missed.
//
//   dict_quality [--classic] DICTIONARY_FOLDER WORDS_INI [PROSE_TXT] [GOLD_WORDS_TSV]
//
// Phrases and base forms are on, as the window has them by default; --classic turns both off.
#include "dictionary/letter_dicts.h"
#include "platform/ini_store.h"
#include "translate/phrase_match.h"
#include "translate/word_cut.h"
#include "translate/word_translation.h"

#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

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

} // namespace

int main(int argc, char* argv[]) {
    std::vector<const char*> args(argv + 1, argv + argc);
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
