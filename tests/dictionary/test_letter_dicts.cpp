/*
 * Tests LetterDicts, which finds the INI store for a word's first letter in a Dictionary folder
 * and counts and reads its letter files. Each test copies fixture letter files into a fresh
 * temporary folder, opens a LetterDicts on it, then changes the disk and checks what comes back.
 * storeFor is checked against the disk as it is at each call. cachedStoreFor is checked against
 * the state taken at opening or at the last noticeChanges. Word counting, section names taken from
 * a word's first bytes, symlinked letter files and unreadable letter files are covered too, with s
 * and q converting between QString and std::string.
 */
#include "dictionary/letter_dicts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace glossaro;
using namespace Qt::StringLiterals;

namespace {

// GLOSSARO_TEST_DATA_DIR is a string literal from the build, joined to the subfolder at compile
// time; makeDictionary copies its fixture letter files from here.
const QString FixtureDir = QStringLiteral(GLOSSARO_TEST_DATA_DIR "/dict_small");

// A file that cannot be opened gives an empty array, so a missing file and an empty one compare
// alike.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QSaveFile writes a temporary file and renames it over the path on commit, so a store never sees
// a half-written file and the path gets a new file rather than an edited one. A failed QVERIFY
// here records the failure and returns from this helper only; the calling test carries on.
void putFile(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    QVERIFY(f.commit());
}

// A Dictionary folder in a temporary directory holding the named fixture letter files.
QString makeDictionary(const QTemporaryDir& dir, const QStringList& files) {
    const QString folder = dir.filePath(u"Dictionary"_s);
    // mkpath also succeeds when the folder already exists; an empty result tells the caller that
    // something failed.
    if (!QDir().mkpath(folder))
        return {};
    for (const QString& name : files)
        if (!QFile::copy(FixtureDir + u'/' + name, folder + u'/' + name))
            return {};
    return folder;
}

// toStdString gives UTF-8, the encoding that the Cyrillic expectations assume.
std::string s(const QString& text) {
    return text.toStdString();
}
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// Each test builds its own temporary Dictionary folder, so no state passes between test functions
// or data rows.
class TestLetterDicts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opening_data();
    void opening();
    void dictSection_data();
    void dictSection();
    void storeFor_data();
    void storeFor();
    void storeFollowsTheDisk();
    void cachedAnswersFollowNoticedChanges();
    void linkedLetterFileFollowsItsTarget_data();
    void linkedLetterFileFollowsItsTarget();
    void unreadableLetterFile();
};

void TestLetterDicts::opening_data() {
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<qint64>("total");

    // a.ini: [ab] with three entries and a comment, [ac] with two. h.ini: [he] 1, [hi] 1, and
    // [HE], which names [he] again and so counts its one entry once more.
    QTest::newRow("two letter files") << true << QStringList{u"a.ini"_s, u"h.ini"_s} << qint64(8);
    QTest::newRow("sections with a comment") << true << QStringList{u"a.ini"_s} << qint64(5);
    QTest::newRow("repeated section name") << true << QStringList{u"h.ini"_s} << qint64(3);
    // An existing folder with no letter files counts nothing.
    QTest::newRow("empty folder") << true << QStringList() << qint64(0);
    // The folder is never made; opening must still work and, as the last check shows, must not
    // create it.
    QTest::newRow("no folder") << false << QStringList() << qint64(0);
}

void TestLetterDicts::opening() {
    QFETCH(bool, folder);
    QFETCH(QStringList, files);
    QFETCH(qint64, total);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // With folder false, the path names a Dictionary folder that does not exist yet.
    const QString path = folder ? makeDictionary(dir, files) : dir.filePath(u"Dictionary"_s);
    QVERIFY(!path.isEmpty());

    LetterDicts dicts(s(path));
    QCOMPARE(dicts.totalWords(), total);
    QVERIFY(dicts.unreadable().empty());
    // Every letter in Letters has a path and a store whether or not its file exists; a store
    // without a file reads no sections.
    for (const char letter : LetterDicts::Letters) {
        const QString name = QString(QLatin1Char(letter)) + ".ini"_L1;
        QCOMPARE(q(dicts.letterFilePath(letter)), path + u'/' + name);
        QCOMPARE(dicts.letterFileExists(letter), files.contains(name));
        QCOMPARE(dicts.store(letter).readSections().empty(), !files.contains(name));
        QCOMPARE(q(dicts.store(letter).path()), path + u'/' + name);
    }
    // Opening leaves the disk as it was: a missing folder stays missing.
    QCOMPARE(QFileInfo::exists(path), folder);
}

