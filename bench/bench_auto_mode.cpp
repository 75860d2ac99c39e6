// Automatic mode over 2,000 sentences in the real window on the offscreen platform:
// sentences per second, and how the time divides between the window (tree, log, edits,
// jobs), the translation engine and the fixed 10 ms wait of each sentence translation.
#include "bench/bench_app_main.h"
#include "bench/bench_support.h"
#include "dictionary/letter_dicts.h"
#include "gui/support/jobs.h"
#include "gui/tform1.h"
#include "platform/ini_store.h"
#include "tests/support/form_fixture.h"
#include "translate/word_cut.h"
#include "translate/word_translation.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int SentenceCount = 2000;

struct Corpus {
    std::vector<std::string> vocabulary;
    QString text;
};

// 6,000 words, all or all but a given share of them in the dictionary; sentences of 6 to 16
// words, some capitalised or inflected.
Corpus makeCorpus(FormFixture& f, int unknownPercent) {
    std::mt19937 rng(11);
    const char* const syllables[] = {"ka",  "ro", "ten", "mi", "sha", "lo",
                                     "ver", "an", "ex",  "st", "pre", "ol"};
    const char* const russian[] = {"дом", "идти", "красный", "быстро", "слово", "вода", "свет"};
    Corpus c;
    // Each letter file lists its sections once, in order of first appearance.
    std::vector<std::vector<std::string>> order(26);
    std::vector<std::map<std::string, std::string>> sections(26);
    std::set<std::string> seen;
    while (c.vocabulary.size() < 6000) {
        std::string w(1, char('a' + rng() % 26));
        for (int i = 0, n = 1 + int(rng() % 3); i < n; ++i)
            w += syllables[rng() % std::size(syllables)];
        if (!seen.insert(w).second)
            continue;
        c.vocabulary.push_back(w);
        if (int(rng() % 100) < unknownPercent)
            continue; // unknown: goes to the online step, which records it in new.ini
        const std::size_t l = std::size_t(w[0] - 'a');
        const std::string section = w.substr(0, 2);
        auto [it, added] = sections[l].emplace(section, std::string());
        if (added)
            order[l].push_back(section);
        it->second += w + "=" + russian[rng() % 7] + "," + russian[rng() % 7] + "\r\n";
    }
    for (std::size_t l = 0; l < 26; ++l) {
        std::string file;
        for (const std::string& section : order[l])
            file += "[" + section + "]\r\n" + sections[l][section] + "\r\n";
        f.writeFile(u"Dictionary/"_s + QLatin1Char(char('a' + l)) + u".ini"_s,
                    QByteArray::fromStdString(file));
    }
    f.writeFile(u"words.ini"_s, "[ending]\r\ning=действие\r\ned=прош.\r\n");

    // A "!" sentence ends its line: within a line, "! " ends nothing while a ". " follows.
    std::string text;
    for (int s = 0; s < SentenceCount; ++s) {
        if (s > 0)
            text += text.back() == '!' ? "\r\n" : " ";
        for (int i = 0, n = 6 + int(rng() % 11); i < n; ++i) {
            std::string w = c.vocabulary[rng() % c.vocabulary.size()];
            if (rng() % 15 == 0)
                w += "ing";
            if (i == 0 || rng() % 20 == 0)
                w[0] = char(w[0] - 'a' + 'A');
            text += w;
            text += i + 1 < n ? (rng() % 8 == 0 ? ", " : " ") : (s % 9 == 0 ? "!" : ".");
        }
    }
    c.text = QString::fromStdString(text);
    return c;
}

// The engine alone on the same sentences and dictionary, as the window calls it.
class EngineHost final : public glossaro::WordTranslationHost {
public:
    explicit EngineHost(glossaro::IniStore& newWords) : m_newWords(newWords) {}
    std::string translateOnline(const std::string& key) override {
        QElapsedTimer t;
        t.start();
        m_newWords.writeString("words", key, key);
        writeSeconds += double(t.nsecsElapsed()) / 1e9;
        return key;
    }
    double writeSeconds = 0;
    std::string applyEndingRule(const std::string& ending) override { return ending + " rule"; }
    void addLog(const std::string& text, bool) override { benchmark::DoNotOptimize(text.data()); }

private:
    glossaro::IniStore& m_newWords;
};

