// The translation memory at 100,000 stored sentences: a suggestion lookup (a sentence it
// knows, and one it does not) against a lookup in a hash table of the same sentences held in
// memory, and one append (a transaction of its own) against the lookup.
#include "memory/translation_memory.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Stored = 100000;

// Seeded by i, so the same i always gives the same text, and the leading number makes distinct i
// give distinct sentences; the word count is 6 plus 0 to 13, so 6 to 19 words follow the number.
std::string sentence(int i) {
    static const char* const words[] = {"the",   "river",    "ran",     "quickly", "under",
                                        "a",     "bridge",   "of",      "old",     "stone",
                                        "while", "children", "watched", "from",    "above"};
    std::mt19937 rng(static_cast<unsigned>(i));
    std::string s = "Sentence " + std::to_string(i);
    for (int w = 0, n = 6 + int(rng() % 14); w < n; ++w)
        s += std::string(" ") + words[rng() % std::size(words)];
    return s + ".";
}

// The temporary folder is declared before the memory, so it is created first and outlives it;
// textId ends as the last book's id, which the append benchmark writes to.
struct Filled {
    QTemporaryDir dir;
    std::unique_ptr<glossaro::TranslationMemory> memory;
    std::unordered_map<std::string, std::string> table;
    std::int64_t textId = 0;
};

Filled& filled() {
    // A function-local static is built once, on the first call, and every benchmark calls filled()
    // before its timed loop, so the 100,000 inserts are never timed.
    static Filled f = [] {
        Filled x;
        x.memory = std::make_unique<glossaro::TranslationMemory>(x.dir.filePath(u"memory.sqlite"_s));
        // Ten books of 10,000 sentences.
        for (int book = 0; book < 10; ++book) {
            // Each book is opened for Stored / 10 = 10,000 sentences.
            const auto text = x.memory->openText("book-" + std::to_string(book), u"book.txt"_s, Stored / 10);
            x.textId = text.id;
            for (int i = 0; i < Stored / 10; ++i) {
                // Global numbering: book 3, position 42 gives n = 30,042, so n runs over 0 to
                // 99,999 with no repeats.
                const int n = book * (Stored / 10) + i;
                const std::string target = "Предложение " + std::to_string(n) + " о реке.";
                x.memory->setTranslation(text.id, i, sentence(n), target);
                x.table.emplace(sentence(n), target);
            }
        }
        return x;
    }();
    return f;
}

void BM_HashTableLookup(benchmark::State& state) {
    Filled& f = filled();
    std::mt19937 rng(1);
    for (auto _ : state) {
        // Building the sentence string is timed here too, as in the suggestion benchmarks, so the
        // three compare alike.
        auto it = f.table.find(sentence(int(rng() % Stored)));
        benchmark::DoNotOptimize(it);
    }
}
BENCHMARK(BM_HashTableLookup)->Unit(benchmark::kMicrosecond);

void BM_SuggestionKnown(benchmark::State& state) {
    Filled& f = filled();
    std::mt19937 rng(1);
    for (auto _ : state) {
        auto s = f.memory->suggestion(sentence(int(rng() % Stored)));
        if (!s)
            state.SkipWithError("a stored sentence was not found");
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_SuggestionKnown)->Unit(benchmark::kMicrosecond);

void BM_SuggestionUnknown(benchmark::State& state) {
    Filled& f = filled();
    std::mt19937 rng(1);
    for (auto _ : state) {
        // The numbers run from 100,000 to 199,999, above every stored number, so no probe matches
        // a stored sentence.
        auto s = f.memory->suggestion(sentence(Stored + int(rng() % Stored)));
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_SuggestionUnknown)->Unit(benchmark::kMicrosecond);

void BM_Append(benchmark::State& state) {
    Filled& f = filled();
    int i = 0;
    for (auto _ : state) {
        // Positions wrap at 10,000 within the last book.
        f.memory->setTranslation(f.textId, i % (Stored / 10), sentence(i), "Новый перевод.");
        ++i;
    }
}
BENCHMARK(BM_Append)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // The Qt application object exists before any benchmark first calls filled().
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
