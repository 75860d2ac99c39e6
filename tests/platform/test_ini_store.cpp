/*
 * Checks IniStore against real files in temporary folders: each test builds a file, runs store
 * calls on it and compares both the call results and the exact bytes left on disk. A table of
 * string-encoded operations, replayed by run(), covers parsing, case rules, quoting and how
 * changes are placed and saved with CRLF line ends. Other tests force save or read failures, using
 * folder permissions, a file-size limit, a self-referencing link or a directory standing where the
 * file should be. With these they check that errors name the file, that the old file survives, and
 * when memory keeps or drops the change. Further tests show that a change rereads a file another
 * program replaced, and that a write finding its entries already present leaves the file
 * untouched.
 */
#include "platform/ini_store.h"
#include "platform/save_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace glossaro;
using namespace Qt::StringLiterals;

namespace {

// A missing or unopenable file yields an empty array, which compares equal to a null one, so
// callers test existence separately where that matters.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Parent folders are made first so rows with nested paths can seed files; a failed QVERIFY here
// only leaves this helper, and the calling test keeps running.
void putFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Another program replacing the file the way editors do: a new file renamed over the old one.
void replaceFile(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes a temporary file and renames it over the path on commit, so the path ends
    // up naming a new file rather than one rewritten in place.
    QSaveFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    QVERIFY(f.commit());
}

// Both conversions go through UTF-8, so Cyrillic test text reaches the store and comes back
// unchanged.
std::string s(const QString& text) {
    return text.toStdString();
}
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// Literals are decoded as UTF-8, so non-ASCII source strings become the intended QStrings.
QStringList L(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* t : texts)
        list << QString::fromUtf8(t);
    return list;
}

// One operation per string, fields split at "|": read, int and bool give results; the rest change.
QStringList run(IniStore& ini, const QStringList& ops) {
    // Only the query verbs append to results, so a row's expected results list one entry per query
    // and nothing for its changes.
    QStringList results;
    for (const QString& op : ops) {
        // Fields cannot contain '|', since that splits them; "read|sec|KEY|-" gives section sec,
        // key KEY and default "-".
        const QStringList f = op.split(u'|');
        const QString& verb = f[0];
        // A missing field reads as an empty string, while int, bool, wint and wbool index f[3]
        // directly and so need all four fields.
        const auto arg = [&f](int i) { return i < f.size() ? f[i].toStdString() : std::string(); };
        if (verb == "read"_L1)
            results << QString::fromStdString(ini.readString(arg(1), arg(2), arg(3)));
        else if (verb == "int"_L1)
            results << QString::number(ini.readInteger(arg(1), arg(2), f[3].toInt()));
        else if (verb == "bool"_L1)
            results << (ini.readBool(arg(1), arg(2), f[3] == "1"_L1) ? "1"_L1 : "0"_L1);
        else if (verb == "sections"_L1 || verb == "keys"_L1) {
            QStringList names;
            // Both branches yield lists of std::string names, joined with commas below, so an
            // entry-less section reports an empty string.
            for (const std::string& n : verb == "keys"_L1 ? ini.readSection(arg(1)) : ini.readSections())
                names << QString::fromStdString(n);
            results << names.join(u',');
        } else if (verb == "secexists"_L1)
            results << (ini.sectionExists(arg(1)) ? "1"_L1 : "0"_L1);
        else if (verb == "exists"_L1)
            results << (ini.valueExists(arg(1), arg(2)) ? "1"_L1 : "0"_L1);
        else if (verb == "write"_L1)
            ini.writeString(arg(1), arg(2), arg(3));
        else if (verb == "wint"_L1)
            ini.writeInteger(arg(1), arg(2), f[3].toInt());
        else if (verb == "wbool"_L1)
            ini.writeBool(arg(1), arg(2), f[3] == "1"_L1);
        else if (verb == "delete"_L1)
            ini.deleteKey(arg(1), arg(2));
        else if (verb == "erase"_L1)
            ini.eraseSection(arg(1));
        else if (verb == "replace"_L1) { // replace|section|k1=v1;k2=v2
            std::vector<std::pair<std::string, std::string>> entries;
            // Empty pieces between ';' are skipped and each piece is split at its first '=', so
            // "'s=" becomes key 's with an empty value and a value may hold further '=' signs.
            for (const QString& entry : f.value(2).split(u';', Qt::SkipEmptyParts)) {
                const qsizetype eq = entry.indexOf(u'=');
                entries.emplace_back(entry.left(eq).toStdString(), entry.mid(eq + 1).toStdString());
            }
            ini.replaceSection(arg(1), entries);
        } else
            qFatal("unknown operation %s", qPrintable(op));
    }
    return results;
}

