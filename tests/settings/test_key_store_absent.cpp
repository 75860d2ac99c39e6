// No Secret Service at all (the test runs with a D-Bus address that leads nowhere): the key
// is used for the session only, never written in the clear, and the old settings.ini value
// survives. Last, a bus that accepts and never answers: the store gives up in time.
#include "gui/tform1.h"
#include "platform/ini_store.h"
#include "settings/keychain_store.h"
#include "tests/support/form_fixture.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocalServer>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString StoreNotice = u"Защищённое хранилище ключей недоступно"_s;

// The lines that tell of the store, and whether each is red.
int storeNotices(const FormFixture& f) {
    // Counts the log lines that begin with StoreNotice, so a notice may carry more text after it.
    // It returns -1 as soon as one of them is not LogRed. A QCOMPARE against 1 therefore fails
    // when the notice is missing, when it is repeated, or when it has the wrong colour.
    int count = 0;
    const QStringList lines = f.logLines();
    const QList<QColor> colours = f.logColours();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(StoreNotice)) {
            ++count;
            // colours.value(i) gives a default QColor when the colour list is shorter than the
            // line list, which is not LogRed and so yields -1.
            if (colours.value(i) != LogRed)
                return -1;
        }
    }
    return count;
}

// Takes the fixture's test config, gives it a service name of its own and installs a real
// KeychainStore on that name in the fixture. f.open then goes through the keychain path, with a
// time-out that defaults to the store's DefaultTimeoutMs.
glossaro::AppConfig configFor(FormFixture& f, int timeoutMs = glossaro::KeychainStore::DefaultTimeoutMs) {
    glossaro::AppConfig config = FormFixture::testConfig();
    config.keyStoreService = "GlossaroTest-absent";
    f.keyStore = std::make_shared<glossaro::KeychainStore>(config.keyStoreService, timeoutMs);
    return config;
}

} // namespace

class TestKeyStoreAbsent : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storeSaysUnavailableNotEmpty();
    void firstStartWithoutStore();
    void keyLivesForTheSessionOnly();
    void storeThatNeverAnswersTimesOut();
};

void TestKeyStoreAbsent::storeSaysUnavailableNotEmpty() {
    glossaro::KeychainStore store("GlossaroTest-absent");
    // An unreachable store must throw KeyStoreError rather than return an empty optional, so a
    // caller can tell "unavailable" from "no key stored".
    QVERIFY_THROWS_EXCEPTION(glossaro::KeyStoreError, store.readKey());
    try {
        store.writeKey("fake-secret-value");
        QFAIL("the write did not fail");
    } catch (const glossaro::KeyStoreError& e) {
        // The error text may reach the log or a dialog, so it must not echo the value being
        // written.
        QVERIFY(!QByteArray(e.what()).contains("fake-secret-value"));
    }
}

void TestKeyStoreAbsent::firstStartWithoutStore() {
    FormFixture f;
    TForm1& form = f.open(configFor(f));
    // With the store failing and no settings.ini, the translator starts with no key and a single
    // red store notice is logged.
    QVERIFY(form.onlineTranslator().apiKey().empty());
    QCOMPARE(storeNotices(f), 1);
    f.close();
    glossaro::IniStore settings(f.path(u"settings.ini"_s).toStdString());
    // After close, [param] holds exactly these three keys in this order, and no api-key entry is
    // written.
    QCOMPARE(settings.readSection("param"), (std::vector<std::string>{"online", "update", "prose-split"}));
}

void TestKeyStoreAbsent::keyLivesForTheSessionOnly() {
    FormFixture f;
    // With the store absent, this old api-key is the only source of a key.
    f.writeFile(u"settings.ini"_s, "[param]\r\napi-key=fake-old-key\r\nonline=1\r\n");
    const glossaro::AppConfig config = configFor(f);

    TForm1& form = f.open(config);
    QVERIFY(form.onlineTranslator().apiKey() == "fake-old-key");
    QCOMPARE(storeNotices(f), 1);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // MenuItem4 opens the settings page, whose key field shows the key in use.
    form.MenuItem4->trigger();
    QVERIFY(form.Edit5->text() == u"fake-old-key"_s);
    form.Edit5->clear();
    QTest::keyClicks(form.Edit5, u"fake-new-key"_s);
    // Button15 saves the page, and the new key is used at once for this session.
    QTest::mouseClick(form.Button15, Qt::LeftButton);
    QVERIFY(form.onlineTranslator().apiKey() == "fake-new-key");
    QCOMPARE(storeNotices(f), 1); // once, not again for the new key
    const QString log = f.logLines().join(u'\n');
    // Neither the old key nor the new one appears anywhere in the log text.
    QVERIFY(!log.contains(u"fake-new-key"_s) && !log.contains(u"fake-old-key"_s));
    f.close();

    QVERIFY2(!f.folderHolds("fake-new-key"), "the session key reached a file");
    glossaro::IniStore settings(f.path(u"settings.ini"_s).toStdString());
    // The old value is left as it was in settings.ini, neither replaced by the new key nor
    // removed.
    QCOMPARE(settings.readString("param", "api-key", ""), "fake-old-key");
    QCOMPARE(settings.readString("param", "online", ""), "1");
    // The failed store produced no error dialog.
    QVERIFY(f.dialogs->errors.isEmpty());

    TForm1& again = f.open(config);
    // A second start in the same folder finds the old key again, since the session key went
    // nowhere.
    QVERIFY(again.onlineTranslator().apiKey() == "fake-old-key");
}

void TestKeyStoreAbsent::storeThatNeverAnswersTimesOut() {
    // A bus that takes the connection and never says a word.
    QTemporaryDir busDir;
    // The server accepts connections but never reads or replies. Pointing DBUS_SESSION_BUS_ADDRESS
    // at its socket lets the store connect and then wait.
    QLocalServer bus;
    QVERIFY(bus.listen(busDir.filePath(u"bus"_s)));
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + busDir.filePath(u"bus"_s).toUtf8());

    // With a 700 ms time-out the read must throw after roughly that long. The check accepts 600 ms
    // up to under 5000 ms, so neither an instant failure nor a hang passes.
    glossaro::KeychainStore store("GlossaroTest-absent", 700);
    QElapsedTimer clock;
    clock.start();
    QVERIFY_THROWS_EXCEPTION(glossaro::KeyStoreError, store.readKey());
    QVERIFY2(clock.elapsed() >= 600 && clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));

    FormFixture f;
    f.writeFile(u"settings.ini"_s, "[param]\r\napi-key=fake-old-key\r\n");
    // Under the same silent bus and the same 700 ms time-out, the window still starts, falls back
    // to the settings.ini key and logs one notice.
    TForm1& form = f.open(configFor(f, 700));
    QVERIFY(form.onlineTranslator().apiKey() == "fake-old-key");
    QCOMPARE(storeNotices(f), 1);
    f.close();
    glossaro::IniStore settings(f.path(u"settings.ini"_s).toStdString());
    QCOMPARE(settings.readString("param", "api-key", ""), "fake-old-key");
}

QTEST_MAIN(TestKeyStoreAbsent)
#include "test_key_store_absent.moc"
