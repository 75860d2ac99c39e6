// The run command's seeding step, dist/seed-data.sh, on fresh and used data folders.
#include "dictionary/letter_dicts.h"
#include "import_fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

using namespace glossaro;
using namespace importfixtures;
using namespace Qt::StringLiterals;

namespace {

const QString SourceDir = QStringLiteral(GLOSSARO_SOURCE_DIR);
const QString Starter = SourceDir + u"/dist/data"_s;
const QString MuellerIndex = u"/usr/share/dictd/mueller7.index"_s;

struct Run {
    int exitCode = -1;
    QString errors;
};

Run seed(const QString& data, const QString& importProgram, const QString& index = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!index.isEmpty())
        env.insert(u"GLOSSARO_DICTD_INDEX"_s, index);
    p.setProcessEnvironment(env);
    p.start(u"bash"_s, {SourceDir + u"/dist/seed-data.sh"_s, data, importProgram, Starter});
    if (!p.waitForFinished(300000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

// Nothing of an interrupted or failed import may stay behind.
bool noImportLeftovers(const QString& data) {
    return QDir(data).entryList({u".dictionary-import*"_s}, QDir::AllEntries | QDir::Hidden).isEmpty();
}

bool sameAsStarterDictionary(const QString& data) {
    const QStringList names = QDir(Starter + u"/Dictionary"_s).entryList(QDir::Files);
    if (QDir(data + u"/Dictionary"_s).entryList(QDir::Files) != names)
        return false;
    for (const QString& name : names)
        if (readFile(data + u"/Dictionary/"_s + name) != readFile(Starter + u"/Dictionary/"_s + name))
            return false;
    return true;
}

} // namespace

class TestSeedData : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void freshFolderGetsTheDebianDictionary();
    void failedImportFallsBackToTheStarter();
    void missingPackageFallsBackToTheStarter();
    void usedFolderIsLeftAlone();
};

void TestSeedData::freshFolderGetsTheDebianDictionary() {
    if (!QFileInfo::exists(MuellerIndex))
        QSKIP("mueller7-dict is not installed (dev/install-deps.sh installs it)");
    QTemporaryDir dir;
    const QString data = dir.filePath(u"run"_s);
    const Run run = seed(data, QStringLiteral(GLOSSARO_IMPORT_PROGRAM));
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    QCOMPARE(readFile(data + u"/words.ini"_s), readFile(Starter + u"/words.ini"_s));
    LetterDicts dicts((data + u"/Dictionary"_s).toStdString());
    QVERIFY2(dicts.totalWords() > 40000, qPrintable(QString::number(dicts.totalWords())));
    IniStore* h = dicts.storeFor("house");
    QVERIFY(h);
    QCOMPARE(QString::fromStdString(h->readString("ho", "house", "")).section(u',', 0, 0), u"дом"_s);
    QVERIFY(noImportLeftovers(data));
}

void TestSeedData::failedImportFallsBackToTheStarter() {
    QTemporaryDir dir;
    // An import that writes part of a letter file and then fails.
    const QString failing = dir.filePath(u"failing-import"_s);
    writeFile(failing, "#!/bin/sh\nwhile [ $# -gt 1 ]; do [ \"$1\" = --dictionary ] && out=$2; shift; done\n"
                       "printf '[ho]\\r\\nhouse=' > \"$out/h.ini\"\necho 'broken input' >&2\nexit 1\n");
    QFile(failing).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QDir().mkpath(dir.filePath(u"src"_s));
    const QString index = writeDictd(dir.filePath(u"src"_s), testArticles(), false);

    const QString data = dir.filePath(u"run"_s);
    const Run run = seed(data, failing, index);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.errors.contains(u"failed"_s) && run.errors.contains(u"broken input"_s),
             qPrintable(run.errors));
    QVERIFY(sameAsStarterDictionary(data));
    QVERIFY(noImportLeftovers(data));
}

void TestSeedData::missingPackageFallsBackToTheStarter() {
    QTemporaryDir dir;
    const QString data = dir.filePath(u"run"_s);
    const Run run = seed(data, QStringLiteral(GLOSSARO_IMPORT_PROGRAM), dir.filePath(u"absent.index"_s));
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.errors.contains(u"absent.index"_s), qPrintable(run.errors));
    QVERIFY(sameAsStarterDictionary(data));
    QVERIFY(QFileInfo::exists(data + u"/words.ini"_s));
}

void TestSeedData::usedFolderIsLeftAlone() {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(u"src"_s));
    const QString index = writeDictd(dir.filePath(u"src"_s), testArticles(), false);
    const QString data = dir.filePath(u"run"_s);
    QDir().mkpath(data + u"/Dictionary"_s);
    writeFile(data + u"/Dictionary/h.ini"_s, "[ho]\r\nhouse=мой дом\r\n");
    writeFile(data + u"/words.ini"_s, "[ending]\r\ning=моё правило\r\n");

    const Run run = seed(data, QStringLiteral(GLOSSARO_IMPORT_PROGRAM), index);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readFile(data + u"/Dictionary/h.ini"_s), QByteArray("[ho]\r\nhouse=мой дом\r\n"));
    QCOMPARE(readFile(data + u"/words.ini"_s), QByteArray("[ending]\r\ning=моё правило\r\n"));
    QCOMPARE(QDir(data + u"/Dictionary"_s).entryList(QDir::Files), QStringList{u"h.ini"_s});

    // A folder whose dictionary was emptied is seeded again; the rest stays.
    QFile::remove(data + u"/Dictionary/h.ini"_s);
    const Run again = seed(data, QStringLiteral(GLOSSARO_IMPORT_PROGRAM), index);
    QCOMPARE(again.exitCode, 0);
    LetterDicts dicts((data + u"/Dictionary"_s).toStdString());
    QCOMPARE(QString::fromStdString(dicts.store('h').readString("ho", "house", "")),
             u"дом,жилище,семья,поселять"_s);
    QCOMPARE(readFile(data + u"/words.ini"_s), QByteArray("[ending]\r\ning=моё правило\r\n"));
    QVERIFY(noImportLeftovers(data));
}

QTEST_GUILESS_MAIN(TestSeedData)
#include "test_seed_data.moc"
