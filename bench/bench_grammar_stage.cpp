// What the grammar stage costs a sentence: the sentences of our prose (bench/data/grammar_prose.txt
// and everyday_prose.txt) translated word by word, then the same with the stage, and a 40-word
// sentence alone; each printed as a ratio to word translation in the same run. The dictionary
// is the core lexicon over the imported Mueller one where mueller7-dict is installed.
#include "dictionary/import/dict_import.h"
#include "dictionary/letter_dicts.h"
#include "platform/http_client.h"
#include "platform/ini_store.h"
#include "platform/log_sink.h"
#include "translate/ending_rules.h"
#include "translate/grammar/grammar_stage.h"
#include "translate/online_translator.h"
#include "translate/sentence_translator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Set at build time; the data files, the core lexicon and the prose are read from the source tree.
const QString SourceDir = QStringLiteral(GLOSSARO_SOURCE_DIR);

// Discards log text, so logging costs no output in the timings.
class QuietLog final : public glossaro::LogSink {
public:
    void addLog(const std::string& text, bool) override { benchmark::DoNotOptimize(text.data()); }
};

// The whole translation engine, built once and shared by every benchmark. Members are destroyed in
// reverse order, so the stage goes before the morphology it was built on, and the translator
// before the stores, endings and online translator it uses.
struct Engine {
    QTemporaryDir dir;
    std::unique_ptr<glossaro::grammar::Morphology> morph;
    std::unique_ptr<glossaro::grammar::GrammarStage> stage;
    std::unique_ptr<glossaro::LetterDicts> dicts;
    std::unique_ptr<glossaro::IniStore> words;
    std::unique_ptr<glossaro::IniStore> newWords;
    QuietLog log;
    glossaro::HttpClient http;
    glossaro::EndingRules endings;
    std::unique_ptr<glossaro::OnlineTranslator> online;
    std::unique_ptr<glossaro::SentenceTranslator> translator;
    std::vector<std::string> sentences;
    std::string longSentence;

    Engine() {
        morph = glossaro::grammar::Morphology::open(GLOSSARO_MORPHOLOGY_DIR);
        stage = std::make_unique<glossaro::grammar::GrammarStage>(*morph);
        const QString folder = dir.filePath(u"Dictionary"_s);
        QDir().mkpath(folder);
        glossaro::ImportOptions core;
        core.folder = folder.toStdString();
        core.exact = true;
        // The core lexicon is imported first with exact set; Mueller, when installed, goes into
        // the same folder afterwards.
        glossaro::importDictionaries({(SourceDir + u"/dist/data/core.tsv"_s).toStdString()}, core);
        if (QFileInfo::exists(u"/usr/share/dictd/mueller7.index"_s)) {
            glossaro::ImportOptions mueller;
            mueller.folder = folder.toStdString();
            glossaro::importDictionaries({"/usr/share/dictd/mueller7.index"}, mueller);
        }
        dicts = std::make_unique<glossaro::LetterDicts>(folder.toStdString());
        words = std::make_unique<glossaro::IniStore>((SourceDir + u"/dist/data/words.ini"_s).toStdString());
        newWords = std::make_unique<glossaro::IniStore>(dir.filePath(u"new.ini"_s).toStdString());
        // The ending rules read from the starter words.ini, while new words found online go to a
        // separate file in the temporary folder.
        endings.setStore(words.get());
        endings.ReadEndings();
        online = std::make_unique<glossaro::OnlineTranslator>(http, "https://127.0.0.1:9", log);
        online->setNewWordsStore(newWords.get());
        translator = std::make_unique<glossaro::SentenceTranslator>(endings, *online, log);
        translator->setDictionaries(dicts.get());
        glossaro::TranslationOptions options;
        options.phrases = true;
        options.baseForms = true;
        translator->setOptions(options);
        for (const QString& name : {u"grammar_prose.txt"_s, u"everyday_prose.txt"_s}) {
            QFile f(SourceDir + u"/bench/data/"_s + name);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            // Lines are trimmed; empty lines and lines starting with '#' are skipped, and a file
            // that does not open is skipped entirely.
            for (const QByteArray& line : f.readAll().split('\n')) {
                const QByteArray trimmed = line.trimmed();
                if (!trimmed.isEmpty() && !trimmed.startsWith('#'))
                    sentences.push_back(trimmed.toStdString());
            }
        }
        longSentence = "When you finish reading the long letter from your old friend in the small town near "
                       "the river, you can write to her about the new house, the children who are playing in "
                       "the garden and the three books that you have read this summer.";
    }
};