// Makes writes into folder fail even for root, who ignores folder permissions: a file-size
// limit turns every write of the temporary file into EFBIG.
class WriteBlocker {
public:
    // Write permission is taken from the folder first; if the probe file still cannot be made,
    // permissions suffice and no limit is set.
    explicit WriteBlocker(const QString& folder) : m_folder(folder) {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        QFile probe(folder + "/probe"_L1);
        if (!probe.open(QIODevice::WriteOnly))
            return;
        probe.close();
        probe.remove();
        m_limited = true;
        // Exceeding RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; ignoring it
        // makes the write return EFBIG instead.
        std::signal(SIGXFSZ, SIG_IGN);
        // The previous limits are kept so release() can restore them; the limit is process-wide
        // and would also block the test's own writes.
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit tight = m_old;
        // With a soft limit of 4 bytes, writing any file past its fourth byte fails.
        tight.rlim_cur = 4;
        setrlimit(RLIMIT_FSIZE, &tight);
    }
    ~WriteBlocker() { release(); }
    // Can run twice, explicitly and from the destructor: the limit is restored only once, and the
    // folder permissions are reset to owner read, write and execute each time.
    void release() {
        if (m_limited)
            setrlimit(RLIMIT_FSIZE, &m_old);
        m_limited = false;
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private:
    QString m_folder;
    bool m_limited = false;
    // Holds meaningful values only once m_limited is set.
    rlimit m_old{};
};

// Makes an existing file unreadable: no read permission, or for root, whom permissions do not
// stop, a symbolic link to itself. Returns true for the link.
bool makeUnreadable(const QString& path) {
    // All permission bits are cleared; if the file can still be opened, permissions do not stop
    // this user and the link route below is taken.
    QFile::setPermissions(path, {});
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        return false;
    probe.close();
    QFile::remove(path);
    // The link target is the bare file name, resolved relative to the link's own folder, so the
    // path points at itself and any open fails.
    QFile::link(QFileInfo(path).fileName(), path);
    return true;
}

} // namespace

// QTest runs each private slot as a test; a slot ending in _data supplies the rows its partner
// reads with QFETCH.
class TestIniStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void operations_data();
    void operations();
    void failedWriteKeepsOldFile();
    void failedReplaceKeepsTheWholeOldSection();
    void staleFileIsReadBeforeChange_data();
    void staleFileIsReadBeforeChange();
    void unreadableFileIsNeverOverwritten();
    void sameWriteAfterFailedSave_data();
    void sameWriteAfterFailedSave();
    void unchangedStoreLeavesFileAlone_data();
    void unchangedStoreLeavesFileAlone();
};

