// The API key in a real Secret Service: the key store itself, and the window that keeps the
// key there across a restart and takes over a key left in settings.ini.
#include "gui/tform1.h"
#include "platform/ini_store.h"
#include "settings/keychain_store.h"
#include "tests/support/form_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QUuid>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// What another program sees in the store: secret-tool asks the Secret Service directly.
std::optional<QByteArray>
lookUp(const std::string& service,
       const QString& entry = QString::fromLatin1(glossaro::KeychainStore::EntryKey)) {
    QProcess tool;
    tool.start(u"secret-tool"_s,
               {u"lookup"_s, u"server"_s, QString::fromStdString(service), u"user"_s, entry});
    if (!tool.waitForFinished(20000) || tool.exitCode() != 0)
        return std::nullopt;
    return tool.readAllStandardOutput();
}

std::string uniqueName(const char* what) {
    return std::string("GlossaroTest-") + what + '-' +
           QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

// The real store behind a keyring that is still locked when the window starts.
class LockedAtStartUp final : public glossaro::KeyStore {
public:
    explicit LockedAtStartUp(const std::string& service) : m_store(service) {}
    std::optional<std::string> readKey() override {
        if (locked)
            throw glossaro::KeyStoreError("The keyring is locked");
        return m_store.readKey();
    }
    void writeKey(const std::string& key) override {
        if (locked)
            throw glossaro::KeyStoreError("The keyring is locked");
        m_store.writeKey(key);
    }
    bool locked = true;

private:
    glossaro::KeychainStore m_store;
};

} // namespace

class TestKeyStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void missingEntryIsNotAFailure();
    void keysRoundTrip_data();
    void keysRoundTrip();
    void typedKeyComesBackAfterRestart();
    void oldSettingsKeyMovesIntoTheStore();
    void untouchedKeyFieldKeepsTheStoredKey_data();
    void untouchedKeyFieldKeepsTheStoredKey();
    void serviceKeysMoveIntoTheStore_data();
    void serviceKeysMoveIntoTheStore();

private:
    std::string m_service;
};

void TestKeyStore::init() {
    // Each case and each test process has its own entry, so runs in parallel never meet.
    m_service = uniqueName("keystore");
}

void TestKeyStore::cleanup() {
    glossaro::KeychainStore(m_service).deleteKey();
}

void TestKeyStore::missingEntryIsNotAFailure() {
    glossaro::KeychainStore store(m_service);
    QVERIFY(!store.readKey().has_value());
    store.deleteKey(); // nothing to delete is no error either
    QVERIFY(!store.readKey().has_value());
}

void TestKeyStore::keysRoundTrip_data() {
    QTest::addColumn<QString>("key");
    QTest::newRow("plain") << u"trnsl.1.1.20240101T000000Z.fake0123.abcdef"_s;
    QTest::newRow("blanks kept") << u"  fake key  "_s;
    QTest::newRow("non-ASCII") << u"ключ-fake"_s;
    QTest::newRow("query characters") << u"fake&lang=de#x"_s;
    QTest::newRow("empty") << QString();
}

void TestKeyStore::keysRoundTrip() {
    QFETCH(QString, key);
    glossaro::KeychainStore store(m_service);
    store.writeKey("an older value");
    store.writeKey(key.toStdString());
    const std::optional<std::string> read = store.readKey();
    QVERIFY(read.has_value());
    QVERIFY(*read == key.toStdString());
    const std::optional<QByteArray> seen = lookUp(m_service);
    QVERIFY2(seen.has_value(), "secret-tool found no entry");
    QVERIFY(*seen == key.toUtf8());
}

void TestKeyStore::typedKeyComesBackAfterRestart() {
    const QByteArray key = "fake-" + QUuid::createUuid().toByteArray(QUuid::Id128);
    FormFixture f;
    glossaro::AppConfig config = FormFixture::testConfig();
    config.keyStoreService = m_service;
    f.keyStore = std::make_shared<glossaro::KeychainStore>(m_service);

    TForm1& form = f.open(config);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.MenuItem4->trigger();
    QCOMPARE(form.pc1->currentIndex(), 2);
    QTest::keyClicks(form.Edit5, QString::fromLatin1(key));
    QTest::mouseClick(form.Button15, Qt::LeftButton);
    QCOMPARE(form.pc1->currentIndex(), 0);
    QVERIFY(!f.logLines().join(u'\n').contains(QString::fromLatin1(key)));
    f.close();

    QVERIFY(lookUp(m_service) == key);
    QVERIFY2(!f.folderHolds(key), "the key is in a file of the working folder");
    glossaro::IniStore settings(f.path(u"settings.ini"_s).toStdString());
    QVERIFY(!settings.valueExists("param", "api-key"));
    QCOMPARE(settings.readString("param", "online", "?"), "0");

    TForm1& again = f.open(config);
    QVERIFY(again.onlineTranslator().apiKey() == key.toStdString());
    again.MenuItem4->trigger();
    QVERIFY(again.Edit5->text() == QString::fromLatin1(key));
    QCOMPARE(f.logLines().size(), 1); // the dictionary count only: no complaint about the store
    QVERIFY(f.dialogs->errors.isEmpty());
}