// The section is the word's first two bytes of UTF-8, or the whole word when it is shorter: "he"
// from "he", "x-" from "x-ray", and "я" from "яблоко" because я takes two bytes.
void TestLetterDicts::dictSection_data() {
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<QByteArray>("section");

    QTest::newRow("one letter") << QByteArray("a") << QByteArray("a");
    QTest::newRow("two letters") << QByteArray("he") << QByteArray("he");
    QTest::newRow("hyphen second") << QByteArray("x-ray") << QByteArray("x-");
    // Bytes are counted, not characters: a multibyte second character is cut to its first byte.
    QTest::newRow("right quote second") << QByteArray("d\xE2\x80\x99oh") << QByteArray("d\xE2");
    QTest::newRow("cyrillic") << QByteArray("яблоко") << QByteArray("я");
}

void TestLetterDicts::dictSection() {
    QFETCH(QByteArray, word);
    QFETCH(QByteArray, section);
    QCOMPARE(QByteArray::fromStdString(LetterDicts::dictSection(word.toStdString())), section);
}

void TestLetterDicts::storeFor_data() {
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<char>("letter"); // 0: no store

    QTest::newRow("letter file present") << QByteArray("hello") << 'h';
    QTest::newRow("one-letter word") << QByteArray("a") << 'a';
    // z.ini is not among the copied fixtures.
    QTest::newRow("letter file missing") << QByteArray("zebra") << '\0';
    // A store comes back only when the first byte is one of Letters and that letter file is on
    // disk; a capital, a digit, a non-ASCII first byte or an empty word gives null.
    QTest::newRow("capital is no letter") << QByteArray("Hello") << '\0';
    QTest::newRow("digit") << QByteArray("1st") << '\0';
    QTest::newRow("right quote first") << QByteArray("\xE2\x80\x99tis") << '\0';
    QTest::newRow("empty") << QByteArray() << '\0';
}

void TestLetterDicts::storeFor() {
    QFETCH(QByteArray, word);
    QFETCH(char, letter);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = makeDictionary(dir, {u"a.ini"_s, u"h.ini"_s});
    QVERIFY(!folder.isEmpty());
    LetterDicts dicts(s(folder));
    IniStore* store = dicts.storeFor(word.toStdString());
    // Pointer identity: storeFor hands out the very object that store(letter) returns, not a copy.
    QCOMPARE(store, letter ? &dicts.store(letter) : nullptr);
}

void TestLetterDicts::storeFollowsTheDisk() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = makeDictionary(dir, {u"a.ini"_s, u"h.ini"_s});
    QVERIFY(!folder.isEmpty());
    LetterDicts dicts(s(folder));
    IniStore* h = &dicts.store('h');
    QCOMPARE(dicts.storeFor("hello"), h);

    // Removed while running: no store, although its memory still holds the entries.
    QVERIFY(QFile::remove(folder + "/h.ini"_L1));
    // storeFor looks at the disk on each call, so the removal shows at once, with no
    // noticeChanges.
    QCOMPARE(dicts.storeFor("hello"), nullptr);
    QCOMPARE(q(h->readString("he", "hello", "")), u"привет,здравствуйте"_s);

    // Put back with other content: the store again, and a change keeps what is on disk now.
    putFile(folder + "/h.ini"_L1, "[ha]\r\nhat=шляпа\r\n");
    QCOMPARE(dicts.storeFor("hello"), h);
    dicts.storeFor("help")->writeString("he", "help", "помощь");
    // The store reread the file before writing: the new [ha] section is kept, the old [he] entries
    // are gone, and the new section is appended after a blank line with CRLF endings.
    QCOMPARE(fileBytes(folder + "/h.ini"_L1), QByteArray("[ha]\r\nhat=шляпа\r\n\r\n[he]\r\nhelp=помощь\r\n"));

    // Missing at opening and put in place later: its entries are not replaced by the empty memory.
    QCOMPARE(dicts.storeFor("zoo"), nullptr);
    putFile(folder + "/z.ini"_L1, "[ze]\r\nzero=ноль\r\n");
    IniStore* z = dicts.storeFor("zoo");
    QCOMPARE(z, &dicts.store('z'));
    // The new [zo] section goes after the file's own [ze], which shows the file was read first.
    z->writeString(LetterDicts::dictSection("zoo"), "zoo", "зоопарк");
    QCOMPARE(fileBytes(folder + "/z.ini"_L1), QByteArray("[ze]\r\nzero=ноль\r\n\r\n[zo]\r\nzoo=зоопарк\r\n"));
}

