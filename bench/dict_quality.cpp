// Measures what an imported dictionary gives the translator: the share of word tokens of
// everyday prose translated by an entry or an ending rule, and the share of common words whose
// first variant is their main everyday translation. Not a timing: it prints two percentages
// and the words that missed.
//
//   dict_quality DICTIONARY_FOLDER WORDS_INI [PROSE_TXT] [COMMON_WORDS_TSV]
#include "dictionary/letter_dicts.h"
#include "platform/ini_store.h"
#include "translate/word_cut.h"
#include "translate/word_translation.h"

#include <QFile>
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

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DICTIONARY_FOLDER WORDS_INI [PROSE_TXT] [COMMON_WORDS_TSV]\n",
                     argv[0]);
        return 2;
    }
    const char* prose = argc > 3 ? argv[3] : GLOSSARO_BENCH_DATA "/everyday_prose.txt";
    const char* common = argc > 4 ? argv[4] : GLOSSARO_BENCH_DATA "/common_words.tsv";

    glossaro::LetterDicts dicts(argv[1]);
    glossaro::IniStore wordsIni(argv[2]);
    const std::vector<std::string> endings = wordsIni.readSection("ending");
    std::string inputToken, wordToTranslate, dictSection;
    CountingHost host;
    const glossaro::WordContext context{dicts, endings, 0, {inputToken, wordToTranslate, dictSection}, host};

    int tokens = 0, byEntry = 0, byStem = 0;
    std::map<std::string, int> missed;
    for (const QString& line : lines(prose)) {
        for (const std::string& token : glossaro::cutTokens(line.toStdString())) {
            const glossaro::CutToken cut = glossaro::cutToken(token);
            if (cut.hasAtSign || cut.word.empty())
                continue;
            ++tokens;
            const std::string key = glossaro::wordKey(cut.word);
            host.online = false;
            const glossaro::WordTranslation t = glossaro::translateWord(token, context);
            glossaro::IniStore* store = dicts.storeFor(key);
            const std::string section = glossaro::LetterDicts::dictSection(key);
            if (store && store->valueExists(section, key))
                ++byEntry;
            else if (store && store->sectionExists(section) && !host.online)
                ++byStem;
            else
                ++missed[key];
        }
    }
    std::printf("Prose: %d word tokens, %d by entry, %d by ending rule: %.1f %% translated\n", tokens,
                byEntry, byStem, 100.0 * (byEntry + byStem) / tokens);
    std::printf("  untranslated:");
    for (const auto& [word, count] : missed)
        std::printf(" %s%s", word.c_str(), count > 1 ? ("×" + std::to_string(count)).c_str() : "");
    std::printf("\n");

    int words = 0, right = 0;
    std::string wrong;
    for (const QString& line : lines(common)) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        if (fields.size() != 2)
            continue;
        ++words;
        const std::string key = fields[0].toStdString();
        glossaro::IniStore* store = dicts.storeFor(key);
        const std::string value =
            store ? store->readString(glossaro::LetterDicts::dictSection(key), key, "") : std::string();
        const std::vector<std::string> variants = glossaro::splitVariants(value);
        const QString first = variants.empty() ? QString() : QString::fromStdString(variants.front());
        if (!first.isEmpty() && fields[1].split(u'|').contains(first))
            ++right;
        else
            wrong += "\n  " + key + " → " + value + "  (expected " + fields[1].toStdString() + ")";
    }
    std::printf("Common words: %d of %d with the main translation first: %.1f %%%s\n", right, words,
                100.0 * right / words, wrong.c_str());
    return 0;
}
