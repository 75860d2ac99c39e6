// Automatic mode in the real window (offscreen) over a whole 14,000-sentence text, against
// glossaro-translate on the same text and data folder: sentences per second of each, their
// ratio, the longest gap between two ticks of a 10 ms timer while the run goes (how long the
// window's thread was away from its events), and whether RU_text.txt equals the tool's output
// byte for byte. The dictionary is the imported Mueller one when mueller7-dict is installed,
// else the starter one (the output says which).
#include "bench/bench_app_main.h"
#include "bench/bench_book.h"
#include "dictionary/import/dict_import.h"
#include "gui/support/jobs.h"
#include "gui/tform1.h"
#include "platform/save_file.h"
#include "tests/support/form_fixture.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;
extern char** environ;

namespace {

using namespace bench_book;

constexpr int SentenceCount = 14000;

void BM_WindowAutomaticMode(benchmark::State& state) {
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString data = dir.filePath(u"data"_s);
        std::string dictionary;
        makeDataFolder(data, &dictionary);
        const std::string text = makeText(SentenceCount);
        const std::string textFile = dir.filePath(u"book.txt"_s).toStdString();
        glossaro::saveFileAtomically(textFile, text);

        const std::string outFile = dir.filePath(u"book.ru.txt"_s).toStdString();
        const ProcessRun tool = runProcess(
            {GLOSSARO_TRANSLATE_PROGRAM, "--data", data.toStdString(), "--output", outFile, textFile});
        if (tool.status != 0) {
            state.SkipWithError("glossaro-translate failed");
            return;
        }
        const QByteArray toolOutput = QByteArray::fromStdString(glossaro::readWholeFile(outFile));

        FormFixture f;
        copyDataFolder(data, f);
        f.writeFile(u"book.txt"_s, QByteArray::fromStdString(text));
        TForm1& form = f.open(windowConfig());
        form.show();
        f.dialogs->fileAnswers.push_back(f.path(u"book.txt"_s));
        form.MenuItem5->trigger();
        const auto idle = [&] { return form.jobs().runningCount() == 0 && form.Button1->isEnabled(); };
        if (!waitFor(idle, 120000)) {
            state.SkipWithError("the window did not load the text");
            return;
        }
        const int sentences = shownNumber(form.Label2).toInt();

        // A timer of the window's thread: the longest gap between its ticks is the longest the
        // window did not answer.
        QTimer tick;
        tick.setInterval(10);
        QElapsedTimer sinceTick;
        qint64 longestGapMs = 0;
        int ticks = 0;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longestGapMs = std::max(longestGapMs, sinceTick.elapsed());
            sinceTick.start();
            ++ticks;
        });
        form.cb1->setChecked(true);
        QElapsedTimer windowTimer;
        windowTimer.start();
        sinceTick.start();
        tick.start();
        form.Button1->click();
        if (!waitFor([&] { return !form.cb1->isChecked() && idle(); }, 900000)) {
            state.SkipWithError("automatic mode did not end");
            return;
        }
        const double windowSeconds = double(windowTimer.nsecsElapsed()) / 1e9;
        tick.stop();
        const bool same = f.readFile(u"RU_text.txt"_s) == toolOutput;
        f.close();
        if (!same) {
            state.SkipWithError("RU_text.txt differs from glossaro-translate's output");
            return;
        }
        const double windowRate = sentences / windowSeconds;
        const double toolRate = sentences / tool.seconds;
        state.SetIterationTime(windowSeconds);
        state.SetLabel("dictionary: " + dictionary);
        state.counters["sentences"] = sentences;
        state.counters["window_sentences_per_s"] = windowRate; // wanted: at least 1,000
        state.counters["tool_sentences_per_s"] = toolRate;
        state.counters["window_over_tool"] = windowRate / toolRate;
        state.counters["longest_tick_gap_ms"] = double(longestGapMs); // wanted: at most 100
        state.counters["ticks"] = ticks;
        std::fprintf(
            stderr,
            "dictionary: %s\n"
            "window: %d sentences in %.2f s = %.0f sentences/s (wanted >= 1000); longest gap between "
            "10 ms ticks %lld ms (wanted <= 100)\n"
            "glossaro-translate (whole process): %.2f s = %.0f sentences/s; RU_text.txt equal to its "
            "output byte for byte\n",
            dictionary.c_str(), sentences, windowSeconds, windowRate, static_cast<long long>(longestGapMs),
            tool.seconds, toolRate);
    }
}
BENCHMARK(BM_WindowAutomaticMode)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarksWithApplication(argc, argv);
}
