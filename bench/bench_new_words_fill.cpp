// Showing the dictionary page with a long list of new words: the list fills one row per
// hand-over to the window, so the window must keep handling its events meanwhile. A 1 ms
// timer on the window thread measures the longest gap between two of its ticks during the
// fill; the same timer in an idle event loop, measured in the same run, is the floor.
#include "bench/bench_app_main.h"
#include "gui/support/jobs.h"
#include "gui/tform1.h"
#include "tests/support/form_fixture.h"

#include <QAction>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <string>

using namespace Qt::StringLiterals;

namespace {

constexpr int NewWords = 50000;

// new.ini with NewWords words in section "words".
QByteArray newWordsFile() {
    QByteArray text = "[words]\r\n";
    for (int i = 0; i < NewWords; ++i) {
        const QByteArray word = "word" + QByteArray::number(i);
        text += word + '=' + word + "\r\n";
    }
    return text;
}

// Runs the event loop with a 1 ms timer until done() is true; returns the longest gap
// between two ticks in milliseconds.
double longestGap(const std::function<bool()>& done) {
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        if (done())
            loop.quit();
    });
    clock.start();
    tick.start();
    loop.exec();
    return double(longest) / 1e6;
}

void BM_IdleEventLoop(benchmark::State& state) {
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer span;
        span.start();
        worst = std::max(worst, longestGap([&] { return span.elapsed() >= 2000; }));
    }
    state.counters["longest_gap_ms"] = worst;
}

void BM_ShowPageWithNewWords(benchmark::State& state) {
    FormFixture f;
    f.writeFile(u"new.ini"_s, newWordsFile());
    double worstGap = 0;
    double fillMs = 0;
    int rows = 0;
    for (auto _ : state) {
        TForm1& form = f.open();
        form.show();
        QApplication::processEvents();

        QElapsedTimer fill;
        fill.start();
        form.MenuItem2->trigger();
        const double gap =
            longestGap([&] { return form.pc1->isEnabled() && form.jobs().runningCount() == 0; });
        const double ms = double(fill.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000);
        worstGap = std::max(worstGap, gap);
        fillMs = std::max(fillMs, ms);
        rows = form.ListView1->rowCount();

        f.close();
    }
    state.counters["rows"] = rows;
    state.counters["longest_gap_ms"] = worstGap;
    state.counters["fill_ms"] = fillMs;
    state.counters["us_per_row"] = fillMs * 1000 / std::max(rows, 1);
}

} // namespace

BENCHMARK(BM_IdleEventLoop)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowPageWithNewWords)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return runBenchmarksWithApplication(argc, argv);
}
