// The run command's seeding step, dist/seed-data.sh, on fresh and used data folders.
#include "dictionary/letter_dicts.h"
#include "import_fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace glossaro;
using namespace importfixtures;
using namespace Qt::StringLiterals;

namespace {

// GLOSSARO_SOURCE_DIR and GLOSSARO_IMPORT_PROGRAM are string literals from the build: the source
// tree and the import program's path.
const QString SourceDir = QStringLiteral(GLOSSARO_SOURCE_DIR);
const QString Starter = SourceDir + u"/dist/data"_s;
// This path is only checked for existence: the first test passes no GLOSSARO_DICTD_INDEX and skips
// when this file is missing.
const QString MuellerIndex = u"/usr/share/dictd/mueller7.index"_s;

// A default Run, with exit code -1 and no errors, is what runScript returns for a script that did
// not finish in time.
struct Run {
    int exitCode = -1;
    QString errors;
};

// Where the script runs, and a folder of programs found before the system's.
struct Where {
    // Empty fields keep the test's own working directory and the unchanged PATH.
    QString workingDir;
    QString pathFirst;
};

// The script receives data, the import program and the starter folder as positional arguments, in
// that order. An empty index adds nothing, so any GLOSSARO_DICTD_INDEX already in the environment
// passes through.
Run runScript(const QString& script, const QString& data, const QString& importProgram, const QString& index,
              const QString& starter = Starter, const Where& where = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!index.isEmpty())
        env.insert(u"GLOSSARO_DICTD_INDEX"_s, index);
    if (!where.pathFirst.isEmpty())
        env.insert(u"PATH"_s, where.pathFirst + u':' + env.value(u"PATH"_s));
    p.setProcessEnvironment(env);
    // A script that reads its standard input by mistake ends instead of waiting for it.
    p.setStandardInputFile(QProcess::nullDevice());
    if (!where.workingDir.isEmpty())
        p.setWorkingDirectory(where.workingDir);
    // The script is run through bash from dist, whatever its own executable bit.
    p.start(u"bash"_s, {SourceDir + u"/dist/"_s + script, data, importProgram, starter});
    // The limit is five minutes; on a timeout the default Run is returned, and the QProcess
    // destructor kills the script.
    if (!p.waitForFinished(300000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

Run seed(const QString& data, const QString& importProgram, const QString& index = {},
         const Where& where = {}) {
    return runScript(u"seed-data.sh"_s, data, importProgram, index, Starter, where);
}

// update-core.sh always gets the real import program; its starter argument is the folder whose
// core.tsv it lays down.
Run updateCore(const QString& data, const QString& index, const QString& starter = Starter,
               const Where& where = {}) {
    return runScript(u"update-core.sh"_s, data, QStringLiteral(GLOSSARO_IMPORT_PROGRAM), index, starter,
                     where);
}

// The value the core lexicon gives a word, as a letter file holds it.
QString coreValue(const QString& key) {
    // The key is the text before the first tab; the value is split on commas and each variant
    // loses its outer spaces, so "здравствуй, привет" becomes "здравствуй,привет".
    for (const QString& line : QString::fromUtf8(readFile(Starter + u"/core.tsv"_s)).split(u'\n')) {
        if (line.section(u'\t', 0, 0) == key)
            return line.section(u'\t', 1)
                .split(u',')
                .replaceInStrings(QRegularExpression(u"^ +| +$"_s), {})
                .join(u',');
    }
    // No letter file holds this text, so a key missing from the core fails the comparison instead
    // of matching an empty value.
    return u"(not in the core)"_s;
}

QString valueOf(const QString& data, const QString& key) {
    // A fresh LetterDicts on each call reads the folder as it is now.
    LetterDicts dicts((data + u"/Dictionary"_s).toStdString());
    const std::string k = key.toStdString();
    IniStore* store = dicts.storeFor(k);
    // Gives a null QString when no store exists for the word's letter, and an empty one when the
    // store lacks the key.
    return store ? QString::fromStdString(store->readString(LetterDicts::dictSection(k), k, "")) : QString();
}

// Nothing of an interrupted or failed import may stay behind.
bool noImportLeftovers(const QString& data) {
    // QDir::Hidden is needed because the leftovers' names start with a dot.
    return QDir(data).entryList({u".dictionary-import*"_s}, QDir::AllEntries | QDir::Hidden).isEmpty();
}

// Whether the data folder's dictionary is the core lexicon alone, file for file.
bool holdsTheCoreAlone(const QString& data) {
    QTemporaryDir dir;
    QProcess p;
    // The same exact import of core.tsv into a temporary folder gives the reference letter files.
    p.start(QStringLiteral(GLOSSARO_IMPORT_PROGRAM),
            {u"--exact"_s, u"--dictionary"_s, dir.path(), Starter + u"/core.tsv"_s});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return false;
    const QStringList names = QDir(dir.path()).entryList(QDir::Files);
    // Fewer than 20 files counts as failure, so a nearly empty reference cannot pass; entryList
    // sorts by name, so the lists compare in order and any extra or missing file fails.
    if (names.size() < 20 || QDir(data + u"/Dictionary"_s).entryList(QDir::Files) != names)
        return false;
    for (const QString& name : names)
        if (readFile(data + u"/Dictionary/"_s + name) != readFile(dir.path() + u'/' + name))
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
    void coreLexiconImportsWhole();
    void coreWinsOverTheImport();
    void updateLaysTheCoreUnderTheUsersEntries();
    void killedWhileMovingThenRerun();
    void oddFolderNames_data();
    void oddFolderNames();
};

void TestSeedData::freshFolderGetsTheDebianDictionary() {
    if (!QFileInfo::exists(MuellerIndex))
        QSKIP("mueller7-dict is not installed (dev/install-deps.sh installs it)");
    QTemporaryDir dir;
    const QString data = dir.filePath(u"run"_s);
    // No index is given, so the script uses its own default source.
    const Run run = seed(data, QStringLiteral(GLOSSARO_IMPORT_PROGRAM));
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    // words.ini is copied from the starter unchanged.
    QCOMPARE(readFile(data + u"/words.ini"_s), readFile(Starter + u"/words.ini"_s));
    LetterDicts dicts((data + u"/Dictionary"_s).toStdString());
    QVERIFY2(dicts.totalWords() > 40000, qPrintable(QString::number(dicts.totalWords())));
    IniStore* h = dicts.storeFor("house");
    QVERIFY(h);
    // This is the first variant of the imported house entry.
    QCOMPARE(QString::fromStdString(h->readString("ho", "house", "")).section(u',', 0, 0), u"дом"_s);
    // The core's word wins over the import's.
    QCOMPARE(valueOf(data, u"can"_s), coreValue(u"can"_s));
    QVERIFY(noImportLeftovers(data));
}

void TestSeedData::failedImportFallsBackToTheStarter() {
    QTemporaryDir dir;
    // An import that writes part of a letter file and then fails; the core imports as usual.
    const QString failing = dir.filePath(u"failing-import"_s);
    // The fake import hands an --exact run, the core's, to the real program; any other run finds
    // the folder after --dictionary, writes a truncated h.ini there, prints an error and exits 1.
    writeFile(failing,
              "#!/bin/sh\nfor a; do [ \"$a\" = --exact ] && exec '" GLOSSARO_IMPORT_PROGRAM "' \"$@\"; done\n"
              "while [ $# -gt 1 ]; do [ \"$1\" = --dictionary ] && out=$2; shift; done\n"
              "printf '[ho]\\r\\nhouse=' > \"$out/h.ini\"\necho 'broken input' >&2\nexit 1\n");
    // Owner read and execute only, so the script can run it.
    QFile(failing).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QDir().mkpath(dir.filePath(u"src"_s));
    const QString index = writeDictd(dir.filePath(u"src"_s), testArticles(), false);

    const QString data = dir.filePath(u"run"_s);
    const Run run = seed(data, failing, index);
    // A failed import is not fatal: the script still exits 0, and its error output reports the
    // failure and carries the import's own message.
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.errors.contains(u"failed"_s) && run.errors.contains(u"broken input"_s),
             qPrintable(run.errors));
    // The truncated h.ini is not left behind: the dictionary is the core alone.
    QVERIFY(holdsTheCoreAlone(data));
    QVERIFY(noImportLeftovers(data));
}

void TestSeedData::missingPackageFallsBackToTheStarter() {
    QTemporaryDir dir;
    const QString data = dir.filePath(u"run"_s);
    // The index path names no file, as when the package is missing; the script names that path in
    // its errors and seeds from the starter.
    const Run run = seed(data, QStringLiteral(GLOSSARO_IMPORT_PROGRAM), dir.filePath(u"absent.index"_s));
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.errors.contains(u"absent.index"_s), qPrintable(run.errors));
    QVERIFY(holdsTheCoreAlone(data));
    QVERIFY(QFileInfo::exists(data + u"/words.ini"_s));
    // The core is imported, not copied into the data folder under its own name.
    QVERIFY(!QFileInfo::exists(data + u"/core.tsv"_s));
    QVERIFY(noImportLeftovers(data));
}

void TestSeedData::usedFolderIsLeftAlone() {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(u"src"_s));
    const QString index = writeDictd(dir.filePath(u"src"_s), testArticles(), false);
    const QString data = dir.filePath(u"run"_s);
    // A Dictionary folder holding a letter file makes the data folder a used one.
    QDir().mkpath(data + u"/Dictionary"_s);
    writeFile(data + u"/Dictionary/h.ini"_s, "[ho]\r\nhouse=мой дом\r\n");
    writeFile(data + u"/words.ini"_s, "[ending]\r\ning=моё правило\r\n");

