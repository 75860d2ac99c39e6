// The Russian morphology on its own: opening it (the first time and at best) against reading
// the bytes of its files, the resident memory it adds once open and after every Russian word
// of the core lexicon has been analysed and inflected, and the cost of one analysis.
#include "bench/bench_support.h"
#include "translate/grammar/morphology.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;
using namespace glossaro::grammar;

namespace {

const QString DataDir = QStringLiteral(GLOSSARO_MORPHOLOGY_DIR);
const QString SourceDir = QStringLiteral(GLOSSARO_SOURCE_DIR);

// This process's resident memory now (VmRSS), in KiB.
long residentKb() {
    // Reads the VmRSS line, e.g. "VmRSS:   12345 kB": mid(6) and trimmed give "12345 kB", and its
    // first blank-separated field gives 12345; an unreadable file or a missing line gives 0.
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLong();
    return 0;
}

// The Russian words of the core lexicon: its translations, cut at blanks and commas.
std::vector<std::string> russianWords() {
    // Takes the second tab field of each line, skipping lines that start with '#' and lines with
    // fewer than two fields, such as a trailing empty line; "дом, здание (большое)" yields дом,
    // здание and большое, lower-cased.
    QFile f(SourceDir + u"/dist/data/core.tsv"_s);
    std::vector<std::string> words;
    if (!f.open(QIODevice::ReadOnly))
        return words;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() < 2)
            continue;
        for (const QString& w :
             QString::fromUtf8(fields[1]).split(QRegularExpression(u"[\\s,;()]+"_s), Qt::SkipEmptyParts))
            words.push_back(w.toLower().toStdString());
    }
    return words;
}

double since(double start) {
    return threadCpuSeconds() - start;
}

void BM_Morphology(benchmark::State& state) {
    for (auto _ : state) {
        const std::vector<std::string> words = russianWords();
        if (words.empty()) {
            state.SkipWithError("no words in dist/data/core.tsv");
            return;
        }
        // The bytes alone: every file read once, the floor for any reader of them.
        double readBest = 1e9;
        // The least of ten reads; a file that cannot be opened adds no bytes and no error.
        for (int r = 0; r < 10; ++r) {
            const double start = threadCpuSeconds();
            qint64 bytes = 0;
            for (const QString& name : {u"words.dawg"_s, u"paradigms.array"_s, u"suffixes.json"_s,
                                        u"gramtab-opencorpora-int.json"_s}) {
                QFile file(QDir(DataDir).filePath(name));
                if (file.open(QIODevice::ReadOnly))
                    bytes += file.readAll().size();
            }
            benchmark::DoNotOptimize(bytes);
            readBest = std::min(readBest, since(start));
        }

        // Taken before the first open, so both memory counters include what opening loads.
        const long before = residentKb();
        double start = threadCpuSeconds();
        // Timed separately: later opens may find the files already in the system's cache.
        std::unique_ptr<Morphology> morph = Morphology::open(DataDir.toStdString());
        const double firstOpen = since(start);
        const long afterOpen = residentKb();

        std::size_t parses = 0;
        std::size_t forms = 0;
        start = threadCpuSeconds();
        for (const std::string& w : words) {
            for (const Parse& p : morph->analyze(w)) {
                ++parses;
                // Each parse is asked for its plural genitive form; a failed inflection still
                // counts as a parse but adds no form.
                forms += morph->inflect(p, grams({Gram::plur, Gram::gent})).has_value();
            }
        }
        const double analyzeSeconds = since(start);
        const long afterUse = residentKb();

        // Starting from the first open means the best can never exceed it.
        double openBest = firstOpen;
        for (int r = 0; r < 10; ++r) {
            start = threadCpuSeconds();
            // Each extra instance is destroyed at the end of its repeat, and the memory readings
            // are already taken by then.
            std::unique_ptr<Morphology> again = Morphology::open(DataDir.toStdString());
            openBest = std::min(openBest, since(start));
        }

        state.SetIterationTime(openBest);
        state.counters["first_open_ms"] = firstOpen * 1e3; // wanted: at most 30
        state.counters["open_ms"] = openBest * 1e3;
        // For example, a best open of 6 ms against a 2 ms read gives 3.
        state.counters["open_over_reading_bytes"] = openBest / readBest;
        // KiB divided by 1024 gives MiB; both memory counters are measured from the same baseline
        // reading.
        state.counters["rss_added_open_MB"] = double(afterOpen - before) / 1024;
        state.counters["rss_added_used_MB"] = double(afterUse - before) / 1024; // wanted: at most 12
        // Averaged over every word, including words with no parse.
        state.counters["us_per_word"] = analyzeSeconds * 1e6 / double(words.size());
        std::fprintf(stderr,
                     "opening the morphology: %.2f ms the first time, %.2f ms at best, %.2fx reading its "
                     "files' bytes (%.2f ms; wanted <= 30 ms)\n"
                     "resident memory added: %.1f MB once open, %.1f MB after analysing and inflecting %zu "
                     "words (%zu parses, %zu forms; wanted <= 12 MB)\n"
                     "analysis with one inflection per parse: %.2f us a word\n",
                     firstOpen * 1e3, openBest * 1e3, openBest / readBest, readBest * 1e3,
                     double(afterOpen - before) / 1024, double(afterUse - before) / 1024, words.size(),
                     parses, forms, analyzeSeconds * 1e6 / double(words.size()));
    }
}
// One iteration is enough because the body already takes the least of ten repeats for both reading
// and opening.
BENCHMARK(BM_Morphology)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
