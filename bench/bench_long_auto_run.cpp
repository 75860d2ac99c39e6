// A long automatic run: 20,000 sentences in the real window on the offscreen platform.
// Resident memory at 10 %, 50 % and 100 % of the text, the log's size at the same points,
// and the time per sentence in the first and in the last tenth (wall time, and the window
// thread's own processor time, which other programs on the machine do not disturb).
#include "bench/bench_app_main.h"
#include "bench/bench_support.h"
#include "gui/support/jobs.h"
#include "gui/tform1.h"
#include "tests/support/form_fixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int SentenceCount = 20000;

double residentMegabytes() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// 3,000 dictionary words with two variants each, and 150 words no entry knows (they reach
// the online step, which records them in new.ini); sentences of 6 to 14 words.
QString makeText(FormFixture& f) {
    std::mt19937 rng(7);
    const char* const syllables[] = {"ka", "ro", "ten", "mi", "sha", "lo", "ver", "an", "ex", "st"};
    const char* const russian[] = {"дом", "идти", "красный", "быстро", "слово", "вода", "свет"};
    std::vector<std::string> known, unknown;
    std::array<std::string, 26> files;
    std::array<std::string, 26> lastSection;
    std::vector<std::string> words;
    while (words.size() < 3150) {
        std::string w(1, char('a' + rng() % 26));
        for (int i = 0, n = 1 + int(rng() % 3); i < n; ++i)
            w += syllables[rng() % std::size(syllables)];
        words.push_back(w);
    }
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (i % 21 == 0) {
            unknown.push_back(w);
            continue;
        }
        known.push_back(w);
        const std::size_t l = std::size_t(w[0] - 'a');
        if (w.substr(0, 2) != lastSection[l]) {
            lastSection[l] = w.substr(0, 2);
            files[l] += "\r\n[" + lastSection[l] + "]\r\n";
        }
        files[l] += w + "=" + russian[rng() % 7] + "," + russian[rng() % 7] + "\r\n";
    }
    for (std::size_t l = 0; l < 26; ++l)
        f.writeFile(u"Dictionary/"_s + QLatin1Char(char('a' + l)) + u".ini"_s,
                    QByteArray::fromStdString(files[l]));
    f.writeFile(u"words.ini"_s, "[ending]\r\ning=действие\r\ned=прош.\r\n");

    std::string text;
    for (int s = 0; s < SentenceCount; ++s) {
        if (s > 0)
            text += s % 5 == 0 ? "\r\n" : " ";
        for (int i = 0, n = 6 + int(rng() % 9); i < n; ++i) {
            std::string w = rng() % 40 == 0 ? unknown[rng() % unknown.size()] : known[rng() % known.size()];
            if (rng() % 12 == 0)
                w += "ing"; // found through an ending rule, which writes a block to the log
            if (i == 0)
                w[0] = char(w[0] - 'a' + 'A');
            text += w;
            text += i + 1 < n ? " " : ".";
        }
    }
    return QString::fromStdString(text);
}

struct Mark {
    double wall = 0;
    double cpu = 0;
    double rss = 0;
    double logChars = 0;
    double translatedBytes = 0;
};

void BM_LongAutoRun(benchmark::State& state) {
    for (auto _ : state) {
        FormFixture f;
        const QString text = makeText(f);
        // One sentence to a full stop: the generated text's count, whatever the prose split
        // would join.
        f.writeFile(u"settings.ini"_s, "[param]\r\nprose-split=0\r\n");
        TForm1& form = f.open();
        form.show();
        QGuiApplication::clipboard()->setText(text);
        form.MenuItem6->trigger();
        QElapsedTimer load;
        load.start();
        while (!(shownNumber(form.Label2) == QString::number(SentenceCount) &&
                 form.jobs().runningCount() == 0)) {
            if (load.elapsed() > 120000) {
                state.SkipWithError("the text did not load");
                return;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        if (int(form.translationPage().Sentences.size()) != SentenceCount) {
            state.SkipWithError("the text gave a different number of sentences");
            return;
        }

        // Marks when the sentence loop reaches each tenth of the text.
        std::vector<Mark> marks(11);
        QElapsedTimer wall;
        const double cpuStart = threadCpuSeconds();
        const auto take = [&](Mark& m) {
            m.wall = double(wall.nsecsElapsed()) / 1e9;
            m.cpu = threadCpuSeconds() - cpuStart;
            m.rss = residentMegabytes();
            m.logChars = form.RichMemo1->document()->characterCount();
            for (const std::string& line : form.translationPage().collectedLines())
                m.translatedBytes += double(line.size());
        };
        form.cb1->setChecked(true);
        wall.start();
        take(marks[0]);
        form.Button1->click();
        int next = 1;
        while (next <= 10) {
            if (wall.elapsed() > 3600000) {
                state.SkipWithError("automatic mode did not end");
                return;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const bool ended = !form.cb1->isChecked() && form.jobs().runningCount() == 0;
            while (next <= 10 && (form.translationPage().SentenceIndex >= next * SentenceCount / 10 ||
                                  (next == 10 && ended)))
                take(marks[std::size_t(next++)]);
        }
        // The last mark: the loop has wrapped to 0 and written RU_text.txt.
        const double perSentence = 1000.0 / (SentenceCount / 10.0);
        const double firstWall = (marks[1].wall - marks[0].wall) * perSentence;
        const double lastWall = (marks[10].wall - marks[9].wall) * perSentence;
        const double firstCpu = (marks[1].cpu - marks[0].cpu) * perSentence;
        const double lastCpu = (marks[10].cpu - marks[9].cpu) * perSentence;
        state.SetIterationTime(marks[10].wall);
        state.counters["ms_per_sentence_first_tenth"] = firstWall;
        state.counters["ms_per_sentence_last_tenth"] = lastWall;
        state.counters["last_to_first_wall"] = lastWall / firstWall;
        state.counters["cpu_ms_per_sentence_first_tenth"] = firstCpu;
        state.counters["cpu_ms_per_sentence_last_tenth"] = lastCpu;
        state.counters["last_to_first_cpu"] = lastCpu / firstCpu;
        state.counters["rss_mb_start"] = marks[0].rss;
        state.counters["rss_mb_10pct"] = marks[1].rss;
        state.counters["rss_mb_50pct"] = marks[5].rss;
        state.counters["rss_mb_100pct"] = marks[10].rss;
        state.counters["log_mchars_10pct"] = marks[1].logChars / 1e6;
        state.counters["log_mchars_50pct"] = marks[5].logChars / 1e6;
        state.counters["log_mchars_100pct"] = marks[10].logChars / 1e6;
        // Memory added from 10 % to 100 %, per character the log gained meanwhile.
        state.counters["rss_bytes_per_log_char"] = (marks[10].rss - marks[1].rss) * 1024 * 1024 /
                                                   std::max(1.0, marks[10].logChars - marks[1].logChars);
        // The collected translations stay in memory until the end writes RU_text.txt.
        state.counters["translated_mb_90pct"] = marks[9].translatedBytes / (1024 * 1024);
        for (std::size_t i = 1; i <= 10; ++i)
            std::fprintf(
                stderr,
                "%3zu%%  wall %7.1f s  cpu %6.1f s  rss %7.1f MB  log %9.0f chars  translations %6.2f MB\n",
                i * 10, marks[i].wall, marks[i].cpu, marks[i].rss, marks[i].logChars,
                marks[i].translatedBytes / (1024 * 1024));
        f.close();
    }
}
BENCHMARK(BM_LongAutoRun)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarksWithApplication(argc, argv);
}
