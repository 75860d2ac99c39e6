// Opening the 26 letter files: LetterDicts against inih's bare parse and SimpleIni's load of the
// same files, on the imported Mueller dictionary and on one ten times its size. Also the heap
// and resident memory an opened LetterDicts holds, against the files' bytes, and the import of
// the Mueller dictionary end to end against the floor of decompressing its .dict.dz and reading
// its index. Each figure is a ratio against a baseline measured in the same run.
#include "dictionary/import/dict_import.h"
#include "dictionary/import/gzip_file.h"
#include "dictionary/letter_dicts.h"
#include "platform/save_file.h"

#include "bench/bench_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

// Bytes as they are (UTF-8), as LetterDicts reads them; SimpleIni then needs no converter.
#define SI_NO_CONVERSION
#include <SimpleIni.h>
#include <benchmark/benchmark.h>
#include <ini.h>
#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// The dictd index whose import every benchmark here needs; when the file is absent, each benchmark
// skips with an error instead of measuring.
const std::string MuellerIndex = "/usr/share/dictd/mueller7.index";

// Built once and shared, so the imports and the tenfold copy are never part of a measured time;
// error is left non-empty only when the index is missing, and then both folder paths stay empty.
struct Data {
    QTemporaryDir dir;
    std::string mueller;  // the imported Mueller letter files
    std::string tenTimes; // ten copies of each entry under other keys
    std::string error;

    Data() {
        if (!QFileInfo::exists(QString::fromStdString(MuellerIndex))) {
            error = MuellerIndex + " is missing (Debian package mueller7-dict)";
            return;
        }
        mueller = dir.filePath(QStringLiteral("mueller")).toStdString();
        tenTimes = dir.filePath(QStringLiteral("ten")).toStdString();
        glossaro::ImportOptions options;
        options.folder = mueller;
        glossaro::importDictionaries({MuellerIndex}, options);
        // Each section keeps its keys, and each key appears ten times with the same value. For the
        // key "dog", copy 0 stays "dog" and copies 1 to 9 become "dogax", "dogbx" up to "dogix".
        for (const char letter : glossaro::LetterDicts::Letters) {
            glossaro::IniStore store(mueller + "/" + letter + ".ini");
            std::string out;
            for (const std::string& section : store.readSections()) {
                out += "[" + section + "]\r\n";
                for (const std::string& key : store.readSection(section)) {
                    const std::string value = store.readString(section, key, "");
                    for (int copy = 0; copy < 10; ++copy) {
                        std::string k = key;
                        if (copy > 0)
                            k += std::string(1, static_cast<char>('a' + copy - 1)) + "x";
                        out += k + "=" + value + "\r\n";
                    }
                }
                out += "\r\n";
            }
            glossaro::saveFileAtomically(tenTimes + "/" + letter + ".ini", out);
        }
    }

    // Zero selects the imported Mueller folder; any other benchmark argument selects the tenfold
    // copy.
    const std::string& folder(std::int64_t which) const { return which == 0 ? mueller : tenTimes; }
};

// A function-local static, so the costly setup runs on the first benchmark that calls it and not
// at program start.
Data& data() {
    static Data d;
    return d;
}

// The sum of the 26 files' sizes, the denominator of the memory ratios; a missing file has size 0.
double folderBytes(const std::string& folder) {
    double total = 0;
    for (const char letter : glossaro::LetterDicts::Letters)
        total +=
            static_cast<double>(QFileInfo(QString::fromStdString(folder + "/" + letter + ".ini")).size());
    return total;
}

// inih calls this once per name=value pair; returning nonzero lets it keep parsing.
int countEntry(void* user, const char*, const char*, const char*) {
    ++*static_cast<long*>(user);
    return 1;
}

// A parse that stores nothing: it only counts entries, which is the least any reader of these
// files does.
long inihParse(const std::string& folder) {
    long entries = 0;
    for (const char letter : glossaro::LetterDicts::Letters)
        ini_parse((folder + "/" + letter + ".ini").c_str(), countEntry, &entries);
    return entries;
}

std::size_t simpleIniLoad(const std::string& folder) {
    std::size_t sections = 0;
    for (const char letter : glossaro::LetterDicts::Letters) {
        // UTF-8 on, with no repeated keys and no multi-line values.
        CSimpleIniA ini(true, false, false);
        ini.LoadFile((folder + "/" + letter + ".ini").c_str());
        CSimpleIniA::TNamesDepend names;
        ini.GetAllSections(names);
        sections += names.size();
    }
    return sections;
}