void TestKeyStore::oldSettingsKeyMovesIntoTheStore() {
    FormFixture f;
    f.writeFile(u"settings.ini"_s, "[param]\r\napi-key=fake-old-key\r\nonline=1\r\n");
    glossaro::AppConfig config = FormFixture::testConfig();
    config.keyStoreService = m_service;
    f.keyStore = std::make_shared<glossaro::KeychainStore>(m_service);

    TForm1& form = f.open(config);
    QVERIFY(form.onlineTranslator().apiKey() == "fake-old-key");
    f.close();

    QVERIFY(lookUp(m_service) == QByteArray("fake-old-key"));
    QVERIFY2(!f.folderHolds("fake-old-key"), "the key is still in a file of the working folder");
    glossaro::IniStore settings(f.path(u"settings.ini"_s).toStdString());
    QCOMPARE(settings.readString("param", "online", ""), "1");

    // Now the store answers even though settings.ini no longer has it.
    TForm1& again = f.open(config);
    QVERIFY(again.onlineTranslator().apiKey() == "fake-old-key");
}

void TestKeyStore::untouchedKeyFieldKeepsTheStoredKey_data() {
    QTest::addColumn<QByteArray>("settingsKey"); // api-key of an earlier installation; empty: none
    QTest::newRow("empty field") << QByteArray();
    QTest::newRow("old key in the field") << QByteArray("fake-old-key");
}

// Start-up could not read the store, the page was saved without a look at the key, and the
// keyring answers by the close: the key in the store is the user's and stays.
void TestKeyStore::untouchedKeyFieldKeepsTheStoredKey() {
    QFETCH(QByteArray, settingsKey);
    glossaro::KeychainStore(m_service).writeKey("fake-real-key");
    FormFixture f;
    if (!settingsKey.isEmpty())
        f.writeFile(u"settings.ini"_s, "[param]\r\napi-key=" + settingsKey + "\r\n");
    glossaro::AppConfig config = FormFixture::testConfig();
    config.keyStoreService = m_service;
    auto store = std::make_shared<LockedAtStartUp>(m_service);
    f.keyStore = store;

    TForm1& form = f.open(config);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    store->locked = false;
    form.MenuItem4->trigger();
    QCOMPARE(form.Edit5->text(), QString::fromLatin1(settingsKey));
    QTest::mouseClick(form.Button15, Qt::LeftButton);
    QCOMPARE(form.pc1->currentIndex(), 0);
    f.close();

    QVERIFY(lookUp(m_service) == QByteArray("fake-real-key"));
    glossaro::IniStore settings(f.path(u"settings.ini"_s).toStdString());
    QCOMPARE(QByteArray::fromStdString(settings.readString("param", "api-key", "")), settingsKey);
}

// Each service keeps its key under its own entry; a key an earlier version left in settings.ini
// as api-key-<service> moves there and leaves the file, as the old api-key does.
void TestKeyStore::serviceKeysMoveIntoTheStore_data() {
    QTest::addColumn<QString>("service");
    QTest::addColumn<int>("kind");
    QTest::newRow("libretranslate") << u"libretranslate"_s << int(glossaro::ServiceKind::LibreTranslate);
    QTest::newRow("deepl") << u"deepl"_s << int(glossaro::ServiceKind::DeepL);
    QTest::newRow("google") << u"google"_s << int(glossaro::ServiceKind::Google);
    QTest::newRow("yandex-cloud") << u"yandex-cloud"_s << int(glossaro::ServiceKind::YandexCloud);
}

void TestKeyStore::serviceKeysMoveIntoTheStore() {
    QFETCH(QString, service);
    QFETCH(int, kind);
    const QByteArray key = "fake-" + service.toLatin1() + "-" + QUuid::createUuid().toByteArray(QUuid::Id128);
    FormFixture f;
    f.writeFile(u"settings.ini"_s, "[param]\r\napi-key=fake-v15-key\r\napi-key-" + service.toLatin1() + "=" +
                                       key + "\r\nonline=1\r\n");
    glossaro::AppConfig config = FormFixture::testConfig();
    config.keyStoreService = m_service;
    auto store = std::make_shared<glossaro::KeychainStore>(m_service);
    f.keyStore = store;

    TForm1& form = f.open(config);
    QVERIFY(form.onlineTranslator().apiKey(glossaro::ServiceKind(kind)) == key.toStdString());
    QVERIFY(form.onlineTranslator().apiKey(glossaro::ServiceKind::V15) == "fake-v15-key");
    QVERIFY(!f.logLines().join(u'\n').contains(QString::fromLatin1(key)));
    f.close();

    QVERIFY(lookUp(m_service, u"api-key-"_s + service) == key);
    QVERIFY(lookUp(m_service) == QByteArray("fake-v15-key"));
    QVERIFY2(!f.folderHolds(key), "the key is still in a file of the working folder");
    QVERIFY2(!f.folderHolds("fake-v15-key"), "the old key is still in a file of the working folder");
    glossaro::IniStore settings(f.path(u"settings.ini"_s).toStdString());
    QCOMPARE(settings.readString("param", "online", ""), "1");

    // Chosen later, the service finds its key in the store.
    f.writeFile(u"settings.ini"_s, "[param]\r\nonline-service=" + service.toLatin1() + "\r\n");
    TForm1& again = f.open(config);
    QVERIFY(again.onlineTranslator().service() == glossaro::ServiceKind(kind));
    QVERIFY(again.onlineTranslator().apiKey() == key.toStdString());
    again.MenuItem4->trigger();
    QVERIFY(again.Edit5->text() == QString::fromLatin1(key));
    f.close();
    store->deleteKey("api-key-" + service.toStdString());
}

QTEST_MAIN(TestKeyStore)
#include "test_key_store.moc"
