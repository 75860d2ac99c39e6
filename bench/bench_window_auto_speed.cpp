// Automatic mode in the real window (offscreen) over a whole 14,000-sentence text, against
// glossaro-translate on the same text and data folder: sentences per second of each, their
// ratio, the longest gap between two ticks of a 10 ms timer while the run goes (how long the
// window's thread was away from its events), and whether RU_text.txt equals the tool's output
// byte for byte. The dictionary is the imported Mueller one when mueller7-dict is installed,
// else the starter one (the output says which).
#include "bench/bench_app_main.h"
#include "dictionary/import/dict_import.h"
#include "gui/support/jobs.h"
#include "gui/tform1.h"
#include "platform/save_file.h"
#include "tests/support/form_fixture.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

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

constexpr int SentenceCount = 14000;
const std::string MuellerIndex = "/usr/share/dictd/mueller7.index";
const QString SourceDir = QStringLiteral(GLOSSARO_SOURCE_DIR);

// A data folder with the imported Mueller dictionary (or the starter one) and the starter
// rules; which one it is goes into *dictionary.
void makeDataFolder(const QString& folder, std::string* dictionary) {
    QDir().mkpath(folder + u"/Dictionary"_s);
    QFile::copy(SourceDir + u"/dist/data/words.ini"_s, folder + u"/words.ini"_s);
    if (QFileInfo::exists(QString::fromStdString(MuellerIndex))) {
        glossaro::ImportOptions options;
        options.folder = (folder + u"/Dictionary"_s).toStdString();
        glossaro::importDictionaries({MuellerIndex}, options);
        *dictionary = "imported Mueller (mueller7-dict)";
        return;
    }
    QDirIterator it(SourceDir + u"/dist/data/Dictionary"_s, QDir::Files);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile::copy(file, folder + u"/Dictionary/"_s + QFileInfo(file).fileName());
    }
    *dictionary = "starter (mueller7-dict is not installed)";
}

// SentenceCount sentences of 6 to 16 words of everyday prose, several to a line; every
// ninth paragraph is followed by an empty line.
std::string makeText() {
    const std::string prose =
        glossaro::readWholeFile((SourceDir + u"/bench/data/everyday_prose.txt"_s).toStdString());
    std::vector<std::string> words;
    std::istringstream in(prose);
    for (std::string w; in >> w;) {
        w.erase(std::remove_if(w.begin(), w.end(),
                               [](char c) { return c == '.' || c == ',' || c == '!' || c == '?'; }),
                w.end());
        if (!w.empty())
            words.push_back(w);
    }
    std::mt19937 rng(20);
    std::string text;
    for (int s = 0; s < SentenceCount; ++s) {
        const int n = 6 + int(rng() % 11);
        for (int i = 0; i < n; ++i) {
            std::string w = words[rng() % words.size()];
            if (i == 0 && w[0] >= 'a' && w[0] <= 'z')
                w[0] = char(w[0] - 'a' + 'A');
            text += w;
            text += i + 1 < n ? (rng() % 7 == 0 ? ", " : " ") : ".";
        }
        if (s % 5 == 4)
            text += s % 45 == 44 ? "\r\n\r\n" : "\r\n";
        else
            text += ' ';
    }
    return text;
}

struct ProcessRun {
    int status = -1;
    double seconds = 0;
    long peakKb = 0;
};

// The peak resident memory the kernel has seen for a process's present image (VmHWM), in KiB.
long residentPeakKb(pid_t pid) {
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLong();
    return 0;
}

// The program as a user runs it, with its peak resident memory. The peak is read from /proc
// while it runs: the rusage of a child started from this process would also count the pages
// of this (much bigger) process, which its image replaced.
ProcessRun runProcess(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ProcessRun run;
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return run;
    int status = 0;
    for (;;) {
        // Polled often: VmHWM only grows, and the last reading before the end is what counts.
        run.peakKb = std::max(run.peakKb, residentPeakKb(pid));
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || done < 0)
            break;
        usleep(1000);
    }
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    return run;
}

