// The window as a user meets it: start-up, pages and menus, the log, close.
#include "gui/support/dialogs.h"
#include "gui/support/jobs.h"
#include "gui/tform1.h"
#include "tests/support/form_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A job that hands its steps to the window and records what happened, to check the
// hand-over's order, its failures and the close of the window under a running job.
class ProbeJob final : public glossaro::Job {
public:
    // begin is called only after the constructor has stored the body, so Execute never runs with
    // an empty m_body.
    static ProbeJob* start(TForm1& form, std::function<void(ProbeJob&)> body) {
        auto* job = new ProbeJob(form, std::move(body));
        job->begin();
        return job;
    }
    using glossaro::Job::RunOnWindowThread;

    std::atomic<bool>* reachedEnd = nullptr;

protected:
    // Runs the test's body on the job's thread, passing the job so the body can hand steps to the
    // window.
    void Execute() override { m_body(*this); }

private:
    // Built on form.jobs(), so the form's runningCount and waitForAll take this job into account.
    ProbeJob(TForm1& form, std::function<void(ProbeJob&)> body) : Job(form.jobs()), m_body(std::move(body)) {}
    std::function<void(ProbeJob&)> m_body;
};

} // namespace

class TestWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsInAnEmptyFolder();
    void countsTheFixtureDictionary();
    void designCaptionsAndNames();
    void sizeRulesAndPanel();
    void panelStaysWholeAtEveryHeight_data();
    void panelStaysWholeAtEveryHeight();
    void pageShowEventsRunOnlyOnChange();
    void ctrlTabDoesNotSwitchPages_data();
    void ctrlTabDoesNotSwitchPages();
    void logLinesColoursAndCaret();
    void clearEmptiesTheLog();
    void uncaughtFailureReachesTheErrorBox();
    void handOverIsOrderedAndCarriesFailures();
    void closingWhileAJobRunsIsSafe();
    void timerTicksOnce();
    void boxesShowTextPlain_data();
    void boxesShowTextPlain();
    void labelsShowTextPlain();
};