Engine& engine() {
    static Engine e;
    return e;
}

// Sentences are taken in turn, wrapping around, so this benchmark and withGrammar see the same
// sequence; items processed make the report show sentences per second.
void wordByWord(benchmark::State& state) {
    Engine& e = engine();
    std::size_t i = 0;
    for (auto _ : state) {
        glossaro::SentenceTranslation t =
            e.translator->TranslateSentence(e.sentences[i++ % e.sentences.size()], 0);
        benchmark::DoNotOptimize(t.sentence.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void withGrammar(benchmark::State& state) {
    Engine& e = engine();
    std::size_t i = 0;
    for (auto _ : state) {
        glossaro::SentenceTranslation t =
            e.translator->TranslateSentence(e.sentences[i++ % e.sentences.size()], 0);
        // The only difference from wordByWord: the stage rewrites the already translated sentence
        // in place.
        e.stage->apply(t);
        benchmark::DoNotOptimize(t.sentence.data());
    }
    state.SetItemsProcessed(state.iterations());
}

// The window's "translate" of a 40-word sentence: the stage's share of it.
void longSentenceWordByWord(benchmark::State& state) {
    Engine& e = engine();
    for (auto _ : state) {
        glossaro::SentenceTranslation t = e.translator->TranslateSentence(e.longSentence, 0);
        benchmark::DoNotOptimize(t.sentence.data());
    }
}

void longSentenceWithGrammar(benchmark::State& state) {
    Engine& e = engine();
    for (auto _ : state) {
        glossaro::SentenceTranslation t = e.translator->TranslateSentence(e.longSentence, 0);
        e.stage->apply(t);
        benchmark::DoNotOptimize(t.sentence.data());
    }
}

// Opening the morphology alone, a cost the engine pays once in its constructor.
void openMorphology(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<glossaro::grammar::Morphology> m =
            glossaro::grammar::Morphology::open(GLOSSARO_MORPHOLOGY_DIR);
        benchmark::DoNotOptimize(m.get());
    }
}

BENCHMARK(wordByWord)->Unit(benchmark::kMicrosecond);
BENCHMARK(withGrammar)->Unit(benchmark::kMicrosecond);
BENCHMARK(longSentenceWordByWord)->Unit(benchmark::kMicrosecond);
BENCHMARK(longSentenceWithGrammar)->Unit(benchmark::kMicrosecond);
BENCHMARK(openMorphology)->Unit(benchmark::kMillisecond);

// Prints the stage's cost as ratios to word translation measured in the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keeps each run's time in that benchmark's own unit: microseconds for the four sentence
    // benchmarks and milliseconds for openMorphology.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            m_times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // Gives 0 when either time is missing or the denominator is not positive, so the printed
        // line never divides by zero.
        const auto ratio = [&](const char* a, const char* b) {
            return m_times.count(a) && m_times.count(b) && m_times[b] > 0 ? m_times[a] / m_times[b] : 0.0;
        };
        // The time is in microseconds per sentence, so 1e6 over it gives sentences per second, for
        // example 250 µs gives 4,000.
        std::printf("prose sentence with the stage / word by word: %.2f (%.0f sentences/s with the stage)\n",
                    ratio("withGrammar", "wordByWord"),
                    m_times.count("withGrammar") && m_times["withGrammar"] > 0 ? 1e6 / m_times["withGrammar"]
                                                                               : 0.0);
        // The difference of two microsecond times divided by 1000 gives milliseconds, for example
        // 900 µs minus 600 µs prints 0.300 ms.
        std::printf("40-word sentence: the stage adds %.3f ms (ratio %.2f)\n",
                    (m_times["longSentenceWithGrammar"] - m_times["longSentenceWordByWord"]) / 1000.0,
                    ratio("longSentenceWithGrammar", "longSentenceWordByWord"));
        std::printf("opening the morphology: %.2f ms\n", m_times["openMorphology"]);
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // The custom reporter prints the usual console table and then the ratio lines once every
    // benchmark has run.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
