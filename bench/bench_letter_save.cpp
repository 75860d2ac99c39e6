// Saving one entry rewrites its whole letter file; this measures that against plainly copying
// the same file through QSaveFile, and a lookup in a large store against std::unordered_map.
#include "dictionary/letter_dicts.h"
#include "platform/ini_store.h"
#include "platform/save_file.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

using namespace glossaro;

namespace {

struct Word {
    std::string key;
    std::string value;
};

// Words of one letter (or of all letters when letter is 0) with Cyrillic variants, about the
// size of real dictionary lines.
std::vector<Word> makeWords(std::size_t count, char letter, unsigned seed) {
    static const char* const variants[] = {"дом", "слово", "перевод", "книга", "вода", "город", "время"};
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> len(2, 10), ch(0, 25), var(0, 6), nvar(1, 3);
    std::set<std::string> seen;
    std::vector<Word> words;
    words.reserve(count);
    while (words.size() < count) {
        std::string key(1, letter ? letter : static_cast<char>('a' + ch(rng)));
        for (int i = len(rng); i > 0; --i)
            key += static_cast<char>('a' + ch(rng));
        if (!seen.insert(key).second)
            continue;
        std::string value;
        for (int i = nvar(rng); i > 0; --i)
            value.append(value.empty() ? "" : ",").append(variants[var(rng)]);
        words.push_back({std::move(key), std::move(value)});
    }
    return words;
}

// The file as the program writes it: words grouped in sections by their first two bytes.
std::string iniText(const std::vector<Word>& words) {
    std::map<std::string, std::vector<const Word*>> sections;
    for (const Word& w : words)
        sections[LetterDicts::dictSection(w.key)].push_back(&w);
    std::string text;
    for (const auto& [name, entries] : sections) {
        if (!text.empty())
            text += "\r\n";
        text += "[" + name + "]\r\n";
        for (const Word* w : entries)
            text += w->key + "=" + w->value + "\r\n";
    }
    return text;
}

double secondsOf(const std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void copyWithSaveFile(const QString& from, const QString& to) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the letter file");
    const QByteArray data = in.readAll();
    QSaveFile out(to);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
        throw std::runtime_error("cannot copy the letter file");
}

// Each iteration copies the file (the baseline) and saves one entry through the store, so the
// two meet the same disk and cache state; the reported time is the save alone.
void BM_SaveOneEntry(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Dictionary/h.ini"));
    const QString copy = dir.filePath(QStringLiteral("copy.ini"));
    const std::vector<Word> words = makeWords(static_cast<std::size_t>(state.range(0)), 'h', 7);
    saveFileAtomically(path.toStdString(), iniText(words));
    IniStore store(path.toStdString());

    double copySeconds = 0, saveSeconds = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        copyWithSaveFile(path, copy);
        const auto t1 = std::chrono::steady_clock::now();
        const Word& w = words[(i++ * 7919) % words.size()];
        store.writeString(LetterDicts::dictSection(w.key), w.key, i % 2 ? "правка" : w.value);
        const auto t2 = std::chrono::steady_clock::now();
        copySeconds += secondsOf(t1 - t0);
        saveSeconds += secondsOf(t2 - t1);
        state.SetIterationTime(secondsOf(t2 - t1));
    }
    state.counters["copy_ms"] = benchmark::Counter(copySeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["save_vs_copy"] = saveSeconds / copySeconds;
    state.counters["file_kB"] = static_cast<double>(QFile(path).size()) / 1024.0;
}
BENCHMARK(BM_SaveOneEntry)->Arg(40000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Looks up batches of existing keys, in mixed case, in a store of all letters; the baseline finds
// the same lower-cased keys in one std::unordered_map. store_ns is the time of one lookup.
void BM_Lookup(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("big.ini")).toStdString();
    const std::vector<Word> words = makeWords(static_cast<std::size_t>(state.range(0)), 0, 11);
    saveFileAtomically(path, iniText(words));
    const IniStore store(path);
    std::unordered_map<std::string, std::string> map;
    for (const Word& w : words)
        map.emplace(w.key, w.value);

    std::vector<std::string> probes, sections;
    std::mt19937 rng(3);
    for (int i = 0; i < 4096; ++i) {
        std::string key = words[rng() % words.size()].key;
        sections.push_back(LetterDicts::dictSection(key));
        key[1] = static_cast<char>(key[1] - 'a' + 'A');
        probes.push_back(std::move(key));
    }

    constexpr int Batch = 4096;
    double mapSeconds = 0, storeSeconds = 0;
    std::int64_t found = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < Batch; ++i) {
            std::string lower = probes[i];
            lower[1] = static_cast<char>(lower[1] - 'A' + 'a');
            const auto it = map.find(lower);
            found += it != map.end();
            benchmark::DoNotOptimize(it);
        }
        const auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < Batch; ++i) {
            std::string value = store.readString(sections[i], probes[i], "");
            found += !value.empty();
            benchmark::DoNotOptimize(value);
        }
        const auto t2 = std::chrono::steady_clock::now();
        mapSeconds += secondsOf(t1 - t0);
        storeSeconds += secondsOf(t2 - t1);
        state.SetIterationTime(secondsOf(t2 - t1));
    }
    if (found != static_cast<std::int64_t>(state.iterations()) * Batch * 2)
        state.SkipWithError("a key was not found");
    state.counters["store_ns"] = storeSeconds * 1e9 / (static_cast<double>(state.iterations()) * Batch);
    state.counters["map_ns"] = mapSeconds * 1e9 / (static_cast<double>(state.iterations()) * Batch);
    state.counters["lookup_vs_unordered_map"] = storeSeconds / mapSeconds;
}
BENCHMARK(BM_Lookup)->Arg(400000)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