    const Run run = seed(data, QStringLiteral(GLOSSARO_IMPORT_PROGRAM), index);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readFile(data + u"/Dictionary/h.ini"_s), QByteArray("[ho]\r\nhouse=мой дом\r\n"));
    QCOMPARE(readFile(data + u"/words.ini"_s), QByteArray("[ending]\r\ning=моё правило\r\n"));
    // No other letter file is added.
    QCOMPARE(QDir(data + u"/Dictionary"_s).entryList(QDir::Files), QStringList{u"h.ini"_s});

    // A folder whose dictionary was emptied is seeded again; the rest stays.
    QFile::remove(data + u"/Dictionary/h.ini"_s);
    const Run again = seed(data, QStringLiteral(GLOSSARO_IMPORT_PROGRAM), index);
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(valueOf(data, u"house"_s), coreValue(u"house"_s));
    QCOMPARE(valueOf(data, u"hallo"_s), u"привет,алло,звать"_s);
    QCOMPARE(readFile(data + u"/words.ini"_s), QByteArray("[ending]\r\ning=моё правило\r\n"));
    QVERIFY(noImportLeftovers(data));
}

// Every line of the core must become the entry it says, so a mistyped key or value shows here.
void TestSeedData::coreLexiconImportsWhole() {
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral(GLOSSARO_IMPORT_PROGRAM),
            {u"--exact"_s, u"--dictionary"_s, dir.path(), Starter + u"/core.tsv"_s});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    const QString summary = QString::fromUtf8(p.readAllStandardOutput());
    // When the import reports that it skipped multi-word headwords, phrase keys are checked for
    // form but not looked up.
    const bool phrasesSkipped = summary.contains(u"multi-word headword"_s);

    // Keys are lowercase ASCII words with apostrophes and hyphens after the first letter, up to
    // five words joined by single spaces.
    static const QRegularExpression keyForm(uR"(^[a-z][a-z'\-]*( [a-z][a-z'\-]*){0,4}$)"_s);
    // Variants start with a character of the Cyrillic block and go on with Cyrillic letters,
    // spaces, apostrophes or hyphens.
    static const QRegularExpression variantForm(uR"(^[\x{0400}-\x{04FF}][\x{0400}-\x{04FF} '\-]*$)"_s);
    QSet<QString> keys;
    int words = 0;
    LetterDicts dicts(dir.path().toStdString());
    const QStringList lines = QString::fromUtf8(readFile(Starter + u"/core.tsv"_s)).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Messages give the 1-based line number and the line itself.
        const QString where = u"core.tsv line "_s + QString::number(i + 1) + u": "_s + line;
        const QString key = line.section(u'\t', 0, 0);
        // Exactly one tab, so the translation holds none.
        QVERIFY2(line.count(u'\t') == 1 && keyForm.match(key).hasMatch(), qPrintable(where));
        QVERIFY2(!keys.contains(key), qPrintable(where));
        keys.insert(key);
        const QString translation = line.section(u'\t', 1);
        QStringList variants;
        // An empty translation gives no variants, so the stored value must be empty.
        if (!translation.isEmpty())
            for (const QString& v : translation.split(u','))
                variants.push_back(v.trimmed());
        QVERIFY2(variants.size() <= 5, qPrintable(where));
        for (const QString& v : variants)
            QVERIFY2(variantForm.match(v).hasMatch() && !v.endsWith(u' '), qPrintable(where));
        if (key.contains(u' ') && phrasesSkipped)
            continue;
        // Only single-word keys count toward the 2000 below.
        words += key.contains(u' ') ? 0 : 1;
        const std::string k = key.toStdString();
        IniStore* store = dicts.storeFor(k);
        QVERIFY2(store && store->valueExists(LetterDicts::dictSection(k), k), qPrintable(where));
        // The stored value is the trimmed variants joined by bare commas.
        QCOMPARE(QString::fromStdString(store->readString(LetterDicts::dictSection(k), k, "")),
                 variants.join(u','));
    }
    QVERIFY2(words >= 2000, qPrintable(QString::number(words)));
}

