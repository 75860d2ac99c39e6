/*
 * Checks how AppSettings is read from and written to the [param] section of a settings.ini in a
 * temporary folder. Each case writes a file, reads it through IniStore, and for writes compares
 * the exact bytes that result. It then reads the file back through a fresh IniStore to confirm
 * that the round trip keeps every value. The month and legacy keys are handled by their own calls
 * rather than by writeAppSettings.
 */
#include "platform/ini_store.h"
#include "settings/app_settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <string>

using namespace glossaro;
using namespace Qt::StringLiterals;
using Change = std::function<void(AppSettings&)>;
// Registering the function type lets a lambda that edits the settings be a row of test data.
Q_DECLARE_METATYPE(Change)

// The [param] schema: what a file reads as, and what writing a value back leaves in the file.
class TestAppSettings : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Every call writes the same file in the shared temporary folder, truncating whatever an
    // earlier case left there; a failed write aborts the run.
    std::string settingsFile(const QByteArray& text) {
        const QString path = m_dir.filePath(u"settings.ini"_s);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(path));
        return path.toStdString();
    }

    QByteArray fileText() {
        QFile file(m_dir.filePath(u"settings.ini"_s));
        // A file that cannot be opened reads as empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void readsDefaultsAndValues() {
        // An empty file gives the defaults, including the service "v1.5".
        const AppSettings none = readAppSettings(IniStore(settingsFile({})));
        QCOMPARE(none, AppSettings());
        QVERIFY(none.proseSplit && none.phrases && none.baseForms && none.names && none.grammar);
        QVERIFY(!none.onlineOff && !none.updateCheck && !none.sentenceMt);
        QCOMPARE(none.onlineService, std::string("v1.5"));

        // The section and key names here differ in case from the lowercase ones written back, and
        // the values are still read.
        const AppSettings read = readAppSettings(IniStore(settingsFile(
            "[Param]\r\nONLINE=1\r\nupdate=1\r\nmonth=7\r\nonline-service=deepl\r\nonline-url=https://x\r\n"
            "sentence-mt=1\r\nprose-split=0\r\nphrases=0\r\nbase-forms=0\r\nnames=0\r\ngrammar=true\r\n")));
        QVERIFY(read.onlineOff && read.updateCheck && read.sentenceMt);
        QCOMPARE(read.checkMonth, 7);
        QCOMPARE(read.onlineService, std::string("deepl"));
        QCOMPARE(read.onlineUrl, std::string("https://x"));
        // Only "1" switches on; "true" is not "1".
        QVERIFY(!read.proseSplit && !read.phrases && !read.baseForms && !read.names && !read.grammar);
    }

    // A key at its default is written only when the file already holds it; the always-written
    // ones are written whatever their value.
    void writesByTheRule_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<Change>("change");
        QTest::addColumn<QByteArray>("after");
        // Rows without a change still write the always-written keys: online, update and
        // prose-split.
        const Change none = [](AppSettings&) {};
        const QByteArray always = "[param]\r\nonline=0\r\nupdate=0\r\nprose-split=1\r\n";
        QTest::newRow("defaults into an empty file") << QByteArray() << none << always;
        QTest::newRow("a step turned off")
            << QByteArray() << Change([](AppSettings& s) { s.phrases = false; })
            << QByteArray("[param]\r\nonline=0\r\nupdate=0\r\nphrases=0\r\nprose-split=1\r\n");
        // Keys already in the file keep their place, and the new ones are added after them.
        QTest::newRow("a step the file holds stays at its default")
            << QByteArray("[param]\r\ngrammar=1\r\n") << none
            << QByteArray("[param]\r\ngrammar=1\r\nonline=0\r\nupdate=0\r\nprose-split=1\r\n");
        QTest::newRow("service and address away from the default")
            << QByteArray() << Change([](AppSettings& s) {
                   s.onlineService = "libretranslate";
                   s.onlineUrl = "https://lt";
                   s.sentenceMt = true;
               })
            << always + "online-service=libretranslate\r\nonline-url=https://lt\r\nsentence-mt=1\r\n";
        QTest::newRow("an address cleared in the file is written empty")
            << QByteArray("[param]\r\nonline-url=https://old\r\n")
            << Change([](AppSettings& s) { s.onlineUrl.clear(); })
            << QByteArray("[param]\r\nonline-url=\r\nonline=0\r\nupdate=0\r\nprose-split=1\r\n");
        // Changing the month alone leaves the file as it would be with defaults; writeCheckMonth
        // below is what stores it.
        QTest::newRow("the month is not written back")
            << QByteArray() << Change([](AppSettings& s) { s.checkMonth = 3; }) << always;
    }
    void writesByTheRule() {
        QFETCH(QByteArray, before);
        QFETCH(Change, change);
        QFETCH(QByteArray, after);
        IniStore store(settingsFile(before));
        AppSettings values = readAppSettings(store);
        change(values);
        writeAppSettings(store, values);
        QCOMPARE(fileText(), after);
        AppSettings expected = values;
        // The expected month is taken from a re-read because writeAppSettings never writes it, so
        // the edited value could differ.
        expected.checkMonth = readAppSettings(store).checkMonth;
        // A fresh store on the same path sees only what reached the file.
        QCOMPARE(readAppSettings(IniStore(store.path())), expected);
    }

    void keepsTheMonthAndLegacyKeys() {
        IniStore store(settingsFile("[param]\r\napi-key=old\r\n"));
        writeCheckMonth(store, 11);
        QCOMPARE(readAppSettings(IniStore(store.path())).checkMonth, 11);
        QVERIFY(hasLegacyKey(store, "api-key"));
        QCOMPARE(legacyKey(store, "api-key"), std::string("old"));
        dropLegacyKey(store, "api-key");
        QVERIFY(!hasLegacyKey(IniStore(store.path()), "api-key"));
        // After dropping the key, the original store also answers with an empty string.
        QCOMPARE(legacyKey(store, "api-key"), std::string());
    }
};

QTEST_GUILESS_MAIN(TestAppSettings)
#include "test_app_settings.moc"
