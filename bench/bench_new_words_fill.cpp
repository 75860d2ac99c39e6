// Showing the dictionary page with a long list of new words: the list fills one row per
// hand-over to the window, so the window must keep handling its events meanwhile. A 1 ms
// timer on the window thread measures the longest gap between two of its ticks during the
// fill; the same timer in an idle event loop, measured in the same run, is the floor.
#include "app/dialogs.h"
#include "app/jobs.h"
#include "app/tform1.h"
#include "platform/desktop.h"
#include "settings/key_store.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

using namespace Qt::StringLiterals;

namespace {

constexpr int NewWords = 50000;

class QuietDialogs final : public glossaro::Dialogs {
public:
    void showMessage(QWidget*, const QString&) override {}
    void showError(QWidget*, const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    std::optional<QString> chooseTextFile(QWidget*) override { return std::nullopt; }
};

class NoDesktop final : public glossaro::Desktop {
public:
    void openUrl(const QString&) override {}
    void openFile(const QString&) override {}
};

class NoKeyStore final : public glossaro::KeyStore {
public:
    std::optional<std::string> readKey() override { return std::nullopt; }
    void writeKey(const std::string&) override {}
};

// A working directory whose new.ini holds NewWords words in section "words".
class WorkDir {
public:
    WorkDir() : m_previous(QDir::currentPath()) {
        QDir::setCurrent(m_dir.path());
        QByteArray text = "[words]\r\n";
        for (int i = 0; i < NewWords; ++i) {
            const QByteArray word = "word" + QByteArray::number(i);
            text += word + '=' + word + "\r\n";
        }
        QFile file(u"new.ini"_s);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            std::fprintf(stderr, "cannot write new.ini\n");
    }
    ~WorkDir() { QDir::setCurrent(m_previous); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// Every service address points at a closed local port: nothing leaves the machine.
glossaro::AppConfig offlineConfig() {
    glossaro::AppConfig config = glossaro::AppConfig::defaults();
    config.translateBaseUrl = "https://127.0.0.1:9";
    config.apiKeyPageUrl = "https://127.0.0.1:9/keys";
    config.updateServerUrl = "https://127.0.0.1:9";
    config.extraCaFile.clear();
    return config;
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
    WorkDir dir;
    double worstGap = 0;
    double fillMs = 0;
    int rows = 0;
    for (auto _ : state) {
        TForm1 form(offlineConfig(),
                    TForm1Services{std::make_shared<QuietDialogs>(), std::make_shared<NoDesktop>(),
                                   std::make_shared<NoKeyStore>()});
        form.show();
        QApplication::processEvents();

        QElapsedTimer fill;
        fill.start();
        form.MenuItem2->trigger();
        const double gap = longestGap([&] { return form.pc1->isEnabled() && Job::runningCount() == 0; });
        const double ms = double(fill.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000);
        worstGap = std::max(worstGap, gap);
        fillMs = std::max(fillMs, ms);
        rows = form.ListView1->rowCount();

        form.close();
        Job::waitForAll(60000);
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
    // A benchmark needs no display: run on the offscreen platform unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
