/*
 * Tests TranslationOutput's file policy without a window, inside a temporary working directory.
 * init switches into that directory and deletes its files before every test, so RU_text.txt, its
 * .bak copy and any recovery file start absent; cleanup goes back to the previous directory. The
 * tests cover a plain save and whether the lines still count as unsaved, the copy kept when
 * content is replaced, the recovery file, the proposed "save as" name, what each kind of target
 * name gets, and refusing to overwrite the loaded text.
 */
#include "text/translation_output.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

using namespace glossaro;
using namespace Qt::StringLiterals;
using Translations = std::vector<std::optional<std::string>>;

// The output file's policy without a window, in a temporary working directory.
class TestTranslationOutput : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The working directory before init, restored by cleanup so later tests and the runner see the
    // original one.
    QString m_previous;

    // A missing or unreadable file gives the "<missing>" marker rather than empty bytes, so an
    // expected empty file cannot match a file that was never written.
    static QByteArray read(const QString& name) {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

private Q_SLOTS:
    void init() {
        m_previous = QDir::currentPath();
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir::setCurrent(m_dir.path()));
        // The temporary directory lives across tests, so files an earlier test wrote are removed
        // here.
        for (const QString& name : QDir().entryList(QDir::Files))
            QFile::remove(name);
    }
    void cleanup() { QDir::setCurrent(m_previous); }

    void savesAndKeepsCopiesOfWhatItReplaces() {
        TranslationOutput output;
        output.changed();
        QVERIFY(output.unsaved());
        // The first save finds no earlier RU_text.txt, so there is nothing to keep and the result
        // is false.
        QVERIFY(!output.save({"один"}));
        QVERIFY(!output.unsaved());
        QCOMPARE(read(u"RU_text.txt"_s), QByteArray("один\r\n"));
        QVERIFY(!output.save({"один", "два"})); // only adds lines: no copy
        QVERIFY(output.save({"другой"}));       // replaces them: the old content is kept
        QCOMPARE(read(u"RU_text.txt.bak"_s), QByteArray("один\r\nдва\r\n"));
        output.changed();
        output.newText();
        QVERIFY(!output.unsaved());
    }

    void recoveryFileForAnUnansweredClose() {
        TranslationOutput output;
        output.changed();
        const std::string name = output.saveToRecoveryFile({"строка"});
        QVERIFY(!output.unsaved());
        QCOMPARE(read(QString::fromStdString(name)), QByteArray("строка\r\n"));
        // Exactly one because init emptied the directory.
        QCOMPARE(TranslationOutput::recoveryFiles().size(), std::size_t(1));
    }

    void proposesANameBesideTheText() {
        QCOMPARE(TranslationOutput::proposedName("/texts/book.part.txt", "/data"),
                 std::string("/texts/book.part.ru.txt"));
        // With no source path the name falls back to the second argument's folder.
        QCOMPARE(TranslationOutput::proposedName("", "/data"), std::string("/data/clipboard.ru.txt"));
    }

    // What each kind of name gets, and whether the lines count as saved afterwards.
    void savesAsByKind_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<bool>("stillUnsaved");
        QTest::newRow("plain lines") << u"out/book.ru.txt"_s << QByteArray("один\r\n") << false;
        QTest::newRow("bilingual table") << u"book.tsv"_s << QByteArray("one\tодин\t1\r\n") << true;
        QTest::newRow("TMX") << u"book.TMX"_s << QByteArray("<?xml") << true;
        QTest::newRow("the output file itself") << u"RU_text.txt"_s << QByteArray("один\r\n") << false;
    }
    void savesAsByKind() {
        QFETCH(QString, name);
        QFETCH(QByteArray, start);
        QFETCH(bool, stillUnsaved);
        TranslationOutput output;
        output.changed();
        const QString path = QDir::current().absoluteFilePath(name);
        // The second sentence has no translation; only tables and TMX report the lines as aligned
        // and leave them unsaved.
        const Translations translations{"один", std::nullopt};
        const TranslationOutput::SavedAs saved =
            output.saveAs(path.toStdString(), "", {"one", "two"}, translations, "1.0");
        QVERIFY(read(path).startsWith(start));
        QCOMPARE(output.unsaved(), stillUnsaved);
        QCOMPARE(saved.aligned, stillUnsaved);
        QVERIFY(!saved.copyKept);
    }

    void neverWritesTheLoadedText() {
        QFile source(u"book.txt"_s);
        QVERIFY(source.open(QIODevice::WriteOnly));
        source.write("One.\n");
        source.close();
        TranslationOutput output;
        output.changed();
        const std::string path = QDir::current().absoluteFilePath(u"book.txt"_s).toStdString();
        // The loaded text's path is also the target, so saveAs throws, the file keeps its bytes
        // and the lines stay unsaved.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, output.saveAs(path, path, {"One."}, {"Один."}, "1.0"));
        QCOMPARE(read(u"book.txt"_s), QByteArray("One.\n"));
        QVERIFY(output.unsaved());
    }
};

QTEST_GUILESS_MAIN(TestTranslationOutput)
#include "test_translation_output.moc"
