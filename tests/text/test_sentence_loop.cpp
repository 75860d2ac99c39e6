// Loading a text and stepping through it in the real window: by hand, automatically, and the
// output file.
#include "gui/support/jobs.h"
#include "gui/tform1.h"
#include "tests/support/form_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QStringList lv1Rows(TForm1& form) {
    QStringList rows;
    const QAbstractItemModel* model = form.lv1->model();
    for (int r = 0; r < model->rowCount(); ++r)
        rows << model->data(model->index(r, 0)).toString();
    return rows;
}

QString lv1Caption(TForm1& form) {
    return form.lv1->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString();
}

bool menusEnabled(TForm1& form) {
    return form.MenuItem1->isEnabled() && form.MenuItem2->isEnabled() && form.MenuItem3->isEnabled() &&
           form.MenuItem4->isEnabled();
}

// Opens the window with the engine fixtures and loads a text from the clipboard.
TForm1& openWithText(FormFixture& f, const QString& text) {
    f.copyData(u"engine"_s);
    TForm1& form = f.open();
    form.show();
    QGuiApplication::clipboard()->setText(text);
    form.MenuItem6->trigger();
    return form;
}

bool idle(TForm1& form) {
    return form.jobs().runningCount() == 0 && form.Button1->isEnabled();
}

// Which of the controls that the sentence loop turns off are on now.
QStringList loopControlsOn(TForm1& form) {
    const std::pair<const char*, bool> controls[] = {
        {"MenuItem1", form.MenuItem1->isEnabled()}, {"MenuItem2", form.MenuItem2->isEnabled()},
        {"MenuItem3", form.MenuItem3->isEnabled()}, {"MenuItem4", form.MenuItem4->isEnabled()},
        {"Button1", form.Button1->isEnabled()},     {"Button2", form.Button2->isEnabled()},
        {"Button19", form.Button19->isEnabled()},   {"Panel1", form.Panel1->isEnabled()}};
    QStringList on;
    for (const auto& [name, enabled] : controls)
        if (enabled)
            on << QString::fromLatin1(name);
    return on;
}

const QStringList AllLoopControls{u"MenuItem1"_s, u"MenuItem2"_s, u"MenuItem3"_s, u"MenuItem4"_s,
                                  u"Button1"_s,   u"Button2"_s,   u"Button19"_s,  u"Panel1"_s};

} // namespace