void TestSeedData::coreWinsOverTheImport() {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(u"src"_s));
    const QString index = writeDictd(dir.filePath(u"src"_s), testArticles(), false);
    const QString data = dir.filePath(u"run"_s);
    const Run run = seed(data, QStringLiteral(GLOSSARO_IMPORT_PROGRAM), index);
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    // Both know these words: the core's entry is the one kept.
    for (const QString& word : {u"house"_s, u"hello"_s, u"children"_s, u"the"_s})
        QCOMPARE(valueOf(data, word), coreValue(word));
    // The import's value for house differs from the core's, so the loop above really tells which
    // one won.
    QVERIFY(coreValue(u"house"_s) != u"дом,жилище,семья,поселять"_s);
    // Only the import knows this one.
    QCOMPARE(valueOf(data, u"hallo"_s), u"привет,алло,звать"_s);
    // Only the core knows this one.
    QCOMPARE(valueOf(data, u"can't"_s), coreValue(u"can't"_s));
    QVERIFY(noImportLeftovers(data));
}

void TestSeedData::updateLaysTheCoreUnderTheUsersEntries() {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(u"src"_s));
    const QString index = writeDictd(dir.filePath(u"src"_s), testArticles(), false);
    const QString data = dir.filePath(u"run"_s);
    QDir().mkpath(data + u"/Dictionary"_s);
    // A folder seeded with the import alone, then edited by its user.
    QProcess p;
    // Without --exact, the import runs as it does on its own.
    p.start(QStringLiteral(GLOSSARO_IMPORT_PROGRAM), {u"--dictionary"_s, data + u"/Dictionary"_s, index});
    QVERIFY(p.waitForFinished(60000) && p.exitCode() == 0);
    const QString h = data + u"/Dictionary/h.ini"_s;
    // A user edit with leading blanks and quotation marks, which the checks below must find
    // untouched.
    writeFile(h, readFile(h).replace("house=дом,жилище,семья,поселять", "house=  мой дом, \"изба\""));
    // A letter file of the user's own, beginning with a comment.
    writeFile(data + u"/Dictionary/g.ini"_s, "; my words\r\n[gl]\r\nglossaroedit=своё слово\r\n");
    const QByteArray before = readFile(h);

    const Run run = updateCore(data, index);
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    // The user's entries win over both, byte for byte.
    QCOMPARE(valueOf(data, u"house"_s), u"мой дом, \"изба\""_s);
    QVERIFY(readFile(h).contains("house=  мой дом, \"изба\""));
    QVERIFY(readFile(data + u"/Dictionary/g.ini"_s)
                .startsWith("; my words\r\n[gl]\r\nglossaroedit=своё слово\r\n"));
    // The core wins over what was imported, and fills what the folder lacked.
    QCOMPARE(valueOf(data, u"hello"_s), coreValue(u"hello"_s));
    QCOMPARE(valueOf(data, u"children"_s), coreValue(u"children"_s));
    QCOMPARE(valueOf(data, u"can't"_s), coreValue(u"can't"_s));
    QCOMPARE(valueOf(data, u"hallo"_s), u"привет,алло,звать"_s);
    // The core's entries were still written into h.ini.
    QVERIFY(readFile(h) != before);
    // Hidden entries are included, since the update's leftovers start with a dot.
    QVERIFY(QDir(data).entryList({u".dictionary-update*"_s}, QDir::AllEntries | QDir::Hidden).isEmpty());

    // A later core replaces what the earlier one laid down, and still not the user's entries.
    const QString newer = dir.filePath(u"newer"_s);
    QDir().mkpath(newer);
    writeFile(newer + u"/core.tsv"_s,
              "hello\tздравствуй, привет\nhouse\tздание\nglossary\tглоссарий, словарь\n");
    // hello, laid down by the earlier core, takes the newer value; house keeps the user's;
    // glossary is new; hallo from the import stays.
    const Run later = updateCore(data, index, newer);
    QVERIFY2(later.exitCode == 0, qPrintable(later.errors));
    QCOMPARE(valueOf(data, u"hello"_s), u"здравствуй,привет"_s);
    QCOMPARE(valueOf(data, u"house"_s), u"мой дом, \"изба\""_s);
    QCOMPARE(valueOf(data, u"glossary"_s), u"глоссарий,словарь"_s);
    QCOMPARE(valueOf(data, u"hallo"_s), u"привет,алло,звать"_s);

    // A folder without a dictionary is refused and left alone.
    const QString empty = dir.filePath(u"empty"_s);
    QDir().mkpath(empty);
    // The folder has no Dictionary: the script must fail, point to seed-data, and create nothing.
    const Run refused = updateCore(empty, index);
    QVERIFY(refused.exitCode != 0);
    QVERIFY2(refused.errors.contains(u"seed-data"_s), qPrintable(refused.errors));
    QCOMPARE(QDir(empty).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// Killed by SIGKILL after 6 letter files have gone into a Dictionary folder that was already
// there: the next run completes the dictionary and clears what the killed one left.
void TestSeedData::killedWhileMovingThenRerun() {
    QTemporaryDir dir;
    // The real mv is found before PATH is changed, so the fake one can call it by full path.
    const QString realMv = QStandardPaths::findExecutable(u"mv"_s);
    QVERIFY(!realMv.isEmpty());
    // An mv that kills the script that runs it once the sixth letter file is in place.
    const QString bin = dir.filePath(u"bin"_s);
    QDir().mkpath(bin);
    // The fake mv runs the real one and exits with its status if it fails; moves whose arguments
    // do not mention Dictionary/ are not counted. The count lives in the file that MV_COUNT names,
    // because each mv is a new process. The sixth counted move sends SIGKILL, which cannot be
    // trapped, to the process that ran it.
    writeFile(bin + u"/mv"_s,
              ("#!/bin/sh\n'" + realMv.toUtf8() +
               "' \"$@\" || exit $?\n"
               "case \"$*\" in *Dictionary/*) ;; *) exit 0 ;; esac\n"
               "n=$(($(cat \"$MV_COUNT\" 2>/dev/null || echo 0) + 1))\necho $n >\"$MV_COUNT\"\n"
               "[ $n -eq 6 ] && kill -KILL $PPID\nexit 0\n"));
    QFile(bin + u"/mv"_s).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // runScript copies the environment at call time, so the script and its mv see MV_COUNT.
    qputenv("MV_COUNT", dir.filePath(u"count"_s).toLocal8Bit());
    const QString data = dir.filePath(u"run"_s);
    // Dictionary exists but is empty, which still counts as fresh.
    QDir().mkpath(data + u"/Dictionary"_s);
    const QString absent = dir.filePath(u"absent.index"_s);

    // No working directory is set, and bin goes first on PATH.
    const Run killed = seed(data, QStringLiteral(GLOSSARO_IMPORT_PROGRAM), absent, {{}, bin});
    qunsetenv("MV_COUNT");
    QVERIFY2(killed.exitCode != 0, qPrintable(killed.errors));
    // Exactly the six moved files are in place when the kill lands.
    QCOMPARE(QDir(data + u"/Dictionary"_s).entryList(QDir::Files).size(), 6);

    // The rerun uses the system mv.
    const Run rerun = seed(data, QStringLiteral(GLOSSARO_IMPORT_PROGRAM), absent);
    QVERIFY2(rerun.exitCode == 0, qPrintable(rerun.errors));
    QVERIFY(holdsTheCoreAlone(data));
    QVERIFY(noImportLeftovers(data));
    // Nothing with unfinished in its name is left in the data folder.
    QCOMPARE(
        QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).filter(u"unfinished"_s),
        QStringList());
}

