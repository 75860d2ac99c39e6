// A reader's work in the real window loses nothing: unsaved translations are asked about, an
// earlier output file is kept aside, "Save as", the sentence STOP left behind; and reviewing:
// jumping to a sentence, taking another variant, undoing it.
#include "gui/support/jobs.h"
#include "gui/tform1.h"
#include "tests/support/form_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using Answer = glossaro::Dialogs::SaveAnswer;

namespace {

const QString SaveQuestion = u"Сохранить перевод?"_s;

bool idle(TForm1& form) {
    return form.jobs().runningCount() == 0 && form.Button1->isEnabled();
}

// The window on the engine fixtures, shown and active, with a file loaded through the dialog.
TForm1& openWithFile(FormFixture& f, const QString& name = u"three.txt"_s, const QString& count = u"3"_s) {
    f.copyData(u"engine"_s);
    TForm1& form = f.open();
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        qWarning("the window did not become active");
    f.dialogs->fileAnswers.push_back(f.path(name));
    form.MenuItem5->trigger();
    if (!QTest::qWaitFor([&] { return shownNumber(form.Label2) == count && idle(form); }, 20000))
        qWarning("the text was not split");
    return form;
}

// "load next string", "translate", "Append": one line collected and not saved.
void collectOne(TForm1& form) {
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QTRY_VERIFY(idle(form));
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QTest::mouseClick(form.Button19, Qt::LeftButton);
}

QStringList collected(TForm1& form) {
    QStringList out;
    for (const std::string& line : form.translationPage().collectedLines())
        out << QString::fromStdString(line);
    return out;
}

// A text of numbered sentences: "Hello 1. Hello 2. …"; each translates to "Привет n.".
QByteArray numberedText(int count) {
    QStringList sentences;
    for (int i = 1; i <= count; ++i)
        sentences << u"Hello %1."_s.arg(i);
    return sentences.join(u' ').toUtf8();
}

QStringList numberedTranslations(int from, int to) {
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << (i == 1 ? u"Привет %1."_s : u" Привет %1."_s).arg(i);
    return out;
}

QPoint rowCentre(QTableView* view, int row) {
    return view->visualRect(view->model()->index(row, 0)).center();
}

// A double-click as the mouse makes it: press and release, then the second press and release.
void doubleClick(QWidget* viewport, const QPoint& at) {
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
}

} // namespace

Q_DECLARE_METATYPE(Answer)

