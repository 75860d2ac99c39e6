// Each kind of background job in the real window, closed while it runs or started a second
// time while it runs: nothing crashes, nothing is left running, and the result is whole.
// Run under ThreadSanitizer by the tsan preset.
#include "gui/support/jobs.h"
#include "gui/tform1.h"
#include "tests/support/form_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

enum class Kind { Load, AutomaticMode, NewWordsList };
enum class Then { Close, StartAgain };

constexpr int LoadSentences = 60000;
constexpr int LoopSentences = 5000; // long enough to be running when the window closes
constexpr int NewWords = 20000;

QString sentences(int count) {
    return QStringList(count, u"The cat is walking."_s).join(u' ');
}

bool idle(TForm1& form) {
    return form.jobs().runningCount() == 0 && form.Button1->isEnabled() && form.pc1->isEnabled();
}

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Then)

class TestJobsClose : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void whileAJobRuns_data();
    void whileAJobRuns();
};

void TestJobsClose::whileAJobRuns_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Then>("then");
    QTest::newRow("close while loading") << Kind::Load << Then::Close;
    QTest::newRow("load again while loading") << Kind::Load << Then::StartAgain;
    QTest::newRow("close in automatic mode") << Kind::AutomaticMode << Then::Close;
    QTest::newRow("start again in automatic mode") << Kind::AutomaticMode << Then::StartAgain;
    QTest::newRow("close while listing new words") << Kind::NewWordsList << Then::Close;
    QTest::newRow("list again while listing") << Kind::NewWordsList << Then::StartAgain;
}

void TestJobsClose::whileAJobRuns() {
    QFETCH(Kind, kind);
    QFETCH(Then, then);
    FormFixture f;
    f.copyData(u"engine"_s);
    QByteArray newWords = "[words]\r\n";
    for (int i = 0; i < NewWords; ++i)
        newWords += "word" + QByteArray::number(i) + "=word" + QByteArray::number(i) + "\r\n";
    f.writeFile(u"new.ini"_s, newWords);
    TForm1& form = f.open();
    form.show();

    switch (kind) {
    case Kind::Load:
        QGuiApplication::clipboard()->setText(sentences(LoadSentences));
        form.MenuItem6->trigger();
        QVERIFY(form.jobs().runningCount() > 0);
        break;
    case Kind::AutomaticMode:
        QGuiApplication::clipboard()->setText(sentences(LoopSentences));
        form.MenuItem6->trigger();
        QTRY_VERIFY(idle(form));
        form.cb1->setChecked(true);
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTRY_VERIFY(form.translationPage().translatedCount() >= 2);
        break;
    case Kind::NewWordsList:
        form.MenuItem2->trigger();
        QTRY_VERIFY(form.ListView1->rowCount() > 0);
        break;
    }
    // An automatic run goes on in bursts on the window's thread, with no job between them.
    if (kind == Kind::AutomaticMode)
        QVERIFY(form.cb1->isChecked() && !form.Button1->isEnabled());
    else
        QVERIFY(form.jobs().runningCount() > 0);

    if (then == Then::Close) {
        f.closeWindow();
        QCOMPARE(form.jobs().runningCount(), 0);
        QCOMPARE(f.readFile(u"new.ini"_s), newWords);
        return;
    }

    switch (kind) {
    case Kind::Load:
        // The menus are off while a text loads: the user cannot reach a second load, and
        // the loop's start waits for the split.
        QVERIFY(!form.MenuItem1->isEnabled() && !form.MenuItem2->isEnabled());
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(idle(form), 120000);
        QVERIFY(form.MenuItem1->isEnabled());
        QCOMPARE(int(form.translationPage().Sentences.size()), LoadSentences);
        QCOMPARE(shownNumber(form.Label2), QString::number(LoadSentences));
        break;
    case Kind::AutomaticMode:
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(idle(form), 120000);
        // One pass over the text, written once at its end.
        QCOMPARE(f.readFile(u"RU_text.txt"_s).count("\r\n"), LoopSentences);
        break;
    case Kind::NewWordsList: {
        form.showPage(0);
        form.MenuItem2->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(idle(form), 120000);
        // The second listing replaced the first: every word once, in file order.
        QTableWidget& list = *form.ListView1;
        QCOMPARE(list.rowCount(), NewWords);
        for (int row : {0, NewWords / 2, NewWords - 1})
            QCOMPARE(list.item(row, 0)->text(), u"word"_s + QString::number(row));
        break;
    }
    }
    f.closeWindow();
    QCOMPARE(form.jobs().runningCount(), 0);
}

QTEST_MAIN(TestJobsClose)
#include "test_jobs_close.moc"
