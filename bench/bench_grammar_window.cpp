// The window's "translate" of a 40-word sentence with the grammar stage on and off: the window
// thread's processor time of a click, the least of many, and what the stage adds. The
// dictionary is the core lexicon.
#include "bench/bench_app_main.h"
#include "bench/bench_support.h"
#include "dictionary/import/dict_import.h"
#include "gui/tform1.h"
#include "tests/support/form_fixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString SourceDir = QStringLiteral(GLOSSARO_SOURCE_DIR);
const QString Sentence =
    u"When you finish reading the long letter from your old friend in the small town near the river, you can "
    u"write to her about the new house, the children who are playing in the garden and the three books that "
    u"you have read this summer."_s;

// The least processor time of a click on "translate", and the sentence it gave.
double clickSeconds(TForm1& form, QString* translated) {
    // The sentinel is larger than any click can take, so the first repeat's time always replaces
    // it, and keeping the least of 200 repeats drops clicks slowed by the scheduler or cold
    // caches.
    double best = 1e9;
    for (int r = 0; r < 200; ++r) {
        // The input is reset before the timer starts, so every repeat translates the same sentence
        // and the edit itself is not counted.
        form.Edit1->setText(Sentence);
        const double start = threadCpuSeconds();
        form.Button2->click();
        best = std::min(best, threadCpuSeconds() - start);
    }
    *translated = form.Edit2->text();
    return best;
}

// Each iteration builds a fresh fixture, imports the core lexicon into its dictionary folder,
// copies words.ini beside it, then times clicks with the grammar switch on and then off in the
// same window.
void BM_GrammarInWindow(benchmark::State& state) {
    for (auto _ : state) {
        FormFixture f;
        glossaro::ImportOptions core;
        core.folder = f.path(u"Dictionary"_s).toStdString();
        core.exact = true;
        glossaro::importDictionaries({(SourceDir + u"/dist/data/core.tsv"_s).toStdString()}, core);
        QFile::copy(SourceDir + u"/dist/data/words.ini"_s, f.path(u"words.ini"_s));
        glossaro::AppConfig config = FormFixture::testConfig();
        // The test configuration is kept except for the morphology folder, which takes the
        // application's default.
        config.morphologyDir = glossaro::AppConfig::defaults().morphologyDir;
        TForm1& form = f.open(config);
        form.show();
        // If the switch starts off, the first run would not measure the grammar stage, so the
        // benchmark stops with an error instead.
        if (!form.cbGrammar->isChecked()) {
            state.SkipWithError("the grammar switch is off");
            return;
        }
        QString agreed;
        QString wordByWord;
        const double on = clickSeconds(form, &agreed);
        // The order matters: the grammar-on run comes first, while the switch is still in its
        // starting state.
        form.cbGrammar->setChecked(false);
        const double off = clickSeconds(form, &wordByWord);
        f.close();
        // Equal outputs would mean the stage did no work on this sentence, so the on/off
        // difference would not measure it.
        if (agreed == wordByWord) {
            state.SkipWithError("the grammar stage changed nothing");
            return;
        }
        state.SetIterationTime(on);
        state.counters["ms_grammar_on"] = on * 1e3;
        state.counters["ms_grammar_off"] = off * 1e3;
        // For example, 12 ms on and 9 ms off give 3 ms added and a ratio of 1.33.
        state.counters["ms_added"] = (on - off) * 1e3; // wanted: at most 5
        state.counters["on_over_off"] = on / off;
        std::fprintf(stderr,
                     "a 40-word sentence in the window: %.3f ms with the grammar stage, %.3f ms without; the "
                     "stage adds %.3f ms (%.2fx; wanted <= 5 ms)\n%s\n%s\n",
                     on * 1e3, off * 1e3, (on - off) * 1e3, on / off, qPrintable(wordByWord),
                     qPrintable(agreed));
    }
}
// One iteration is enough because each one already keeps the least of 200 clicks per setting; the
// reported time is the grammar-on minimum.
BENCHMARK(BM_GrammarInWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarksWithApplication(argc, argv);
}