void TestIniStore::operations_data() {
    QTest::addColumn<QString>("relPath");
    QTest::addColumn<QByteArray>("initial"); // null: no file
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QByteArray>("expected"); // null: file left as it was

    // A null array marks both a row with no starting file and a row whose file must stay byte for
    // byte as it was.
    const QByteArray none;
    // Names match ignoring ASCII case, and "read|SEC|kEy" returns 1 from [Sec] Key=1 although
    // [SEC] later holds key=3.
    QTest::newRow("ascii case ignored, first match wins")
        << "x.ini" << QByteArray("[Sec]\nKey=1\nkey=2\n[SEC]\nkey=3\n")
        << L({"read|sec|KEY|-", "read|SEC|kEy|-", "keys|sEc", "sections", "exists|SEC|KEY"})
        << L({"1", "1", "Key,key", "Sec,SEC", "1"}) << none;
    // Only ASCII letters fold: a Cyrillic name differing in case finds nothing and returns the
    // default.
    QTest::newRow("cyrillic compared exactly")
        << "x.ini" << QByteArray("[Раздел]\nСлово=да\n")
        << L({"read|раздел|Слово|-", "read|Раздел|слово|-", "read|Раздел|Слово|-"}) << L({"-", "-", "да"})
        << none;
    // Outer quotes go only as a matching pair: "x y" gives x y, "a"b" gives a"b, a lone " or a
    // mixed "q' stays as written, and '' gives an empty value.
    QTest::newRow("quotes stripped in pairs only")
        << "x.ini" << QByteArray("[s]\na=\"x y\"\nb='z'\nc=\"\nd=\"q'\ne=''\nf=\"a\"b\"\n")
        << L({"read|s|a|-", "read|s|b|-", "read|s|c|-", "read|s|d|-", "read|s|e|-", "read|s|f|-"})
        << L({"x y", "z", "\"", "\"q'", "", "a\"b"}) << none;
    // Blanks and control bytes around names and values are trimmed while inner spaces stay; the
    // "=v" line lists an empty key, yet reading an empty key still returns the default.
    QTest::newRow("blanks and control bytes trimmed")
        << "x.ini" << QByteArray("  [s]\t\n\t key \x01= \tin  ner\t \n\n   \n=v\n")
        << L({"read|s|key|-", "keys|s", "read|s||-"}) << L({"in  ner", "key,", "-"}) << none;
    // A lone CR, LF or CR LF each ends a line, and a last line without any ending is still read.
    QTest::newRow("CR, LF and CR LF end lines") << "x.ini" << QByteArray("[s]\ra=1\r\nb=2\nc=3\r\r\nd=4")
                                                << L({"keys|s", "read|s|d|-"}) << L({"a,b,c,d", "4"}) << none;
    // The mark is skipped when reading, and the file saved after the change starts straight at
    // "[s]" with CRLF endings.
    QTest::newRow("byte-order mark skipped, not written")
        << "x.ini" << QByteArray("\xEF\xBB\xBF[s]\r\na=1\r\n") << L({"sections", "write|s|b|2"}) << L({"s"})
        << QByteArray("[s]\r\na=1\r\nb=2\r\n");
    // Written back without the blank, the mark would be skipped and "[p]" would become the
    // first section, hiding the real one.
    QTest::newRow("byte-order mark after a blank stays a plain line")
        << "x.ini" << QByteArray(" \xEF\xBB\xBF[p]\r\na=1\r\n[p]\r\na=2\r\n")
        << L({"read|p|a|-", "write|s|k|v", "read|p|a|-", "write|s|m|a\nb", "read|p|a|-", "sections"})
        << L({"2", "2", "2", "p,s"})
        << QByteArray(" \xEF\xBB\xBF[p]\r\na=1\r\n[p]\r\na=2\r\n\r\n[s]\r\nk=v\r\nm=a\r\nb\r\n");
    // An existing key keeps its line, a new key follows the section's last entry, and a new
    // section is appended after a blank line; the whole file is rewritten with CRLF.
    QTest::newRow("write in place, append, new section")
        << "x.ini" << QByteArray("[a]\nx=1\ny=2\n[b]\nz=3\n")
        << L({"write|A|X|9", "write|a|w|4", "write|c|k|v", "keys|a"}) << L({"x,y,w"})
        << QByteArray("[a]\r\nx=9\r\ny=2\r\nw=4\r\n\r\n[b]\r\nz=3\r\n\r\n[c]\r\nk=v\r\n");
    // Comment lines stay where they were and are never keys, and a section holding only comments
    // counts as not existing.
    QTest::newRow("comments keep their place and are no entries")
        << "x.ini" << QByteArray("[a]\n; note\nx=1\n;t=ail\n[b]\n;only=1\n")
        << L({"write|a|y|2", "keys|a", "keys|b", "secexists|a", "secexists|b", "exists|a|;t",
              "read|b|;only|-"})
        << L({"x,y", "", "1", "0", "0", "-"})
        << QByteArray("[a]\r\n; note\r\nx=1\r\n;t=ail\r\ny=2\r\n\r\n[b]\r\n;only=1\r\n");
    // Deleting the only key leaves the [a] header listed by sections, yet sectionExists reports
    // false once it has no entries.
    QTest::newRow("delete key keeps the section")
        << "x.ini" << QByteArray("[a]\nx=1\n[b]\ny=2\n")
        << L({"delete|A|X", "sections", "secexists|a", "exists|a|x"}) << L({"a,b", "0", "0"})
        << QByteArray("[a]\r\n\r\n[b]\r\ny=2\r\n");
    // Only the first case-insensitive match goes, which uncovers [A] so that reading a z now
    // returns 3.
    QTest::newRow("erase section takes the first occurrence")
        << "x.ini" << QByteArray("[a]\nx=1\n[b]\ny=2\n[A]\nz=3\n")
        << L({"erase|a", "sections", "read|a|z|-", "read|a|x|-"}) << L({"b,A", "3", "-"})
        << QByteArray("[b]\r\ny=2\r\n\r\n[A]\r\nz=3\r\n");
    // Changes that find nothing to remove do not save, so the LF file stays as it was.
    QTest::newRow("absent key or section: nothing written")
        << "x.ini" << QByteArray("[a]\nx=1\n") << L({"delete|a|q", "delete|q|x", "erase|b"}) << QStringList()
        << none;
    // An empty name or one starting with ';' is refused without a save, so no file appears.
    QTest::newRow("empty or comment names change nothing")
        << "x.ini" << none << L({"write||k|v", "write|s||v", "write|;s|k|v", "write|s|;k|v"}) << QStringList()
        << none;
    // "4x", a number beyond int range, an empty value and a missing key all give the default, and
    // quoted "12" gives 12; f1=1yes reads true but f0=yes reads false against a true default.
    QTest::newRow("integers and flags")
        << "x.ini"
        << QByteArray("[s]\ni=42\nn=-7\nbad=4x\nbig=99999999999\nempty=\nq=\"12\"\nf1=1yes\nf0=yes\nfz=0\n")
        << L({"int|s|i|5", "int|s|n|5", "int|s|bad|5", "int|s|big|5", "int|s|empty|5", "int|s|none|5",
              "int|s|q|5", "bool|s|f1|0", "bool|s|f0|1", "bool|s|fz|1", "bool|s|empty|1", "bool|s|none|1",
              "wint|t|w|-12", "wbool|t|on|1", "wbool|t|off|0"})
        << L({"42", "-7", "5", "5", "5", "5", "12", "1", "0", "0", "1", "1"})
        << QByteArray("[s]\r\ni=42\r\nn=-7\r\nbad=4x\r\nbig=99999999999\r\nempty=\r\nq=\"12\"\r\nf1=1yes\r\n"
                      "f0=yes\r\nfz=0\r\n\r\n[t]\r\nw=-12\r\non=1\r\noff=0\r\n");
    // Saving creates every missing folder on the way to the file.
    QTest::newRow("missing folders created")
        << "deep/er/x.ini" << none << L({"write|s|k|v"}) << QStringList() << QByteArray("[s]\r\nk=v\r\n");
    // Text before the first section and lines without '=' are kept verbatim but are no keys.
    QTest::newRow("lines before the first section and without = kept")
        << "x.ini" << QByteArray("; head\nloose text\n[s]\nno equals here\nk=v\n")
        << L({"keys|s", "read|s|no equals here|-", "write|s|k|w", "sections"}) << L({"k", "-", "s"})
        << QByteArray("; head\r\nloose text\r\n[s]\r\nno equals here\r\nk=w\r\n");
    // With two case-variant sections, reads and writes use only the first, so b=3 lands in [d] and
    // [D] keeps b=2.
    QTest::newRow("duplicate sections: first one changes")
        << "x.ini" << QByteArray("[d]\na=1\n[D]\nb=2\n")
        << L({"keys|d", "read|d|b|-", "write|D|b|3", "sections"}) << L({"a", "-", "d,D"})
        << QByteArray("[d]\r\na=1\r\nb=3\r\n\r\n[D]\r\nb=2\r\n");
    // Each rewrite leaves the old text of its line behind in memory until it is swept away.
    QTest::newRow("many rewrites and deletions keep every other line")
        << "x.ini" << QByteArray("[s]\na=1\nb=2\nc=3\n")
        << L({"write|s|b|первое длинное значение", "write|s|b|второе длинное значение", "delete|s|a",
              "write|s|b|третье", "write|s|c|33", "write|s|b|четвёртое длинное значение", "write|s|d|4",
              "read|s|b|-", "read|s|c|-", "read|s|d|-", "keys|s"})
        << L({"четвёртое длинное значение", "33", "4", "b,c,d"})
        << QByteArray("[s]\r\nb=четвёртое длинное значение\r\nc=33\r\nd=4\r\n");
    // Memory is the parsed form of what is saved: "  v  " reads as v, key " p =q" saves as "p=q=x"
    // and reads as p with value q=x, "a\nb=c" adds key b, and key "[n" with value "x]" becomes
    // section n=x.
    QTest::newRow("memory holds what the written file reads back as")
        << "x.ini" << none
        << L({"write|s|k|  v  ", "write|s| p =q|x", "write|s|m|a\nb=c", "write|s|[n|x]", "keys|s",
              "read|s|k|-", "read|s|p|-", "read|s|m|-", "sections"})
        << L({"k,p,m,b", "v", "q=x", "a", "s,n=x"})
        << QByteArray("[s]\r\nk=v\r\np=q=x\r\nm=a\r\nb=c\r\n\r\n[n=x]\r\n");
    // A section replaced whole reads like one erased and written again entry by entry.
    QTest::newRow("replaced section goes to the end in the given order")
        << "x.ini" << QByteArray("[top]\nkeep=1\n[Ending]\ning=old\ned=x\n\n[tail]\nk=2\n")
        << L({"replace|ending|ed=прош.;'s=;ing=new", "keys|ending", "read|ending|ing|-", "sections"})
        << L({"ed,'s,ing", "new", "top,tail,ending"})
        << QByteArray(
               "[top]\r\nkeep=1\r\n\r\n[tail]\r\nk=2\r\n\r\n[ending]\r\ned=прош.\r\n's=\r\ning=new\r\n");
    // Replacing with no entries removes the section and its header from the file.
    QTest::newRow("replaced by nothing: the section goes")
        << "x.ini" << QByteArray("[ending]\ned=a\n[tail]\nk=2\n")
        << L({"replace|ending|", "secexists|ending"}) << L({"0"}) << QByteArray("[tail]\r\nk=2\r\n");
    // Replacing an absent section with nothing makes no change, so no file is created.
    QTest::newRow("nothing replaced by nothing: no file")
        << "x.ini" << none << L({"replace|ending|", "sections"}) << L({""}) << none;
    // The line break is parsed like file text: it opens section t holding b=2, c=3 stays in s, and
    // the file is saved in that arrangement.
    QTest::newRow("replaced with a line break in a value: read back as written")
        << "x.ini" << none << L({"replace|s|a=1\n[t]\nb=2;c=3", "sections", "keys|s", "keys|t"})
        << L({"s,t", "a,c", "b"}) << QByteArray("[s]\r\na=1\r\nc=3\r\n\r\n[t]\r\nb=2\r\n");
}