// The second field of /proc/self/statm is the resident page count, turned into bytes with the page
// size.
double residentBytes() {
    long pages = 0, resident = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

void BM_OpenLetterFiles(benchmark::State& state) {
    Data& d = data();
    if (!d.error.empty()) {
        state.SkipWithError(d.error.c_str());
        return;
    }
    const std::string& folder = d.folder(state.range(0));
    double inih = 0, simple = 0, ours = 0;
    std::int64_t words = 0;
    // The three readers run back to back on the same files in each iteration, so the ratios
    // compare them under the same cache state.
    for (auto _ : state) {
        const auto t0 = ThreadClock::now();
        benchmark::DoNotOptimize(inihParse(folder));
        const auto t1 = ThreadClock::now();
        benchmark::DoNotOptimize(simpleIniLoad(folder));
        const auto t2 = ThreadClock::now();
        {
            glossaro::LetterDicts dicts(folder);
            words = dicts.totalWords();
            benchmark::DoNotOptimize(words);
        }
        const auto t3 = ThreadClock::now();
        inih += seconds(t1 - t0);
        simple += seconds(t2 - t1);
        ours += seconds(t3 - t2);
        // Only LetterDicts' time is the reported iteration time; the other two are kept for the
        // ratios.
        state.SetIterationTime(seconds(t3 - t2));
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["entries"] = static_cast<double>(words);
    state.counters["MB"] = folderBytes(folder) / 1e6;
    state.counters["letterdicts_ms"] = ours / n * 1e3;
    state.counters["inih_ms"] = inih / n * 1e3;
    state.counters["simpleini_ms"] = simple / n * 1e3;
    // Above 1 means LetterDicts is slower than the baseline, for example 12 ms against 8 ms gives
    // 1.5.
    state.counters["vs_inih"] = ours / inih;
    state.counters["vs_simpleini"] = ours / simple;
}
BENCHMARK(BM_OpenLetterFiles)
    ->ArgName("tenfold")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// What an opened dictionary holds: heap in use (malloc's own count) and resident pages, each
// against the bytes of the 26 files.
void BM_OpenedMemory(benchmark::State& state) {
    Data& d = data();
    if (!d.error.empty()) {
        state.SkipWithError(d.error.c_str());
        return;
    }
    const std::string& folder = d.folder(state.range(0));
    double heap = 0, resident = 0;
    for (auto _ : state) {
        // Free heap is given back first so the resident baseline is not inflated by pages left
        // over from earlier benchmarks.
        malloc_trim(0);
        const double heap0 = static_cast<double>(mallinfo2().uordblks);
        const double rss0 = residentBytes();
        auto dicts = std::make_unique<glossaro::LetterDicts>(folder);
        // Read while the dictionary is still alive; only the last iteration's figures reach the
        // counters.
        heap = static_cast<double>(mallinfo2().uordblks) - heap0;
        resident = residentBytes() - rss0;
        dicts.reset();
    }
    const double bytes = folderBytes(folder);
    state.counters["heap_vs_file"] = heap / bytes;
    state.counters["resident_vs_file"] = resident / bytes;
}
BENCHMARK(BM_OpenedMemory)->ArgName("tenfold")->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

// The import of the Mueller dictionary against the floor every import pays: its .dict.dz
// decompressed and its index read.
void BM_ImportMueller(benchmark::State& state) {
    if (!QFileInfo::exists(QString::fromStdString(MuellerIndex))) {
        state.SkipWithError("mueller7-dict is not installed");
        return;
    }
    const std::string dz = "/usr/share/dictd/mueller7.dict.dz";
    double floor = 0, import = 0;
    std::int64_t entries = 0;
    for (auto _ : state) {
        // A fresh folder each iteration, so every import writes into an empty Dictionary folder.
        QTemporaryDir dir;
        const auto t0 = ThreadClock::now();
        const std::string text = glossaro::readMaybeCompressed(dz);
        const std::string index = glossaro::readWholeFile(MuellerIndex);
        // Using both reads keeps them from being optimised away; the newline count walks the whole
        // index once.
        benchmark::DoNotOptimize(std::count(index.begin(), index.end(), '\n') + text.size());
        const auto t1 = ThreadClock::now();
        glossaro::ImportOptions options;
        options.folder = dir.filePath(QStringLiteral("Dictionary")).toStdString();
        entries = glossaro::importDictionaries({MuellerIndex}, options).imported;
        const auto t2 = ThreadClock::now();
        floor += seconds(t1 - t0);
        import += seconds(t2 - t1);
        state.SetIterationTime(seconds(t2 - t1));
    }
    state.counters["floor_ms"] = floor / static_cast<double>(state.iterations()) * 1e3;
    state.counters["vs_floor"] = import / floor;
    // Entries of one import times the iterations, over the total import time, for example 100,000
    // entries times 3 over 1.5 s gives 200,000.
    state.counters["entries_per_s"] =
        static_cast<double>(entries) * static_cast<double>(state.iterations()) / import;
}
BENCHMARK(BM_ImportMueller)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
