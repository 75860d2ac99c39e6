// A process appending to the memory is killed (SIGKILL) while it writes: the store still
// opens as our store, and every append it acknowledged is there, but for the last at most.
#include "memory/translation_memory.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using glossaro::TranslationMemory;

class TestMemoryKill : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killDuringAppends_data() {
        QTest::addColumn<int>("killAfter");
        QTest::newRow("early") << 3;
        QTest::newRow("middle") << 400;
        QTest::newRow("late") << 950;
    }

    void killDuringAppends() {
        QFETCH(int, killAfter);
        QTemporaryDir dir;
        const QString store = dir.filePath(u"memory.sqlite"_s);
        QProcess probe;
        probe.setProcessChannelMode(QProcess::SeparateChannels);
        int acknowledged = -1;
        QByteArray pending;
        connect(&probe, &QProcess::readyReadStandardOutput, this, [&] {
            pending += probe.readAllStandardOutput();
            qsizetype end;
            while ((end = pending.indexOf('\n')) >= 0) {
                acknowledged = pending.left(end).toInt();
                pending.remove(0, end + 1);
            }
            if (acknowledged + 1 >= killAfter && probe.state() == QProcess::Running)
                probe.kill(); // SIGKILL: no handler, no flush, no close
        });
        probe.start(QStringLiteral(GLOSSARO_MEMORY_PROBE), {store, u"1000"_s});
        QVERIFY(probe.waitForStarted());
        QVERIFY(probe.waitForFinished(60000));
        QCOMPARE(probe.exitStatus(), QProcess::CrashExit); // killed, not finished
        QVERIFY2(acknowledged >= killAfter - 1, "the probe stopped before the kill");
        QVERIFY(acknowledged < 999);

        TranslationMemory memory(store);
        QVERIFY2(!memory.setAsideMessage(), "the killed store was set aside as damaged");
        const auto text = memory.findText("probe-text");
        QVERIFY(text);
        const auto kept = memory.translations(text->id, 1000);
        // Every acknowledged append but the last must be there, in its own slot, whole.
        for (int i = 0; i < acknowledged; ++i) {
            QVERIFY2(kept[std::size_t(i)], qPrintable(u"append %1 lost"_s.arg(i)));
            QCOMPARE(*kept[std::size_t(i)], "Предложение " + std::to_string(i) + ".");
        }
        // Appends went in order, one transaction each: what is kept has no holes.
        int present = 0;
        while (present < 1000 && kept[std::size_t(present)])
            ++present;
        for (int i = present; i < 1000; ++i)
            QVERIFY2(!kept[std::size_t(i)], qPrintable(u"append %1 kept after a lost one"_s.arg(i)));
        QVERIFY(text->position >= acknowledged);
        // The store takes new changes after the kill.
        memory.setTranslation(text->id, 999, "Last.", "Последнее.");
        QCOMPARE(memory.translations(text->id, 1000)[999].value_or(""), std::string("Последнее."));
    }
};

QTEST_GUILESS_MAIN(TestMemoryKill)
#include "test_memory_kill.moc"