void TestIniStore::operations() {
    QFETCH(QString, relPath);
    QFETCH(QByteArray, initial);
    QFETCH(QStringList, ops);
    QFETCH(QStringList, results);
    QFETCH(QByteArray, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(relPath);
    // With a null starting file the store opens on a path that does not exist yet.
    if (!initial.isNull())
        putFile(path, initial);

    IniStore ini(s(path));
    QCOMPARE(run(ini, ops), results);
    // For unchanged rows the file must exist exactly when it existed before and hold the same
    // bytes.
    if (expected.isNull()) {
        QCOMPARE(QFileInfo::exists(path), !initial.isNull());
        QCOMPARE(fileBytes(path), initial);
    } else {
        QCOMPARE(fileBytes(path), expected);
        // The store agrees with a fresh reading of what it wrote.
        IniStore again(s(path));
        QCOMPARE(run(again, L({"sections"})), run(ini, L({"sections"})));
        for (const std::string& section : ini.readSections())
            QCOMPARE(again.readSection(section), ini.readSection(section));
    }
}

void TestIniStore::failedWriteKeepsOldFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(u"Dictionary"_s);
    const QString path = folder + "/h.ini"_L1;
    const QByteArray old("[he]\nhello=привет\n");
    putFile(path, old);
    IniStore ini(s(path));
    {
        // The blocker lives only in this scope, so its destructor restores limits and permissions
        // before the later writes.
        WriteBlocker blocker(folder);
        try {
            ini.writeString("he", "help", "помощь");
            QFAIL("the write did not fail");
        } catch (const IniError& e) {
            // Names the file and says why: "Cannot write file <path>: <reason>".
            const QString text = QString::fromUtf8(e.what());
            const QString head = "Cannot write file "_L1 + path + ": "_L1;
            QVERIFY2(text.startsWith(head) && text.size() > head.size(), e.what());
            // The reason must be real error text, not the fallback an unset error number produces.
            QVERIFY2(!text.contains("Unknown error"_L1), e.what());
        }
        blocker.release();
        QCOMPARE(fileBytes(path), old);
        // The failed save must leave no temporary file behind next to h.ini.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{u"h.ini"_s});
    }
    // A failed save still keeps the change in memory.
    QCOMPARE(q(ini.readString("he", "help", "-")), u"помощь"_s);

    // The unsaved change goes out with the next one that succeeds.
    ini.writeString("he", "hero", "герой");
    // Both the earlier unsaved entry and the new one appear, since the save writes the whole
    // store.
    QCOMPARE(fileBytes(path), QByteArray("[he]\r\nhello=привет\r\nhelp=помощь\r\nhero=герой\r\n"));

    // A folder that cannot be made: its parent is a regular file.
    putFile(dir.filePath(u"plain"_s), "x");
    const QString blocked = dir.filePath(u"plain/sub/x.ini"_s);
    IniStore nowhere(s(blocked));
    QVERIFY_THROWS_EXCEPTION(IniError, nowhere.writeString("s", "k", "v"));
    try {
        // Thrown again only to inspect the message, which must contain the full target path.
        nowhere.writeString("s", "k", "v");
    } catch (const IniError& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(blocked), e.what());
    }
    // As with the failed save above, the value stays readable from memory.
    QCOMPARE(q(nowhere.readString("s", "k", "-")), u"v"_s);
}

