// The session ends the program with a signal: the window closes through its own close.
#include "gui/single_instance.h"
#include "gui/termination.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

using namespace Qt::StringLiterals;

namespace {

class RecordingWindow : public QWidget {
public:
    int closeEvents = 0;
    bool boxOpenAtClose = false;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closeEvents;
        boxOpenAtClose = QApplication::activeModalWidget() != nullptr;
        event->accept();
    }
};

// The kernel lists the signals a process catches: once the program catches this one, its
// window is up and the handler is in place.
bool catchesSignal(qint64 pid, int signo) {
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (mask & (1ULL << (signo - 1))) != 0;
        }
    }
    return false;
}

} // namespace

class TestTermination : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void openBoxEndsBeforeTheWindowCloses();
    void signalClosesTheProgramThroughItsWindow_data();
    void signalClosesTheProgramThroughItsWindow();
};

void TestTermination::openBoxEndsBeforeTheWindowCloses() {
    RecordingWindow window;
    window.show();
    glossaro::CloseOnTermination termination(&window);
    QMessageBox box(QMessageBox::Information, u"Glossaro"_s, u"Double running!"_s, QMessageBox::Ok, &window);
    bool boxEndedByFallback = false;
    QTimer::singleShot(0, &box, [] { std::raise(SIGTERM); });
    // Only there so that a fault fails the checks below instead of hanging the test.
    QTimer::singleShot(20000, &box, [&] {
        boxEndedByFallback = true;
        box.accept();
    });
    box.exec();
    QVERIFY(!boxEndedByFallback);
    // The handler that opened the box finishes before the window's close work runs.
    QCOMPARE(window.closeEvents, 0);
    QTRY_COMPARE(window.closeEvents, 1);
    QVERIFY(!window.boxOpenAtClose);
    QVERIFY(!window.isVisible());
}

void TestTermination::signalClosesTheProgramThroughItsWindow_data() {
    QTest::addColumn<int>("signo");
    QTest::newRow("SIGTERM at logout") << int(SIGTERM);
    QTest::newRow("SIGINT from a terminal") << int(SIGINT);
    QTest::newRow("SIGHUP when the terminal goes") << int(SIGHUP);
}

void TestTermination::signalClosesTheProgramThroughItsWindow() {
    QFETCH(int, signo);
    {
        glossaro::SingleInstance probe(glossaro::SingleInstance::defaultName());
        if (!probe.claim({}))
            QSKIP("a copy of the program already runs for this user");
    }
    QTemporaryDir work;
    QVERIFY(work.isValid());
    QProcess program;
    program.setWorkingDirectory(work.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(GLOSSARO_PROGRAM), {});
    QVERIFY(program.waitForStarted());
    const auto pid = static_cast<pid_t>(program.processId());
    QTRY_VERIFY_WITH_TIMEOUT(catchesSignal(pid, signo) || program.state() == QProcess::NotRunning, 60000);
    QCOMPARE(program.state(), QProcess::Running);
    const QString settings = work.filePath(u"settings.ini"_s);
    QVERIFY(!QFile::exists(settings));

    QCOMPARE(::kill(pid, signo), 0);
    QTRY_VERIFY_WITH_TIMEOUT(program.state() == QProcess::NotRunning, 30000);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // settings.ini is written by the window's close work alone.
    QFile written(settings);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    QVERIFY2(text.contains("[param]") && text.contains("online=0") && text.contains("update=0"),
             text.constData());
}

QTEST_MAIN(TestTermination)
#include "test_termination.moc"