// Word translation's answers: what the disk held when the last changes were taken in,
// including a folder that is removed, or made only after opening.
void TestLetterDicts::cachedAnswersFollowNoticedChanges() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = makeDictionary(dir, {u"a.ini"_s, u"h.ini"_s});
    LetterDicts dicts(s(folder));
    // cachedStoreFor answers from the state taken at opening or at the last noticeChanges, not
    // from the disk at the time of the call.
    QCOMPARE(dicts.cachedStoreFor("hello"), &dicts.store('h'));
    QCOMPARE(dicts.cachedStoreFor("zoo"), nullptr);
    QCOMPARE(dicts.cachedStoreFor("Hello"), nullptr);

    QVERIFY(QFile::remove(folder + "/h.ini"_L1));
    putFile(folder + "/z.ini"_L1, "[zo]\r\nzoo=зоопарк\r\n");
    dicts.noticeChanges();
    QCOMPARE(dicts.cachedStoreFor("hello"), nullptr);
    QCOMPARE(dicts.cachedStoreFor("zoo"), &dicts.store('z'));
    // a.ini was untouched, so its answer is unchanged.
    QCOMPARE(dicts.cachedStoreFor("apple"), &dicts.store('a'));

    // The whole folder goes, then comes back with one file.
    QVERIFY(QDir(folder).removeRecursively());
    dicts.noticeChanges();
    // With the folder gone, every letter answers null, including z, which was found a moment ago.
    QCOMPARE(dicts.cachedStoreFor("apple"), nullptr);
    QCOMPARE(dicts.cachedStoreFor("zoo"), nullptr);
    QVERIFY(QDir().mkpath(folder));
    putFile(folder + "/h.ini"_L1, "[he]\r\nhello=привет\r\n");
    dicts.noticeChanges();
    QCOMPARE(dicts.cachedStoreFor("hello"), &dicts.store('h'));
    // A removal after the folder came back is seen too.
    QVERIFY(QFile::remove(folder + "/h.ini"_L1));
    dicts.noticeChanges();
    QCOMPARE(dicts.cachedStoreFor("hello"), nullptr);

    // No folder at opening: it is found once it is made.
    QTemporaryDir empty;
    // This directory gets no Dictionary folder until the mkpath below.
    const QString later = empty.filePath(u"Dictionary"_s);
    LetterDicts late(s(later));
    QCOMPARE(late.cachedStoreFor("apple"), nullptr);
    QVERIFY(QDir().mkpath(later));
    putFile(later + "/a.ini"_L1, "[ap]\r\napple=яблоко\r\n");
    late.noticeChanges();
    QCOMPARE(late.cachedStoreFor("apple"), &late.store('a'));
}

void TestLetterDicts::linkedLetterFileFollowsItsTarget_data() {
    QTest::addColumn<bool>("targetAtStart");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("found");
    QTest::newRow("target removed") << true << u"remove"_s << false;
    QTest::newRow("target put in place") << false << u"create"_s << true;
    QTest::newRow("target replaced") << true << u"replace"_s << true;
    // No target at the start and no change: the link stays dangling and counts as no file.
    QTest::newRow("dangling link stays dangling") << false << QString() << false;
}