class TestSentenceLoop : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clipboardLoadSetsLabelsAndList() {
        FormFixture f;
        TForm1& form = openWithText(f, u"One. Two! x\r\n\r\nЁж? Да"_s);
        QTRY_COMPARE(shownNumber(form.Label2), u"6"_s);
        QCOMPARE(lv1Rows(form), (QStringList{u"One."_s, u" Two!"_s, u" x"_s, QString(), u"Ёж?"_s, u" Да"_s}));
        QCOMPARE(lv1Caption(form), u"clipboard"_s);
        QCOMPARE(shownNumber(form.Label1), u"25"_s); // the clipboard text's bytes in UTF-8
        QCOMPARE(shownNumber(form.Label3), u"0"_s);
        QCOMPARE(shownNumber(form.Label12), u"0"_s);
        QCOMPARE(form.ProgressBar1->maximum(), 6);
        QCOMPARE(form.ProgressBar1->value(), 0);
        QVERIFY(form.translationPage().SourceLines.empty());
        QTRY_VERIFY(menusEnabled(form));
    }

    void emptyClipboardChangesNothing() {
        FormFixture f;
        TForm1& form = openWithText(f, u"A. B"_s);
        QTRY_COMPARE(shownNumber(form.Label2), u"2"_s);
        form.translationPage().setTranslation(0, "kept");
        QGuiApplication::clipboard()->clear();
        form.MenuItem6->trigger();
        QCOMPARE(f.dialogs->messages, QStringList{u"Буфер обмена пуст!"_s});
        QCOMPARE(form.translationPage().collectedLines(), StringList{"kept"});
        QCOMPARE(form.translationPage().Sentences.size(), std::size_t(2));
    }

    // Manual mode: each press loads one sentence; the press after the last ends the text.
    void manualModeLabelsAndProgress() {
        FormFixture f;
        TForm1& form = openWithText(f, u"First one. Second"_s);
        QTRY_COMPARE(shownNumber(form.Label2), u"2"_s);
        QTRY_VERIFY(idle(form));

        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QVERIFY(!form.Button1->isEnabled());
        QTRY_VERIFY(idle(form));
        QCOMPARE(form.Edit1->text(), u"First one."_s);
        QCOMPARE(shownNumber(form.Label3), u"1"_s);
        QCOMPARE(form.ProgressBar1->value(), 1);
        QCOMPARE(form.ProgressBar1->maximum(), 2);
        QVERIFY(form.Panel1->isEnabled() && form.Button2->isEnabled() && form.Button19->isEnabled());
        QVERIFY(menusEnabled(form));

        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTRY_VERIFY(idle(form));
        QCOMPARE(form.Edit1->text(), u" Second"_s);
        QCOMPARE(shownNumber(form.Label3), u"2"_s);
        QCOMPARE(form.ProgressBar1->value(), 2);

        // Nothing appended: the end of the text logs only "End!" and writes no file.
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTRY_VERIFY(idle(form));
        QCOMPARE(f.logLines().constLast(), u"End!"_s);
        QCOMPARE(shownNumber(form.Label3), u"2"_s);
        QCOMPARE(form.translationPage().SentenceIndex, 0);
        QCOMPARE(form.ProgressBar1->value(), 2);
        QVERIFY(!QFile::exists(f.path(u"RU_text.txt"_s)));

        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTRY_VERIFY(idle(form));
        QCOMPARE(form.Edit1->text(), u"First one."_s);
        QCOMPARE(shownNumber(form.Label3), u"1"_s);
    }

    // Automatic mode over three sentences with the fixture dictionary and rules.
    void automaticModeWritesOutput() {
        FormFixture f;
        f.copyData(u"engine"_s);
        TForm1& form = f.open();
        form.show();
        f.dialogs->fileAnswers.push_back(f.path(u"three.txt"_s));
        form.MenuItem5->trigger();
        QTRY_COMPARE(shownNumber(form.Label2), u"3"_s);
        QCOMPARE(lv1Caption(form), QFileInfo(f.path(u"three.txt"_s)).absoluteFilePath());
        QTRY_VERIFY(idle(form));

        QTest::mouseClick(form.cb1, Qt::LeftButton);
        QVERIFY(form.cb1->isChecked());
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTRY_COMPARE(f.logLines().constLast(), u"End!"_s);
        QTRY_VERIFY(idle(form));

        QCOMPARE(f.readFile(u"RU_text.txt"_s), "Привет, мир.\r\n Я идти.\r\nПока\r\n"_ba);
        const QStringList log = f.logLines();
        QCOMPARE(log.mid(log.size() - 7),
                 (QStringList{u"2"_s, u"На входе.. > walking."_s, u"Для перевода .. > walk"_s,
                              u"+ing действие"_s, u"*"_s, u"Please, \"Show translate\" press"_s, u"End!"_s}));
        QCOMPARE(f.logColours().constLast(), QColor(0x00, 0x80, 0x00));
        QCOMPARE(shownNumber(form.Label12), u"3"_s);
        QCOMPARE(shownNumber(form.Label3), u"3"_s);
        // The translations stay with the text after the run: "Save as" still has them.
        QCOMPARE(form.translationPage().translatedCount(), 3);
        QCOMPARE(form.translationPage().SentenceIndex, 0);
        QVERIFY(!form.cb1->isChecked());
        QVERIFY(menusEnabled(form) && form.Panel1->isEnabled() && form.Button2->isEnabled());
        QCOMPARE(form.ProgressBar1->value(), 3);
        QCOMPARE(form.Edit2->text(), u"Пока"_s);
    }

    // A UTF-8 file (with or without a byte-order mark) and a Windows-1251 file of the same
    // text give the same sentences and the same size.
    void fileEncodingsGiveSameSentences_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("UTF-8") << u"text_utf8.txt"_s;
        QTest::newRow("UTF-8 with BOM") << u"text_utf8_bom.txt"_s;
        QTest::newRow("Windows-1251, LF") << u"text_cp1251.txt"_s;
    }
    void fileEncodingsGiveSameSentences() {
        QFETCH(QString, file);
        FormFixture f;
        f.copyData(u"engine"_s);
        TForm1& form = f.open();
        f.dialogs->fileAnswers.push_back(f.path(file));
        form.MenuItem5->trigger();
        QTRY_COMPARE(shownNumber(form.Label2), u"7"_s);
        QCOMPARE(lv1Rows(form), (QStringList{u"Ёлка."_s, u" Привет, мир!"_s, u" «Да»?"_s, u" Нет"_s,
                                             QString(), u"The tree."_s, u" Конец"_s}));
        QCOMPARE(shownNumber(form.Label1), QString::number(QFileInfo(f.path(file)).size()));
        QTRY_VERIFY(idle(form));
    }

    void cancelledAndUnreadableFiles() {
        FormFixture f;
        TForm1& form = openWithText(f, u"A. B"_s);
        QTRY_COMPARE(shownNumber(form.Label2), u"2"_s);
        QTRY_VERIFY(idle(form));
        form.translationPage().setTranslation(0, "kept");
        form.translationPage().SentenceIndex = 1;

        form.MenuItem5->trigger(); // the dialog is cancelled
        QVERIFY(form.Button1->isEnabled());
        QCOMPARE(form.translationPage().collectedLines(), StringList{"kept"});
        QCOMPARE(form.translationPage().SentenceIndex, 1);

        const QString missing = f.path(u"missing.txt"_s);
        f.dialogs->fileAnswers.push_back(missing);
        form.MenuItem5->trigger();
        QCOMPARE(f.dialogs->errors.size(), 1);
        QVERIFY2(f.dialogs->errors.constFirst().contains(missing),
                 qPrintable(f.dialogs->errors.constFirst()));
        // A file that cannot be read drops nothing: the text, its collected lines and the
        // position stay, and the loop can go on at once.
        QCOMPARE(form.translationPage().collectedLines(), StringList{"kept"});
        QCOMPARE(form.translationPage().SentenceIndex, 1);
        QCOMPARE(lv1Caption(form), u"clipboard"_s);
        QCOMPARE(form.translationPage().Sentences.size(), std::size_t(2));
        QVERIFY(form.Button1->isEnabled());
        QVERIFY(f.dialogs->questions.isEmpty());
    }

    void saveAppendAndShow() {
        FormFixture f;
        TForm1& form = openWithText(f, u"A. B"_s);
        QTRY_VERIFY(idle(form));
        form.MenuItem3->trigger();
        QVERIFY(f.desktop->openedFiles.isEmpty());

        QTest::mouseClick(form.Button5, Qt::LeftButton);
        QCOMPARE(f.dialogs->messages, QStringList{u"No data!"_s});

        // With no sentence loaded a translation belongs to nothing.
        QTest::mouseClick(form.Button19, Qt::LeftButton);
        QCOMPARE(shownNumber(form.Label12), u"0"_s);
        QCOMPARE(f.dialogs->messages.size(), 2);

        // One translation per sentence: a second Append replaces the first.
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTRY_VERIFY(idle(form));
        form.Edit2->setText(u"А."_s);
        QTest::mouseClick(form.Button19, Qt::LeftButton);
        form.Edit2->setText(u"А, исправлено."_s);
        QTest::mouseClick(form.Button19, Qt::LeftButton);
        QCOMPARE(shownNumber(form.Label12), u"1"_s);
        QTest::mouseClick(form.Button5, Qt::LeftButton);
        QCOMPARE(f.readFile(u"RU_text.txt"_s), "А, исправлено.\r\n"_ba);
        QCOMPARE(f.logLines().constLast(), u"Show \"RU_text.txt\" file"_s);
        QCOMPARE(form.translationPage().translatedCount(), 1);

        form.MenuItem3->trigger();
        QCOMPARE(f.desktop->openedFiles, QStringList{QFileInfo(f.path(u"RU_text.txt"_s)).absoluteFilePath()});
    }

    // A failed save keeps the collected lines and the file as it was.
    void failedSaveKeepsLines() {
        FormFixture f;
        TForm1& form = openWithText(f, u"A"_s);
        QTRY_VERIFY(idle(form));
        QVERIFY(QDir().mkdir(f.path(u"RU_text.txt"_s))); // a folder in the way
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTRY_VERIFY(idle(form));
        QTest::mouseClick(form.Button19, Qt::LeftButton);
        QTest::mouseClick(form.Button5, Qt::LeftButton);
        QCOMPARE(f.dialogs->errors.size(), 1);
        QVERIFY(f.dialogs->errors.constFirst().contains(u"RU_text.txt"_s));
        QCOMPARE(form.translationPage().translatedCount(), 1);
        QVERIFY(!f.logLines().constLast().startsWith(u"Show"_s));
    }

    // STOP during automatic mode: the running step finishes, at most one more loads a
    // sentence without translating it, and the controls come back.
    void stopDuringAutomaticMode() {
        const QString text = QStringList(5000, u"Hello world."_s).join(u' ');
        FormFixture f;
        TForm1& form = openWithText(f, text);
        QTRY_COMPARE(shownNumber(form.Label2), u"5000"_s);
        QTRY_VERIFY(idle(form));
        form.cb1->setChecked(true);
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTRY_VERIFY(form.translationPage().translatedCount() >= 2);
        QTest::mouseClick(form.Button4, Qt::LeftButton);
        const int collected = form.translationPage().translatedCount();
        QTRY_VERIFY(form.jobs().runningCount() == 0);
        QVERIFY(form.Button1->isEnabled() && menusEnabled(form) && !form.cb1->isChecked());
        QCOMPARE(form.translationPage().translatedCount(), collected);
        QVERIFY(form.translationPage().SentenceIndex == int(collected) ||
                form.translationPage().SentenceIndex == int(collected) + 1);
        QCOMPARE(shownNumber(form.Label3), QString::number(form.translationPage().SentenceIndex));
        QVERIFY(!QFile::exists(f.path(u"RU_text.txt"_s)));
    }

    // Closing the window while automatic mode runs: no crash, and what "Save now" wrote stays.
    void closeDuringAutomaticMode() {
        const QString text = QStringList(5000, u"The cat is walking."_s).join(u' ');
        FormFixture f;
        TForm1& form = openWithText(f, text);
        QTRY_COMPARE(shownNumber(form.Label2), u"5000"_s);
        QTRY_VERIFY(idle(form));
        form.cb1->setChecked(true);
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTRY_VERIFY(form.translationPage().translatedCount() >= 3);
        QTest::mouseClick(form.Button5, Qt::LeftButton);
        const QByteArray saved = f.readFile(u"RU_text.txt"_s);
        QVERIFY(saved.startsWith("кошка is идти.\r\n кошка is идти.\r\n"));
        f.closeWindow();
        QCOMPARE(form.jobs().runningCount(), 0);
        QCOMPARE(f.readFile(u"RU_text.txt"_s), saved);
    }

    // From the click that starts it to its end, the loop keeps the menus and the page's working
    // controls off: while each step runs and while the next one waits for its turn. "translate"
    // with cb1 checked starts the loop like "load next string" does.
    void loopKeepsControlsOffWhileItRuns_data() {
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<bool>("byTranslate");
        QTest::addColumn<int>("looks"); // at least this many looks while the loop runs
        QTest::newRow("load next string, one step") << false << false << 3;
        // An automatic run shows its sentences about 30 times a second, not each one: fewer
        // looks, but every one of them inside the run.
        QTest::newRow("load next string, automatic") << true << false << 3;
        QTest::newRow("translate, automatic") << true << true << 3;
    }
    void loopKeepsControlsOffWhileItRuns() {
        QFETCH(bool, automatic);
        QFETCH(bool, byTranslate);
        QFETCH(int, looks);
        FormFixture f;
        TForm1& form = openWithText(f, u"A. B. C"_s);
        QTRY_VERIFY(idle(form));
        QCOMPARE(loopControlsOn(form), AllLoopControls);
        form.cb1->setChecked(automatic);
        form.Edit1->setText(u"cat"_s);
        form.Edit2->setText(u"прежний"_s); // so that emptying or filling it is a change too

        // A step writes Edit1 first and Edit2 in its middle: each change is a look inside it.
        QList<QStringList> seen;
        auto watcher = std::make_unique<QObject>();
        const auto look = [&] { seen << loopControlsOn(form); };
        connect(form.Edit1, &QLineEdit::textChanged, watcher.get(), look);
        connect(form.Edit2, &QLineEdit::textChanged, watcher.get(), look);
        QTest::mouseClick(byTranslate ? form.Button2 : form.Button1, Qt::LeftButton);
        look(); // the click has returned; its step waits for its turn
        QTRY_VERIFY(idle(form));
        watcher.reset();

        QVERIFY2(seen.size() >= looks, qPrintable(QString::number(seen.size())));
        for (qsizetype i = 0; i < seen.size(); ++i)
            QVERIFY2(seen[i].isEmpty(), qPrintable(u"look %1: on: "_s.arg(i) + seen[i].join(u", ")));
        QCOMPARE(loopControlsOn(form), AllLoopControls);
        if (automatic)
            QCOMPARE(f.logLines().constLast(), u"End!"_s);
    }

    // A text loaded while the loop runs (whichever way it arrives) starts afresh: the step the
    // old text queued does not run on the new one, so the output file keeps the earlier work.
    void loadDuringLoopKeepsOutputFile_data() {
        QTest::addColumn<bool>("fromFile");
        QTest::addColumn<bool>("stopFirst"); // STOP gives the menus back before the step has run
        QTest::newRow("clipboard") << false << false;
        QTest::newRow("file") << true << false;
        QTest::newRow("clipboard by the menu after STOP") << false << true;
        QTest::newRow("file by the menu after STOP") << true << true;
    }
    void loadDuringLoopKeepsOutputFile() {
        QFETCH(bool, fromFile);
        QFETCH(bool, stopFirst);
        FormFixture f;
        TForm1& form = openWithText(f, u"A. B. C"_s);
        QTRY_VERIFY(idle(form));
        f.writeFile(u"RU_text.txt"_s, "earlier work\r\n");
        f.writeFile(u"new.txt"_s, "X. Y");
        form.cb1->setChecked(true);
        form.Edit1->setText(u"cat"_s);
        QTest::mouseClick(form.Button2, Qt::LeftButton);

        QGuiApplication::clipboard()->setText(u"X. Y"_s);
        f.dialogs->fileAnswers.push_back(f.path(u"new.txt"_s));
        if (stopFirst) {
            QTest::mouseClick(form.Button4, Qt::LeftButton);
            QVERIFY(menusEnabled(form));
            (fromFile ? form.MenuItem5 : form.MenuItem6)->trigger();
        } else if (fromFile) {
            // The menus are off now; the handlers stand for a load that arrives anyway.
            form.MenuItem5Click();
        } else {
            form.MenuItem6Click();
        }
        QTRY_COMPARE(shownNumber(form.Label2), u"2"_s);
        QTRY_VERIFY(idle(form));

        QCOMPARE(f.readFile(u"RU_text.txt"_s), "earlier work\r\n"_ba);
        QVERIFY2(!f.logLines().contains(u"End!"_s), qPrintable(f.logLines().join(u'|')));
        QCOMPARE(form.Edit1->text(), QString()); // nothing of the old text is left to translate
        QCOMPARE(shownNumber(form.Label3), u"0"_s);
        QCOMPARE(shownNumber(form.Label12), u"0"_s);
        QCOMPARE(form.translationPage().SentenceIndex, 0);
        QVERIFY(form.translationPage().translatedCount() == 0);
        QCOMPARE(lv1Rows(form), (QStringList{u"X."_s, u" Y"_s}));
        QCOMPARE(loopControlsOn(form), AllLoopControls);

        // The new text steps from its first sentence.
        QTest::mouseClick(form.Button4, Qt::LeftButton);
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTRY_VERIFY(idle(form));
        QCOMPARE(form.Edit1->text(), u"X."_s);
    }

    // "load next string" in a loop that "translate" started starts no second chain of steps:
    // each sentence is translated once and the text ends once.
    void nextStringDuringLoopStartsNoSecondChain_data() {
        QTest::addColumn<bool>("byHandler");
        QTest::newRow("click") << false;
        QTest::newRow("handler") << true;
    }
    void nextStringDuringLoopStartsNoSecondChain() {
        QFETCH(bool, byHandler);
        FormFixture f;
        TForm1& form = openWithText(f, u"A. B. C"_s);
        QTRY_VERIFY(idle(form));
        form.cb1->setChecked(true);
        form.Edit1->setText(u"cat"_s);
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        if (byHandler)
            form.Button1Click();
        else
            QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTRY_VERIFY(f.logLines().contains(u"End!"_s));
        QTRY_VERIFY(idle(form));

        // The typed sentence is no sentence of the text: it is translated, not collected.
        QCOMPARE(f.readFile(u"RU_text.txt"_s), "A.\r\n B.\r\n C\r\n"_ba);
        QCOMPARE(f.logLines().count(u"End!"_s), 1);
        QCOMPARE(form.Edit1->text(), u" C"_s);
        QCOMPARE(shownNumber(form.Label12), u"3"_s);
        QCOMPARE(form.translationPage().SentenceIndex, 0);
    }

    // STOP or Esc while a text is being split leaves the menus off until the split ends, so no
    // second load can run beside it; "load next string" meanwhile does nothing.
    void stopDuringSplitKeepsMenusOff_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("STOP") << false;
        QTest::newRow("Esc") << true;
    }
    void stopDuringSplitKeepsMenusOff() {
        QFETCH(bool, byKey);
        FormFixture f;
        TForm1& form = openWithText(f, u"A. B"_s);
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTRY_VERIFY(idle(form));

        QGuiApplication::clipboard()->setText(u"C. D. E"_s);
        form.MenuItem6->trigger();
        if (byKey)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &form,
                            Qt::Key_Escape);
        else
            QTest::mouseClick(form.Button4, Qt::LeftButton);
        QVERIFY(form.Button1->isEnabled()); // STOP ran
        QVERIFY(!form.MenuItem1->isEnabled() && !form.MenuItem2->isEnabled() &&
                !form.MenuItem3->isEnabled() && !form.MenuItem4->isEnabled());
        QTest::mouseClick(form.Button1, Qt::LeftButton);

        QTRY_VERIFY(idle(form) && menusEnabled(form));
        QCOMPARE(shownNumber(form.Label2), u"3"_s);
        QCOMPARE(lv1Rows(form), (QStringList{u"C."_s, u" D."_s, u" E"_s}));
        QCOMPARE(form.Edit1->text(), QString());
        QCOMPARE(form.translationPage().SentenceIndex, 0);
    }

    // A second text drops the first one's collected translations and position.
    void secondLoadStartsAfresh() {
        FormFixture f;
        TForm1& form = openWithText(f, u"A. B. C"_s);
        QTRY_VERIFY(idle(form));
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTRY_VERIFY(idle(form));
        QTest::mouseClick(form.Button19, Qt::LeftButton);
        QCOMPARE(shownNumber(form.Label12), u"1"_s);
        QGuiApplication::clipboard()->setText(u"X"_s);
        form.MenuItem6->trigger();
        QTRY_COMPARE(shownNumber(form.Label2), u"1"_s);
        QTRY_VERIFY(idle(form));
        QCOMPARE(shownNumber(form.Label12), u"0"_s);
        QCOMPARE(shownNumber(form.Label3), u"0"_s);
        QCOMPARE(form.ProgressBar1->value(), 0);
        QCOMPARE(lv1Rows(form), QStringList{u"X"_s});
        QVERIFY(form.translationPage().translatedCount() == 0);
    }
};

QTEST_MAIN(TestSentenceLoop)
#include "test_sentence_loop.moc"
