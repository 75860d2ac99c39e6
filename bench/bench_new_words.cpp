// The words of a sentence that reach the online step are recorded in new.ini. This measures a
// sentence of 2,000 such words against a new.ini of 10,000 words: recorded one save per word
// (how every word used to be written), as one sentence of new words, and as one sentence of
// words the file already holds; each against a single save of the same file, in the same run.
#include "platform/http_client.h"
#include "platform/ini_store.h"
#include "platform/log_sink.h"
#include "platform/save_file.h"
#include "translate/online_translator.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

using namespace glossaro;

namespace {

// Counts only the error entries handed to the log; the benchmark treats any count above zero as a
// failed run.
class CountingLog final : public LogSink {
public:
    // The bool adds as 0 or 1, so only error entries raise the count; the message text is dropped.
    void addLog(const std::string&, bool isError) override { errors += isError; }
    int errors = 0;
};

// Returns the names word<first> to word<first+count-1>. For example, wordsFrom(10000, 2000) gives
// word10000 to word11999, none of which is in wordsFrom(0, 10000).
std::vector<std::string> wordsFrom(int first, int count) {
    std::vector<std::string> words;
    for (int i = first; i < first + count; ++i)
        words.push_back("word" + std::to_string(i));
    return words;
}

// Each word maps to itself under [words], with CR LF line ends. For example, {"word0"} gives
// "[words]\r\nword0=word0\r\n".
std::string fileOf(const std::vector<std::string>& words) {
    std::string text = "[words]\r\n";
    for (const std::string& w : words)
        text += w + "=" + w + "\r\n";
    return text;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SentenceOfNewWords(benchmark::State& state) {
    constexpr int FileWords = 10000;
    // This is 2000, from Arg(2000) below.
    const int sentenceWords = static_cast<int>(state.range(0));
    const std::vector<std::string> known = wordsFrom(0, FileWords);
    const std::vector<std::string> fresh = wordsFrom(FileWords, sentenceWords);
    HttpClient http;
    CountingLog log;

    for (auto _ : state) {
        // A fresh temporary directory each iteration means no run sees words written by an earlier
        // one.
        QTemporaryDir dir;
        const std::string path = dir.filePath(QStringLiteral("new.ini")).toStdString();
        const std::string before = fileOf(known);

        auto start = std::chrono::steady_clock::now();
        // A single save of the 10,000-word file; it is the denominator of both sentence ratios.
        saveFileAtomically(path, before);
        const double oneSave = secondsSince(start);

        double perWord = 0;
        {
            // This store's scope closes before the file is reset below, so the sentence runs get a
            // store of their own.
            IniStore store(path);
            start = std::chrono::steady_clock::now();
            for (const std::string& w : fresh)
                store.writeString("words", w, w);
            perWord = secondsSince(start);
        }

        // The file is reset to the same 10,000 words, so the sentence starts where the per-word
        // run started.
        saveFileAtomically(path, before);
        IniStore store(path);
        OnlineTranslator online(http, "https://127.0.0.1:9", log);
        online.setNewWordsStore(&store);
        online.setSwitchedOff(true);
        // Brackets every TranslateOnline call between beginSentence and endSentence and returns
        // the elapsed seconds. DoNotOptimize keeps each result from being dropped.
        const auto sentence = [&] {
            const auto t0 = std::chrono::steady_clock::now();
            online.beginSentence();
            for (const std::string& w : fresh)
                benchmark::DoNotOptimize(online.TranslateOnline(w, 1, w, w));
            online.endSentence();
            return secondsSince(t0);
        };
        const double newWords = sentence();
        // The second run repeats the same 2000 words, which new.ini now holds, so it times the
        // known-words case.
        const double knownWords = sentence();
        // Requires no logged errors and exactly 10000 + 2000 = 12000 keys, so the repeated
        // sentence must add no key.
        if (log.errors != 0 ||
            store.countKeys("words") != static_cast<std::size_t>(FileWords + sentenceWords)) {
            state.SkipWithError("the words did not all reach new.ini");
            return;
        }
        // With UseManualTime, the time reported for the iteration is the new-word sentence alone.
        state.SetIterationTime(newWords);
        state.counters["one_save_ms"] = oneSave * 1e3;
        state.counters["one_save_per_word_ms"] = perWord * 1e3;
        state.counters["sentence_new_ms"] = newWords * 1e3;
        state.counters["sentence_known_ms"] = knownWords * 1e3;
        state.counters["per_word_vs_sentence"] = perWord / newWords;
        state.counters["sentence_new_vs_one_save"] = newWords / oneSave;
        state.counters["sentence_known_vs_one_save"] = knownWords / oneSave;
    }
}
BENCHMARK(BM_SentenceOfNewWords)->Arg(2000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
