// One long sentence translated in the real window: the window thread's processor time per
// token for sentences of 100, 1,000 and 10,000 tokens. The tree, the translated field and
// the log are filled once per sentence, so the cost per token should not grow with the
// sentence; the ratios against the 100-token sentence, measured in the same run, show it.
#include "bench/bench_app_main.h"
#include "bench/bench_support.h"
#include "gui/tform1.h"
#include "tests/support/form_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Dictionary words, a word the dictionary empties, a word without a letter file, a number.
const char* const Tokens[] = {"Hello, ", "cat ", "the ", "x-ray! ", "12 ", "Bye. "};

QString sentenceOf(int tokens) {
    QString text;
    for (int i = 0; i < tokens; ++i)
        text += QString::fromUtf8(Tokens[i % std::size(Tokens)]);
    return text;
}

// The window thread's processor seconds per token, the least of a few rounds.
double secondsPerToken(TForm1& form, int tokens) {
    const QString sentence = sentenceOf(tokens);
    const int rounds = std::max(3, 30000 / tokens);
    double best = 1e9;
    for (int r = 0; r < rounds; ++r) {
        form.Edit1->setText(sentence);
        const double start = threadCpuSeconds();
        form.Button2->click();
        best = std::min(best, (threadCpuSeconds() - start) / tokens);
        if (form.tv1->topLevelItemCount() != tokens)
            return -1;
    }
    return best;
}

void BM_SentenceLength(benchmark::State& state) {
    for (auto _ : state) {
        FormFixture f;
        f.copyData(u"engine"_s);
        TForm1& form = f.open();
        form.show();
        const double at100 = secondsPerToken(form, 100);
        const double at1000 = secondsPerToken(form, 1000);
        const double at10000 = secondsPerToken(form, 10000);
        if (at100 <= 0 || at1000 <= 0 || at10000 <= 0) {
            state.SkipWithError("the tree did not get one node per token");
            return;
        }
        state.SetIterationTime(at100 * 100 + at1000 * 1000 + at10000 * 10000);
        state.counters["us_per_token_100"] = at100 * 1e6;
        state.counters["us_per_token_1000"] = at1000 * 1e6;
        state.counters["us_per_token_10000"] = at10000 * 1e6;
        state.counters["ratio_1000_to_100"] = at1000 / at100;
        state.counters["ratio_10000_to_100"] = at10000 / at100;
        f.close();
    }
}
BENCHMARK(BM_SentenceLength)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarksWithApplication(argc, argv);
}
