// glossaro-translate against the window's automatic mode, on the same book-length text and
// data folder: milliseconds per sentence of each and their ratio, and the tool's peak memory
// against the bytes of the dictionary files and the text. The dictionary is the imported
// Mueller one when mueller7-dict is installed, else the starter one (the output says which).
#include "bench/bench_app_main.h"
#include "bench/bench_book.h"
#include "bench/bench_support.h"
#include "dictionary/import/dict_import.h"
#include "gui/support/jobs.h"
#include "gui/tform1.h"
#include "platform/log_sink.h"
#include "platform/save_file.h"
#include "tests/support/form_fixture.h"
#include "text/source_text.h"
#include "translate/translation_engine.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

extern char** environ;

namespace {

using namespace bench_book;

constexpr int SentenceCount = 20000;
// The window runs at about 70 sentences a second: its rate is taken on the text's first
// sentences, so that the benchmark ends in seconds rather than minutes.
constexpr int WindowSentences = 400;

// Swallows every log line. DoNotOptimize keeps the text's use alive, so the engine's cost of
// building log lines stays in the measured time.
class QuietLog final : public glossaro::LogSink {
public:
    void addLog(const std::string& text, bool) override { benchmark::DoNotOptimize(text.data()); }
};

// Adds up the sizes of the regular files under the folder and all its subfolders, so a folder with
// no files gives 0.
std::int64_t folderBytes(const QString& folder) {
    std::int64_t bytes = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        bytes += QFileInfo(it.next()).size();
    return bytes;
}

// The first sentences of the text: its first lines.
std::string firstSentences(const std::string& text, int sentences) {
    // The position of the last line end found. A search after the first one starts two bytes past
    // the previous hit, so each CRLF is counted once.
    std::size_t at = 0;
    // Takes five sentences per line. For 400 sentences the loop runs 80 times and stops on the
    // 80th CRLF. A text with fewer lines leaves npos, and the whole text is returned.
    for (int lines = 0; lines < sentences / 5 && at != std::string::npos; ++lines)
        at = text.find("\r\n", at == 0 ? 0 : at + 2);
    // Keeps the found CRLF itself (at + 2), so the prefix ends on a whole line.
    return text.substr(0, at == std::string::npos ? text.size() : at + 2);
}

// Registered with Iterations(1), so this body runs once. Its times go to the report through
// SetIterationTime and counters rather than the loop's own clock.
void BM_ToolAgainstWindow(benchmark::State& state) {
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString data = dir.filePath(u"data"_s);
        std::string dictionary;
        // Builds the data folder and writes the name of the dictionary used into dictionary; it
        // becomes the label and the first line printed.
        makeDataFolder(data, &dictionary);
        const std::string text = makeText(SentenceCount);
        const std::string textFile = dir.filePath(u"book.txt"_s).toStdString();
        glossaro::saveFileAtomically(textFile, text);

        // The engine of glossaro-translate, in this process: the best of three runs, in wall
        // time and in this thread's processor time (the machine is shared; the window's figure
        // is wall time, most of it its fixed wait).
        double engineSeconds = 1e9;
        // Starts high, so the first round's figure always replaces it through std::min.
        double engineCpuSeconds = 1e9;
        int sentences = 0;
        std::string output;
        for (int round = 0; round < 3; ++round) {
            QuietLog log;
            // A fresh engine each round, built before the timers start. Loading the data folder is
            // therefore outside both measured times.
            glossaro::TranslationEngine engine(data.toStdString(), {}, log);
            QElapsedTimer timer;
            timer.start();
            const double cpuStart = threadCpuSeconds();
            // Split as the folder's switch says, as the program does.
            const std::vector<std::string> split = engine.sentencesOf(glossaro::readWholeFile(textFile));
            // Only the last round's output and count survive. The output is later compared byte
            // for byte with the program's file and with the window's.
            output.clear();
            sentences = 0;
            for (const std::string& sentence : split) {
                // The sentence number given to the engine is 1-based: the first sentence gets 1.
                output += engine.translateLine(sentence, ++sentences);
                output += "\r\n";
            }
            // Keeps the best of the three rounds in wall seconds. The processor figure on the next
            // line is kept separately, so the two minima may come from different rounds.
            engineSeconds = std::min(engineSeconds, double(timer.nsecsElapsed()) / 1e9);
            engineCpuSeconds = std::min(engineCpuSeconds, threadCpuSeconds() - cpuStart);
        }

        // The program itself, start to end: time and peak memory.
        const std::string outFile = dir.filePath(u"book.ru.txt"_s).toStdString();
        // The whole program as a separate process. Its result carries the exit status, wall
        // seconds and peak memory in KiB.
        const ProcessRun tool = runProcess(
            {GLOSSARO_TRANSLATE_PROGRAM, "--data", data.toStdString(), "--output", outFile, textFile});
        // Its output must match the in-process engine's exactly. That makes the engine timings
        // above stand for the program's work.
        if (tool.status != 0 || glossaro::readWholeFile(outFile) != output) {
            state.SkipWithError("glossaro-translate failed or wrote other bytes than its engine");
            return;
        }
        // What the same program holds with no text and no dictionary: its code and libraries.
        QDir().mkpath(dir.filePath(u"bare/Dictionary"_s));
        // An empty text and an empty Dictionary folder. The second run's peak is then the
        // program's cost with no data, subtracted later.
        glossaro::saveFileAtomically(dir.filePath(u"empty.txt"_s).toStdString(), {});
        const ProcessRun bare =
            runProcess({GLOSSARO_TRANSLATE_PROGRAM, "--data", dir.filePath(u"bare"_s).toStdString(),
                        "--output", outFile, dir.filePath(u"empty.txt"_s).toStdString()});

        // The window's automatic mode on the text's first sentences, same folder.
        FormFixture f;
        // The window gets a copy of the same data folder, so its output can be checked against the
        // engine's.
        copyDataFolder(data, f);
        const std::string prefix = firstSentences(text, WindowSentences);
        f.writeFile(u"start.txt"_s, QByteArray::fromStdString(prefix));
        TForm1& form = f.open(windowConfig());
        form.show();
        // The answer is queued before the menu item fires, so the file dialog that MenuItem5 opens
        // returns start.txt.
        f.dialogs->fileAnswers.push_back(f.path(u"start.txt"_s));
        form.MenuItem5->trigger();
        // Loading counts as done when no job is running and Button1 is enabled again.
        const auto idle = [&] { return form.jobs().runningCount() == 0 && form.Button1->isEnabled(); };
        if (!waitFor(idle, 60000)) {
            state.SkipWithError("the window did not load the text");
            return;
        }
        // The sentence count the window shows after loading is the divisor for its rate, not
        // WindowSentences. firstSentences only estimates the count from line ends.
        const int windowSentences = shownNumber(form.Label2).toInt();
        // Checking cb1 turns automatic mode on. The run counts as ended when the window clears it
        // again and is idle.
        form.cb1->setChecked(true);
        QElapsedTimer windowTimer;
        windowTimer.start();
        form.Button1->click();
        // Ten minutes (600,000 ms) at most for the window's run.
        if (!waitFor([&] { return !form.cb1->isChecked() && idle(); }, 600000)) {
            state.SkipWithError("automatic mode did not end");
            return;
        }
        const double windowSeconds = double(windowTimer.nsecsElapsed()) / 1e9;
        const QByteArray windowOutput = f.readFile(u"RU_text.txt"_s);
        f.close();
        // The window translated only the text's first lines, so its file must be a prefix of the
        // engine's output.
        if (!QByteArray::fromStdString(output).startsWith(windowOutput)) {
            state.SkipWithError("the window wrote other lines than the engine");
            return;
        }

        // For example, a best of 2.0 s over 20,000 sentences gives 2.0 × 1000 / 20000 = 0.1 ms per
        // sentence.
        const double engineMs = engineSeconds * 1e3 / sentences;
        const double engineCpuMs = engineCpuSeconds * 1e3 / sentences;
        const double windowMs = windowSeconds * 1e3 / windowSentences;
        // The memory budget: the bytes of the dictionary files plus the text's bytes.
        const double budgetBytes = double(folderBytes(data + u"/Dictionary"_s)) + double(text.size());
        const double peakBytes = double(tool.peakKb) * 1024;
        // The program's peak minus its peak with no text and no dictionary, i.e. what the data
        // itself costs.
        const double dataPeakBytes = double(tool.peakKb - bare.peakKb) * 1024;
        // With UseManualTime, the benchmark's reported time is the engine's best wall time, not
        // the whole body's.
        state.SetIterationTime(engineSeconds);
        state.SetLabel("dictionary: " + dictionary);
        state.counters["sentences"] = sentences;
        state.counters["engine_ms_per_sentence"] = engineMs;
        state.counters["engine_cpu_ms_per_sentence"] = engineCpuMs;
        state.counters["window_ms_per_sentence"] = windowMs;
        state.counters["window_sentences_timed"] = windowSentences;
        state.counters["speedup_vs_window"] = windowMs / engineMs; // wanted: at least 100
        state.counters["speedup_vs_window_cpu"] = windowMs / engineCpuMs;
        state.counters["tool_process_s"] = tool.seconds;
        state.counters["tool_peak_MB"] = peakBytes / (1024 * 1024);
        state.counters["tool_bare_MB"] = double(bare.peakKb) / 1024;
        state.counters["dict_plus_text_MB"] = budgetBytes / (1024 * 1024);
        state.counters["peak_over_dict_plus_text"] = peakBytes / budgetBytes; // wanted: at most 3
        state.counters["data_peak_over_dict_plus_text"] = dataPeakBytes / budgetBytes;
        std::fprintf(
            stderr,
            "dictionary: %s\n"
            "engine: %.4f ms/sentence wall, %.4f ms processor, over %d sentences; window's automatic mode: "
            "%.2f ms/sentence over its first %d\n"
            "ratio: %.0fx wall, %.0fx processor (wanted >= 100x)\n"
            "glossaro-translate: %.2f s; peak %.1f MB = %.2fx (dictionary files + text = %.1f MB; wanted <= "
            "3x); the same program with no text and no dictionary: %.1f MB, so the text and dictionary "
            "take %.1f MB = %.2fx\n",
            dictionary.c_str(), engineMs, engineCpuMs, sentences, windowMs, windowSentences,
            windowMs / engineMs, windowMs / engineCpuMs, tool.seconds, peakBytes / (1024 * 1024),
            peakBytes / budgetBytes, budgetBytes / (1024 * 1024), double(bare.peakKb) / 1024,
            dataPeakBytes / (1024 * 1024), dataPeakBytes / budgetBytes);
    }
}
// One iteration only: a run builds a book-length text, starts two processes and opens the window.
BENCHMARK(BM_ToolAgainstWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The grammar stage in glossaro-translate: the same text and folder with settings.ini's
// grammar=0 and grammar=1, the engine's sentences per second and the program's peak memory
// with each; what the stage adds is the difference, measured in the same run.
void BM_ToolGrammar(benchmark::State& state) {
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString data = dir.filePath(u"data"_s);
        std::string dictionary;
        makeDataFolder(data, &dictionary);
        const std::string text = makeText(SentenceCount);
        const std::string textFile = dir.filePath(u"book.txt"_s).toStdString();
        glossaro::saveFileAtomically(textFile, text);
        // Rewritten before each side's engines are built and before its process runs, so both see
        // the same grammar switch.
        const std::string settings = (data + u"/settings.ini"_s).toStdString();

        struct Side {
            double cpuSeconds = 1e9;
            int sentences = 0;
            ProcessRun tool;
            std::string output;
        } off, on;
        // The off side runs first. Each side gets three in-process rounds, then one run of the
        // program with the same settings.
        for (Side* side : {&off, &on}) {
            glossaro::saveFileAtomically(settings, side == &on ? "[param]\r\ngrammar=1\r\n"
                                                               : "[param]\r\ngrammar=0\r\n");
            for (int round = 0; round < 3; ++round) {
                QuietLog log;
                glossaro::TranslationEngine engine(data.toStdString(), {}, log);
                // Any note from a fresh engine with grammar=1 is taken to mean the stage did not
                // load. Comparing sides would then measure nothing.
                if (side == &on && !engine.notes().empty()) {
                    state.SkipWithError(("the grammar stage is off: " + engine.notes().front()).c_str());
                    return;
                }
                // Only this thread's processor time is taken here; no wall timer is used in this
                // benchmark.
                const double cpuStart = threadCpuSeconds();
                const std::vector<std::string> split = engine.sentencesOf(glossaro::readWholeFile(textFile));
                side->output.clear();
                side->sentences = 0;
                for (const std::string& sentence : split) {
                    side->output += engine.translateLine(sentence, ++side->sentences);
                    side->output += "\r\n";
                }
                side->cpuSeconds = std::min(side->cpuSeconds, threadCpuSeconds() - cpuStart);
            }
            const std::string outFile = dir.filePath(u"book.ru.txt"_s).toStdString();
            // Both sides write the same output file. Each is read back before the next side
            // overwrites it.
            side->tool = runProcess(
                {GLOSSARO_TRANSLATE_PROGRAM, "--data", data.toStdString(), "--output", outFile, textFile});
            if (side->tool.status != 0 || glossaro::readWholeFile(outFile) != side->output) {
                state.SkipWithError("glossaro-translate failed or wrote other bytes than its engine");
                return;
            }
        }
        // Identical outputs mean grammar=1 changed nothing, so the two rates would not measure the
        // stage.
        if (on.output == off.output) {
            state.SkipWithError("the grammar stage changed no sentence");
            return;
        }
        // For example, 20,000 sentences in a best of 4 s of processor time gives 5,000 sentences a
        // second.
        const double onRate = on.sentences / on.cpuSeconds;
        const double offRate = off.sentences / off.cpuSeconds;
        // peakKb is in KiB, so dividing the difference by 1024 gives MiB.
        const double addedMb = double(on.tool.peakKb - off.tool.peakKb) / 1024;
        state.SetIterationTime(on.cpuSeconds);
        state.SetLabel("dictionary: " + dictionary);
        state.counters["sentences_per_s_grammar_on"] = onRate; // wanted: at least 2,000
        state.counters["sentences_per_s_grammar_off"] = offRate;
        // The off rate over the on rate equals the on side's time over the off side's. For
        // example, 10,000 against 5,000 a second gives 2.
        state.counters["on_over_off_time"] = offRate / onRate;
        state.counters["tool_peak_MB_on"] = double(on.tool.peakKb) / 1024;
        state.counters["tool_peak_MB_off"] = double(off.tool.peakKb) / 1024;
        state.counters["grammar_added_MB"] = addedMb; // wanted: at most 12
        std::fprintf(
            stderr,
            "dictionary: %s\n"
            "engine, processor time over %d sentences: %.0f sentences/s with the grammar stage, %.0f "
            "without (%.2fx the time; wanted >= 2,000 sentences/s)\n"
            "glossaro-translate: %.2f s and peak %.1f MB with the stage, %.2f s and %.1f MB without; "
            "the stage adds %.1f MB (wanted <= 12 MB)\n",
            dictionary.c_str(), on.sentences, onRate, offRate, offRate / onRate, on.tool.seconds,
            double(on.tool.peakKb) / 1024, off.tool.seconds, double(off.tool.peakKb) / 1024, addedMb);
    }
}
BENCHMARK(BM_ToolGrammar)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// The arguments go to runBenchmarksWithApplication, and its return value is the program's exit
// code.
int main(int argc, char** argv) {
    return runBenchmarksWithApplication(argc, argv);
}