void TestIniStore::failedReplaceKeepsTheWholeOldSection() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"words.ini"_s);
    // Erasing the section alone would leave an empty file, small enough for any disk.
    const QByteArray old("[ending]\r\ning=-ние\r\ned=прош.\r\n");
    putFile(path, old);
    IniStore ini(s(path));
    {
        WriteBlocker blocker(dir.path());
        // The new section exceeds the 4-byte limit, so the save fails.
        QVERIFY_THROWS_EXCEPTION(IniError, ini.replaceSection("ending", {{"ly", "нареч."}}));
        blocker.release();
    }
    QCOMPARE(fileBytes(path), old);
    // Memory already holds the replacement while the file still has the old section.
    QCOMPARE(ini.readSection("ending"), (std::vector<std::string>{"ly"})); // in memory only

    // Reloaded, memory is the file again.
    ini.reload();
    QCOMPARE(ini.readSection("ending"), (std::vector<std::string>{"ing", "ed"}));
    QCOMPARE(q(ini.readString("ending", "ing", "-")), u"-ние"_s);

    // A file that cannot be read any more: empty, and no change may replace it.
    const bool link = makeUnreadable(path);
    // A failed reload throws and leaves the store empty rather than keeping the earlier content.
    QVERIFY_THROWS_EXCEPTION(IniError, ini.reload());
    QVERIFY(ini.readSections().empty());
    // A store whose last reading failed refuses changes, so the unread file is not overwritten.
    QVERIFY_THROWS_EXCEPTION(IniError, ini.writeString("ending", "s", "мн."));
    // Only the permission route keeps the original file to inspect; the link route already removed
    // it.
    if (!link) {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(fileBytes(path), old);
    }
}

