// The sentence split against a plain pass that only finds line ends, over the same bytes.
#include "platform/codepage.h"
#include "source/sentence_split.h"

#include "bench/bench_support.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

// English-like text in the code page: sentences ending in ". ", "! " or "? ", abbreviations,
// lines of varying length, a few Cyrillic lines, CR LF line ends.
std::string makeText(std::size_t bytes) {
    static const char* const words[] = {
        "the",          "of",    "and",      "a",   "to",  "in",   "is",  "you",  "that", "it",   "he",
        "was",          "for",   "on",       "are", "as",  "with", "his", "they", "I",    "at",   "be",
        "this",         "have",  "from",     "or",  "one", "had",  "by",  "word", "Mr.",  "etc.", "walking",
        "students\x92", "x-ray", "\"Hello,", "(see"};
    static const char* const cyrillic = "\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0";
    std::mt19937 rng(42);
    std::string text;
    text.reserve(bytes + 256);
    while (text.size() < bytes) {
        const int sentences = 1 + int(rng() % 12);
        for (int s = 0; s < sentences; ++s) {
            if (s > 0)
                text += ' ';
            const int n = 3 + int(rng() % 14);
            for (int w = 0; w < n; ++w) {
                if (w > 0)
                    text += ' ';
                text += rng() % 50 == 0 ? cyrillic : words[rng() % std::size(words)];
            }
            const unsigned mark = rng() % 10;
            text += mark < 7 ? "." : mark < 9 ? "!" : "?";
        }
        text += "\r\n";
    }
    return text;
}

struct LineSpan {
    std::size_t start, length;
};

// The baseline: one plain pass over the bytes that finds every line end (CR LF, LF, CR) and
// notes where each line lies; nothing is copied.
std::vector<LineSpan> findLineEnds(const std::string& text) {
    std::vector<LineSpan> lines;
    const std::size_t n = text.size();
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r')
            continue;
        lines.push_back({start, i - start});
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.push_back({start, n - start});
    return lines;
}

// The same with the C library's vectorised search, for reference.
std::size_t findLineEndsMemchr(const std::string& text) {
    const char* data = text.data();
    const std::size_t n = text.size();
    std::size_t start = 0, lines = 0;
    while (start < n) {
        const void* lf = std::memchr(data + start, '\n', n - start);
        std::size_t end = lf ? std::size_t(static_cast<const char*>(lf) - data) : n;
        if (const void* cr = std::memchr(data + start, '\r', end - start))
            end = std::size_t(static_cast<const char*>(cr) - data);
        ++lines;
        start = end + 1;
        if (start < n && data[end] == '\r' && data[start] == '\n')
            ++start;
    }
    return lines;
}

// The split of lines already taken in (what tload does) and the whole intake (lines, then
// sentences), each against the line-end pass.
void BM_Split10MB(benchmark::State& state) {
    const std::string text = makeText(10u << 20);
    const std::vector<std::string> lines = glossaro::codepage::splitLines(text);
    double base = 0, memchrBase = 0, split = 0, intake = 0;
    std::size_t sentences = 0;
    for (auto _ : state) {
        // Results are released outside the timed parts: the split itself frees nothing.
        const auto t0 = ThreadClock::now();
        std::vector<LineSpan> spans = findLineEnds(text);
        const auto t1 = ThreadClock::now();
        benchmark::DoNotOptimize(findLineEndsMemchr(text));
        const auto t2 = ThreadClock::now();
        std::vector<std::string> fromLines = glossaro::splitSentences(lines);
        const auto t3 = ThreadClock::now();
        std::vector<std::string> fromText = glossaro::splitSentences(glossaro::codepage::splitLines(text));
        const auto t4 = ThreadClock::now();
        sentences = fromLines.size();
        benchmark::DoNotOptimize(spans.data());
        benchmark::DoNotOptimize(fromLines.data());
        benchmark::DoNotOptimize(fromText.data());
        base += seconds(t1 - t0);
        memchrBase += seconds(t2 - t1);
        split += seconds(t3 - t2);
        intake += seconds(t4 - t3);
    }
    state.counters["split_vs_line_ends"] = split / base;
    state.counters["intake_vs_line_ends"] = intake / base;
    state.counters["split_vs_memchr_line_ends"] = split / memchrBase;
    state.counters["sentences"] = double(sentences);
    const double n = double(state.iterations());
    state.counters["ms_line_ends"] = base / n * 1e3;
    state.counters["ms_split"] = split / n * 1e3;
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_Split10MB)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One long line with thousands of "! " and no ". " against an ordinary line of the same
// length; a split that searched the whole rest for ". " at every sentence would be quadratic.
void BM_PathologicalLine(benchmark::State& state) {
    const std::size_t length = std::size_t(state.range(0));
    std::string pathological;
    for (int i = 0; pathological.size() < length; ++i)
        pathological += i % 16 == 15 ? "Really? " : "Go on now! ";
    pathological.resize(length);
    std::string ordinary;
    for (int i = 0; ordinary.size() < length; ++i)
        ordinary += i % 16 == 15 ? "Really? " : "Go on now. ";
    ordinary.resize(length);

    double tOrdinary = 0, tPathological = 0;
    std::size_t sentences = 0;
    for (auto _ : state) {
        std::vector<std::string> a, b;
        const auto t0 = ThreadClock::now();
        glossaro::splitLine(ordinary, a);
        const auto t1 = ThreadClock::now();
        glossaro::splitLine(pathological, b);
        const auto t2 = ThreadClock::now();
        sentences = b.size();
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(b.data());
        tOrdinary += seconds(t1 - t0);
        tPathological += seconds(t2 - t1);
    }
    state.counters["pathological_vs_ordinary"] = tPathological / tOrdinary;
    state.counters["sentences"] = double(sentences);
}
BENCHMARK(BM_PathologicalLine)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
