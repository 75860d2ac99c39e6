// One running copy per user, checked between real processes.
#include "gui/single_instance.h"
#include "tests/support/form_fixture.h"

#include <QProcess>
#include <QSignalSpy>
#include <QUuid>
#include <QtTest>

using namespace Qt::StringLiterals;

// Each test works against a real second process; uniqueName gives every run a fresh name, so runs
// never collide with one another or with the name the installed program claims.
class TestSingleInstance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void secondCopyNotifiesTheFirst();
    void crashedCopyBlocksNothing();
    void secondProgramStartShowsNothingAndWritesNothing();
    void copyStartedWhileTheFirstClosesRuns();

private:
    static QString uniqueName() { return u"glossaro-test-"_s + QUuid::createUuid().toString(QUuid::Id128); }
    // Starts the probe with the name and argument and maps its end to one number: -1 when it has
    // not finished within 20 s, 100 when it did not exit normally (the abort of "crash" mode),
    // else its exit code, which is 1 when the probe claimed the name, 0 when its claim was refused
    // and 2 when it got too few arguments.
    static int runProbe(const QString& name, const QString& argument) {
        QProcess probe;
        probe.start(QStringLiteral(GLOSSARO_PROBE), {name, argument});
        if (!probe.waitForFinished(20000))
            return -1;
        return probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : 100;
    }
};

void TestSingleInstance::secondCopyNotifiesTheFirst() {
    FormFixture f;
    TForm1& form = f.open();
    const QString name = uniqueName();
    glossaro::SingleInstance first(name);
    // The name is new, so this first claim must succeed.
    QVERIFY(first.claim({}));
    // The notice reaches the window's handler through form.guarded; that handler is what puts the
    // "Double running!" message into the fixture's dialogs, checked at the end.
    connect(&first, &glossaro::SingleInstance::otherInstance, &form,
            [&form](int count, const QStringList& params) {
                form.guarded([&] { form.UniqueInstance1OtherInstance(count, params); });
            });
    QSignalSpy notices(&first, &glossaro::SingleInstance::otherInstance);

    // The probe runs as its own process; it must not become a second running copy.
    QProcess probe;
    // The probe tries the same name; exit code 0 below means its claim was refused.
    probe.start(QStringLiteral(GLOSSARO_PROBE), {name, u"--from-probe"_s});
    QTRY_VERIFY_WITH_TIMEOUT(probe.state() == QProcess::NotRunning, 20000);
    QCOMPARE(probe.exitCode(), 0);
    // The notice arrives on this side only after the probe has ended, so it is awaited with a
    // timeout; the signal's second argument carries the probe's own arguments.
    QTRY_COMPARE_WITH_TIMEOUT(notices.count(), 1, 1500);
    QCOMPARE(notices.at(0).at(1).toStringList(), QStringList{u"--from-probe"_s});
    QCOMPARE(f.dialogs->messages, QStringList{u"Double running!"_s});
}

void TestSingleInstance::crashedCopyBlocksNothing() {
    const QString name = uniqueName();
    // 100 means the probe claimed the name and then aborted; the following probe returning 1 shows
    // it could claim the same name afterwards.
    QCOMPARE(runProbe(name, u"crash"_s), 100);
    // Nothing of the crashed copy is left to refuse the next start.
    QCOMPARE(runProbe(name, u"normal"_s), 1);
}

void TestSingleInstance::secondProgramStartShowsNothingAndWritesNothing() {
    // The program itself, started while a copy of this user runs.
    glossaro::SingleInstance first(glossaro::SingleInstance::defaultName());
    // The real program's name cannot be claimed while a copy of it runs for this user, so the test
    // cannot run then.
    if (!first.claim({}))
        QSKIP("a copy of the program already runs for this user");
    QTemporaryDir work;
    QProcess second;
    second.setWorkingDirectory(work.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Offscreen platform and an empty temporary working folder: exit code 0 with one notice means
    // the second copy handed over and quit, and the empty entry list means it wrote nothing there.
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    second.setProcessEnvironment(env);
    QSignalSpy notices(&first, &glossaro::SingleInstance::otherInstance);
    second.start(QStringLiteral(GLOSSARO_PROGRAM), {});
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(notices.count(), 1, 1500);
    QCOMPARE(QDir(work.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TestSingleInstance::copyStartedWhileTheFirstClosesRuns() {
    FormFixture f;
    TForm1& form = f.open();
    form.show();
    const QString name = uniqueName();
    glossaro::SingleInstance first(name);
    QVERIFY(first.claim({}));
    // Ties the end of listening to the form's close, which the second half of the test relies on.
    first.stopListeningWhenClosing(&form);
    QSignalSpy notices(&first, &glossaro::SingleInstance::otherInstance);

    // While the form is open the probe is refused (0) and the first copy is notified once.
    QCOMPARE(runProbe(name, u"while open"_s), 0);
    QTRY_COMPARE_WITH_TIMEOUT(notices.count(), 1, 1500);

    // The close has begun; the process may still be ending its jobs for a while.
    form.close();
    QVERIFY(form.isClosed());
    // Once the close has begun, the probe's claim succeeds (1) and no further notice arrives,
    // although this process still holds first.
    QCOMPARE(runProbe(name, u"while closing"_s), 1);
    QCOMPARE(notices.count(), 1);
}

QTEST_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