void BM_WindowAutomaticMode(benchmark::State& state) {
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString data = dir.filePath(u"data"_s);
        std::string dictionary;
        makeDataFolder(data, &dictionary);
        const std::string text = makeText();
        const std::string textFile = dir.filePath(u"book.txt"_s).toStdString();
        glossaro::saveFileAtomically(textFile, text);

        const std::string outFile = dir.filePath(u"book.ru.txt"_s).toStdString();
        const ProcessRun tool = runProcess(
            {GLOSSARO_TRANSLATE_PROGRAM, "--data", data.toStdString(), "--output", outFile, textFile});
        if (tool.status != 0) {
            state.SkipWithError("glossaro-translate failed");
            return;
        }
        const QByteArray toolOutput = QByteArray::fromStdString(glossaro::readWholeFile(outFile));

        FormFixture f;
        QDirIterator it(data, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString copy = f.path(QDir(data).relativeFilePath(file));
            QDir().mkpath(QFileInfo(copy).absolutePath());
            QFile::copy(file, copy);
        }
        f.writeFile(u"book.txt"_s, QByteArray::fromStdString(text));
        TForm1& form = f.open();
        form.show();
        f.dialogs->fileAnswers.push_back(f.path(u"book.txt"_s));
        form.MenuItem5->trigger();
        const auto idle = [&] { return form.jobs().runningCount() == 0 && form.Button1->isEnabled(); };
        if (!waitFor(idle, 120000)) {
            state.SkipWithError("the window did not load the text");
            return;
        }
        const int sentences = form.Label2->text().toInt();

        // A timer of the window's thread: the longest gap between its ticks is the longest the
        // window did not answer.
        QTimer tick;
        tick.setInterval(10);
        QElapsedTimer sinceTick;
        qint64 longestGapMs = 0;
        int ticks = 0;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longestGapMs = std::max(longestGapMs, sinceTick.elapsed());
            sinceTick.start();
            ++ticks;
        });
        form.cb1->setChecked(true);
        QElapsedTimer windowTimer;
        windowTimer.start();
        sinceTick.start();
        tick.start();
        form.Button1->click();
        if (!waitFor([&] { return !form.cb1->isChecked() && idle(); }, 900000)) {
            state.SkipWithError("automatic mode did not end");
            return;
        }
        const double windowSeconds = double(windowTimer.nsecsElapsed()) / 1e9;
        tick.stop();
        const bool same = f.readFile(u"RU_text.txt"_s) == toolOutput;
        f.close();
        if (!same) {
            state.SkipWithError("RU_text.txt differs from glossaro-translate's output");
            return;
        }
        const double windowRate = sentences / windowSeconds;
        const double toolRate = sentences / tool.seconds;
        state.SetIterationTime(windowSeconds);
        state.SetLabel("dictionary: " + dictionary);
        state.counters["sentences"] = sentences;
        state.counters["window_sentences_per_s"] = windowRate; // wanted: at least 1,000
        state.counters["tool_sentences_per_s"] = toolRate;
        state.counters["window_over_tool"] = windowRate / toolRate;
        state.counters["longest_tick_gap_ms"] = double(longestGapMs); // wanted: at most 100
        state.counters["ticks"] = ticks;
        std::fprintf(
            stderr,
            "dictionary: %s\n"
            "window: %d sentences in %.2f s = %.0f sentences/s (wanted >= 1000); longest gap between "
            "10 ms ticks %lld ms (wanted <= 100)\n"
            "glossaro-translate (whole process): %.2f s = %.0f sentences/s; RU_text.txt equal to its "
            "output byte for byte\n",
            dictionary.c_str(), sentences, windowSeconds, windowRate, static_cast<long long>(longestGapMs),
            tool.seconds, toolRate);
    }
}
BENCHMARK(BM_WindowAutomaticMode)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarksWithApplication(argc, argv);
}
