// The desktop's habits in the real window: keys to open a text and to close, a dropped file,
// the window's size and place kept for the next start, the about box, Tab through the page,
// and lists that fill a large screen.
#include "gui/support/jobs.h"
#include "gui/tform1.h"
#include "tests/support/form_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

bool idle(TForm1& form) {
    return form.jobs().runningCount() == 0 && form.Button1->isEnabled();
}

TForm1& openActive(FormFixture& f) {
    f.copyData(u"engine"_s);
    TForm1& form = f.open();
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        qWarning("the window did not become active");
    return form;
}

QString lv1Caption(TForm1& form) {
    return form.lv1->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString();
}

// Drags the files over the window and drops them; true when the window took the drag.
bool dropFiles(TForm1& form, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPoint at = form.lv1->mapTo(&form, form.lv1->rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    QApplication::sendEvent(&form, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    QApplication::sendEvent(&form, &drop);
    return drop.isAccepted();
}

} // namespace

class TestDesktopHabits : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Ctrl+O opens a text as "load from txt file" does, from any page, while the menu is on.
    void ctrlOOpensAText_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("menuOn");
        QTest::newRow("translation page") << 0 << true;
        QTest::newRow("dictionary page") << 1 << true;
        QTest::newRow("menu off") << 0 << false;
    }
    void ctrlOOpensAText() {
        QFETCH(int, page);
        QFETCH(bool, menuOn);
        FormFixture f;
        TForm1& form = openActive(f);
        if (page == 1) {
            form.MenuItem2->trigger();
            QTRY_VERIFY(form.jobs().runningCount() == 0 && form.pc1->isEnabled());
        }
        form.setMainMenuEnabled(menuOn);
        f.dialogs->fileAnswers.push_back(f.path(u"three.txt"_s));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &form, Qt::Key_O,
                        Qt::ControlModifier);
        if (!menuOn) {
            QCOMPARE(f.dialogs->fileAnswers.size(), std::size_t(1));
            QCOMPARE(form.Label2->text(), u"//всего предложений"_s);
            return;
        }
        QVERIFY(f.dialogs->fileAnswers.empty());
        QTRY_COMPARE(shownNumber(form.Label2), u"3"_s);
        QCOMPARE(lv1Caption(form), QFileInfo(f.path(u"three.txt"_s)).absoluteFilePath());
        QVERIFY(f.desktop->openedFiles.isEmpty());
    }

    // A file dropped on the window loads as "load from txt file", whatever its name; a drop of
    // several files, of a missing one, or during the loop is refused.
    void droppedFileLoads_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("menuOn");
        QTest::addColumn<bool>("loads");
        QTest::newRow(".txt file") << QStringList{u"three.txt"_s} << true << true;
        QTest::newRow("capital .TXT") << QStringList{u"THREE.TXT"_s} << true << true;
        QTest::newRow("Markdown") << QStringList{u"three.md"_s} << true << true;
        QTest::newRow("no suffix") << QStringList{u"README"_s} << true << true;
        QTest::newRow("a folder") << QStringList{u"folder.txt"_s} << true << false;
        QTest::newRow("two files") << QStringList{u"three.txt"_s, u"THREE.TXT"_s} << true << false;
        QTest::newRow("missing file") << QStringList{u"gone.txt"_s} << true << false;
        QTest::newRow("while the loop runs") << QStringList{u"three.txt"_s} << false << false;
    }
    void droppedFileLoads() {
        QFETCH(QStringList, files);
        QFETCH(bool, menuOn);
        QFETCH(bool, loads);
        FormFixture f;
        TForm1& form = openActive(f);
        const QByteArray text = f.readFile(u"three.txt"_s);
        f.writeFile(u"THREE.TXT"_s, text);
        f.writeFile(u"three.md"_s, text);
        f.writeFile(u"README"_s, text);
        QVERIFY(QDir(f.dir()).mkdir(u"folder.txt"_s));
        QStringList paths;
        for (const QString& file : files)
            paths << f.path(file);
        form.setMainMenuEnabled(menuOn);
        QCOMPARE(dropFiles(form, paths), loads);
        if (!loads) {
            QCOMPARE(form.jobs().runningCount(), 0);
            QCOMPARE(form.Label2->text(), u"//всего предложений"_s);
            return;
        }
        QTRY_COMPARE(shownNumber(form.Label2), u"3"_s);
        QTRY_VERIFY(idle(form));
        QCOMPARE(lv1Caption(form), QFileInfo(paths.constFirst()).absoluteFilePath());
        QCOMPARE(form.translationPage().Sentences.size(), std::size_t(3));
    }

    // What is not a text file is refused by name, through the dialog and by a drop alike, and
    // the text loaded before stays: a program or control characters renamed .txt once read, a
    // pipe or a device unread (reading a pipe would block the window until a writer came).
    void refusedTextFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<QString>("reason");
        QTest::newRow("program, dialog") << u"program"_s << false << u"not a text file"_s;
        QTest::newRow("program, dropped") << u"program"_s << true << u"not a text file"_s;
        QTest::newRow("control characters, dialog") << u"controls"_s << false << u"not a text file"_s;
        QTest::newRow("control characters, dropped") << u"controls"_s << true << u"not a text file"_s;
        QTest::newRow("pipe, dialog") << u"pipe"_s << false << u"not a regular file"_s;
        QTest::newRow("link to /dev/zero, dialog") << u"zero"_s << false << u"not a regular file"_s;
    }
    void refusedTextFiles() {
        QFETCH(QString, kind);
        QFETCH(bool, dropped);
        QFETCH(QString, reason);
        FormFixture f;
        TForm1& form = openActive(f);
        f.dialogs->fileAnswers.push_back(f.path(u"three.txt"_s));
        form.MenuItem5->trigger();
        QTRY_VERIFY(idle(form) && shownNumber(form.Label2) == u"3"_s);
        const QString path = f.path(u"other.txt"_s);
        const QByteArray name = QFile::encodeName(path);
        if (kind == u"program"_s)
            QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), path));
        else if (kind == u"controls"_s)
            f.writeFile(u"other.txt"_s,
                        "\x1B\x01\x02\x03\x04\x05\x06\x07\x08\x0E\x0F\x10\x11 ok\x7F\x1B\x1B");
        else if (kind == u"pipe"_s)
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        else
            QVERIFY(QFile::link(u"/dev/zero"_s, path));
        // A window that waits for the pipe's writer gets one after a while, so that the test
        // ends instead of hanging.
        std::atomic<bool> done = false;
        std::thread writer([&] {
            while (!done && kind == u"pipe"_s) {
                const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        if (dropped) {
            QVERIFY(dropFiles(form, {path}));
        } else {
            f.dialogs->fileAnswers.push_back(path);
            form.MenuItem5->trigger();
        }
        done = true;
        writer.join();
        QCOMPARE(f.dialogs->errors.size(), 1);
        const QString shown = f.dialogs->errors.constFirst();
        QVERIFY2(shown.contains(path) && shown.contains(reason), qPrintable(shown));
        QCOMPARE(form.jobs().runningCount(), 0);
        QCOMPARE(shownNumber(form.Label2), u"3"_s);
        QCOMPARE(lv1Caption(form), QFileInfo(f.path(u"three.txt"_s)).absoluteFilePath());
        QCOMPARE(form.translationPage().Sentences.size(), std::size_t(3));
    }

    // A drop with a collected line not saved asks first, as every load does.
    void droppedFileAsksAboutUnsavedWork() {
        FormFixture f;
        TForm1& form = openActive(f);
        QVERIFY(dropFiles(form, {f.path(u"three.txt"_s)}));
        QTRY_VERIFY(idle(form) && shownNumber(form.Label2) == u"3"_s);
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTRY_VERIFY(idle(form));
        QTest::mouseClick(form.Button19, Qt::LeftButton);
        f.writeFile(u"other.txt"_s, "One. Two. Three. Four");
        f.dialogs->saveAnswers.push_back(glossaro::Dialogs::SaveAnswer::Cancel);
        dropFiles(form, {f.path(u"other.txt"_s)});
        QCOMPARE(f.dialogs->questions, QStringList{u"Сохранить перевод?"_s});
        QCOMPARE(form.translationPage().translatedCount(), 1);
        QCOMPARE(shownNumber(form.Label2), u"3"_s);
        QVERIFY(form.Button1->isEnabled());
    }

    // Ctrl+Q closes through the normal close: the unsaved work is asked about first.
    void ctrlQClosesTheWindow_data() {
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("nothing to save") << false << false;
        QTest::newRow("unsaved, cancelled") << true << true;
        QTest::newRow("unsaved, saved") << true << false;
    }
    void ctrlQClosesTheWindow() {
        QFETCH(bool, unsaved);
        QFETCH(bool, cancel);
        FormFixture f;
        TForm1& form = openActive(f);
        if (unsaved) {
            QGuiApplication::clipboard()->setText(u"One."_s);
            form.MenuItem6->trigger();
            QTRY_VERIFY(idle(form) && shownNumber(form.Label2) == u"1"_s);
            QTest::mouseClick(form.Button1, Qt::LeftButton);
            QTRY_VERIFY(idle(form));
            form.Edit2->setText(u"русский текст"_s);
            QTest::mouseClick(form.Button19, Qt::LeftButton);
            f.dialogs->saveAnswers.push_back(cancel ? glossaro::Dialogs::SaveAnswer::Cancel
                                                    : glossaro::Dialogs::SaveAnswer::Save);
        }
        QTest::keyClick(&form, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(f.dialogs->questions.size(), unsaved ? 1 : 0);
        QCOMPARE(form.isClosed(), !cancel);
        QCOMPARE(form.isVisible(), cancel);
        if (unsaved && !cancel)
            QCOMPARE(f.readFile(u"RU_text.txt"_s), "русский текст\r\n"_ba);
    }

    // Size, place and splitter come back at the next start, kept on the screen.
    void placementRestoredAfterRestart_data() {
        QTest::addColumn<QByteArray>("saved"); // settings.ini as the last session left it; empty: this one
        QTest::addColumn<QRect>("expected");   // null: anywhere inside the screen
        QTest::newRow("as left") << QByteArray() << QRect(30, 40, 700, 520);
        QTest::newRow("larger than the screen")
            << "[window]\r\nleft=-500\r\ntop=-300\r\nwidth=5000\r\nheight=4000\r\nsplitter=300,380\r\n"_ba
            << QRect();
        QTest::newRow("off the screen")
            << "[window]\r\nleft=9000\r\ntop=7000\r\nwidth=700\r\nheight=520\r\nsplitter=300,380\r\n"_ba
            << QRect();
        QTest::newRow("largest numbers")
            << "[window]\r\nleft=2147483647\r\ntop=2147483647\r\nwidth=2147483647\r\nheight=2147483647\r\n"_ba
            << QRect();
        QTest::newRow("largest place, usual size")
            << "[window]\r\nleft=2147483647\r\ntop=2147483000\r\nwidth=700\r\nheight=520\r\n"_ba << QRect();
        QTest::newRow("smallest numbers")
            << "[window]\r\nleft=-2147483648\r\ntop=-2147483648\r\nwidth=2147483647\r\nheight=700\r\n"_ba
            << QRect();
        QTest::newRow("nonsense values")
            << "[window]\r\nleft=x\r\ntop=\r\nwidth=-4\r\nheight=0\r\nsplitter=a,b\r\n"_ba << QRect();
    }
    void placementRestoredAfterRestart() {
        QFETCH(QByteArray, saved);
        QFETCH(QRect, expected);
        FormFixture f;
        if (saved.isEmpty()) {
            TForm1& first = f.open();
            first.show();
            QVERIFY(QTest::qWaitForWindowExposed(&first));
            first.setGeometry(expected);
            first.Splitter1->setSizes({300, 380});
            QTRY_COMPARE(first.geometry(), expected);
            const QList<int> sizes = first.Splitter1->sizes();
            f.close();
            TForm1& second = f.open();
            second.show();
            QVERIFY(QTest::qWaitForWindowExposed(&second));
            QCOMPARE(second.geometry(), expected);
            QCOMPARE(second.Splitter1->sizes(), sizes);
            return;
        }
        f.writeFile(u"settings.ini"_s, saved);
        TForm1& form = f.open();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Reachable: the frame's corner on the screen, and no larger than the screen.
        const QRect screen = form.screen()->availableGeometry();
        const QRect at = form.frameGeometry();
        QVERIFY2(screen.contains(at.topLeft()) && form.width() <= screen.width() &&
                     form.height() <= screen.height(),
                 qPrintable(u"%1,%2 %3x%4"_s.arg(at.x()).arg(at.y()).arg(form.width()).arg(form.height())));
        QVERIFY(form.width() >= 680 && form.height() >= 500);
        QVERIFY(form.tv1->width() >= 200 && form.RichMemo1->width() >= 200);
    }

    // "Справка" → "О программе": version, licence, data folder, the dictionary's size.
    void aboutBox() {
        FormFixture f;
        TForm1& form = openActive(f);
        QCOMPARE(form.menuBar()->actions().constLast(), form.HelpMenu->menuAction());
        form.AboutItem->trigger();
        QCOMPARE(f.dialogs->aboutBoxes.size(), 1);
        const QString box = f.dialogs->aboutBoxes.constFirst();
        QVERIFY2(box.startsWith(u"О программе\nGlossaro 1.0.0.9\n"_s), qPrintable(box));
        QVERIFY2(box.contains(u"GNU General Public License"_s), qPrintable(box));
        QVERIFY2(box.contains(u"Папка данных: "_s + QDir::toNativeSeparators(QDir::currentPath())),
                 qPrintable(box));
        const QString logged = f.logLines().filter(u"Всего слов в словаре: "_s).constFirst();
        const QString count = logged.mid(logged.indexOf(u": "_s) + 2);
        QVERIFY(count.toInt() > 0);
        QVERIFY2(box.endsWith(u"Слов в словаре: "_s + count), qPrintable(box));
        // It stays reachable while the loop has the other menus off.
        form.setMainMenuEnabled(false);
        QVERIFY(form.HelpMenu->menuAction()->isEnabled() && form.AboutItem->isEnabled());
    }

    // Tab goes through the page in the order of its layout and leaves the lists.
    void tabFollowsTheLayout_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("back"); // Shift+Tab
        QTest::newRow("sentence list") << u"lv1"_s << u"cb1"_s << false;
        QTest::newRow("back into the list") << u"cb1"_s << u"lv1"_s << true;
        QTest::newRow("next string to English") << u"Button1"_s << u"Edit1"_s << false;
        QTest::newRow("English to translate") << u"Edit1"_s << u"Button2"_s << false;
        QTest::newRow("Append to Russian") << u"Button19"_s << u"Edit2"_s << false;
        QTest::newRow("word tree to log") << u"tv1"_s << u"RichMemo1"_s << false;
    }
    void tabFollowsTheLayout() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, back);
        FormFixture f;
        TForm1& form = openActive(f);
        QVERIFY(dropFiles(form, {f.path(u"three.txt"_s)}));
        QTRY_VERIFY(idle(form) && shownNumber(form.Label2) == u"3"_s);
        form.lv1->setCurrentIndex(form.lv1->model()->index(1, 0));
        auto* start = form.findChild<QWidget*>(from);
        QVERIFY(start);
        start->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), start);
        QTest::keyClick(start, back ? Qt::Key_Backtab : Qt::Key_Tab,
                        back ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), to);
        QCOMPARE(form.lv1->currentIndex().row(), 1); // Tab walked no row
    }

    // The dictionary page's list lets Tab go too.
    void tabLeavesTheNewWordsList() {
        FormFixture f;
        f.writeFile(u"new.ini"_s, "[words]\r\nfoo=foo\r\nbar=bar\r\n");
        TForm1& form = openActive(f);
        form.MenuItem2->trigger();
        QTRY_VERIFY(form.jobs().runningCount() == 0 && form.pc1->isEnabled());
        form.ListView1->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.ListView1));
        QTest::keyClick(form.ListView1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.Button10));
    }

    // A window as large as a 1920×1080 screen allows gives the height to the lists: at least
    // 25 sentences and 20 new words in view, and a taller word tree and log.
    void largeWindowShowsManyRows() {
        FormFixture f;
        QStringList words;
        for (int i = 0; i < 60; ++i)
            words << u"word%1=word%1"_s.arg(i);
        f.writeFile(u"new.ini"_s, "[words]\r\n" + words.join(u"\r\n"_s).toUtf8() + "\r\n");
        TForm1& form = openActive(f);
        const int treeBefore = form.tv1->height();
        // The client area of a maximised window under a title bar and a panel.
        form.resize(1920, 1080 - 70);
        QTRY_COMPARE(form.height(), 1080 - 70);
        const auto rowsInView = [](QTableView* view) {
            return view->viewport()->height() / view->verticalHeader()->defaultSectionSize();
        };
        QVERIFY2(rowsInView(form.lv1) >= 25, qPrintable(QString::number(rowsInView(form.lv1))));
        QVERIFY(form.tv1->height() > treeBefore + 50);
        form.MenuItem2->trigger();
        QTRY_VERIFY(form.jobs().runningCount() == 0 && form.pc1->isEnabled());
        QVERIFY2(rowsInView(form.ListView1) >= 20, qPrintable(QString::number(rowsInView(form.ListView1))));
        // Rows are one text line high.
        QVERIFY(form.ListView1->rowHeight(0) < 2 * form.ListView1->fontMetrics().height());
        QVERIFY(form.lv1->verticalHeader()->defaultSectionSize() < 2 * form.lv1->fontMetrics().height());
    }
};

QTEST_MAIN(TestDesktopHabits)
#include "test_desktop_habits.moc"
