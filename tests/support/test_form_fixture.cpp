// The window fixture itself: a job that never ends fails its test quickly, and the run goes on.
#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestFormFixture : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs the probe as a separate process, so its stuck job cannot hang this run; the offscreen
    // platform is set because the probe opens a window.
    void jobThatNeverEndsFailsWithinSeconds() {
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        probe.setProcessEnvironment(env);
        probe.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer clock;
        clock.start();
        probe.start(QStringLiteral(GLOSSARO_STUCK_JOB_PROBE), {});
        const bool ended = probe.waitForFinished(60000);
        const QByteArray output = probe.readAll();
        // The output is read before the kill, so a failure message can still show what the probe
        // printed.
        if (!ended)
            probe.kill();
        QVERIFY2(ended, output.constData());
        // The 40-second bound is well below the 60-second wait, so a fixture that waited out the
        // job would fail here instead of passing late.
        QVERIFY2(clock.elapsed() < 40000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 1); // one failed test
        QVERIFY2(output.contains("FAIL!  : StuckJobProbe::jobNeverEnds()"), output.constData());
        QVERIFY2(output.contains("1 background job(s) still running"), output.constData());
        QVERIFY2(output.contains("PASS   : StuckJobProbe::nextTestRuns()"), output.constData());
    }
};

QTEST_GUILESS_MAIN(TestFormFixture)
#include "test_form_fixture.moc"