void TestIniStore::staleFileIsReadBeforeChange_data() {
    QTest::addColumn<QByteArray>("atOpening");   // null: no file
    QTest::addColumn<QByteArray>("otherWriter"); // null: the other program deletes the file
    QTest::addColumn<QString>("staleRead");      // [s] b as the store reads it before its change
    QTest::addColumn<QString>("freshRead");      // and after
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("replaced by another program")
        << QByteArray("[s]\na=1\n") << QByteArray("[s]\na=1\nb=2\n") << "-"
        << "2" << QByteArray("[s]\r\na=1\r\nb=2\r\nc=3\r\n");
    QTest::newRow("missing at opening, put in place later")
        << QByteArray() << QByteArray("[s]\nb=2\n[t]\nx=1\n") << "-"
        << "2" << QByteArray("[s]\r\nb=2\r\nc=3\r\n\r\n[t]\r\nx=1\r\n");
    // Equal sizes, so the change must notice new content by more than the file size.
    QTest::newRow("same size, new content") << QByteArray("[s]\nb=1\n") << QByteArray("[s]\nb=2\n") << "1"
                                            << "2" << QByteArray("[s]\r\nb=2\r\nc=3\r\n");
    // The file is gone at the time of the change, so the save creates it with only the new entry.
    QTest::newRow("deleted by another program") << QByteArray("[s]\nb=1\n") << QByteArray() << "1"
                                                << "-" << QByteArray("[s]\r\nc=3\r\n");
}

