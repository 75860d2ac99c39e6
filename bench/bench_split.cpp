// The sentence split against a plain pass that only finds line ends, over the same bytes.
#include "platform/codepage.h"
#include "text/prose_split.h"
#include "text/sentence_split.h"

#include "bench/bench_support.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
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
        glossaro::SentenceList fromLines, fromText;
        glossaro::splitSentences(lines, fromLines, {});
        const auto t3 = ThreadClock::now();
        glossaro::splitSentences(glossaro::codepage::splitLines(text), fromText, {});
        const auto t4 = ThreadClock::now();
        sentences = fromLines.size();
        benchmark::DoNotOptimize(spans.data());
        benchmark::DoNotOptimize(fromLines.back().data());
        benchmark::DoNotOptimize(fromText.back().data());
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

// Makes the C library merge the small blocks freed so far, which it does before serving any
// request of a kilobyte or more.
void finishReleases() {
    void* block = std::malloc(4096);
    benchmark::DoNotOptimize(block);
    std::free(block);
}

// English prose as people download it, in UTF-8: paragraphs of sentences hard-wrapped at 72
// columns, a blank line between paragraphs, with the things the prose split looks twice at
// (titles, initials, numbers, quotes, brackets, ellipses, items, letters beyond the code page).
std::string makeProse(std::size_t bytes, bool paragraphs) {
    static const char* const plain[] = {
        "the",        "of",       "and",    "a",     "to",    "in",     "is",   "you",  "that",    "it",
        "he",         "was",      "for",    "on",    "are",   "as",     "with", "his",  "they",    "I",
        "at",         "be",       "this",   "have",  "from",  "or",     "one",  "had",  "by",      "word",
        "but",        "not",      "what",   "all",   "were",  "we",     "when", "your", "can",     "said",
        "there",      "use",      "an",     "each",  "which", "she",    "do",   "how",  "their",   "if",
        "will",       "up",       "other",  "about", "out",   "many",   "then", "them", "these",   "so",
        "some",       "her",      "would",  "make",  "like",  "him",    "into", "time", "has",     "look",
        "two",        "more",     "write",  "go",    "see",   "number", "no",   "way",  "could",   "people",
        "my",         "than",     "first",  "water", "been",  "call",   "who",  "oil",  "walking", "x-ray",
        "well-known", "Glossaro", "London", "Monday"};
    // One word in twenty is one of these: more than ordinary prose holds.
    static const char* const marked[] = {"Mr.",
                                         "Dr.",
                                         "e.g.",
                                         "etc.",
                                         "p. 12",
                                         "U.K.",
                                         "$5.50",
                                         "3.14",
                                         "K. Lee",
                                         "7 p.m.",
                                         "\"Hello,",
                                         "(see",
                                         "it)",
                                         "caf\xC3\xA9",
                                         "\xE2\x80\x9Cquoted\xE2\x80\x9D",
                                         "don\xE2\x80\x99t",
                                         "\xD0\xBC\xD0\xB8\xD1\x80",
                                         "example.com"};
    static const char* const ends[] = {".", ".", ".", ".", "!", "?", "...", ".\"", ".)", "?!"};
    std::mt19937 rng(7);
    std::string text;
    text.reserve(bytes + 256);
    std::size_t column = 0;
    const auto put = [&](const std::string& word) {
        if (column > 0 && column + 1 + word.size() > 72) {
            text += "\n";
            column = 0;
        } else if (column > 0) {
            text += ' ';
            ++column;
        }
        text += word;
        column += word.size();
    };
    while (text.size() < bytes) {
        const int sentences = 2 + int(rng() % 8);
        if (rng() % 8 == 0)
            put(std::to_string(1 + rng() % 9) + ".");
        for (int s = 0; s < sentences; ++s) {
            const int n = 5 + int(rng() % 24); // 16 words on average, as in ordinary prose
            for (int w = 0; w < n; ++w) {
                std::string word =
                    rng() % 20 == 0 ? marked[rng() % std::size(marked)] : plain[rng() % std::size(plain)];
                if (w == 0)
                    word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
                if (w == n - 1)
                    word += ends[rng() % std::size(ends)];
                put(word);
            }
        }
        text += paragraphs ? "\n\n" : " ";
        column = paragraphs ? 0 : column;
    }
    return text;
}

// The prose split of a 10 MB text, from its lines (what tload does), against a bare memchr
// pass over the same bytes that finds the line ends; the line split of the same lines too.
void BM_ProseSplit10MB(benchmark::State& state) {
    const std::string text = makeProse(10u << 20, true);
    const std::vector<std::string> lines = glossaro::codepage::splitLines(text);
    double memchrBase = 0, prose = 0;
    std::size_t sentences = 0;
    for (auto _ : state) {
        const auto t0 = ThreadClock::now();
        benchmark::DoNotOptimize(findLineEndsMemchr(text));
        const auto t1 = ThreadClock::now();
        glossaro::SentenceList got;
        glossaro::splitProse(lines, got, {});
        const auto t2 = ThreadClock::now();
        sentences = got.size();
        benchmark::DoNotOptimize(got.back().data());
        // This round's sentences are released here, outside the clock, and whatever the C
        // library leaves of the release to the next large allocation is done here too.
        got = {};
        finishReleases();
        memchrBase += seconds(t1 - t0);
        prose += seconds(t2 - t1);
    }
    state.counters["prose_vs_memchr_line_ends"] = prose / memchrBase;
    state.counters["sentences"] = double(sentences);
    state.counters["lines"] = double(lines.size());
    const double n = double(state.iterations());
    state.counters["ms_memchr_line_ends"] = memchrBase / n * 1e3;
    state.counters["ms_prose"] = prose / n * 1e3;
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_ProseSplit10MB)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A single paragraph of 1 MB (one line, no blank line anywhere) against 1 MB of ordinary
// wrapped paragraphs: the time per byte of each.
void BM_ProseOneParagraph(benchmark::State& state) {
    const std::string ordinary = makeProse(1u << 20, true);
    std::string single = makeProse(1u << 20, false);
    const std::vector<std::string> ordinaryLines = glossaro::codepage::splitLines(ordinary);
    std::vector<std::string> singleLine{single};
    for (char& c : singleLine.front())
        c = c == '\n' ? ' ' : c;
    double tOrdinary = 0, tSingle = 0;
    std::size_t sentences = 0;
    for (auto _ : state) {
        const auto t0 = ThreadClock::now();
        glossaro::SentenceList a, b;
        glossaro::splitProse(ordinaryLines, a, {});
        const auto t1 = ThreadClock::now();
        glossaro::splitProse(singleLine, b, {});
        const auto t2 = ThreadClock::now();
        sentences = b.size();
        benchmark::DoNotOptimize(a.back().data());
        benchmark::DoNotOptimize(b.back().data());
        a = {};
        b = {};
        finishReleases();
        tOrdinary += seconds(t1 - t0) / double(ordinary.size());
        tSingle += seconds(t2 - t1) / double(single.size());
    }
    state.counters["paragraph_vs_ordinary_per_byte"] = tSingle / tOrdinary;
    state.counters["sentences"] = double(sentences);
}
BENCHMARK(BM_ProseOneParagraph)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
