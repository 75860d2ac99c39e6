#pragma once
// What the benchmarks of a whole book share: a data folder with the biggest dictionary to
// hand, a long text of everyday prose, and a program run with its peak resident memory.
#include "dictionary/import/dict_import.h"
#include "platform/app_config.h"
#include "platform/save_file.h"
#include "tests/support/form_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bench_book {

inline const std::string MuellerIndex = "/usr/share/dictd/mueller7.index";
inline const QString SourceDir = QStringLiteral(GLOSSARO_SOURCE_DIR);

// A data folder with the imported Mueller dictionary (or the starter one) and the starter
// rules; which one it is goes into *dictionary.
inline void makeDataFolder(const QString& folder, std::string* dictionary) {
    QDir().mkpath(folder + QStringLiteral("/Dictionary"));
    QFile::copy(SourceDir + QStringLiteral("/dist/data/words.ini"), folder + QStringLiteral("/words.ini"));
    if (QFileInfo::exists(QString::fromStdString(MuellerIndex))) {
        glossaro::ImportOptions options;
        options.folder = (folder + QStringLiteral("/Dictionary")).toStdString();
        glossaro::importDictionaries({MuellerIndex}, options);
        *dictionary = "imported Mueller (mueller7-dict)";
        return;
    }
    QDirIterator it(SourceDir + QStringLiteral("/dist/data/Dictionary"), QDir::Files);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile::copy(file, folder + QStringLiteral("/Dictionary/") + QFileInfo(file).fileName());
    }
    *dictionary = "starter (mueller7-dict is not installed)";
}

// sentenceCount sentences of 6 to 16 words of everyday prose, several to a line; every
// ninth paragraph is followed by an empty line.
inline std::string makeText(int sentenceCount) {
    const std::string prose =
        glossaro::readWholeFile((SourceDir + QStringLiteral("/bench/data/everyday_prose.txt")).toStdString());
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
    for (int s = 0; s < sentenceCount; ++s) {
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
inline long residentPeakKb(pid_t pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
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
inline ProcessRun runProcess(const std::vector<std::string>& arguments) {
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

// The files of a data folder copied into the window's own folder.
inline void copyDataFolder(const QString& data, FormFixture& f) {
    QDirIterator it(data, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString copy = f.path(QDir(data).relativeFilePath(file));
        QDir().mkpath(QFileInfo(copy).absolutePath());
        QFile::copy(file, copy);
    }
}

// The window with the installation's morphology, as glossaro-translate has it.
inline glossaro::AppConfig windowConfig() {
    glossaro::AppConfig config = FormFixture::testConfig();
    config.morphologyDir = glossaro::AppConfig::defaults().morphologyDir;
    return config;
}

} // namespace bench_book
