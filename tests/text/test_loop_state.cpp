#include "text/sentence_loop.h"

#include <QTest>

using glossaro::SentenceLoop;

// The sentence loop's state without a window: one chain of steps, the generation a queued step
// must still find, a run's bursts, and the sentence STOP left untranslated.
class TestLoopState : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oneStepAtATime() {
        SentenceLoop loop;
        QVERIFY(loop.queueStep(false));
        QVERIFY(loop.queued());
        QVERIFY(!loop.automatic());
        QVERIFY(!loop.queueStep(true)); // a second chain is refused
        QVERIFY(!loop.queueBurst());
        QVERIFY(!loop.automatic());
        loop.stepRuns();
        QVERIFY(!loop.queued());
        QVERIFY(loop.queueStep(true));
        QVERIFY(loop.automatic());
    }

    void aNewTextDropsTheQueuedStep() {
        SentenceLoop loop;
        const int before = loop.generation();
        QVERIFY(!loop.dropText()); // nothing queued: nothing to give back
        QVERIFY(loop.generation() != before);
        QVERIFY(loop.queueStep(false));
        const int queuedFor = loop.generation();
        QVERIFY(loop.dropText());
        QVERIFY(!loop.queued());
        QVERIFY(loop.generation() != queuedFor); // the step finds another number and does nothing
    }

    void burstsBelongToTheirText() {
        SentenceLoop loop;
        QVERIFY(loop.queueBurst());
        QVERIFY(loop.automatic());
        QVERIFY(loop.takeBurst());
        QVERIFY(!loop.takeBurst()); // taken once
        loop.stepRuns();

        QVERIFY(loop.queueBurst());
        loop.dropText();
        QVERIFY(!loop.takeBurst()); // the old text's burst never runs

        QVERIFY(loop.queueBurst());
        QVERIFY(loop.takeBackBurst()); // STOP takes it back and runs the step itself
        QVERIFY(!loop.takeBurst());
        QVERIFY(!loop.takeBackBurst());
    }

    void resumesAfterStop_data() {
        QTest::addColumn<bool>("automaticStep");
        QTest::addColumn<bool>("forgotten");
        QTest::addColumn<bool>("automaticStart");
        QTest::addColumn<int>("next");
        QTest::addColumn<int>("start");
        QTest::newRow("automatic run stopped, automatic start") << true << false << true << 5 << 4;
        QTest::newRow("automatic run stopped, manual start") << true << false << false << 5 << 5;
        QTest::newRow("manual step") << false << false << true << 5 << 5;
        QTest::newRow("sentence translated since") << true << true << true << 5 << 5;
        QTest::newRow("at the first sentence") << true << false << true << 0 << 0;
    }
    void resumesAfterStop() {
        QFETCH(bool, automaticStep);
        QFETCH(bool, forgotten);
        QFETCH(bool, automaticStart);
        QFETCH(int, next);
        QFETCH(int, start);
        SentenceLoop loop;
        QVERIFY(loop.queueStep(automaticStep));
        loop.stepRuns();
        loop.loadedWithoutTranslation();
        if (forgotten)
            loop.forgetResume();
        QCOMPARE(loop.startIndex(next, automaticStart), start);
        QCOMPARE(loop.startIndex(next, automaticStart), next); // resumed once only
    }
};

QTEST_GUILESS_MAIN(TestLoopState)
#include "test_loop_state.moc"
