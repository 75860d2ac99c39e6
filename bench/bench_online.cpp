// The online step against local HTTPS services: a sentence of 10 unknown words with a 200 ms
// service, one request per sentence against one per word (ratio in one run); and a sentence of
// three unknown words in the real window against a service that accepts and never answers:
// how long its online step takes, and the longest the window's thread went without serving a
// 10 ms timer meanwhile.
#include "bench/bench_app_main.h"
#include "gui/tform1.h"
#include "platform/http_client.h"
#include "tests/support/form_fixture.h"
#include "tests/support/https_server.h"
#include "tests/support/recording_log.h"
#include "translate/online_translator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Wraps a local HTTPS server whose certificate is issued by a test CA created in a temporary
// directory. start returns false if the CA, the certificate or the server cannot be set up.
struct Service {
    QTemporaryDir dir;
    TestCa ca;
    TestHttpsServer server;

    bool start(double delaySeconds) {
        TestCert cert;
        if (!ca.create(dir.path(), u"bench"_s) || !ca.issueLocalhost(&cert))
            return false;
        // The /translate answer carries eleven translations in one array, at least one per word of
        // the ten-word sentence. The v1.5 route answers a single text per request.
        QJsonArray ten;
        for (int i = 0; i < 11; ++i)
            ten.append(u"перевод"_s);
        TestRoutes routes;
        routes[u"/translate"_s] = TestRoute::text(
            QJsonDocument(QJsonObject{{u"translatedText"_s, ten}}).toJson(QJsonDocument::Compact));
        // Both routes get the same delay, so the two modes differ only in how many answers they
        // wait for.
        routes[u"/translate"_s].delaySeconds = delaySeconds;
        routes[u"/api/v1.5/tr.json/translate"_s] = TestRoute::text("{\"code\":200,\"text\":[\"перевод\"]}");
        routes[u"/api/v1.5/tr.json/translate"_s].delaySeconds = delaySeconds;
        return server.start(routes, cert);
    }
};

// Builds a fresh client that trusts the test CA and times begin, run and finish over `words` words
// of the given service kind. It returns seconds.
double stepSeconds(glossaro::ServiceKind kind, Service& s, int words) {
    RecordingLog log;
    glossaro::HttpClient http;
    glossaro::HttpSettings settings;
    settings.extraCaFile = s.ca.caFile().toStdString();
    http.setSettings(settings);
    const std::string base = s.server.baseUrl().toStdString();
    glossaro::OnlineTranslator online(http, base, log);
    // All six addresses point at the one local server, so whichever one the service kind uses
    // reaches it.
    online.setAddresses({base, base, base, base, base, base});
    online.setService(kind);
    online.setApiKey("bench-key");
    std::vector<glossaro::OnlineWord> list;
    for (int i = 0; i < words; ++i)
        list.push_back({"word" + std::to_string(i), 1, "word", "word"});
    QElapsedTimer timer;
    timer.start();
    // begin, run and finish are called in this order on the same step object.
    glossaro::OnlineStep step = online.begin(list, {});
    glossaro::OnlineTranslator::run(step, http, {});
    online.finish(step);
    return timer.nsecsElapsed() / 1e9;
}

// Each answer takes 0.2 s. If v1.5 waits once per word, one after another, 10 words take about 2 s
// against about 0.2 s, a ratio near 10.
void BM_OnePerSentenceVsOnePerWord(benchmark::State& state) {
    Service s;
    if (!s.start(0.2)) {
        state.SkipWithError("cannot start the local service");
        return;
    }
    double perSentence = 0;
    double perWord = 0;
    for (auto _ : state) {
        perSentence += stepSeconds(glossaro::ServiceKind::LibreTranslate, s, 10);
        perWord += stepSeconds(glossaro::ServiceKind::V15, s, 10);
    }
    // Divides the sums by the iteration count, 3 here, to give averages.
    const double n = double(state.iterations());
    state.counters["per_sentence_s"] = perSentence / n;
    state.counters["per_word_s"] = perWord / n;
    state.counters["ratio_per_word_over_per_sentence"] = perWord / perSentence;
}

// The window with a silent service: the online step's length and the longest pause of a
// 10 ms timer of the window's thread during it.
void BM_SilentServiceWindow(benchmark::State& state) {
    // Arg 0 picks libretranslate and Arg 1 picks v1.5.
    const QString service = state.range(0) == 0 ? u"libretranslate"_s : u"v1.5"_s;
    Service s;
    // A 120 s delay makes the service accept the request and stay silent for the whole measured
    // step.
    if (!s.start(120)) {
        state.SkipWithError("cannot start the local service");
        return;
    }
    double seconds = 0;
    double worstGapMs = 0;
    for (auto _ : state) {
        FormFixture f;
        // The dictionary holds only "hello", so the three words typed below are unknown to it.
        f.writeFile(u"Dictionary/h.ini"_s, "[he]\r\nhello=привет\r\n");
        glossaro::AppConfig config = FormFixture::testConfig();
        const std::string base = s.server.baseUrl().toStdString();
        config.translateBaseUrl = config.libreTranslateBaseUrl = base;
        config.extraCaFile = s.ca.caFile().toStdString();
        TForm1& form = f.open(config);
        form.show();
        form.MenuItem4->trigger();
        // findData looks up the combo entry whose item data equals the chosen service string.
        form.ServiceCombo->setCurrentIndex(form.ServiceCombo->findData(service));
        form.Edit5->setText(u"bench-key"_s);
        form.Button15->click();

        QElapsedTimer clock;
        QElapsedTimer sinceTick;
        double gap = 0;
        QTimer tick;
        // Records the longest interval between consecutive ticks. A gap far above 10 ms means the
        // window thread was busy or blocked that long.
        QObject::connect(&tick, &QTimer::timeout, [&] {
            gap = std::max(gap, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
        });
        form.Edit1->setText(u"Hems heaps herds"_s);
        clock.start();
        sinceTick.start();
        tick.start(10);
        // Timing ends when the 5 ms poll below finds Button2 enabled again; the code treats that
        // as the end of the online step.
        form.Button2->click();
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (form.Button2->isEnabled())
                loop.quit();
        });
        poll.start(5);
        loop.exec();
        seconds += clock.nsecsElapsed() / 1e9;
        worstGapMs = std::max(worstGapMs, gap);
        f.close();
    }
    state.counters["online_step_s"] = seconds / double(state.iterations());
    state.counters["worst_timer_gap_ms"] = worstGapMs;
}

} // namespace

BENCHMARK(BM_OnePerSentenceVsOnePerWord)->Unit(benchmark::kMillisecond)->Iterations(3);
// Runs once per service argument, reported in seconds.
BENCHMARK(BM_SilentServiceWindow)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

// Control passes to runBenchmarksWithApplication with the command-line arguments.
int main(int argc, char** argv) {
    return runBenchmarksWithApplication(argc, argv);
}