void TestIniStore::staleFileIsReadBeforeChange() {
    QFETCH(QByteArray, atOpening);
    QFETCH(QByteArray, otherWriter);
    QFETCH(QString, staleRead);
    QFETCH(QString, freshRead);
    QFETCH(QByteArray, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"x.ini"_s);
    if (!atOpening.isNull())
        putFile(path, atOpening);
    IniStore ini(s(path));
    // The other program acts after the store has read the file at opening.
    if (otherWriter.isNull())
        QVERIFY(QFile::remove(path));
    else
        replaceFile(path, otherWriter);

    // Reads stay with what was read at opening; only a change looks at the disk again.
    QCOMPARE(q(ini.readString("s", "b", "-")), staleRead);
    // The change first rereads the file, applies c=3 to that content and saves.
    ini.writeString("s", "c", "3");
    QCOMPARE(fileBytes(path), expected);
    QCOMPARE(q(ini.readString("s", "b", "-")), freshRead);

    // A fresh reading that fails stops the change: nothing is written over what is there.
    QVERIFY(QFile::remove(path));
    // A directory now stands at the path, so the fresh reading before the next change fails.
    QVERIFY(QDir().mkdir(path));
    try {
        ini.writeString("s", "d", "4");
        QFAIL("the change went ahead without a reading of the file");
    } catch (const IniError& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(path), e.what());
    }
    QVERIFY(QFileInfo(path).isDir());
    // Unlike a failed save, a failed fresh reading drops the change from memory as well.
    QCOMPARE(q(ini.readString("s", "d", "-")), u"-"_s);
}

void TestIniStore::unreadableFileIsNeverOverwritten() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"new.ini"_s);
    const QByteArray content("[words]\nalpha=альфа\n");
    putFile(path, content);
    const bool loop = makeUnreadable(path);

    try {
        // The constructor without an error argument throws rather than opening an empty store.
        IniStore throwing(s(path));
        QFAIL("an unreadable file opened as an empty store");
    } catch (const IniError& e) {
        QVERIFY2(QString::fromUtf8(e.what()).startsWith("Cannot read file "_L1 + path + ": "_L1), e.what());
    }

    std::string error;
    // With an error string passed, construction does not throw and records the message there
    // instead.
    IniStore ini(s(path), &error);
    QVERIFY2(q(error).startsWith("Cannot read file "_L1 + path + ": "_L1), error.c_str());
    QVERIFY(ini.readSections().empty());
    // Every kind of change is refused while the file has not been read.
    QVERIFY_THROWS_EXCEPTION(IniError, ini.writeString("words", "beta", "бета"));
    QVERIFY_THROWS_EXCEPTION(IniError, ini.deleteKey("words", "alpha"));
    QVERIFY_THROWS_EXCEPTION(IniError, ini.eraseSection("words"));
    // On the link route the self-link is confirmed, then replaced with the original content.
    if (loop) {
        QCOMPARE(QFileInfo(path).symLinkTarget(), path);
        QVERIFY(QFile::remove(path));
        putFile(path, content);
    } else {
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(fileBytes(path), content);
    }

    // Once the file can be read, the next change applies to its content.
    ini.writeString("words", "beta", "бета");
    QCOMPARE(fileBytes(path), QByteArray("[words]\r\nalpha=альфа\r\nbeta=бета\r\n"));
}

// A change whose save failed is in memory only: writing it again, though memory already reads
// so, saves it.
void TestIniStore::sameWriteAfterFailedSave_data() {
    // Selects whether the change goes through writeStrings or writeString.
    QTest::addColumn<bool>("together");
    QTest::newRow("writeString") << false;
    QTest::newRow("writeStrings") << true;
}

