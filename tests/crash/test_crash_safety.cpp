// A process killed at random moments while it saves, and saves on a full disk: every data
// file keeps its old or its new content, and a failed save says which file it failed on.
#include "platform/ini_store.h"
#include "platform/save_file.h"
#include "save_sequence.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <array>
#include <random>

using namespace Qt::StringLiterals;

namespace {

struct Kind {
    char tag;
    const char* file;
    std::string (*contentAt)(int);
};

const std::array<Kind, 3> Kinds = {{
    {'k', "Dictionary/k.ini", save_sequence::letterFile},
    {'n', "new.ini", save_sequence::newWordsFile},
    {'t', "RU_text.txt", save_sequence::outputFile},
}};

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The folder as the program would find it, every file at its save number 0.
void seed(const QTemporaryDir& dir) {
    for (const Kind& kind : Kinds)
        glossaro::saveFileAtomically(dir.filePath(QString::fromLatin1(kind.file)).toStdString(),
                                     kind.contentAt(0));
}

QStringList folderEntries(const QTemporaryDir& dir) {
    QStringList names;
    for (const QString& sub : {u"."_s, u"Dictionary"_s})
        for (const QString& name : QDir(dir.filePath(sub)).entryList(QDir::Files | QDir::Hidden))
            names << sub + u"/"_s + name;
    names.sort();
    return names;
}

} // namespace

class TestCrashSafety : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killedWhileSavingKeepsOldOrNew();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
};

void TestCrashSafety::killedWhileSavingKeepsOldOrNew() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    seed(dir);
    std::array<int, 3> saved{0, 0, 0}; // the save number each file holds
    std::mt19937 rng(20240613);
    int landedInsideASave = 0;
    constexpr int Kills = 220;
    for (int kill = 0; kill < Kills; ++kill) {
        QProcess probe;
        probe.start(QStringLiteral(GLOSSARO_SAVE_PROBE),
                    {dir.path(), u"loop"_s, QString::number(saved[0] + 1), QString::number(saved[1] + 1),
                     QString::number(saved[2] + 1)});
        QVERIFY2(probe.waitForStarted(10000), qPrintable(probe.errorString()));
        // The first acknowledgement shows it is saving; then a random moment inside the loop.
        QVERIFY2(probe.waitForReadyRead(30000), probe.readAllStandardError().constData());
        QThread::usleep(std::uniform_int_distribution<unsigned>(0, 20000)(rng));
        probe.kill();
        QVERIFY(probe.waitForFinished(10000));
        QCOMPARE(probe.exitStatus(), QProcess::CrashExit);

        std::array<int, 3> acknowledged = saved;
        for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
            if (line.size() < 3)
                continue;
            for (std::size_t k = 0; k < Kinds.size(); ++k)
                if (line[0] == Kinds[k].tag)
                    acknowledged[k] = line.mid(2).toInt();
        }
        for (std::size_t k = 0; k < Kinds.size(); ++k) {
            const QString path = dir.filePath(QString::fromLatin1(Kinds[k].file));
            const QByteArray bytes = readBytes(path);
            // The save under way when the kill came may or may not have reached the disk.
            const int a = acknowledged[k];
            if (bytes == QByteArray::fromStdString(Kinds[k].contentAt(a))) {
                saved[k] = a;
            } else if (bytes == QByteArray::fromStdString(Kinds[k].contentAt(a + 1))) {
                saved[k] = a + 1;
                ++landedInsideASave;
            } else {
                QFAIL(qPrintable(u"kill %1: %2 holds neither save %3 nor %4 (%5 bytes)"_s.arg(kill)
                                     .arg(QString::fromLatin1(Kinds[k].file))
                                     .arg(a)
                                     .arg(a + 1)
                                     .arg(bytes.size())));
            }
        }
        // The INI files also open as stores and give back their last entry.
        glossaro::IniStore letter(dir.filePath(u"Dictionary/k.ini"_s).toStdString());
        if (saved[0] > 0)
            QCOMPARE(
                letter.readString("ke", save_sequence::letterWord(saved[0] % save_sequence::LetterWords), {}),
                save_sequence::letterValue(saved[0]));
        glossaro::IniStore newWords(dir.filePath(u"new.ini"_s).toStdString());
        QCOMPARE(newWords.readString("my_dict", "alpha", {}), std::string("альфа"));
        if (saved[1] > 0)
            QCOMPARE(newWords.readString("words", save_sequence::newWord(saved[1]), {}),
                     save_sequence::newWord(saved[1]));
    }
    QVERIFY2(saved[0] > Kills, "the probe made too few saves for the kills to mean anything");
    qInfo("%d kills; %d files found one save ahead of the last acknowledgement; saves made: %d, %d, %d",
          Kills, landedInsideASave, saved[0], saved[1], saved[2]);
}

void TestCrashSafety::fullDiskKeepsTheOldFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("file");
    QTest::newRow("letter file") << u"letter"_s << u"Dictionary/k.ini"_s;
    QTest::newRow("new.ini") << u"new"_s << u"new.ini"_s;
    QTest::newRow("RU_text.txt") << u"text"_s << u"RU_text.txt"_s;
}

void TestCrashSafety::fullDiskKeepsTheOldFile() {
    QFETCH(QString, kind);
    QFETCH(QString, file);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    seed(dir);
    const QStringList before = folderEntries(dir);
    const QByteArray old = readBytes(dir.filePath(file));

    QProcess probe;
    // Room for a few bytes only: the new content does not fit.
    probe.start(QStringLiteral(GLOSSARO_SAVE_PROBE), {dir.path(), u"limit"_s, kind, u"20"_s});
    QVERIFY(probe.waitForFinished(30000));
    const QString output = QString::fromUtf8(probe.readAllStandardOutput());
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QVERIFY2(probe.exitCode() == 2, qPrintable(output + QString::fromUtf8(probe.readAllStandardError())));
    QVERIFY2(output.startsWith(u"error: Cannot write file "_s), qPrintable(output));
    QVERIFY2(output.contains(dir.filePath(file)), qPrintable(output));
    QCOMPARE(readBytes(dir.filePath(file)), old);
    QCOMPARE(folderEntries(dir), before); // no half-written copy left behind
}

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "test_crash_safety.moc"