void BM_AutoMode(benchmark::State& state) {
    for (auto _ : state) {
        FormFixture f;
        const Corpus corpus = makeCorpus(f, int(state.range(0)));
        // One sentence to a full stop: the generated text's count, whatever the prose split
        // would join.
        f.writeFile(u"settings.ini"_s, "[param]\r\nprose-split=0\r\n");
        TForm1& form = f.open();
        form.show();
        QGuiApplication::clipboard()->setText(corpus.text);
        form.MenuItem6->trigger();
        if (!waitFor(
                [&] {
                    return shownNumber(form.Label2) == QString::number(SentenceCount) &&
                           form.jobs().runningCount() == 0;
                },
                60000)) {
            state.SkipWithError("the text did not load");
            return;
        }
        const StringList sentences = form.translationPage().Sentences.toStrings();

        form.cb1->setChecked(true);
        QElapsedTimer wall;
        wall.start();
        const double cpuStart = threadCpuSeconds();
        form.Button1->click();
        // The end of the text unchecks cb1 and is the last step: no job is left then.
        const bool ended =
            waitFor([&] { return !form.cb1->isChecked() && form.jobs().runningCount() == 0; }, 900000);
        const double total = double(wall.nsecsElapsed()) / 1e9;
        const double windowThreadCpu = threadCpuSeconds() - cpuStart;
        if (!ended) {
            state.SkipWithError("automatic mode did not end");
            return;
        }

        // The engine by itself, over the same sentences.
        glossaro::IniStore newWords(f.path(u"engine_new.ini"_s).toStdString());
        EngineHost host(newWords);
        std::string inputToken, word, section;
        const glossaro::WordContext context{*form.dictionaryPage().LetterDicts,
                                            form.endingRules().Endings,
                                            1,
                                            {inputToken, word, section},
                                            host};
        QElapsedTimer engineTimer;
        engineTimer.start();
        const double engineCpuStart = threadCpuSeconds();
        std::size_t words = 0;
        for (const std::string& sentence : sentences)
            for (const std::string& token : glossaro::cutTokens(sentence)) {
                benchmark::DoNotOptimize(glossaro::translateWord(token, context).output.data());
                ++words;
            }
        const double engine = double(engineTimer.nsecsElapsed()) / 1e9;
        const double engineCpu = threadCpuSeconds() - engineCpuStart;

        // The wait, as long as it really lasts here.
        QElapsedTimer waitTimer;
        waitTimer.start();
        for (int i = 0; i < 50; ++i)
            QThread::msleep(10);
        const double wait = double(waitTimer.nsecsElapsed()) / 1e9 / 50 * SentenceCount;

        state.SetIterationTime(total);
        state.counters["sentences_per_s"] = SentenceCount / total;
        state.counters["sentences_per_s_without_wait"] = SentenceCount / (total - wait);
        state.counters["words"] = double(words);
        // Shares of the wall time: the engine (with its disk writes of new words), the wait,
        // the window's own work on its thread, and the rest (jobs starting and handing over,
        // waiting for a turn on the shared processor).
        state.counters["engine_share"] = (engine - host.writeSeconds) / total;
        state.counters["new_words_write_share"] = host.writeSeconds / total;
        state.counters["wait_share"] = wait / total;
        state.counters["window_share"] = std::max(0.0, windowThreadCpu - engineCpu) / total;
        state.counters["handover_and_idle_share"] =
            std::max(0.0, total - engine - wait - std::max(0.0, windowThreadCpu - engineCpu)) / total;
        state.counters["ms_window_per_sentence"] =
            std::max(0.0, windowThreadCpu - engineCpu) / SentenceCount * 1e3;
        f.close();
    }
}
// The argument is the share of words, in percent, that no dictionary entry or rule knows.
BENCHMARK(BM_AutoMode)
    ->Arg(0)
    ->Arg(5)
    ->ArgName("unknown_percent")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarksWithApplication(argc, argv);
}
