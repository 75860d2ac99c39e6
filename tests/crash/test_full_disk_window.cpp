// Each kind of save in the real window on a full disk: the old file stays as it was, and the
// user sees which file could not be written.
#include "gui/support/jobs.h"
#include "gui/tform1.h"
#include "platform/ini_store.h"
#include "tests/support/form_fixture.h"
#include "translate/ending_rules.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// While it lives, no file of this process may grow past a few bytes, as on a full disk.
class FileSizeLimit {
public:
    // Reads the current file-size limits into m_old, ignores SIGXFSZ, then lowers only the soft
    // limit to 16 bytes. With the signal ignored, a write past the limit fails with an error
    // (EFBIG under POSIX) instead of ending the test process. The window's save code then has a
    // failure to report.
    FileSizeLimit() {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_old;
        small.rlim_cur = 16;
        m_ok = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    // Puts back the limits and the handler the constructor saved. The object lives in a block
    // inside the test, so the checks and the second save after that block run with room again.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // False when setrlimit refused the smaller limit; the test stops there rather than run the
    // saves on a disk that is not full.
    bool ok() const { return m_ok; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};

// One value per test row: which save the window makes while the limit holds. Q_DECLARE_METATYPE
// below lets it be a QTest column.
enum class Save { OutputFile, LetterFile, NewWord, Rules };

} // namespace

Q_DECLARE_METATYPE(Save)

class TestFullDiskWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oldFileStaysAndTheErrorIsShown_data();
    void oldFileStaysAndTheErrorIsShown();
};

// Each row names the file that must keep its bytes and where the failure must show. True means the
// fixture's list of error dialogs; false means a log line, which must be red.
void TestFullDiskWindow::oldFileStaysAndTheErrorIsShown_data() {
    QTest::addColumn<Save>("save");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("inErrorBox"); // otherwise a red log line
    QTest::newRow("RU_text.txt by Save now") << Save::OutputFile << u"RU_text.txt"_s << true;
    QTest::newRow("letter file by the dictionary's Save")
        << Save::LetterFile << u"Dictionary/h.ini"_s << true;
    QTest::newRow("new.ini by the online step") << Save::NewWord << u"new.ini"_s << false;
    QTest::newRow("words.ini by Save and Close settings") << Save::Rules << u"words.ini"_s << false;
}

void TestFullDiskWindow::oldFileStaysAndTheErrorIsShown() {
    QFETCH(Save, save);
    QFETCH(QString, file);
    QFETCH(bool, inErrorBox);
    FormFixture f;
    f.copyData(u"startup"_s);
    f.writeFile(u"RU_text.txt"_s, "старый перевод\r\n");
    f.writeFile(u"new.ini"_s, "[my_dict]\r\nalpha=альфа\r\n\r\n[words]\r\nbeta=beta\r\n");
    f.writeFile(u"words.ini"_s, "[ending]\r\ning=-ние\r\ned=прош.\r\n");
    TForm1& form = f.open();
    form.show();
    const QByteArray letterBefore = f.readFile(u"Dictionary/h.ini"_s);
    const QByteArray newWordsBefore = f.readFile(u"new.ini"_s);
    const QByteArray old = f.readFile(file);
    QVERIFY(!old.isEmpty());
    // The text is loaded from the clipboard and split into its two sentences before the limit is
    // set, so only the save of RU_text.txt meets the full disk.
    if (save == Save::OutputFile) {
        QGuiApplication::clipboard()->setText(u"A house stands. A cat sleeps."_s);
        form.MenuItem6->trigger();
        QTRY_VERIFY(form.jobs().runningCount() == 0 && form.translationPage().Sentences.size() == 2);
    }

    {
        // The limit holds only inside this block, and each case makes just the clicks and calls
        // that lead to one save.
        const FileSizeLimit full;
        QVERIFY(full.ok());
        switch (save) {
        case Save::OutputFile:
            form.translationPage().setTranslation(0, "Дом стоит.");
            form.translationPage().setTranslation(1, "Кот спит на окне, и ему тепло.");
            QTest::mouseClick(form.Button5, Qt::LeftButton);
            break;
        case Save::LetterFile:
            form.MenuItem2->trigger();
            form.Edit3->setText(u"harbour"_s);
            form.Edit4->setText(u"гавань,порт"_s);
            QTest::mouseClick(form.Button7, Qt::LeftButton);
            break;
        case Save::NewWord:
            form.cb2->setChecked(true); // no service call: only the record of the word
            QCOMPARE(form.TranslateOnline("zebra"), std::string("zebra"));
            break;
        case Save::Rules:
            form.MenuItem4->trigger();
            form.ListView2->selectRow(0);
            form.MenuItem7->trigger();
            form.le1->setText(u"ly"_s);
            form.le2->setText(u"нареч."_s);
            QTest::mouseClick(form.Button13, Qt::LeftButton);
            QTest::mouseClick(form.Button15, Qt::LeftButton);
            break;
        }
    }

    QCOMPARE(f.readFile(file), old);
    // The personal dictionary never gets an entry the letter file did not take.
    QCOMPARE(f.readFile(u"new.ini"_s), newWordsBefore);
    QCOMPARE(f.readFile(u"Dictionary/h.ini"_s), letterBefore);
    // The position of the matching line is later used as an index into logColours, read in step
    // with logLines.
    const QStringList shown = inErrorBox ? f.dialogs->errors : f.logLines();
    const auto failure = std::find_if(shown.begin(), shown.end(), [&](const QString& line) {
        return line.startsWith(u"Cannot write file "_s) && line.contains(file);
    });
    QVERIFY2(failure != shown.end(), qPrintable(shown.join(u" | "_s)));
    if (!inErrorBox)
        QCOMPARE(f.logColours().at(int(failure - shown.begin())), QColor(0xFF, 0x00, 0x00));
    // A failure reported as a log line must not also open an error dialog.
    QVERIFY(inErrorBox || f.dialogs->errors.isEmpty());

    if (save == Save::Rules) {
        // Translation goes on with the rules of the file; the unsaved rows wait on the page.
        const std::vector<std::string> onDisk{"ing", "ed"};
        QVERIFY(form.endingRules().Endings == onDisk);
        QCOMPARE(form.endingRules().ApplyEndingRule("ing"), std::string("ing -ние"));
        QVERIFY(!form.endingRules().store()->valueExists("ending", "ly"));
        QCOMPARE(form.pc1->currentWidget(), form.TabSheet3);
        // The page lists ed and the newly typed ly but not ing, while endingRules still holds ing
        // and ed as read from words.ini.
        QCOMPARE(tableRows(form.ListView2), (QStringList{u"ed=прош."_s, u"ly=нареч."_s}));
    }

    // With room again the same save goes through.
    if (save == Save::OutputFile) {
        // The limit ended with its block, so the same click now writes both translations, each
        // ended by CRLF.
        QTest::mouseClick(form.Button5, Qt::LeftButton);
        QCOMPARE(f.readFile(file), QByteArray("Дом стоит.\r\nКот спит на окне, и ему тепло.\r\n"));
    }
}

QTEST_MAIN(TestFullDiskWindow)
#include "test_full_disk_window.moc"
