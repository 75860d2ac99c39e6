// "translate" in the real window: the word tree, the translated sentence and the log.
#include "app/jobs.h"
#include "app/tform1.h"
#include "platform/ini_store.h"
#include "tests/support/form_fixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QColor Green(0x00, 0x80, 0x00);
const QColor Red(0xFF, 0x00, 0x00);

// Each word node as "token|variant|variant…".
QStringList tree(const TForm1& form) {
    QStringList nodes;
    for (int i = 0; i < form.tv1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* node = form.tv1->topLevelItem(i);
        QStringList parts{node->text(0)};
        for (int c = 0; c < node->childCount(); ++c)
            parts << node->child(c)->text(0);
        nodes << parts.join(u'|');
    }
    return nodes;
}

TForm1& openEngine(FormFixture& f) {
    f.copyData(u"engine"_s);
    TForm1& form = f.open();
    form.show();
    return form;
}

void translate(TForm1& form, const QString& sentence) {
    form.Edit1->setText(sentence);
    QTest::mouseClick(form.Button2, Qt::LeftButton);
}

} // namespace

class TestSentenceTranslation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void manualTranslationFillsTreeAndSentence() {
        FormFixture f;
        TForm1& form = openEngine(f);
        translate(form, u"  Hello, the cat  x-ray! a@b 12"_s);
        QCOMPARE(tree(form), (QStringList{u"  "_s, u"Hello, |привет|здравствуйте"_s, u"the "_s,
                                          u"cat  |кошка|кот"_s, u"x-ray! |x-ray"_s, u"a@b "_s, u"12"_s}));
        QCOMPARE(form.Edit2->text(), u"  Привет, кошка  x-ray! a@b  12"_s);
        QVERIFY(form.tv1->topLevelItem(1)->isExpanded());
        QVERIFY(form.Button2->isEnabled());
        QVERIFY(form.TranslatedLines.empty());
        QCOMPARE(Job::runningCount(), 0);
        QCOMPARE(form.InputToken, std::string("12"));
        QCOMPARE(form.WordToTranslate, std::string());
        QCOMPARE(form.DictSection, std::string("x-"));

        // The next sentence replaces the tree and the result.
        translate(form, u"Bye"_s);
        QCOMPARE(tree(form), QStringList{u"Bye|пока"_s});
        QCOMPARE(form.Edit2->text(), u"Пока"_s);
    }

    void stemSearchLogsItsBlock() {
        FormFixture f;
        TForm1& form = openEngine(f);
        form.Button3->click();
        translate(form, u"Walking"_s);
        QCOMPARE(tree(form), QStringList{u"Walking|идти|ходить|+ing действие"_s});
        QCOMPARE(form.Edit2->text(), u"Идти"_s);
        QCOMPARE(f.logLines(), (QStringList{u"На входе.. > Walking"_s, u"Для перевода .. > walk"_s,
                                            u"+ing действие"_s, u"*"_s}));
        QCOMPARE(f.logColours(), (QList<QColor>{Green, Green, Green, Red}));
    }

    // A word that nothing translates goes to the online step, which records it.
    void unknownWordIsRecorded() {
        FormFixture f;
        TForm1& form = openEngine(f);
        translate(form, u"Treeless hello"_s);
        QCOMPARE(form.Edit2->text(), u"Treeless привет"_s);
        QCOMPARE(tree(form).constFirst(), u"Treeless |treeless"_s);
        QCOMPARE(form.NewWordsIni->readString("words", "treeless", ""), std::string("treeless"));
        QVERIFY(f.readFile(u"new.ini"_s).contains("treeless=treeless"));
        QVERIFY(!form.NewWordsIni->valueExists("words", "hello"));
    }

    // "translate" with the automatic mode on collects the result and runs the loop on.
    void translateInAutomaticModeRunsTheLoop() {
        FormFixture f;
        TForm1& form = openEngine(f);
        QGuiApplication::clipboard()->setText(u"A. B"_s);
        form.MenuItem6->trigger();
        QTRY_COMPARE(form.Label2->text(), u"2"_s);
        QTRY_VERIFY(Job::runningCount() == 0);
        form.cb1->setChecked(true);
        translate(form, u"cat"_s);
        QVERIFY(!form.Button2->isEnabled());
        QTRY_COMPARE(f.logLines().constLast(), u"End!"_s);
        QTRY_VERIFY(Job::runningCount() == 0);
        QCOMPARE(f.readFile(u"RU_text.txt"_s), "кошка\r\nA.\r\n B\r\n"_ba);
    }

    // An empty sentence gives no node and an empty result, which automatic mode collects.
    void emptySentence() {
        FormFixture f;
        TForm1& form = openEngine(f);
        translate(form, QString());
        QCOMPARE(form.tv1->topLevelItemCount(), 0);
        QCOMPARE(form.Edit2->text(), QString());

        form.cb1->setChecked(true);
        translate(form, QString());
        QTRY_COMPARE(f.logLines().constLast(), u"End!"_s);
        QTRY_VERIFY(Job::runningCount() == 0);
        QCOMPARE(f.readFile(u"RU_text.txt"_s), "\r\n"_ba);
    }
};

QTEST_MAIN(TestSentenceTranslation)
#include "test_sentence_translation.moc"
