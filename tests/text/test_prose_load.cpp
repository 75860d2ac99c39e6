// Loading a text in the real window with the prose split on (the default) and off: the
// sentences lv1 lists, the size Label1 shows, and the switch on the settings page.
#include "gui/support/jobs.h"
#include "gui/tform1.h"
#include "platform/ini_store.h"
#include "tests/support/form_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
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

bool idle(TForm1& form) {
    return form.jobs().runningCount() == 0 && form.Button1->isEnabled() && form.MenuItem1->isEnabled();
}

void loadClipboard(TForm1& form, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    form.MenuItem6->trigger();
}

} // namespace

class TestProseLoad : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A hard-wrapped file shows whole sentences: lines joined, abbreviations and initials
    // kept inside, paragraphs and items apart.
    void hardWrappedFileShowsWholeSentences() {
        FormFixture f;
        f.copyData(u"prose"_s);
        TForm1& form = f.open();
        form.show();
        QVERIFY(form.cbProseSplit->isChecked());
        f.dialogs->fileAnswers.push_back(f.path(u"wrapped.txt"_s));
        form.MenuItem5->trigger();
        QTRY_VERIFY(idle(form));
        QCOMPARE(
            lv1Rows(form),
            (QStringList{
                u"Glossaro reads a text the way people write it: in paragraphs that an editor wrapped at "
                u"sixty columns or so."_s,
                u"Mr. Brown, who wrote this note on 5 Jan. 2026, knows that e.g. a licence is wrapped like that."_s,
                u"The U.K. office of Anna K. Lee agreed."_s,
                u"Each paragraph may start with an indented line, and a word may be split at the end of a "
                u"line with a well-known hyphen."_s,
                u"Does it work?"_s,
                u"It does!"_s,
                u"The steps are:"_s,
                u"1. Load the text from a file or from the clipboard."_s,
                u"2. Step through the sentences one by one."_s,
            }));
        QCOMPARE(shownNumber(form.Label2), u"9"_s);
        QCOMPARE(shownNumber(form.Label1), u"498"_s); // the file's own size
        QVERIFY(form.translationPage().SourceLines.empty());

        // Stepping gives the whole first sentence.
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTRY_VERIFY(idle(form));
        QCOMPARE(form.Edit1->text(), lv1Rows(form).constFirst());
    }

    // Clipboard text with characters the code page lacks keeps them, and no "?" ends a
    // sentence; Label1 counts the text's bytes in UTF-8.
    void clipboardKeepsCharactersOutsideTheCodePage_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("size");
        QTest::newRow("prose split") << QByteArray()
                                     << QStringList{u"Le café crème costs 5€ in the U.K. shop."_s,
                                                    u"Naïve?"_s, u"No."_s}
                                     << u"56"_s;
        QTest::newRow("line split") << QByteArray("[param]\r\nprose-split=0\r\n")
                                    << QStringList{u"Le caf? cr?me costs 5€ in the U.K."_s, u" shop."_s,
                                                   u"Na?ve?"_s, u" No."_s}
                                    << u"56"_s;
    }
    void clipboardKeepsCharactersOutsideTheCodePage() {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, rows);
        QFETCH(QString, size);
        FormFixture f;
        if (!settings.isEmpty())
            f.writeFile(u"settings.ini"_s, settings);
        TForm1& form = f.open();
        form.show();
        loadClipboard(form, u"Le café crème costs 5€ in the U.K. shop.\nNaïve? No."_s);
        QTRY_VERIFY(idle(form));
        QCOMPARE(lv1Rows(form), rows);
        QCOMPARE(shownNumber(form.Label1), size);
    }

    // The counters keep their words beside the numbers, and the size is the file's own, with
    // thousands apart and the word agreeing with the number.
    void countersSayWhatTheyCount_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("size");
        QTest::newRow("3 957") << QByteArray("A cat sat. ").repeated(359) + "The end."
                               << u"Размер файла: 3 957 байт"_s;
        QTest::newRow("2 002") << QByteArray("Go on. ").repeated(286) << u"Размер файла: 2 002 байта"_s;
        QTest::newRow("4, line break") << QByteArray("Hi.\n") << u"Размер файла: 4 байта"_s;
        QTest::newRow("13") << QByteArray("Hello world.\n") << u"Размер файла: 13 байт"_s;
        QTest::newRow("21, CR LF") << QByteArray("The cat is here no.\r\n") << u"Размер файла: 21 байт"_s;
        QTest::newRow("1") << QByteArray("A") << u"Размер файла: 1 байт"_s;
    }
    void countersSayWhatTheyCount() {
        QFETCH(QByteArray, text);
        QFETCH(QString, size);
        FormFixture f;
        f.writeFile(u"counted.txt"_s, text);
        TForm1& form = f.open();
        form.show();
        f.dialogs->fileAnswers.push_back(f.path(u"counted.txt"_s));
        form.MenuItem5->trigger();
        QTRY_VERIFY(idle(form));
        QCOMPARE(form.Label1->text(), size);
        const int sentences = int(form.translationPage().Sentences.size());
        QCOMPARE(form.Label2->text(), u"Всего предложений: "_s + QString::number(sentences));
        QCOMPARE(form.Label3->text(), u"Позиция: 0"_s);
        QCOMPARE(form.Label12->text(), u"Записано: 0"_s);
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTRY_VERIFY(idle(form));
        QCOMPARE(form.Label3->text(), u"Позиция: 1"_s);
        QTest::mouseClick(form.Button19, Qt::LeftButton); // Append
        QCOMPARE(form.Label12->text(), u"Записано: 1"_s);
    }

    // The check box on the settings page: read from settings.ini, applied to the next load
    // at once, written back at close.
    void switchOnTheSettingsPage() {
        FormFixture f;
        f.writeFile(u"settings.ini"_s, "[param]\r\nprose-split=0\r\n");
        TForm1& form = f.open();
        form.show();
        const QString text = u"Mr. Brown came\nat 7 p.m. sharp. He left."_s;
        QVERIFY(!form.cbProseSplit->isChecked());
        loadClipboard(form, text);
        QTRY_VERIFY(idle(form));
        QCOMPARE(lv1Rows(form),
                 (QStringList{u"Mr."_s, u" Brown came"_s, u"at 7 p.m."_s, u" sharp."_s, u" He left."_s}));

        form.MenuItem4->trigger();
        QCOMPARE(form.pc1->currentWidget(), form.TabSheet3);
        QCOMPARE(form.cbProseSplit->text(), u"Разбивать текст на предложения по смыслу"_s);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.cbProseSplit, Qt::LeftButton);
        QVERIFY(form.cbProseSplit->isChecked());
        form.MenuItem2->trigger(); // left without "Save and Close settings": the switch counts
        loadClipboard(form, text);
        QTRY_VERIFY(idle(form));
        QCOMPARE(lv1Rows(form), (QStringList{u"Mr. Brown came at 7 p.m. sharp."_s, u"He left."_s}));
        f.close();
        QCOMPARE(glossaro::IniStore(f.path(u"settings.ini"_s).toStdString())
                     .readString("param", "prose-split", ""),
                 "1");
    }
};

QTEST_MAIN(TestProseLoad)
#include "test_prose_load.moc"