void TestIniStore::sameWriteAfterFailedSave() {
    QFETCH(bool, together);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(u"Dictionary"_s);
    const QString path = folder + "/h.ini"_L1;
    const QByteArray old("[he]\nhello=привет\n");
    putFile(path, old);
    IniStore ini(s(path));
    const auto write = [&] {
        if (together)
            ini.writeStrings("he", {{"help", "помощь"}});
        else
            ini.writeString("he", "help", "помощь");
    };
    {
        // The blocker ends with this scope, so the second write below runs without limits.
        WriteBlocker blocker(folder);
        QVERIFY_THROWS_EXCEPTION(IniError, write());
    }
    QCOMPARE(fileBytes(path), old);
    // Memory already reads help=помощь, yet the store still saves because that change never
    // reached the file.
    write();
    QCOMPARE(fileBytes(path), QByteArray("[he]\r\nhello=привет\r\nhelp=помощь\r\n"));
}

// A write that finds its entries as they are leaves the file untouched (its LF line ends show
// that no save ran); any change saves the whole store once, with all its entries.
void TestIniStore::unchangedStoreLeavesFileAlone_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("entries"); // "key=value", written to section "words"
    QTest::addColumn<bool>("together");       // one writeStrings, else one writeString each
    QTest::addColumn<QByteArray>("after");
    const QByteArray two = "[words]\nfoo=foo\nbar=bar\n";
    // Case-insensitive key matching and trimmed values make these rows equal to what is there, so
    // their LF files stay untouched.
    QTest::newRow("same entry") << two << QStringList{u"foo=foo"_s} << false << two;
    QTest::newRow("key in other case") << QByteArray("[Words]\nFoo=foo\n") << QStringList{u"foo=foo"_s}
                                       << false << QByteArray("[Words]\nFoo=foo\n");
    QTest::newRow("blanks around =") << QByteArray("[words]\nfoo = foo\n") << QStringList{u"foo=foo"_s}
                                     << false << QByteArray("[words]\nfoo = foo\n");
    QTest::newRow("value differs") << two << QStringList{u"foo=bar"_s} << false
                                   << QByteArray("[words]\r\nfoo=bar\r\nbar=bar\r\n");
    // Values compare exactly, so a case change in the value counts as a change and saves.
    QTest::newRow("value differs in case")
        << two << QStringList{u"foo=Foo"_s} << false << QByteArray("[words]\r\nfoo=Foo\r\nbar=bar\r\n");
    QTest::newRow("new key") << two << QStringList{u"baz=baz"_s} << false
                             << QByteArray("[words]\r\nfoo=foo\r\nbar=bar\r\nbaz=baz\r\n");
    QTest::newRow("together, all there") << two << QStringList{u"bar=bar"_s, u"FOO=foo"_s} << true << two;
    // baz is added once although given twice, and the single save writes the whole store.
    QTest::newRow("together, one new, twice")
        << two << QStringList{u"foo=foo"_s, u"baz=baz"_s, u"bar=bar"_s, u"baz=baz"_s} << true
        << QByteArray("[words]\r\nfoo=foo\r\nbar=bar\r\nbaz=baz\r\n");
    QTest::newRow("together, new section")
        << QByteArray("[my_dict]\ncat=кот\n") << QStringList{u"a=a"_s, u"b=b"_s} << true
        << "[my_dict]\r\ncat=кот\r\n\r\n[words]\r\na=a\r\nb=b\r\n"_ba;
    // An empty list changes nothing and saves nothing.
    QTest::newRow("together, nothing") << two << QStringList{} << true << two;
}

void TestIniStore::unchangedStoreLeavesFileAlone() {
    QFETCH(QByteArray, before);
    QFETCH(QStringList, entries);
    QFETCH(bool, together);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"new.ini"_s);
    putFile(path, before);
    IniStore ini(s(path));
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const QString& entry : entries)
        pairs.emplace_back(s(entry.section(u'=', 0, 0)), s(entry.section(u'=', 1)));
    if (together) {
        ini.writeStrings("words", pairs);
    } else {
        for (const auto& [key, value] : pairs)
            ini.writeString("words", key, value);
    }
    QCOMPARE(fileBytes(path), after);
    // What the store holds is what the file says.
    const IniStore reread(s(path));
    for (const auto& [key, value] : pairs)
        QCOMPARE(reread.readString("words", key, "-"), ini.readString("words", key, "?"));
}

// Runs the tests without a GUI application; the .moc include is needed because the Q_OBJECT class
// is declared in this file.
QTEST_GUILESS_MAIN(TestIniStore)
#include "test_ini_store.moc"