// Dictionary/h.ini is a symbolic link to a file in another folder, whose changes the folder's
// own change reports never mention.
void TestLetterDicts::linkedLetterFileFollowsItsTarget() {
    QFETCH(bool, targetAtStart);
    QFETCH(QString, change);
    QFETCH(bool, found);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = makeDictionary(dir, {});
    QVERIFY(!folder.isEmpty());
    QVERIFY(QDir().mkpath(dir.filePath(u"elsewhere"_s)));
    const QString target = dir.filePath(u"elsewhere/h.ini"_s);
    const QByteArray content = fileBytes(FixtureDir + u"/h.ini"_s);
    if (targetAtStart)
        putFile(target, content);
    // The link points by absolute path to a file outside the Dictionary folder.
    QVERIFY(QFile::link(target, folder + u"/h.ini"_s));

    LetterDicts dicts(s(folder));
    // A dangling link counts as a missing letter file.
    QCOMPARE(dicts.cachedStoreFor("hello") != nullptr, targetAtStart);
    if (change == u"remove"_s)
        QVERIFY(QFile::remove(target));
    else if (!change.isEmpty())
        putFile(target, content);
    dicts.noticeChanges();
    QCOMPARE(dicts.cachedStoreFor("hello") != nullptr, found);
    // After noticeChanges, the uncached lookup agrees with the cached one.
    QCOMPARE(dicts.storeFor("hello") != nullptr, found);
}

void TestLetterDicts::unreadableLetterFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = makeDictionary(dir, {u"a.ini"_s, u"h.ini"_s});
    QVERIFY(!folder.isEmpty());
    const QString hPath = folder + "/h.ini"_L1;
    const QByteArray hBytes = fileBytes(hPath);
    // No read permission; root, whom permissions do not stop, gets a link to itself instead.
    QFile::setPermissions(hPath, {});
    // If the file is still readable, permissions do not stop this user; a relative link named
    // h.ini that points at h.ini then makes opening fail through a link loop.
    if (QFile probe(hPath); probe.open(QIODevice::ReadOnly)) {
        probe.close();
        QVERIFY(QFile::remove(hPath));
        QVERIFY(QFile::link(u"h.ini"_s, hPath));
    }

    LetterDicts dicts(s(folder));
    // Only a.ini's five entries count, as in opening_data; the unreadable file adds nothing.
    QCOMPARE(dicts.totalWords(), qint64(5));
    QCOMPARE(dicts.unreadable().size(), std::size_t(1));
    // The message names the file's path and is printed when the check fails.
    QVERIFY2(q(dicts.unreadable().front()).contains(hPath), dicts.unreadable().front().c_str());
    // Writing into a store whose file could not be read throws IniError instead of replacing the
    // file with the store's empty memory.
    QVERIFY_THROWS_EXCEPTION(IniError, dicts.store('h').writeString("he", "help", "помощь"));
    // The file is untouched: either the self-link remains, which is not a file, or the file keeps
    // its original size.
    QVERIFY(!QFileInfo(hPath).isFile() || QFileInfo(hPath).size() == hBytes.size());

    // Readable again: the change applies to the file's own entries.
    QVERIFY(QFile::remove(hPath));
    putFile(hPath, hBytes);
    // The write rereads the now-readable file: help lands in [he] after hello, and the other
    // sections stay in order.
    dicts.store('h').writeString("he", "help", "помощь");
    QCOMPARE(fileBytes(hPath),
             QByteArray("[he]\r\nhello=привет,здравствуйте\r\nhelp=помощь\r\n\r\n[hi]\r\nhi=привет\r\n"
                        "\r\n[HE]\r\nhelp=помощь\r\nhero=герой\r\n"));
}

// A main with a QCoreApplication and no GUI, which runs every private slot.
QTEST_GUILESS_MAIN(TestLetterDicts)
#include "test_letter_dicts.moc"
