// Word translation of a long text against a generated 400,000-entry dictionary, per word,
// against a bare hash lookup of the same keys. The letter file's existence is still asked
// at every word.
#include "dictionary/letter_dicts.h"
#include "translate/word_cut.h"
#include "translate/word_translation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "bench/bench_support.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

class QuietHost final : public glossaro::WordTranslationHost {
public:
    std::string translateOnline(const std::string& key) override { return key; }
    std::string applyEndingRule(const std::string& ending) override { return ending + " rule"; }
    void addLog(const std::string& text, bool) override { benchmark::DoNotOptimize(text.data()); }
};

struct Fixture {
    QTemporaryDir dir;
    std::vector<std::string> words;
    std::unordered_map<std::string, std::string> bare;
    std::unique_ptr<glossaro::LetterDicts> dicts;
    std::vector<std::string> tokens; // the text, cut into tokens
    std::vector<std::string> keys;   // the key of each token that has a word
    std::vector<std::string> endings{"ing", "ed", "s", "'s", "ly"};

    Fixture() {
        std::mt19937 rng(7);
        const char* const syllables[] = {"ka", "ro",  "ten", "mi", "sha", "lo", "ver", "an", "qu", "ex",
                                         "st", "ing", "pre", "ol", "ur",  "ei", "b",   "d",  "th", "y"};
        const char* const russian[] = {"дом", "идти", "красный", "быстро", "слово", "вода", "свет"};
        std::vector<std::vector<std::string>> byLetter(26);
        while (bare.size() < 400000) {
            std::string w(1, char('a' + rng() % 26));
            const int n = 1 + int(rng() % 4);
            for (int i = 0; i < n; ++i)
                w += syllables[rng() % std::size(syllables)];
            std::string value = std::string(russian[rng() % 7]) + "," + russian[rng() % 7];
            if (bare.emplace(w, value).second) {
                words.push_back(w);
                byLetter[std::size_t(w[0] - 'a')].push_back(w);
            }
        }
        // Each letter file: sections in order of first appearance, entries under them.
        const QString folder = dir.filePath(QStringLiteral("Dictionary"));
        QDir().mkpath(folder);
        for (int l = 0; l < 26; ++l) {
            std::unordered_map<std::string, std::string> sections;
            std::vector<std::string> order;
            for (const std::string& w : byLetter[std::size_t(l)]) {
                const std::string s = glossaro::LetterDicts::dictSection(w);
                auto [it, added] = sections.emplace(s, std::string());
                if (added)
                    order.push_back(s);
                it->second += w + "=" + bare[w] + "\r\n";
            }
            std::string file;
            for (const std::string& s : order)
                file += "[" + s + "]\r\n" + sections[s] + "\r\n";
            QFile f(folder + QLatin1Char('/') + QLatin1Char(char('a' + l)) + QStringLiteral(".ini"));
            f.open(QIODevice::WriteOnly);
            f.write(file.data(), qint64(file.size()));
        }
        dicts = std::make_unique<glossaro::LetterDicts>(folder.toStdString());

        // 100,000 tokens: mostly known words, some capitalised or punctuated, some inflected
        // or unknown (stem search and the online step), some without letters.
        for (int i = 0; i < 100000; ++i) {
            const unsigned kind = rng() % 100;
            std::string token;
            if (kind < 5) {
                token = std::to_string(rng() % 1000) + " ";
            } else {
                std::string w = words[rng() % words.size()];
                if (kind < 12)
                    w += "ing";
                else if (kind < 15)
                    w += "zzq";
                if (rng() % 7 == 0)
                    w[0] = char(w[0] - 'a' + 'A');
                token = (rng() % 20 == 0 ? "\"" : "") + w + (rng() % 6 == 0 ? ", " : " ");
            }
            const glossaro::CutToken cut = glossaro::cutToken(token);
            if (!cut.word.empty())
                keys.push_back(glossaro::wordKey(cut.word));
            tokens.push_back(std::move(token));
        }
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

constexpr std::size_t WordsPerSentence = 12;

void BM_TranslateWord(benchmark::State& state) {
    Fixture& f = fixture();
    QuietHost host;
    std::string inputToken, word, section;
    const glossaro::WordContext context{*f.dicts, f.endings, 1, {inputToken, word, section}, host};
    double tBare = 0, tWord = 0, tExists = 0;
    std::size_t found = 0, present = 0;
    for (auto _ : state) {
        const auto t0 = ThreadClock::now();
        for (const std::string& key : f.keys) {
            auto it = f.bare.find(key);
            found += it != f.bare.end();
            benchmark::DoNotOptimize(it);
        }
        const auto t1 = ThreadClock::now();
        std::size_t inSentence = 0;
        for (const std::string& token : f.tokens) {
            // The window takes in the folder's changes once per sentence, as it does here.
            if (inSentence++ % WordsPerSentence == 0)
                f.dicts->noticeChanges();
            glossaro::WordTranslation result = glossaro::translateWord(token, context);
            benchmark::DoNotOptimize(result.output.data());
        }
        const auto t2 = ThreadClock::now();
        // A disk test of the letter file, which word translation no longer makes per word.
        for (const std::string& key : f.keys)
            present += f.dicts->letterFileExists(key[0]);
        const auto t3 = ThreadClock::now();
        tBare += seconds(t1 - t0);
        tWord += seconds(t2 - t1);
        tExists += seconds(t3 - t2);
    }
    const double runs = double(state.iterations());
    const double perLookup = tBare / double(f.keys.size()) / runs;
    const double perWord = tWord / double(f.tokens.size()) / runs;
    const double perExistenceTest = tExists / double(f.keys.size()) / runs;
    const double wordsWithKey = double(f.keys.size()) / double(f.tokens.size());
    state.counters["ns_per_bare_lookup"] = perLookup * 1e9;
    state.counters["ns_per_word"] = perWord * 1e9;
    state.counters["word_vs_bare_lookup"] = perWord / perLookup;
    // What a disk test per word would add, as a share of a word's time now.
    state.counters["ns_per_disk_test"] = perExistenceTest * 1e9;
    state.counters["disk_test_share_if_per_word"] = perExistenceTest * wordsWithKey / perWord;
    benchmark::DoNotOptimize(present);
    state.counters["found_share"] = double(found) / double(f.keys.size()) / runs;
}
BENCHMARK(BM_TranslateWord)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