// With no data files at all: a dictionary count of 0 logged in green, the first page shown, no
// update check due, no API key and both options off.
void TestWindow::startsInAnEmptyFolder() {
    FormFixture f;
    TForm1& form = f.open();
    QCOMPARE(form.windowTitle(), u"Glossaro (1.0.0.9)"_s);
    QCOMPARE(f.logLines(), QStringList{u"Всего слов в словаре: 0"_s});
    QCOMPARE(f.logColours(), QList<QColor>{LogGreen});
    QCOMPARE(form.pc1->currentIndex(), 0);
    QVERIFY(!form.updatePage().UpdateCheckDue);
    QVERIFY(form.onlineTranslator().apiKey().empty());
    QVERIFY(!form.cb2->isChecked());
    QVERIFY(!form.cb3->isChecked());
    QCOMPARE(form.translationPage().SentenceIndex, 0);
    // Start-up writes nothing: the folder stays empty.
    QCOMPARE(QDir(f.dir()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TestWindow::countsTheFixtureDictionary() {
    FormFixture f;
    // Copies the "startup" data set into the fixture's folder before the window opens, so the
    // count below comes from those files.
    f.copyData(u"startup"_s);
    f.open();
    // h.ini: five entries in two sections (a comment is no entry); a.ini: one.
    QCOMPARE(f.logLines(), QStringList{u"Всего слов в словаре: 6"_s});
}

void TestWindow::designCaptionsAndNames() {
    FormFixture f;
    TForm1& form = f.open();
    const QList<QPair<const char*, QString>> captions = {
        {"Label1", u"//размер файла"_s},
        {"Label2", u"//всего предложений"_s},
        {"Label3", u"//позиция"_s},
        {"Label12", u"//записано"_s},
        {"Label5", u"//Состояние"_s},
        {"Label9", u"Доступна новая версия программы"_s},
        {"Label11", u"Версия:"_s},
        {"Label10", u"version"_s},
        {"Label7", u"api для яндекс переводчика"_s},
        {"Label8", u"Правила частичного перевода"_s},
    };
    // QVERIFY2 is given the name so a failed lookup says which widget is missing.
    for (const auto& [name, caption] : captions) {
        auto* label = form.findChild<QLabel*>(QString::fromLatin1(name));
        QVERIFY2(label, name);
        QCOMPARE(label->text(), caption);
    }
    const QList<QPair<const char*, QString>> buttons = {
        {"Button1", u"load next string"_s},
        {"Button2", u"translate"_s},
        {"Button3", u"clear"_s},
        {"Button4", u"STOP"_s},
        {"Button5", u"Save now"_s},
        {"Button19", u"Append"_s},
        {"Button6", u"Search in dictionary"_s},
        {"Button7", u"Save"_s},
        {"Button8", u"Delete"_s},
        {"Button9", u"load my dict to list"_s},
        {"Button10", u"clear list"_s},
        {"Button11", u"Close dictionary page"_s},
        {"Button12", u"yandex translate web site"_s},
        {"Button13", u"Добавить правило"_s},
        {"Button14", u"Проверить обновление программы"_s},
        {"Button15", u"Save and Close settings"_s},
        {"Button16", u"Скачать"_s},
        {"Button17", u"Обновить"_s},
        {"Button18", u"Отмена"_s},
    };
    for (const auto& [name, caption] : buttons) {
        auto* button = form.findChild<QPushButton*>(QString::fromLatin1(name));
        QVERIFY2(button, name);
        QCOMPARE(button->text(), caption);
    }
    QVERIFY(form.Button4->font().bold());
    QCOMPARE(form.cb1->text(), u"auto load and translate"_s);
    QCOMPARE(form.cb2->text(), u"Не использовать онлаин перевод"_s);
    QCOMPARE(form.cb3->text(), u"Проверять авт. один раз в мес."_s);
    QCOMPARE(form.MenuItem7->text(), u"Удалить правило"_s);

    // The menu bar in its order, with the submenu of "Load from..".
    QStringList bar;
    for (QAction* action : form.menuBar()->actions())
        bar << action->text();
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    QCOMPARE(bar, (QStringList{u"Load from.."_s, u"Dictionary"_s, u"Show translate"_s, u"Settings"_s,
                               u"Справка"_s}));
    QStringList sub;
    for (QAction* action : form.MenuItem1Menu->actions())
        sub << action->text();
    // The empty QString is the separator's text between the two groups of the submenu.
    QCOMPARE(sub, (QStringList{u"load from txt file"_s, u"load from clipboard"_s, QString(),
                               u"Сохранить перевод как…"_s}));
    QCOMPARE(form.MenuItem5->shortcut(), QKeySequence(u"Ctrl+O"_s));
    QCOMPARE(form.SaveAsItem->shortcut(), QKeySequence(u"Ctrl+Shift+S"_s));
    QStringList help;
    for (QAction* action : form.HelpMenu->actions())
        help << action->text();
    QCOMPARE(help, QStringList{u"О программе"_s});
    // A stack of pages, no tabs: nothing but the menu and the named buttons changes the page.
    QVERIFY(!form.pc1->findChild<QTabBar*>());
    QCOMPARE(form.pc1->count(), 4);
    QCOMPARE(form.palette().color(QPalette::Window), QColor(0xEC, 0xC8, 0x84));
}

void TestWindow::sizeRulesAndPanel() {
    FormFixture f;
    TForm1& form = f.open();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The design's sizes: a 730 wide client area, a 680×500 minimum and a 212 high bottom panel.
    QCOMPARE(form.centralWidget()->width(), 730);
    QCOMPARE(form.minimumSize(), QSize(680, 500));
    QCOMPARE(form.Panel1->height(), 212);

    const int lvWidth = form.lv1->width();
    const int lvHeight = form.lv1->height();
    const int editHeight = form.Edit1->height();
    const int editWidth = form.Edit1->width();
    // Distance from the panel's right edge to Button3's right edge; its staying the same after the
    // resize shows Button3 stays anchored to the right.
    const int button3Right = form.Panel1->width() - form.Button3->geometry().right();
    const int treeHeight = form.tv1->height();
    // Grows the window by 200×300; the compare waits because the new size arrives through events,
    // and the central widget going from 730 to 930 means the window took all of it.
    form.resize(form.width() + 200, form.height() + 300);
    QTRY_COMPARE(form.centralWidget()->width(), 930);
    // The sentence list takes the whole extra width: exactly 200 more.
    QCOMPARE(form.lv1->width(), lvWidth + 200);
    // Extra height goes to the sentence list and to the panel's tree and log; the fields keep
    // their heights.
    QVERIFY(form.lv1->height() > lvHeight);
    QVERIFY(form.tv1->height() > treeHeight);
    QCOMPARE(form.RichMemo1->height(), form.tv1->height());
    QCOMPARE(form.Edit1->height(), editHeight);
    QVERIFY(form.Edit1->width() > editWidth);
    QVERIFY(form.Panel1->height() > 212);
    QCOMPARE(form.Panel1->width() - form.Button3->geometry().right(), button3Right);
    // The panel stays docked at the bottom of the page.
    QCOMPARE(form.Panel1->geometry().bottom(), form.TabSheet1->height() - 1);
}

void TestWindow::panelStaysWholeAtEveryHeight_data() {
    // From the 500 minimum up to 800; 0 leaves the window at the height it opened with.
    QTest::addColumn<int>("height"); // 0: the size the window opens with
    QTest::newRow("smallest") << 500;
    QTest::newRow("530") << 530;
    QTest::newRow("560") << 560;
    QTest::newRow("as opened") << 0;
    QTest::newRow("taller") << 800;
}

void TestWindow::panelStaysWholeAtEveryHeight() {
    QFETCH(int, height);
    FormFixture f;
    TForm1& form = f.open();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const int opened = form.height();
    if (height > 0) {
        // 680 is the minimum width, so only the height varies between rows.
        form.resize(680, height);
        QTRY_COMPARE(form.height(), height);
    }
    // Docked at the bottom, whole, and with the log inside the page.
    QTRY_COMPARE(form.Panel1->geometry().bottom(), form.TabSheet1->height() - 1);
    QVERIFY(form.Panel1->height() >= 212);
    // At the opened height or below the panel keeps its design height of 212; only a taller window
    // lets it grow.
    if (form.height() <= opened)
        QCOMPARE(form.Panel1->height(), 212);
    // The log's rectangle in the page's coordinates, so it can be compared with the page's own
    // rectangle.
    const QRect log(form.RichMemo1->mapTo(form.TabSheet1, QPoint()), form.RichMemo1->size());
    QVERIFY(form.TabSheet1->rect().contains(log));
    // Nothing above runs into the panel.
    for (const QWidget* above : {static_cast<QWidget*>(form.lv1), static_cast<QWidget*>(form.Edit1),
                                 static_cast<QWidget*>(form.Edit2), static_cast<QWidget*>(form.Button5),
                                 static_cast<QWidget*>(form.Button19)})
        QVERIFY2(above->geometry().bottom() < form.Panel1->geometry().top(), qPrintable(above->objectName()));
    // The sentence list always shows more than its header, and at the opened height or taller it
    // keeps at least 172.
    QVERIFY(form.lv1->height() > form.lv1->horizontalHeader()->height());
    if (form.height() >= opened)
        QVERIFY(form.lv1->height() >= 172);
}

void TestWindow::pageShowEventsRunOnlyOnChange() {
    FormFixture f;
    TForm1& form = f.open();
    QSignalSpy changes(form.pc1, &QStackedWidget::currentChanged);
    form.MenuItem2->trigger();
    QCOMPARE(form.pc1->currentIndex(), 1);
    // currentChanged fires only when the index really changes, so repeating the same page adds no
    // change.
    form.MenuItem2->trigger(); // already shown: nothing runs again
    QCOMPARE(changes.count(), 1);
    form.MenuItem4->trigger();
    QCOMPARE(form.pc1->currentIndex(), 2);
    QCOMPARE(changes.count(), 2);
    // Asking for the page already shown (2) emits nothing either.
    form.showPage(2);
    QCOMPARE(changes.count(), 2);
}

void TestWindow::ctrlTabDoesNotSwitchPages_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("menusEnabled");
    QTest::newRow("translation page") << 0 << true;
    QTest::newRow("translation page, menus off") << 0 << false;
    QTest::newRow("settings page") << 2 << true;
    QTest::newRow("update page, menus off") << 3 << false;
}

// Pages are reached only through the menu and the named buttons, also while the menus are off.
void TestWindow::ctrlTabDoesNotSwitchPages() {
    QFETCH(int, page);
    QFETCH(bool, menusEnabled);
    FormFixture f;
    TForm1& form = f.open();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.showPage(page);
    form.setMainMenuEnabled(menusEnabled);
    QSignalSpy changes(form.pc1, &QStackedWidget::currentChanged);
    QWidget* shown = form.pc1->currentWidget();
    // Each of the shown page, the page stack and the window gets Ctrl+Tab, Ctrl+Shift+Backtab and
    // Ctrl+Shift+Tab; none of these may change the page or emit currentChanged.
    for (QWidget* target : {shown, static_cast<QWidget*>(form.pc1), static_cast<QWidget*>(&form)}) {
        QTest::keyClick(target, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyClick(target, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(target, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    }
    QCOMPARE(form.pc1->currentIndex(), page);
    QCOMPARE(changes.count(), 0);
}

void TestWindow::logLinesColoursAndCaret() {
    FormFixture f;
    TForm1& form = f.open();
    // Clears the start-up line first, so the log holds only the four lines added below.
    form.Button3Click();
    form.AddLog(u"первая"_s, false);
    form.AddLog(u"ошибка"_s, true);
    // An empty text still makes its own line, and false picks green as for any other line.
    form.AddLog(QString(), false);
    form.AddLog(u"third"_s, false);
    QCOMPARE(f.logLines(), (QStringList{u"первая"_s, u"ошибка"_s, QString(), u"third"_s}));
    QCOMPARE(f.logColours(), (QList<QColor>{LogGreen, LogRed, LogGreen, LogGreen}));
    // The caret stands at the start of the line just written, with nothing selected.
    const QTextCursor caret = form.RichMemo1->textCursor();
    // The caret's position equals the offset of "third" in the plain text, i.e. the start of the
    // last line.
    QCOMPARE(caret.position(), form.RichMemo1->toPlainText().lastIndexOf(u"third"_s));
    QVERIFY(!caret.hasSelection());
    // The first fragment of the caret's line carries no bold, italic, underline or strike-out.
    const QTextCharFormat format = caret.block().begin().fragment().charFormat();
    QVERIFY(!format.font().bold() && !format.fontItalic() && !format.fontUnderline() &&
            !format.fontStrikeOut());
}

void TestWindow::clearEmptiesTheLog() {
    FormFixture f;
    TForm1& form = f.open();
    // The only line at this point is the dictionary count logged at start-up.
    QCOMPARE(f.logLines().size(), 1);
    QTest::mouseClick(form.Button3, Qt::LeftButton);
    QVERIFY(form.RichMemo1->toPlainText().isEmpty());
    form.AddLog(u"one"_s, true);
    QCOMPARE(f.logLines(), QStringList{u"one"_s});
    QCOMPARE(f.logColours(), QList<QColor>{LogRed});
}

void TestWindow::uncaughtFailureReachesTheErrorBox() {
    FormFixture f;
    TForm1& form = f.open();
    // guarded catches the exception and passes its what() text to the error box unchanged.
    form.guarded([] { throw std::runtime_error("Cannot write file RU_text.txt: disk full"); });
    QCOMPARE(f.dialogs->errors, QStringList{u"Cannot write file RU_text.txt: disk full"_s});
}

void TestWindow::handOverIsOrderedAndCarriesFailures() {
    FormFixture f;
    TForm1& form = f.open();
    QStringList steps;
    std::atomic<bool> done{false};
    QString caught;
    // The body runs on the job's thread; each of the five steps is handed to the window thread, so
    // the list below shows they run there in the order they were handed over.
    ProbeJob::start(form, [&](ProbeJob& job) {
        for (int i = 0; i < 5; ++i)
            job.RunOnWindowThread([&, i] {
                QVERIFY(QThread::currentThread() == form.thread());
                steps << QString::number(i);
            });
        try {
            // The exception thrown on the window thread comes back out of RunOnWindowThread on the
            // job's thread, where it is caught here.
            job.RunOnWindowThread([] { throw std::runtime_error("from the window"); });
        } catch (const std::exception& e) {
            caught = QString::fromUtf8(e.what());
        }
        done = true;
    });
    // QTRY_VERIFY runs the event loop while it waits, which is what lets the window thread carry
    // out the handed-over steps; done is atomic because the job's thread sets it.
    QTRY_VERIFY(done.load());
    QCOMPARE(steps, (QStringList{u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    QCOMPARE(caught, u"from the window"_s);
    // The job has ended once the body returns; waitForAll confirms it within 5 s.
    QVERIFY(form.jobs().waitForAll(5000));
}

void TestWindow::closingWhileAJobRunsIsSafe() {
    FormFixture f;
    f.copyData(u"startup"_s);
    TForm1& form = f.open();
    std::atomic<bool> started{false};
    std::atomic<int> afterClose{0};
    std::atomic<bool> windowGone{false};
    ProbeJob::start(form, [&](ProbeJob& job) {
        // The first hand-over proves the job is running and the window is still taking steps.
        job.RunOnWindowThread([&] { started = true; });
        // Polls every millisecond until the window reports it is closed.
        while (!form.isClosed())
            QThread::msleep(1);
        try {
            // The stores are released by now; this must not run.
            job.RunOnWindowThread([&] { afterClose += int(form.translationPage().Sentences.size()) + 1; });
        } catch (const glossaro::Job::WindowGone&) {
            windowGone = true;
            throw;
        }
    });
    // Waiting for started makes sure the close below happens while the job is still running.
    QTRY_VERIFY(started.load());
    // The checks after this call do not wait, so by the time closeWindow returns the job has
    // already met WindowGone and ended.
    f.closeWindow();
    QVERIFY(windowGone.load());
    // 0 proves the step handed over after the close never ran.
    QCOMPARE(afterClose.load(), 0);
    QCOMPARE(form.jobs().runningCount(), 0);
}

void TestWindow::timerTicksOnce() {
    FormFixture f;
    TForm1& form = f.open();
    // Running with 1000 ms at open and stopped by itself within 5 s: the timer fires once and does
    // not restart.
    QVERIFY(form.Timer1->isActive());
    QCOMPARE(form.Timer1->interval(), 1000);
    QTRY_VERIFY_WITH_TIMEOUT(!form.Timer1->isActive(), 5000);
}

void TestWindow::boxesShowTextPlain_data() {
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("text");
    // Each text would show as markup, a link or rich text if the box read it as anything but plain
    // text.
    QTest::newRow("link in a reason phrase")
        << false << u"HTTP 503 <a href=https://evil.example/setup>Download it here</a>"_s;
    QTest::newRow("markup in an error") << true << u"<b>Cannot read file</b> <i>a.txt</i>"_s;
    QTest::newRow("text that starts as a tag") << false << u"<qt>x</qt>"_s;
}

// The real boxes, with texts from outside that would read as markup.
void TestWindow::boxesShowTextPlain() {
    QFETCH(bool, error);
    QFETCH(QString, text);
    glossaro::SystemDialogs dialogs;
    // Starting from AutoText and empty text means the checks fail if the poll never found a box.
    Qt::TextFormat boxFormat = Qt::AutoText;
    Qt::TextFormat labelFormat = Qt::AutoText;
    QString shown;
    bool seen = false;
    QTimer poll;
    // showError and showMessage block in the box's modal loop; this 10 ms timer runs inside that
    // loop, reads the active box's format and its text label, then closes the box with Ok so the
    // call returns.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = true;
        boxFormat = box->textFormat();
        // qt_msgbox_label is the object name of the label inside QMessageBox that holds the main
        // text.
        if (const auto* label = box->findChild<QLabel*>(u"qt_msgbox_label"_s)) {
            labelFormat = label->textFormat();
            shown = label->text();
        }
        box->done(QMessageBox::Ok);
    });
    poll.start(10);
    if (error)
        dialogs.showError(nullptr, text);
    else
        dialogs.showMessage(nullptr, text);
    // seen shows that a real modal box appeared and was inspected.
    QVERIFY(seen);
    QCOMPARE(boxFormat, Qt::PlainText);
    QCOMPARE(labelFormat, Qt::PlainText);
    QCOMPARE(shown, text);
}

// Labels show words from files and texts from servers.
void TestWindow::labelsShowTextPlain() {
    FormFixture f;
    TForm1& form = f.open();
    const QList<QLabel*> labels = form.findChildren<QLabel*>();
    // At least 14 labels must exist, so the loop checks the window's labels and not an empty list;
    // each one must use plain text.
    QVERIFY(labels.size() >= 14);
    for (const QLabel* label : labels)
        QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));
}

QTEST_MAIN(TestWindow)
#include "test_window.moc"
