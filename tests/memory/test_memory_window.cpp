// The translation memory as the user meets it in the window: one translation per sentence
// (Append again, an edit or a clear in the sentence list), RU_text.txt in sentence order,
// resuming a text (moved, changed), the text in progress offered at start, suggestions from
// other texts, and a whole piece of work over three sittings.
#include "gui/support/jobs.h"
#include "tests/support/form_fixture.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

bool idle(TForm1& form) {
    return form.jobs().runningCount() == 0 && form.Button1->isEnabled();
}

// Twenty sentences, two a line.
QByteArray twentySentences(const QString& tail = {}) {
    QByteArray text;
    for (int i = 1; i <= 20; i += 2)
        text += u"Line %1 is here. Line %2 is there.\r\n"_s.arg(i).arg(i + 1).toUtf8();
    return text + tail.toUtf8();
}

TForm1& openWindow(FormFixture& f) {
    TForm1& form = f.open();
    form.show();
    return form;
}

void loadFile(FormFixture& f, TForm1& form, const QString& path, int sentences) {
    f.dialogs->fileAnswers.push_back(path);
    form.MenuItem5->trigger();
    QTRY_VERIFY(idle(form) && shownNumber(form.Label2) == QString::number(sentences));
}

// "load next string", "translate", then the user's own words in Edit2 and "Append".
void translateNext(TForm1& form, const QString& russian) {
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QTRY_VERIFY(idle(form));
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QTRY_VERIFY(form.Button2->isEnabled());
    form.Edit2->setText(russian);
    QTest::mouseClick(form.Button19, Qt::LeftButton);
}

QString lv1Translation(TForm1& form, int row) {
    const QAbstractItemModel* model = form.lv1->model();
    return model->data(model->index(row, 1)).toString();
}

QByteArray lines(const QStringList& list) {
    QByteArray out;
    for (const QString& l : list)
        out += l.toUtf8() + "\r\n";
    return out;
}

} // namespace

class TestMemoryWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Append twice, an edit (F2) and a clear (Delete) from the keyboard: one line per
    // sentence, in sentence order, whatever order they were set in.
    void oneTranslationPerSentence() {
        FormFixture f;
        f.copyData(u"engine"_s);
        f.writeFile(u"text.txt"_s, twentySentences());
        TForm1& form = openWindow(f);
        loadFile(f, form, f.path(u"text.txt"_s), 20);
        translateNext(form, u"Строка 1."_s);
        translateNext(form, u"Строка 2."_s);
        form.Edit2->setText(u"Строка 2, вторая."_s);
        QTest::mouseClick(form.Button19, Qt::LeftButton); // replaces, adds nothing
        translateNext(form, u"Строка 3."_s);
        QCOMPARE(shownNumber(form.Label12), u"3"_s);
        QCOMPARE(lv1Translation(form, 1), u"Строка 2, вторая."_s);
        QCOMPARE(lv1Translation(form, 3), QString());

        // The list from the keyboard: F2 on the first row edits its translation.
        form.lv1->setFocus();
        form.lv1->setCurrentIndex(form.lv1->model()->index(0, 0));
        QTest::keyClick(form.lv1, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != form.lv1);
        auto* field = qobject_cast<QLineEdit*>(editor);
        QVERIFY(field);
        QCOMPARE(field->text(), u"Строка 1."_s); // the edit starts from the kept translation
        field->setText(u"Первая строка."_s);     // typed (the test's keys are ASCII only)
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(lv1Translation(form, 0), u"Первая строка."_s);
        // Delete on the third clears it: the sentence is left out of the file.
        form.lv1->setFocus();
        form.lv1->setCurrentIndex(form.lv1->model()->index(2, 0));
        QTest::keyClick(form.lv1, Qt::Key_Delete);
        QCOMPARE(lv1Translation(form, 2), QString());
        QCOMPARE(shownNumber(form.Label12), u"2"_s);

        QTest::mouseClick(form.Button5, Qt::LeftButton);
        QCOMPARE(f.readFile(u"RU_text.txt"_s), lines({u"Первая строка."_s, u"Строка 2, вторая."_s}));

        // A row chosen again brings its translation back into Edit2 for a correction.
        form.translationPage().lv1RowChosen(1);
        QCOMPARE(form.Edit2->text(), u"Строка 2, вторая."_s);
        QCOMPARE(form.Edit1->text(), u" Line 2 is there."_s);

        // The memory has what the window shows: a new window sees the same.
        f.close();
        TForm1& again = openWindow(f);
        loadFile(f, again, f.path(u"text.txt"_s), 20);
        QCOMPARE(shownNumber(again.Label12), u"2"_s);
        QCOMPARE(lv1Translation(again, 0), u"Первая строка."_s);
        QCOMPARE(lv1Translation(again, 1), u"Строка 2, вторая."_s);
        QCOMPARE(lv1Translation(again, 2), QString());
    }

    // Loading a text the memory knows: by its sentences, wherever the file is now.
    void resume_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("index");      // SentenceIndex after the load
        QTest::addColumn<int>("translated"); // sentences shown as translated
        QTest::newRow("same file, resume") << u"same"_s << true << true << 4 << 4;
        QTest::newRow("same file, from the start") << u"same"_s << false << true << 0 << 4;
        QTest::newRow("moved and renamed") << u"moved"_s << true << true << 4 << 4;
        QTest::newRow("a sentence added") << u"changed"_s << true << false << 0 << 0;
    }
    void resume() {
        QFETCH(QString, how);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(int, index);
        QFETCH(int, translated);
        FormFixture f;
        f.copyData(u"engine"_s);
        f.writeFile(u"text.txt"_s, twentySentences());
        {
            TForm1& form = openWindow(f);
            loadFile(f, form, f.path(u"text.txt"_s), 20);
            for (int i = 1; i <= 4; ++i)
                translateNext(form, u"Строка %1."_s.arg(i));
            f.close();
        }
        QString path = f.path(u"text.txt"_s);
        int count = 20;
        if (how == u"moved"_s) {
            QVERIFY(QDir(f.dir()).mkdir(u"elsewhere"_s));
            path = f.path(u"elsewhere/renamed.md"_s);
            QVERIFY(QFile::rename(f.path(u"text.txt"_s), path));
        } else if (how == u"changed"_s) {
            f.writeFile(u"text.txt"_s, twentySentences(u"One more.\r\n"_s));
            count = 21;
        }
        f.dialogs->confirmAnswers = {false}; // the text in progress is not reopened at start
        f.dialogs->questions.clear();
        TForm1& form = openWindow(f);
        f.dialogs->confirmAnswers = {answer};
        loadFile(f, form, path, count);
        const QString question = u"Продолжить с предложения 5?"_s;
        QCOMPARE(f.dialogs->questions.contains(question), asked);
        QCOMPARE(form.translationPage().SentenceIndex, index);
        QCOMPARE(shownNumber(form.Label3), QString::number(index));
        QCOMPARE(form.ProgressBar1->value(), index);
        QCOMPARE(shownNumber(form.Label12), QString::number(translated));
        QCOMPARE(lv1Translation(form, 3), translated ? u"Строка 4."_s : QString());
        // The next sentence is the one after the position.
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTRY_VERIFY(idle(form));
        QCOMPARE(form.Edit1->text(), index ? u"Line 5 is here."_s : u"Line 1 is here."_s);
    }

    // A sentence translated in another text gets that translation; "translate" again gives
    // the word-by-word one.
    void suggestionFromAnotherText() {
        FormFixture f;
        f.copyData(u"engine"_s);
        f.writeFile(u"a.txt"_s, "The cat is walking.\r\n");
        f.writeFile(u"b.txt"_s, "Hello, world.\r\nThe cat is walking.\r\n");
        TForm1& form = openWindow(f);
        loadFile(f, form, f.path(u"a.txt"_s), 1);
        translateNext(form, u"Кошка гуляет."_s);
        loadFile(f, form, f.path(u"b.txt"_s), 2);
        QCOMPARE(shownNumber(form.Label12), u"0"_s); // another text: nothing of it is translated

        // A sentence the memory does not know: word by word.
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTRY_VERIFY(idle(form));
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        QTRY_VERIFY(form.Button2->isEnabled());
        QCOMPARE(form.Edit2->text(), u"Привет, мир."_s);

        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTRY_VERIFY(idle(form));
        QCOMPARE(form.Edit1->text(), u"The cat is walking."_s);
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        QTRY_VERIFY(form.Button2->isEnabled());
        QCOMPARE(form.Edit2->text(), u"Кошка гуляет."_s);
        QVERIFY2(f.logLines().constLast().startsWith(u"Перевод из памяти переводов"_s),
                 qPrintable(f.logLines().constLast()));
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        QTRY_VERIFY(form.Button2->isEnabled());
        QCOMPARE(form.Edit2->text(), u"кошка is идти."_s);
    }

    // After a text has run to its end its translations stay: "Save as" writes them.
    void saveAsAfterFinishedRun() {
        FormFixture f;
        f.copyData(u"engine"_s);
        TForm1& form = openWindow(f);
        loadFile(f, form, f.path(u"three.txt"_s), 3);
        form.cb1->setChecked(true);
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTRY_COMPARE(f.logLines().constLast(), u"End!"_s);
        QTRY_VERIFY(idle(form));
        f.dialogs->saveFileAnswers.push_back(f.path(u"copy.txt"_s));
        form.SaveAsItem->trigger();
        QVERIFY2(f.dialogs->messages.isEmpty(), qPrintable(f.dialogs->messages.join(u'|')));
        QCOMPARE(f.readFile(u"copy.txt"_s), f.readFile(u"RU_text.txt"_s));
        QCOMPARE(f.readFile(u"copy.txt"_s), "Привет, мир.\r\n Я идти.\r\nПока\r\n"_ba);

        // The name's suffix chooses the form: the bilingual table and TMX 1.4.
        form.translationPage().setTranslation(1, std::nullopt);
        f.dialogs->saveFileAnswers.push_back(f.path(u"copy.tsv"_s));
        form.SaveAsItem->trigger();
        QCOMPARE(f.readFile(u"copy.tsv"_s),
                 "Hello, world.\tПривет, мир.\t1\r\n I am walking.\t\t2\r\nBye\tПока\t3\r\n"_ba);
        f.dialogs->saveFileAnswers.push_back(f.path(u"copy.TMX"_s));
        form.SaveAsItem->trigger();
        QXmlStreamReader tmx(f.readFile(u"copy.TMX"_s));
        QStringList segs;
        while (!tmx.atEnd())
            if (tmx.readNext() == QXmlStreamReader::StartElement && tmx.name() == u"seg"_s)
                segs << tmx.readElementText();
        QVERIFY2(!tmx.hasError(), qPrintable(tmx.errorString()));
        QCOMPARE(segs, (QStringList{u"Hello, world."_s, u"Привет, мир."_s, u"Bye"_s, u"Пока"_s}));
    }

    // Three sittings on one document: ten sentences and a correction, then three more after
    // the file has moved, then the text reopened at start and two more; the file holds all
    // fifteen in order.
    void threeSittings() {
        FormFixture f;
        f.copyData(u"engine"_s);
        f.writeFile(u"book.txt"_s, twentySentences());
        QStringList expected;
        {
            TForm1& form = openWindow(f);
            loadFile(f, form, f.path(u"book.txt"_s), 20);
            for (int i = 1; i <= 10; ++i) {
                translateNext(form, u"Строка %1."_s.arg(i));
                expected << u"Строка %1."_s.arg(i);
            }
            // The third line corrected from the list.
            form.translationPage().lv1RowChosen(2);
            form.Edit2->setText(u"Строка три, исправленная."_s);
            QTest::mouseClick(form.Button19, Qt::LeftButton);
            expected[2] = u"Строка три, исправленная."_s;
            f.close();
        }
        QVERIFY(QDir(f.dir()).mkdir(u"moved"_s));
        QVERIFY(QFile::rename(f.path(u"book.txt"_s), f.path(u"moved/book.txt"_s)));
        {
            f.dialogs->confirmAnswers = {true};
            TForm1& form = openWindow(f); // the old place is gone: nothing is offered
            QVERIFY(f.dialogs->questions.filter(u"Продолжить перевод"_s).isEmpty());
            f.dialogs->confirmAnswers = {true};
            loadFile(f, form, f.path(u"moved/book.txt"_s), 20);
            QVERIFY(f.dialogs->questions.contains(u"Продолжить с предложения 4?"_s));
            // The corrected line was chosen last, so the position is after it; the user goes
            // to the eleventh sentence from the list.
            form.translationPage().lv1RowChosen(9);
            for (int i = 11; i <= 13; ++i) {
                translateNext(form, u"Строка %1."_s.arg(i));
                expected << u"Строка %1."_s.arg(i);
            }
            f.close();
        }
        {
            f.dialogs->questions.clear();
            f.dialogs->confirmAnswers = {true};
            TForm1& form = openWindow(f);
            const QString offer = u"Продолжить перевод \"%1\" с предложения 14?"_s.arg(
                QFileInfo(f.path(u"moved/book.txt"_s)).absoluteFilePath());
            QVERIFY2(f.dialogs->questions.contains(offer), qPrintable(f.dialogs->questions.join(u'|')));
            QTRY_VERIFY(idle(form) && shownNumber(form.Label2) == u"20"_s);
            QCOMPARE(f.dialogs->questions.size(), 1); // reopened: not asked again
            QCOMPARE(form.translationPage().SentenceIndex, 13);
            QCOMPARE(shownNumber(form.Label12), u"13"_s);
            for (int i = 14; i <= 15; ++i) {
                translateNext(form, u"Строка %1."_s.arg(i));
                expected << u"Строка %1."_s.arg(i);
            }
            QTest::mouseClick(form.Button5, Qt::LeftButton);
        }
        QCOMPARE(f.readFile(u"RU_text.txt"_s), lines(expected));
    }

    // The open dialog starts in the home folder, then where the last text came from (also
    // while the clipboard's text is loaded, and in the next sitting), never in the data folder.
    void openDialogFolder() {
        FormFixture f;
        f.copyData(u"engine"_s);
        QVERIFY(QDir(f.dir()).mkdir(u"texts"_s));
        f.writeFile(u"texts/README"_s, "Read me. Now.\r\n");
        TForm1& form = openWindow(f);
        form.MenuItem5->trigger(); // cancelled
        QCOMPARE(f.dialogs->textFileFolders, QStringList{QDir::homePath()});
        loadFile(f, form, f.path(u"texts/README"_s), 2);
        const QString texts = QFileInfo(f.path(u"texts"_s)).absoluteFilePath();
        form.MenuItem5->trigger();
        QCOMPARE(f.dialogs->textFileFolders.constLast(), texts);
        QGuiApplication::clipboard()->setText(u"Clip."_s);
        form.MenuItem6->trigger();
        QTRY_VERIFY(idle(form) && shownNumber(form.Label2) == u"1"_s);
        form.MenuItem5->trigger();
        QCOMPARE(f.dialogs->textFileFolders.constLast(), texts);
        // The next sitting starts there too.
        f.close();
        TForm1& again = openWindow(f);
        again.MenuItem5->trigger();
        QCOMPARE(f.dialogs->textFileFolders.constLast(), texts);
    }

    // A damaged memory file is set aside with a message naming both files; work goes on.
    void damagedMemoryAtStart() {
        FormFixture f;
        f.copyData(u"engine"_s);
        f.writeFile(u"memory.sqlite"_s, QByteArray(5000, '\x07'));
        TForm1& form = openWindow(f);
        QCOMPARE(f.dialogs->messages.size(), 1);
        const QString message = f.dialogs->messages.constFirst();
        QVERIFY2(message.contains(u"memory.sqlite"_s) && message.contains(u".damaged-"_s),
                 qPrintable(message));
        QCOMPARE(QDir(f.dir()).entryList({u"memory.sqlite.damaged-*"_s}).size(), 1);
        loadFile(f, form, f.path(u"three.txt"_s), 3);
        translateNext(form, u"Привет."_s);
        QVERIFY(form.translationPage().memory());
        QCOMPARE(form.translationPage().memory()->suggestion("Hello, world.").value_or(""),
                 std::string("Привет."));
    }
};

QTEST_MAIN(TestMemoryWindow)
#include "test_memory_window.moc"
