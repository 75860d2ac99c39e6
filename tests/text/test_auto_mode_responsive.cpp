// A long automatic run keeps the window answering: a timer of its thread keeps ticking, the
// position and written counters move while it runs, and Esc stops it at once (no more than
// the sentence already queued is loaded). Gaps are judged loosely; speed is the benchmark's.
#include "gui/support/jobs.h"
#include "tests/support/form_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestAutoModeResponsive : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void longRunAnswersAndStops() {
        constexpr int Count = 6000;
        QStringList text;
        for (int i = 1; i <= Count; ++i)
            text << u"The cat %1 is walking."_s.arg(i);
        FormFixture f;
        f.copyData(u"engine"_s);
        TForm1& form = f.open();
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QGuiApplication::clipboard()->setText(text.join(u"\n"_s));
        form.MenuItem6->trigger();
        const auto idle = [&] { return form.jobs().runningCount() == 0 && form.Button1->isEnabled(); };
        QTRY_VERIFY_WITH_TIMEOUT(idle() && shownNumber(form.Label2) == QString::number(Count), 20000);

        QTimer tick;
        tick.setInterval(10);
        QElapsedTimer sinceTick;
        qint64 longestGap = 0;
        int ticks = 0;
        QSet<QString> positions, written;
        connect(&tick, &QTimer::timeout, this, [&] {
            longestGap = std::max(longestGap, sinceTick.restart());
            ++ticks;
            positions << shownNumber(form.Label3);
            written << shownNumber(form.Label12);
        });
        form.cb1->setChecked(true);
        sinceTick.start();
        tick.start();
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(form.translationPage().translatedCount() >= 2000, 60000);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &form, Qt::Key_Escape);
        const int atStop = form.translationPage().SentenceIndex;
        QVERIFY(!form.cb1->isChecked());
        QTRY_VERIFY(idle());
        tick.stop();

        // Esc answered between two sentences: at most the step already queued loaded one more.
        QVERIFY2(form.translationPage().SentenceIndex <= atStop + 1,
                 qPrintable(u"%1 after %2"_s.arg(form.translationPage().SentenceIndex).arg(atStop)));
        QVERIFY(atStop < Count);
        QCOMPARE(shownNumber(form.Label3), QString::number(form.translationPage().SentenceIndex));
        QCOMPARE(shownNumber(form.Label12), QString::number(form.translationPage().translatedCount()));
        // The window's thread kept coming back to its events (loosely: no second-long freeze).
        QVERIFY2(longestGap < 1000, qPrintable(QString::number(longestGap)));
        QVERIFY(ticks >= 3);
        // The counters moved during the run, not only at its end.
        QVERIFY2(positions.size() >= 3, qPrintable(QStringList(positions.values()).join(u',')));
        QVERIFY2(written.size() >= 3, qPrintable(QStringList(written.values()).join(u',')));
        // What the window shows is the sentence it stopped at, with its translation.
        const int last = form.translationPage().currentSentence();
        QCOMPARE(form.Edit1->text(), u"The cat %1 is walking."_s.arg(last + 1));

        // On to the end: one line per sentence, in order.
        form.cb1->setChecked(true);
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(f.logLines().constLast() == u"End!"_s && idle(), 120000);
        const QList<QByteArray> lines = f.readFile(u"RU_text.txt"_s).split('\n');
        QCOMPARE(lines.size(), Count + 1); // the last CR LF ends the last line
        QCOMPARE(lines[0], "кошка 1 is идти.\r"_ba);
        QCOMPARE(lines[Count - 1], u"кошка %1 is идти.\r"_s.arg(Count).toUtf8());
    }
};

QTEST_MAIN(TestAutoModeResponsive)
#include "test_auto_mode_responsive.moc"
