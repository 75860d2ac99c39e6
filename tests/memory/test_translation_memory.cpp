// The translation memory as a store: texts known by their sentences' digest, one translation
// per sentence, positions, suggestions across texts, and files that are not a usable store.
#include "memory/translation_memory.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

using namespace Qt::StringLiterals;
using glossaro::TranslationMemory;

namespace {

using Sentences = std::vector<std::string>;

// textDigest takes string views, so the sentences are viewed in place for the call.
std::string digest(const Sentences& s) {
    std::vector<std::string_view> views(s.begin(), s.end());
    return TranslationMemory::textDigest(views);
}

// A file that cannot be opened reads as an empty array, so a missing file compares equal to an
// empty one.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE here end only the helper on failure. The write must report every byte as
// written.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The files of the folder whose names start with the store's name and a set-aside mark.
QStringList setAsideFiles(const QTemporaryDir& dir) {
    // Matches memory.sqlite.damaged- followed by anything, and only regular files, not folders.
    return QDir(dir.path()).entryList({u"memory.sqlite.damaged-*"_s}, QDir::Files);
}

} // namespace

// Registers Sentences so a QTest data column can hold it.
Q_DECLARE_METATYPE(Sentences)

class TestTranslationMemory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The digest must depend on the sentence boundaries, order and count, not only on the joined
    // bytes. "ab","c" and "a","bc" must differ, a trailing empty sentence counts, and an empty
    // text differs from a text of one empty sentence.
    void digestTellsTextsApart_data() {
        QTest::addColumn<Sentences>("a");
        QTest::addColumn<Sentences>("b");
        QTest::addColumn<bool>("same");
        const Sentences base{"One.", " Two.", " Three."};
        QTest::newRow("same sentences") << base << Sentences{"One.", " Two.", " Three."} << true;
        QTest::newRow("one sentence changed") << base << Sentences{"One.", " Two!", " Three."} << false;
        QTest::newRow("sentence added") << base << Sentences{"One.", " Two.", " Three.", ""} << false;
        QTest::newRow("sentence removed") << base << Sentences{"One.", " Two."} << false;
        QTest::newRow("same bytes cut elsewhere") << Sentences{"ab", "c"} << Sentences{"a", "bc"} << false;
        QTest::newRow("order changed") << base << Sentences{" Two.", "One.", " Three."} << false;
        QTest::newRow("empty text") << Sentences{} << Sentences{""} << false;
    }
    void digestTellsTextsApart() {
        QFETCH(Sentences, a);
        QFETCH(Sentences, b);
        QFETCH(bool, same);
        QCOMPARE(digest(a) == digest(b), same);
        // Every digest has 64 characters, whatever the text, the empty one included.
        QCOMPARE(digest(a).size(), std::size_t(64));
    }

    // Append, replace, clear: one translation per sentence, kept across a reopening.
    void oneTranslationPerSentence() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"memory.sqlite"_s);
        // The id is kept outside the block so the reopened memory can be checked against it.
        std::int64_t id = 0;
        {
            // This memory is destroyed at the end of the block, so what the second one reads had
            // to be written to the file.
            TranslationMemory memory(path);
            QVERIFY(!memory.setAsideMessage());
            id = memory.openText(digest({"A.", " B.", " C."}), u"/texts/abc.txt"_s, 3).id;
            memory.setTranslation(id, 0, "A.", "А.");
            memory.setTranslation(id, 2, " C.", " Ц.");
            memory.setTranslation(id, 0, "A.", "А, исправлено."); // replaces, adds nothing
            memory.setTranslation(id, 1, " B.", " Б.");
            // Clearing sentence 1 leaves translations for sentences 0 and 2, so translated is 2 of
            // sentenceCount 3.
            memory.clearTranslation(id, 1);
            memory.setPosition(id, 2);
        }
        TranslationMemory memory(path);
        const auto text = memory.findText(digest({"A.", " B.", " C."}));
        QVERIFY(text);
        QCOMPARE(text->id, id);
        QCOMPARE(text->position, 2);
        QCOMPARE(text->translated, 2);
        QCOMPARE(text->sentenceCount, 3);
        QCOMPARE(text->name, u"/texts/abc.txt"_s);
        const auto kept = memory.translations(id, 3);
        QCOMPARE(kept.size(), std::size_t(3));
        QCOMPARE(kept[0].value_or("-"), std::string("А, исправлено."));
        QVERIFY(!kept[1]);
        QCOMPARE(kept[2].value_or("-"), std::string(" Ц."));
        // An empty translation is a translation, not a missing one.
        memory.setTranslation(id, 1, " B.", "");
        QCOMPARE(memory.translations(id, 3)[1].value_or("-"), std::string());
    }

    // A moved or renamed file is the same text; a changed one is another.
    void textsByDigest() {
        QTemporaryDir dir;
        TranslationMemory memory(dir.filePath(u"memory.sqlite"_s));
        // The same digest with a new path gives the same id and its translations, and the stored
        // name becomes the new path.
        const auto first = memory.openText(digest({"X."}), u"/a/x.txt"_s, 1);
        memory.setTranslation(first.id, 0, "X.", "Икс.");
        const auto moved = memory.openText(digest({"X."}), u"/b/moved.txt"_s, 1);
        QCOMPARE(moved.id, first.id);
        QCOMPARE(moved.name, u"/b/moved.txt"_s);
        QCOMPARE(moved.translated, 1);
        // The same path with a different digest is a new text with no translations.
        const auto changed = memory.openText(digest({"X!"}), u"/b/moved.txt"_s, 1);
        QVERIFY(changed.id != first.id);
        QCOMPARE(changed.translated, 0);
        QVERIFY(!memory.findText(digest({"Y."})));
    }

    // With 4 sentences, positions 2 and 3 are offered, while 0 (not started) and 4 (at the end)
    // are not.
    void textInProgress_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("offered");
        QTest::newRow("not started") << 0 << false;
        QTest::newRow("in the middle") << 2 << true;
        QTest::newRow("one short of the end") << 3 << true;
        QTest::newRow("finished") << 4 << false;
    }
    void textInProgress() {
        QFETCH(int, position);
        QFETCH(bool, offered);
        QTemporaryDir dir;
        TranslationMemory memory(dir.filePath(u"memory.sqlite"_s));
        // The older text is left in progress at 2 of 5, yet it is not offered when the newer text
        // is at 0 or 4. So only the most recently opened text is considered.
        const auto older = memory.openText(digest({"Old."}), u"old.txt"_s, 5);
        memory.setPosition(older.id, 2);
        // The short wait keeps the two texts' times apart.
        QTest::qWait(2); // opened a moment later
        const auto text = memory.openText(digest({"1", "2", "3", "4"}), u"new.txt"_s, 4);
        memory.setPosition(text.id, position);
        const auto last = memory.lastTextInProgress();
        QCOMPARE(bool(last), offered);
        if (offered) {
            QCOMPARE(last->id, text.id);
            QCOMPARE(last->position, position);
        }
    }

    // The latest translation of the same English sentence, whichever text it was in.
    void suggestions() {
        QTemporaryDir dir;
        TranslationMemory memory(dir.filePath(u"memory.sqlite"_s));
        // The sentence given to setTranslation is independent of the digest and count used to open
        // the text; suggestions match on that sentence alone.
        const auto a = memory.openText(digest({"a"}), u"a.txt"_s, 2);
        const auto b = memory.openText(digest({"b"}), u"b.txt"_s, 2);
        memory.setTranslation(a.id, 0, "The cat sat.", "Кошка сидела.");
        QCOMPARE(memory.suggestion("The cat sat.").value_or("-"), std::string("Кошка сидела."));
        // The wait gives the second translation a later time, so it wins as the latest.
        QTest::qWait(2);
        memory.setTranslation(b.id, 1, "The cat sat.", "Кот сидел.");
        QCOMPARE(memory.suggestion("The cat sat.").value_or("-"), std::string("Кот сидел."));
        // Exact sentences only: case, blanks and punctuation count.
        QVERIFY(!memory.suggestion("the cat sat."));
        QVERIFY(!memory.suggestion(" The cat sat."));
        QVERIFY(!memory.suggestion("The cat sat"));
        // Once the later translation is cleared, the earlier one from text a is suggested again.
        memory.clearTranslation(b.id, 1);
        QCOMPARE(memory.suggestion("The cat sat.").value_or("-"), std::string("Кошка сидела."));
    }

    // Files that are not a usable store: set aside whole, under a name the message gives, and
    // a fresh memory in their place that works.
    void unusableFileSetAside_data() {
        // Five kinds of unusable file, each written at the store's path before a TranslationMemory
        // opens it.
        QTest::addColumn<QString>("kind");
        QTest::newRow("text file") << u"text"_s;
        QTest::newRow("another program's database") << u"foreign"_s;
        QTest::newRow("store cut short") << u"truncated"_s;
        QTest::newRow("store with garbage over its pages") << u"overwritten"_s;
        QTest::newRow("store of a newer version") << u"newer"_s;
    }
    void unusableFileSetAside() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"memory.sqlite"_s);
        if (kind == u"text"_s) {
            writeAll(path, "These are my notes, not a database.\n");
        } else if (kind == u"foreign"_s) {
            {
                // A named connection of its own, used only here. It must be closed and every
                // QSqlDatabase copy destroyed, by leaving the inner block, before removeDatabase.
                QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"foreign"_s);
                db.setDatabaseName(path);
                QVERIFY(db.open());
                QSqlQuery q(db);
                QVERIFY(q.exec(u"CREATE TABLE photos(id INTEGER, file TEXT)"_s));
                QVERIFY(q.exec(u"INSERT INTO photos VALUES(1, 'cat.jpg')"_s));
                db.close();
            }
            QSqlDatabase::removeDatabase(u"foreign"_s);
        } else {
            {
                // A real store of 400 long sentences spans many pages, so cutting or overwriting
                // it leaves a file that starts like a store.
                TranslationMemory memory(path);
                const auto t = memory.openText(digest({"s"}), u"s.txt"_s, 400);
                for (int i = 0; i < 400; ++i)
                    memory.setTranslation(t.id, i, "Sentence " + std::to_string(i) + std::string(200, 'x'),
                                          "Предложение " + std::to_string(i));
            }
            QByteArray bytes = readAll(path);
            QVERIFY(bytes.size() > 8192);
            if (kind == u"truncated"_s) {
                // Keeps half of the file plus 100 bytes.
                bytes.truncate(bytes.size() / 2 + 100);
            } else if (kind == u"overwritten"_s) {
                // Every third byte from offset 4096 on is replaced, while the first 4096 bytes
                // stay as they were.
                for (qsizetype i = 4096; i < bytes.size(); i += 3)
                    bytes[i] = char(0xA5);
            } else {
                // The four bytes write user_version as 9, big-endian; the rest of the store is
                // left intact.
                bytes[60] = 0; // user_version, big-endian at offset 60
                bytes[61] = 0;
                bytes[62] = 0;
                bytes[63] = 9;
            }
            writeAll(path, bytes);
        }
        // Taken after all the writes, so the set-aside copy can be compared byte for byte.
        const QByteArray before = readAll(path);

        TranslationMemory memory(path);
        QVERIFY(memory.setAsideMessage());
        const QStringList aside = setAsideFiles(dir);
        QCOMPARE(aside.size(), 1);
        // The message must name the set-aside file and the store's own file name.
        QVERIFY2(memory.setAsideMessage()->contains(aside.first()), qPrintable(*memory.setAsideMessage()));
        QVERIFY(memory.setAsideMessage()->contains(u"memory.sqlite"_s));
        QCOMPARE(readAll(dir.filePath(aside.first())), before); // nothing of it lost
        // The fresh memory is empty and takes changes.
        QVERIFY(!memory.findText(digest({"s"})));
        const auto t = memory.openText(digest({"n"}), u"n.txt"_s, 1);
        memory.setTranslation(t.id, 0, "N.", "Н.");
        QCOMPARE(memory.suggestion("N.").value_or("-"), std::string("Н."));
    }

    // A sound store is never set aside, however often it is opened.
    void soundStoreKept() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"memory.sqlite"_s);
        // Each opening adds one more sentence's translation to the same text, so translated goes
        // 1, 2, 3 and no damaged file is ever made.
        for (int i = 0; i < 3; ++i) {
            TranslationMemory memory(path);
            QVERIFY(!memory.setAsideMessage());
            const auto t = memory.openText(digest({"k"}), u"k.txt"_s, 3);
            memory.setTranslation(t.id, i, "K" + std::to_string(i), "К" + std::to_string(i));
            QCOMPARE(memory.findText(digest({"k"}))->translated, i + 1);
        }
        QVERIFY(setAsideFiles(dir).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTranslationMemory)
#include "test_translation_memory.moc"