// Data folders named as users may name them: the scripts take every name as a name, never as
// an option, a pattern or an assignment.
void TestSeedData::oddFolderNames_data() {
    QTest::addColumn<QString>("name"); // relative to the scripts' working directory
    QTest::newRow("leading hyphen") << u"-run"_s;
    QTest::newRow("pattern characters") << u"run[1]"_s;
    QTest::newRow("equals sign") << u"x=1"_s;
    QTest::newRow("all of them with blanks") << u"-a b=[1] *?"_s;
}

void TestSeedData::oddFolderNames() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    // The data name is relative to the temporary directory, so a leading hyphen reaches the script
    // as the first character of an argument.
    const Where where{dir.path(), {}};
    const QString absent = dir.filePath(u"absent.index"_s);
    const Run seeded = seed(name, QStringLiteral(GLOSSARO_IMPORT_PROGRAM), absent, where);
    QVERIFY2(seeded.exitCode == 0, qPrintable(seeded.errors));
    // The same folder by absolute path, for the checks.
    const QString data = dir.filePath(name);
    QVERIFY(holdsTheCoreAlone(data));
    QVERIFY(noImportLeftovers(data));

    const QString newer = dir.filePath(u"newer"_s);
    QDir().mkpath(newer);
    writeFile(newer + u"/core.tsv"_s, "hello\tздравствуй, привет\nglossary\tглоссарий, словарь\n");
    const Run updated = updateCore(name, absent, newer, where);
    QVERIFY2(updated.exitCode == 0, qPrintable(updated.errors));
    QCOMPARE(valueOf(data, u"hello"_s), u"здравствуй,привет"_s);
    QCOMPARE(valueOf(data, u"glossary"_s), u"глоссарий,словарь"_s);
    // The update keeps the core it laid down as .core.tsv in the data folder, byte for byte.
    QCOMPARE(readFile(data + u"/.core.tsv"_s), readFile(newer + u"/core.tsv"_s));
}

QTEST_GUILESS_MAIN(TestSeedData)
#include "test_seed_data.moc"