class TestReaderWorkflow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Closing the window, loading a file or the clipboard with a collected line not saved asks
    // first; each answer does what it says, and Cancel leaves everything as it was.
    void unsavedWorkIsAskedAbout_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<Answer>("answer");
        for (const QString& how : {u"close"_s, u"file"_s, u"clipboard"_s}) {
            QTest::addRow("%s, save", qPrintable(how)) << how << Answer::Save;
            QTest::addRow("%s, don't save", qPrintable(how)) << how << Answer::Discard;
            QTest::addRow("%s, cancel", qPrintable(how)) << how << Answer::Cancel;
        }
    }
    void unsavedWorkIsAskedAbout() {
        QFETCH(QString, how);
        QFETCH(Answer, answer);
        FormFixture f;
        TForm1& form = openWithFile(f);
        f.writeFile(u"other.txt"_s, "Other text. Second");
        collectOne(form);
        QCOMPARE(collected(form), QStringList{u"Привет, мир."_s});

        f.dialogs->saveAnswers.push_back(answer);
        bool closed = false;
        if (how == u"close"_s) {
            closed = form.close();
        } else if (how == u"file"_s) {
            f.dialogs->fileAnswers.push_back(f.path(u"other.txt"_s));
            form.MenuItem5->trigger();
        } else {
            QGuiApplication::clipboard()->setText(u"Other text. Second"_s);
            form.MenuItem6->trigger();
        }
        QCOMPARE(f.dialogs->questions, QStringList{SaveQuestion});

        const bool saved = answer == Answer::Save;
        QCOMPARE(f.readFile(u"RU_text.txt"_s), saved ? "Привет, мир.\r\n"_ba : QByteArray());
        QVERIFY(f.dialogs->errors.isEmpty());
        if (answer == Answer::Cancel) {
            QVERIFY(!closed);
            QVERIFY(!form.isClosed() && form.isVisible());
            QCOMPARE(collected(form), QStringList{u"Привет, мир."_s});
            QCOMPARE(shownNumber(form.Label12), u"1"_s);
            QCOMPARE(shownNumber(form.Label2), u"3"_s);
            QCOMPARE(form.translationPage().SentenceIndex, 1);
            QCOMPARE(form.Edit1->text(), u"Hello, world."_s);
            QCOMPARE(form.jobs().runningCount(), 0);
            QVERIFY(form.Button1->isEnabled() && form.MenuItem1->isEnabled());
            // Asked again next time: the line is still not saved.
            f.dialogs->saveAnswers.push_back(Answer::Save);
            QVERIFY(form.close());
            QCOMPARE(f.dialogs->questions.size(), 2);
            QCOMPARE(f.readFile(u"RU_text.txt"_s), "Привет, мир.\r\n"_ba);
        } else if (how == u"close"_s) {
            QVERIFY(closed);
            QVERIFY(form.isClosed());
        } else {
            QTRY_COMPARE(shownNumber(form.Label2), u"2"_s);
            QVERIFY(collected(form).isEmpty());
            QCOMPARE(shownNumber(form.Label12), u"0"_s);
        }
    }

    // Nothing to ask about: nothing collected, everything saved, or the text's end saved it.
    void savedWorkAsksNothing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("nothing collected") << u"none"_s;
        QTest::newRow("saved now") << u"save now"_s;
        QTest::newRow("saved as") << u"save as"_s;
        QTest::newRow("end of the text") << u"end"_s;
    }
    void savedWorkAsksNothing() {
        QFETCH(QString, how);
        FormFixture f;
        TForm1& form = openWithFile(f);
        if (how != u"none"_s)
            collectOne(form);
        if (how == u"save now"_s) {
            QTest::mouseClick(form.Button5, Qt::LeftButton);
        } else if (how == u"save as"_s) {
            f.dialogs->saveFileAnswers.push_back(f.path(u"mine.txt"_s));
            form.SaveAsItem->trigger();
        } else if (how == u"end"_s) {
            form.cb1->setChecked(true);
            QTest::mouseClick(form.Button1, Qt::LeftButton);
            QTRY_COMPARE(f.logLines().constLast(), u"End!"_s);
        }
        QGuiApplication::clipboard()->setText(u"Other text."_s);
        form.MenuItem6->trigger();
        QTRY_COMPARE(shownNumber(form.Label2), u"1"_s);
        QTRY_VERIFY(idle(form));
        QVERIFY(form.close());
        QCOMPARE(f.dialogs->questions, QStringList());
    }

    // RU_text.txt holding lines of another text is kept as RU_text.txt.bak before it is
    // replaced, whichever save replaces it; the log says so.
    void earlierOutputIsKept_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QByteArray>("earlier"); // null: no file
        QTest::addColumn<bool>("kept");
        const QByteArray other = "Другой текст.\r\nЕщё строка.\r\n";
        QTest::newRow("Save now") << u"save now"_s << other << true;
        QTest::newRow("end of the text") << u"end"_s << other << true;
        QTest::newRow("answer to the question") << u"question"_s << other << true;
        QTest::newRow("no earlier file") << u"save now"_s << QByteArray() << false;
        QTest::newRow("earlier file empty") << u"save now"_s << ""_ba << false;
        QTest::newRow("earlier file the same") << u"save now"_s << "Привет, мир.\r\n"_ba << false;
    }
    void earlierOutputIsKept() {
        QFETCH(QString, how);
        QFETCH(QByteArray, earlier);
        QFETCH(bool, kept);
        FormFixture f;
        TForm1& form = openWithFile(f);
        if (!earlier.isNull())
            f.writeFile(u"RU_text.txt"_s, earlier);
        QByteArray expected = "Привет, мир.\r\n";
        if (how == u"end"_s) {
            form.cb1->setChecked(true);
            QTest::mouseClick(form.Button1, Qt::LeftButton);
            QTRY_COMPARE(f.logLines().constLast(), u"End!"_s);
            expected = "Привет, мир.\r\n Я идти.\r\nПока\r\n";
        } else {
            collectOne(form);
            if (how == u"question"_s) {
                f.dialogs->saveAnswers.push_back(Answer::Save);
                QVERIFY(form.close());
            } else {
                QTest::mouseClick(form.Button5, Qt::LeftButton);
            }
        }
        QVERIFY(f.dialogs->errors.isEmpty());
        QCOMPARE(f.readFile(u"RU_text.txt"_s), expected);
        QCOMPARE(QFile::exists(f.path(u"RU_text.txt.bak"_s)), kept);
        if (kept)
            QCOMPARE(f.readFile(u"RU_text.txt.bak"_s), earlier);
        if (!form.isClosed())
            QCOMPARE(f.logLines().contains(u"The earlier \"RU_text.txt\" is kept as \"RU_text.txt.bak\""_s),
                     kept);
    }

    // Three generations, newest first: later saves that only add to the file leave the copies
    // alone; each save of another text, in the same run of the program, moves them one down.
    void backupsKeepThreeGenerations() {
        FormFixture f;
        TForm1& form = openWithFile(f);
        f.writeFile(u"RU_text.txt"_s, "Старое.\r\n");
        collectOne(form);
        QTest::mouseClick(form.Button5, Qt::LeftButton);
        collectOne(form);
        QTest::mouseClick(form.Button5, Qt::LeftButton);
        QCOMPARE(f.readFile(u"RU_text.txt"_s), "Привет, мир.\r\n Я идти.\r\n"_ba);
        QCOMPARE(f.readFile(u"RU_text.txt.bak"_s), "Старое.\r\n"_ba);
        QVERIFY(!QFile::exists(f.path(u"RU_text.txt.bak.1"_s)));

        const auto saveText = [&](const QString& text) {
            QGuiApplication::clipboard()->setText(text);
            form.MenuItem6->trigger();
            QTRY_VERIFY(idle(form) && shownNumber(form.Label2) == u"1"_s);
            collectOne(form);
            QTest::mouseClick(form.Button5, Qt::LeftButton);
        };
        saveText(u"Bye"_s);
        QCOMPARE(f.readFile(u"RU_text.txt"_s), "Пока\r\n"_ba);
        QCOMPARE(f.readFile(u"RU_text.txt.bak"_s), "Привет, мир.\r\n Я идти.\r\n"_ba);
        QCOMPARE(f.readFile(u"RU_text.txt.bak.1"_s), "Старое.\r\n"_ba);
        saveText(u"Hello, world."_s);
        QCOMPARE(f.readFile(u"RU_text.txt.bak"_s), "Пока\r\n"_ba);
        QCOMPARE(f.readFile(u"RU_text.txt.bak.1"_s), "Привет, мир.\r\n Я идти.\r\n"_ba);
        QCOMPARE(f.readFile(u"RU_text.txt.bak.2"_s), "Старое.\r\n"_ba);
        saveText(u"Bye"_s);
        QCOMPARE(f.readFile(u"RU_text.txt"_s), "Пока\r\n"_ba);
        QCOMPARE(f.readFile(u"RU_text.txt.bak"_s), "Привет, мир.\r\n"_ba);
        QCOMPARE(f.readFile(u"RU_text.txt.bak.1"_s), "Пока\r\n"_ba);
        QCOMPARE(f.readFile(u"RU_text.txt.bak.2"_s), "Привет, мир.\r\n Я идти.\r\n"_ba);
        QCOMPARE(QDir(f.dir()).entryList({u"RU_text*"_s}, QDir::AllEntries | QDir::Hidden),
                 (QStringList{u"RU_text.txt"_s, u"RU_text.txt.bak"_s, u"RU_text.txt.bak.1"_s,
                              u"RU_text.txt.bak.2"_s}));
        QVERIFY(f.dialogs->errors.isEmpty());
    }

    // The end of the text saves and empties the collected lines; one sentence done again and
    // saved replaces the whole run's file, which is kept first.
    void redoAfterTheEndKeepsTheWholeRun() {
        FormFixture f;
        TForm1& form = openWithFile(f);
        form.cb1->setChecked(true);
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTRY_COMPARE(f.logLines().constLast(), u"End!"_s);
        QTRY_VERIFY(idle(form));
        const QByteArray run = "Привет, мир.\r\n Я идти.\r\nПока\r\n";
        QCOMPARE(f.readFile(u"RU_text.txt"_s), run);
        QVERIFY(!QFile::exists(f.path(u"RU_text.txt.bak"_s)));

        // One translation per sentence: doing the first sentence again replaces its translation
        // in the memory, and the file still holds the whole run, so no copy is needed.
        collectOne(form);
        QTest::mouseClick(form.Button5, Qt::LeftButton);
        QVERIFY(f.dialogs->errors.isEmpty());
        QCOMPARE(f.readFile(u"RU_text.txt"_s), run);
        QVERIFY(!QFile::exists(f.path(u"RU_text.txt.bak"_s)));
        QCOMPARE(f.logLines().constLast(), u"Show \"RU_text.txt\" file"_s);
    }

    // A copy's name that is a link (to a file outside the data folder) is replaced by the copy;
    // the file it pointed to is never written.
    void linkedCopyIsReplacedNotFollowed_data() {
        QTest::addColumn<QString>("link");
        QTest::newRow("newest copy") << u"RU_text.txt.bak"_s;
        QTest::newRow("oldest copy") << u"RU_text.txt.bak.2"_s;
        QTest::newRow("copy being written") << u"RU_text.txt.bak.new"_s;
    }
    void linkedCopyIsReplacedNotFollowed() {
        QFETCH(QString, link);
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        const QString target = outside.filePath(u"precious.txt"_s);
        {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("не трогать\n");
        }
        FormFixture f;
        TForm1& form = openWithFile(f);
        f.writeFile(u"RU_text.txt"_s, "Старое.\r\n");
        f.writeFile(u"RU_text.txt.bak"_s, "Ещё старее.\r\n");
        f.writeFile(u"RU_text.txt.bak.1"_s, "Самое старое.\r\n");
        QFile::remove(f.path(link));
        QVERIFY(QFile::link(target, f.path(link)));
        collectOne(form);
        QTest::mouseClick(form.Button5, Qt::LeftButton);
        QVERIFY(f.dialogs->errors.isEmpty());
        QCOMPARE(f.readFile(u"RU_text.txt"_s), "Привет, мир.\r\n"_ba);
        QVERIFY(!QFileInfo(f.path(u"RU_text.txt.bak"_s)).isSymLink());
        QCOMPARE(f.readFile(u"RU_text.txt.bak"_s), "Старое.\r\n"_ba);
        QVERIFY(!QFile::exists(f.path(u"RU_text.txt.bak.new"_s)));
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), "не трогать\n"_ba);
    }

    // A copy that cannot be written stops the save: the earlier file stays as it was.
    void backupFailureKeepsEarlierFile() {
        FormFixture f;
        TForm1& form = openWithFile(f);
        f.writeFile(u"RU_text.txt"_s, "Старое.\r\n");
        QVERIFY(QDir(f.dir()).mkdir(u"RU_text.txt.bak"_s)); // a folder where the copy would go
        collectOne(form);
        QTest::mouseClick(form.Button5, Qt::LeftButton);
        QCOMPARE(f.dialogs->errors.size(), 1);
        QVERIFY2(f.dialogs->errors.constFirst().contains(u"RU_text.txt.bak"_s),
                 qPrintable(f.dialogs->errors.constFirst()));
        QCOMPARE(f.readFile(u"RU_text.txt"_s), "Старое.\r\n"_ba);
        QCOMPARE(collected(form), QStringList{u"Привет, мир."_s});
        QVERIFY(form.translationPage().unsavedTranslation());
    }

    // "Сохранить" with an output file that cannot be written: the error is shown, and neither
    // the close nor the load goes ahead, so the lines are still there.
    void failedSaveStopsTheCloseAndTheLoad_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("close") << u"close"_s;
        QTest::newRow("clipboard") << u"clipboard"_s;
    }
    void failedSaveStopsTheCloseAndTheLoad() {
        QFETCH(QString, how);
        FormFixture f;
        TForm1& form = openWithFile(f);
        collectOne(form);
        QVERIFY(QDir(f.dir()).mkdir(u"RU_text.txt"_s)); // a folder where the file would go
        f.dialogs->saveAnswers.push_back(Answer::Save);
        if (how == u"close"_s) {
            QVERIFY(!form.close());
            QVERIFY(!form.isClosed());
        } else {
            QGuiApplication::clipboard()->setText(u"Other text."_s);
            form.MenuItem6->trigger();
            QCOMPARE(form.jobs().runningCount(), 0);
            QCOMPARE(shownNumber(form.Label2), u"3"_s);
        }
        QCOMPARE(f.dialogs->errors.size(), 1);
        QVERIFY2(f.dialogs->errors.constFirst().contains(u"RU_text.txt"_s),
                 qPrintable(f.dialogs->errors.constFirst()));
        QCOMPARE(collected(form), QStringList{u"Привет, мир."_s});
        QVERIFY(form.translationPage().unsavedTranslation());
    }

    // A close for termination cannot ask: the lines are saved instead of dropped.
    void terminationSavesUnasked() {
        FormFixture f;
        TForm1& form = openWithFile(f);
        collectOne(form);
        form.setProperty("closingForTermination", true);
        QVERIFY(form.close());
        QVERIFY(f.dialogs->questions.isEmpty());
        QCOMPARE(f.readFile(u"RU_text.txt"_s), "Привет, мир.\r\n"_ba);
    }

    // A close for termination whose save fails: the lines go to a recovery file beside
    // RU_text.txt, which the next start names in the log until it is gone.
    void terminationWithFailedSaveKeepsARecoveryFile() {
        FormFixture f;
        TForm1& form = openWithFile(f);
        collectOne(form);
        QVERIFY(QDir(f.dir()).mkdir(u"RU_text.txt"_s)); // a folder where the file would go
        form.setProperty("closingForTermination", true);
        QVERIFY(form.close());
        QVERIFY(f.dialogs->questions.isEmpty());
        const QStringList kept = QDir(f.dir()).entryList({u"RU_text.recovered-*.txt"_s}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(f.readFile(kept.constFirst()), "Привет, мир.\r\n"_ba);
        f.close();

        f.open().show();
        const QString line =
            u"Translations that could not be saved at a close are kept in \""_s +
            QDir::toNativeSeparators(QFileInfo(f.path(kept.constFirst())).absoluteFilePath()) + u'"';
        QVERIFY2(f.logLines().contains(line), qPrintable(f.logLines().join(u'\n')));
        QCOMPARE(f.logColours().at(f.logLines().indexOf(line)), LogRed);
        f.close();
        QVERIFY(QFile::remove(f.path(kept.constFirst())));
        f.open().show();
        QCOMPARE(f.logLines().filter(u"could not be saved"_s), QStringList());
    }

    // "Сохранить перевод как…" proposes the source's name with .ru.txt beside it (the data
    // folder for the clipboard) and writes the lines in the output file's format.
    void saveAs_data() {
        QTest::addColumn<QString>("source"); // empty: the clipboard
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("file, menu") << u"three.txt"_s << false << false;
        QTest::newRow("file, Ctrl+Shift+S") << u"three.txt"_s << true << false;
        QTest::newRow("clipboard") << QString() << false << false;
        QTest::newRow("cancelled") << u"three.txt"_s << false << true;
    }
    void saveAs() {
        QFETCH(QString, source);
        QFETCH(bool, byKey);
        QFETCH(bool, cancel);
        FormFixture f;
        TForm1* opened = nullptr;
        if (source.isEmpty()) {
            f.copyData(u"engine"_s);
            opened = &f.open();
            opened->show();
            QGuiApplication::clipboard()->setText(u"Hello, world. I am walking."_s);
            opened->MenuItem6->trigger();
            QTRY_VERIFY(idle(*opened) && shownNumber(opened->Label2) == u"2"_s);
        } else {
            opened = &openWithFile(f, source);
        }
        TForm1& window = *opened;
        collectOne(window);
        collectOne(window);
        const QString target = f.path(u"out/mine.txt"_s);
        if (!cancel)
            f.dialogs->saveFileAnswers.push_back(target);
        if (byKey) {
            window.Edit2->setFocus();
            QTest::keyClick(window.Edit2, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        } else {
            window.SaveAsItem->trigger();
        }
        const QString proposed = source.isEmpty() ? QDir(f.dir()).absoluteFilePath(u"clipboard.ru.txt"_s)
                                                  : QDir(f.dir()).absoluteFilePath(u"three.ru.txt"_s);
        QCOMPARE(f.dialogs->proposedSavePaths, QStringList{proposed});
        QVERIFY(f.dialogs->errors.isEmpty());
        QVERIFY(!QFile::exists(f.path(u"RU_text.txt"_s)));
        if (cancel) {
            QVERIFY(!QFile::exists(target));
            QVERIFY(window.translationPage().unsavedTranslation());
            return;
        }
        QCOMPARE(f.readFile(u"out/mine.txt"_s), "Привет, мир.\r\n Я идти.\r\n"_ba);
        QCOMPARE(f.logLines().constLast(), u"Saved to \""_s + target + u'"');
        QVERIFY(!window.translationPage().unsavedTranslation());
    }

    // "Save as" by the console tool's rules: the loaded text is never written over, under any
    // of its names; a pipe is written into, not replaced, and one that nobody reads is refused
    // at once rather than blocking the window.
    void saveAsTargets_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("error"); // empty: saved
        QTest::newRow("the loaded text") << u"three.txt"_s << u"it is the text being translated"_s;
        QTest::newRow("a hard link to the text") << u"hard.txt"_s << u"it is the text being translated"_s;
        QTest::newRow("a symbolic link to the text") << u"soft.txt"_s << u"it is the text being translated"_s;
        QTest::newRow("a pipe with a reader") << u"pipe"_s << QString();
        QTest::newRow("a pipe nobody reads") << u"lonely pipe"_s << u"no program reads from it"_s;
    }
    void saveAsTargets() {
        QFETCH(QString, target);
        QFETCH(QString, error);
        FormFixture f;
        TForm1& form = openWithFile(f);
        const QByteArray source = f.readFile(u"three.txt"_s);
        const QByteArray sourceName = QFile::encodeName(f.path(u"three.txt"_s));
        const QByteArray name = QFile::encodeName(f.path(target));
        int reader = -1;
        if (target == u"hard.txt"_s)
            QCOMPARE(::link(sourceName.constData(), name.constData()), 0);
        if (target == u"soft.txt"_s)
            QVERIFY(QFile::link(u"three.txt"_s, f.path(target)));
        if (target.endsWith(u"pipe"_s))
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        if (target == u"pipe"_s) {
            reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
            QVERIFY(reader >= 0);
        }
        collectOne(form);
        f.dialogs->saveFileAnswers.push_back(f.path(target));
        form.SaveAsItem->trigger();
        QByteArray got;
        if (reader >= 0) {
            char buffer[4096];
            ssize_t n;
            while ((n = ::read(reader, buffer, sizeof buffer)) > 0)
                got.append(buffer, n);
            ::close(reader);
        }
        QCOMPARE(f.readFile(u"three.txt"_s), source);
        if (error.isEmpty()) {
            QVERIFY2(f.dialogs->errors.isEmpty(), qPrintable(f.dialogs->errors.join(u'\n')));
            QCOMPARE(got, "Привет, мир.\r\n"_ba);
            QVERIFY(!form.translationPage().unsavedTranslation());
        } else {
            QCOMPARE(f.dialogs->errors.size(), 1);
            const QString shown = f.dialogs->errors.constFirst();
            QVERIFY2(shown.contains(f.path(target)) && shown.contains(error), qPrintable(shown));
            QVERIFY(form.translationPage().unsavedTranslation());
        }
        struct stat st {};
        QCOMPARE(::lstat(name.constData(), &st), 0);
        if (target.endsWith(u"pipe"_s))
            QVERIFY2(S_ISFIFO(st.st_mode), "the pipe was replaced");
        if (target == u"soft.txt"_s)
            QVERIFY2(S_ISLNK(st.st_mode), "the link was replaced");
        QVERIFY(!QFile::exists(f.path(u"RU_text.txt"_s)));
    }

    void saveAsWithNothingCollected() {
        FormFixture f;
        TForm1& form = openWithFile(f);
        form.SaveAsItem->trigger();
        QCOMPARE(f.dialogs->messages, QStringList{u"No data!"_s});
        QVERIFY(f.dialogs->proposedSavePaths.isEmpty());
    }

    // STOP during automatic mode: the sentence its last step loaded is not lost. Starting
    // automatic mode again translates it first; manual stepping goes on as before.
    void sentenceLeftByStop_data() {
        QTest::addColumn<QString>("restart");
        QTest::newRow("automatic mode again") << u"auto"_s;
        QTest::newRow("translate with auto on") << u"translate"_s;
        QTest::newRow("load next string by hand") << u"manual"_s;
    }
    void sentenceLeftByStop() {
        QFETCH(QString, restart);
        FormFixture f;
        f.copyData(u"engine"_s);
        f.writeFile(u"numbered.txt"_s, numberedText(10000));
        TForm1& form = openWithFile(f, u"numbered.txt"_s, u"10000"_s);
        auto& page = form.translationPage();
        form.cb1->setChecked(true);
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTRY_VERIFY(page.translatedCount() >= 2);
        QTest::mouseClick(form.Button4, Qt::LeftButton);
        QTRY_VERIFY(idle(form));
        const int loaded = page.SentenceIndex;
        // The step after STOP loaded sentence `loaded` without translating it.
        QCOMPARE(collected(form), numberedTranslations(1, loaded - 1));
        QCOMPARE(form.Edit1->text(), (loaded == 1 ? u"Hello %1."_s : u" Hello %1."_s).arg(loaded));

        if (restart == u"manual"_s) {
            QTest::mouseClick(form.Button1, Qt::LeftButton);
            QTRY_VERIFY(idle(form));
            QCOMPARE(page.SentenceIndex, loaded + 1);
            QCOMPARE(form.Edit1->text(), u" Hello %1."_s.arg(loaded + 1));
            QCOMPARE(collected(form), numberedTranslations(1, loaded - 1));
            return;
        }
        form.cb1->setChecked(true);
        if (restart == u"auto"_s)
            QTest::mouseClick(form.Button1, Qt::LeftButton);
        else
            QTest::mouseClick(form.Button2, Qt::LeftButton);
        QTRY_VERIFY(int(page.translatedCount()) >= loaded + 1);
        QTest::mouseClick(form.Button4, Qt::LeftButton);
        QTRY_VERIFY(idle(form));
        // No gap and no line twice: every sentence up to the last one translated, in order.
        const int now = int(page.translatedCount());
        QCOMPARE(collected(form), numberedTranslations(1, now));
        QCOMPARE(page.SentenceIndex, now + 1);
    }

    // The current sentence is the selected row of lv1; a double-click or Return on a row makes
    // that sentence current, and stepping goes on after it.
    void jumpToASentence() {
        FormFixture f;
        TForm1& form = openWithFile(f);
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTRY_VERIFY(idle(form));
        QCOMPARE(form.lv1->currentIndex().row(), 0);
        QVERIFY(form.lv1->selectionModel()->isRowSelected(0, {}));

        form.Edit2->setText(u"stale"_s);
        doubleClick(form.lv1->viewport(), rowCentre(form.lv1, 2));
        QCOMPARE(form.Edit1->text(), u"Bye"_s);
        QCOMPARE(form.Edit2->text(), QString());
        QCOMPARE(shownNumber(form.Label3), u"3"_s);
        QCOMPARE(form.ProgressBar1->value(), 3);
        QCOMPARE(form.lv1->currentIndex().row(), 2);

        form.lv1->setFocus();
        form.lv1->setCurrentIndex(form.lv1->model()->index(0, 0));
        QTest::keyClick(form.lv1, Qt::Key_Return);
        QCOMPARE(form.Edit1->text(), u"Hello, world."_s);
        QCOMPARE(shownNumber(form.Label3), u"1"_s);

        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTRY_VERIFY(idle(form));
        QCOMPARE(form.Edit1->text(), u" I am walking."_s);
        QCOMPARE(shownNumber(form.Label3), u"2"_s);
        QCOMPARE(form.lv1->currentIndex().row(), 1);
        QVERIFY(f.dialogs->errors.isEmpty());
    }

    // While the loop runs the position belongs to it: a row chosen then changes nothing.
    void noJumpWhileTheLoopRuns() {
        FormFixture f;
        f.copyData(u"engine"_s);
        f.writeFile(u"numbered.txt"_s, numberedText(10000));
        TForm1& form = openWithFile(f, u"numbered.txt"_s, u"10000"_s);
        form.cb1->setChecked(true);
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTRY_VERIFY(form.translationPage().translatedCount() >= 1);
        const int before = form.translationPage().SentenceIndex;
        form.translationPage().lv1RowChosen(9000);
        QCOMPARE(form.translationPage().SentenceIndex, before);
        QTest::mouseClick(form.Button4, Qt::LeftButton);
        QTRY_VERIFY(idle(form));
        QCOMPARE(collected(form), numberedTranslations(1, form.translationPage().translatedCount()));
    }

    // A variant chosen in the word tree becomes its word's first choice, and the translation is
    // rebuilt from the chosen variants with the words' own framing; Ctrl+Z brings back the text.
    void variantPickAndUndo() {
        FormFixture f;
        TForm1& form = openWithFile(f);
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTRY_VERIFY(idle(form));
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        QCOMPARE(form.Edit2->text(), u"Привет, мир."_s);
        form.Edit2->setText(u"Привет, мир!"_s); // the reader's own correction

        QTreeWidgetItem* hello = form.tv1->topLevelItem(0);
        QCOMPARE(hello->childCount(), 2);
        QTreeWidgetItem* second = hello->child(1);
        QCOMPARE(second->text(0), u"здравствуйте"_s);
        doubleClick(form.tv1->viewport(), form.tv1->visualItemRect(second).center());
        QCOMPARE(form.Edit2->text(), u"Здравствуйте, мир."_s);
        QCOMPARE(hello->child(0)->text(0), u"здравствуйте"_s);
        QCOMPARE(hello->child(1)->text(0), u"привет"_s);

        // Return on a variant does the same; a word node is not a variant.
        form.tv1->setFocus();
        form.tv1->setCurrentItem(form.tv1->topLevelItem(1));
        QTest::keyClick(form.tv1, Qt::Key_Return);
        QCOMPARE(form.Edit2->text(), u"Здравствуйте, мир."_s);
        form.tv1->setCurrentItem(hello->child(1));
        QTest::keyClick(form.tv1, Qt::Key_Return);
        QCOMPARE(form.Edit2->text(), u"Привет, мир."_s);

        form.Edit2->setFocus();
        QTest::keyClick(form.Edit2, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form.Edit2->text(), u"Здравствуйте, мир."_s);
        QTest::keyClick(form.Edit2, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form.Edit2->text(), u"Привет, мир!"_s);

        // What is collected is the field as it stands.
        form.Edit2->redo();
        QTest::mouseClick(form.Button19, Qt::LeftButton);
        QCOMPARE(collected(form), QStringList{u"Здравствуйте, мир."_s});
    }

    // "Show translate" where no program opens the file says so, naming the file.
    void showTranslateWithoutAProgram() {
        FormFixture f;
        TForm1& form = f.open();
        f.writeFile(u"RU_text.txt"_s, "Привет\r\n");
        f.desktop->canOpenFiles = false;
        form.MenuItem3->trigger();
        const QString path = QFileInfo(f.path(u"RU_text.txt"_s)).absoluteFilePath();
        QCOMPARE(f.desktop->openedFiles, QStringList{path});
        QCOMPARE(f.dialogs->messages.size(), 1);
        QVERIFY2(f.dialogs->messages.constFirst().contains(path),
                 qPrintable(f.dialogs->messages.constFirst()));

        f.desktop->canOpenFiles = true;
        form.MenuItem3->trigger();
        QCOMPARE(f.dialogs->messages.size(), 1);
    }
};

QTEST_MAIN(TestReaderWorkflow)
#include "test_reader_workflow.moc"
