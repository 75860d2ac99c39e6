// The update as a user meets it in the real window, against a local HTTPS update server: the
// version check, the download with its progress bar, the signature check and the installer's
// start.
#include "gui/support/jobs.h"
#include "gui/tform1.h"
#include "platform/http_client.h"
#include "platform/ini_store.h"
#include "tests/support/form_fixture.h"
#include "tests/support/https_server.h"
#include "update/signature.h"

#include <QCryptographicHash>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <random>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// The upper limit for a whole download to settle back to idle. The routes slow downloads on
// purpose: in downloadVerifyAndInstall, 300 KiB goes out in 10 pieces of 32 KiB with 0.02 s
// between them.
constexpr int DownloadTimeoutMs = 30000;
// The exact box texts the window shows, compared word for word: no newer version, closing before
// the handover, and an installer that does not match the signed manifest.
const QString NoUpdateNeeded = u"Обновление не требуется!"_s;
const QString ClosingForUpdate = u"Приложение будет закрыто для обновления!"_s;
const QString InstallerMismatch =
    u"Установщик не совпадает с подписанным описанием обновления: файл изменён или подменён."_s;
// What a download of version 1.0.1.0 leaves in the working folder.
const QString NewInstaller = u"glossaro_1.0.1.0_amd64.deb"_s;

// Converts the checker's text for a status to QString, so box texts can be compared with what
// signature checking reports.
QString problemText(glossaro::SignatureStatus status) {
    return QString::fromStdString(glossaro::signatureProblemText(status));
}

// True only if the file opened and every byte was written; any existing content is truncated
// first.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Returns an empty array if the file cannot be opened, so a missing file compares like an empty
// one.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A server route whose body is the file at path; its other TestRoute settings keep their defaults
// until a test changes them.
TestRoute fileRoute(const QString& path) {
    TestRoute route;
    route.bodyFile = path;
    return route;
}

// While it lives, no file of this process may grow past `bytes`, as on a nearly full disk.
class FileSizeLimit {
public:
    // Lowers only the soft limit and keeps the hard one, so the destructor can raise it again.
    // SIGXFSZ is ignored before the limit is set, so a write past the limit fails with an error
    // instead of killing the test process.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_old;
        small.rlim_cur = bytes;
        m_ok = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    // Restores the earlier limit and then the earlier handler, so tests that run later can write
    // files of any size again.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool ok() const { return m_ok; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    // False when setrlimit refused the new limit; fullDiskKeepsTheEarlierPair checks it before
    // relying on a full disk.
    bool m_ok = false;
};

// Builds the manifest text as key=value lines: version, size in bytes and lowercase hex SHA-256.
// For m_installer this gives "size=307200" and a 64-digit hash.
QByteArray manifestOf(const QByteArray& version, const QByteArray& installer) {
    return "version=" + version + "\nsize=" + QByteArray::number(installer.size()) +
           "\nsha256=" + QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex() + "\n";
}

// Waits for a manual check to end: the button comes back.
bool checkEnded(TForm1& form) {
    // Waits up to 20 s; it returns false if Button14 stays disabled, and callers turn that into a
    // failed check.
    return QTest::qWaitFor([&] { return form.Button14->isEnabled(); }, 20000);
}

// A download has settled only when all three hold: the Downloading flag is clear, no job is
// running, and Button16 is enabled again.
bool idle(TForm1& form) {
    return !form.updatePage().Downloading && form.jobs().runningCount() == 0 && form.Button16->isEnabled();
}

} // namespace

// Runs the real window through FormFixture against a local HTTPS server. initTestCase makes the
// keys, installers, signatures and manifests once, and init gives the server its standard routes
// again before each run.
class TestUpdate : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void versionCheck_data();
    void versionCheck();
    void checkFailure_data();
    void checkFailure();
    void answerNotAVersion_data();
    void answerNotAVersion();
    void checkLeavesTheWindowAnswering();
    void silentServerEndsTheCheck();

    void downloadVerifyAndInstall_data();
    void downloadVerifyAndInstall();
    void downloadRefused_data();
    void downloadRefused();
    void installRefused_data();
    void installRefused();
    void failedHandoverKeepsTheWindow();
    void cancelAndShowAgainDuringDownload();
    void versionCheckDuringDownloadLeavesTheBar();
    void closingDuringDownload();
    void fullDiskKeepsTheEarlierPair();

private:
    // Runs the openssl command-line tool in the temporary folder; each file name passed is
    // relative to that folder.
    bool openssl(const QStringList& arguments);
    // Writes name and name.sig: a manifest signed by signer ("signer" or "other").
    bool signedManifest(const QString& name, const QByteArray& manifest, const QString& signer = u"signer"_s);
    // The path of a generated file inside the temporary folder, where all keys, installers,
    // signatures and manifests of this run live.
    QString file(const QString& name) const { return m_dir.filePath(name); }
    // The routes every test starts from; `version` is the body of the version answer.
    TestRoutes standardRoutes(const QByteArray& version = "1.0.1.0") const;
    glossaro::AppConfig config(const QString& publicKey) const;
    // The text the program's HTTP client gives for this request, to compare boxes with.
    QString clientError(const QString& path) const;
    // Opens the window and lets a manual check announce the update page; callers check that
    // page 3 is shown.
    TForm1& openAnnounced(FormFixture& f, const glossaro::AppConfig& cfg);
    // Presses the download button and waits until the window is idle, without judging whether the
    // download succeeded.
    void download(TForm1& form);

    // Holds every file made in initTestCase; it is removed when the test object is destroyed.
    QTemporaryDir m_dir;
    TestCa m_ca;
    TestCert m_cert;
    TestHttpsServer m_server;
    // The 300 KiB of seeded pseudo-random bytes served as the installer; the other installers are
    // made from it.
    QByteArray m_installer;
    QString m_publicKey;      // base64 of the signer's raw key
    QString m_otherPublicKey; // a key that signed nothing served here
};

// A failure to start, a run over 30 s, a crash or a nonzero exit all return false, after openssl's
// error output has been logged.
bool TestUpdate::openssl(const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    process.start(u"openssl"_s, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning() << "openssl" << arguments << process.readAllStandardError();
        return false;
    }
    return true;
}

void TestUpdate::initTestCase() {
    QVERIFY(m_dir.isValid());
    // Creates a test CA and a localhost certificate signed by it. The server presents that
    // certificate, and config() has the program trust the CA through extraCaFile.
    QVERIFY2(m_ca.create(m_dir.path(), u"update-ca"_s) && m_ca.issueLocalhost(&m_cert),
             qPrintable(m_ca.errorString()));

    // A fixed seed, so the installer and every signature and hash made from it are the same on
    // each run.
    std::mt19937 random(2024);
    m_installer.resize(300 * 1024);
    for (char& c : m_installer)
        c = static_cast<char>(random());
    QVERIFY(writeBytes(file(u"setup"_s), m_installer));
    QByteArray tampered = m_installer;
    // Toggles one bit of the middle byte, so the tampered installer keeps the same size and only
    // its hash can tell it apart.
    tampered[tampered.size() / 2] = static_cast<char>(tampered[tampered.size() / 2] ^ 0x20);
    QVERIFY(writeBytes(file(u"setup.tampered"_s), tampered));
    // Two extra bytes make this file larger than the size the signed manifest gives.
    QVERIFY(writeBytes(file(u"setup.longer"_s), m_installer + "MZ"));
    // What an earlier download left: a smaller installer, signed by the same key.
    QVERIFY(writeBytes(file(u"setup.earlier"_s), m_installer.left(1000)));

    // For each of two keys: generate an Ed25519 private key, sign the installer with it, and
    // export the public key in DER form.
    for (const QString& name : {u"signer"_s, u"other"_s}) {
        QVERIFY(openssl({u"genpkey"_s, u"-algorithm"_s, u"ed25519"_s, u"-out"_s, name + u".pem"_s}));
        // Ed25519 signs the message itself and not a digest of it, so pkeyutl needs -rawin.
        // signer.sig is the installer's own signature that standardRoutes still serves.
        QVERIFY(openssl({u"pkeyutl"_s, u"-sign"_s, u"-rawin"_s, u"-inkey"_s, name + u".pem"_s, u"-in"_s,
                         u"setup"_s, u"-out"_s, name + u".sig"_s}));
        QVERIFY(openssl({u"pkey"_s, u"-in"_s, name + u".pem"_s, u"-pubout"_s, u"-outform"_s, u"DER"_s,
                         u"-out"_s, name + u".pub.der"_s}));
        // The raw key is the last 32 bytes of the DER public key.
        const QString key = QString::fromLatin1(readBytes(file(name + u".pub.der"_s)).right(32).toBase64());
        (name == u"signer"_s ? m_publicKey : m_otherPublicKey) = key;
    }
    // The signer's signature over the 1000-byte earlier installer.
    QVERIFY(openssl({u"pkeyutl"_s, u"-sign"_s, u"-rawin"_s, u"-inkey"_s, u"signer.pem"_s, u"-in"_s,
                     u"setup.earlier"_s, u"-out"_s, u"earlier.sig"_s}));
    // A raw Ed25519 signature is 64 bytes, so short.sig below is exactly one byte short.
    QCOMPARE(readBytes(file(u"signer.sig"_s)).size(), 64);
    QVERIFY(writeBytes(file(u"short.sig"_s), readBytes(file(u"signer.sig"_s)).left(63)));

    // The same manifest text is signed twice, once by each key, so manifest.other.sig is a valid
    // signature that the configured signer key must still refuse.
    QVERIFY(signedManifest(u"manifest"_s, manifestOf("1.0.1.0", m_installer)));
    QVERIFY(signedManifest(u"manifest.other"_s, manifestOf("1.0.1.0", m_installer), u"other"_s));
    // A 63-byte copy of the manifest's signature, for the malformed-signature download row.
    QVERIFY(writeBytes(file(u"manifest.short.sig"_s), readBytes(file(u"manifest.sig"_s)).left(63)));
    // A release older than the running one, and the running one itself, validly signed.
    QVERIFY(signedManifest(u"manifest.old"_s, manifestOf("1.0.0.1", readBytes(file(u"setup.earlier"_s)))));
    QVERIFY(signedManifest(u"manifest.same"_s, manifestOf("1.0.0.9", m_installer)));
    QVERIFY(
        signedManifest(u"manifest.earlier"_s, manifestOf("1.0.0.10", readBytes(file(u"setup.earlier"_s)))));

    // The server starts only after all files exist, because its routes serve them from disk.
    QVERIFY2(m_server.start(standardRoutes(), m_cert), qPrintable(m_server.errorString()));
}

// Writes the manifest text and then signs that file with name.pem of the given signer. The &&
// means nothing is signed if writing failed.
bool TestUpdate::signedManifest(const QString& name, const QByteArray& manifest, const QString& signer) {
    return writeBytes(file(name), manifest) &&
           openssl({u"pkeyutl"_s, u"-sign"_s, u"-rawin"_s, u"-inkey"_s, signer + u".pem"_s, u"-in"_s, name,
                    u"-out"_s, name + u".sig"_s});
}

// The server lives for the whole test object and many tests replace its routes, so the standard
// set is put back before each run.
void TestUpdate::init() {
    QVERIFY(m_server.setRoutes(standardRoutes()));
}

TestRoutes TestUpdate::standardRoutes(const QByteArray& version) const {
    TestRoutes routes;
    routes[u"/Glossaro/versioninfo.txt"_s] = TestRoute::text(version);
    routes[u"/Glossaro/setup"_s] = fileRoute(file(u"setup"_s));
    routes[u"/Glossaro/setup.sig"_s] = fileRoute(file(u"signer.sig"_s));
    routes[u"/Glossaro/manifest"_s] = fileRoute(file(u"manifest"_s));
    routes[u"/Glossaro/manifest.sig"_s] = fileRoute(file(u"manifest.sig"_s));
    return routes;
}

// Starts from the fixture's test configuration and points it at the local server and test CA. An
// empty key text makes a configuration with no key, as the "no public key configured" row needs.
glossaro::AppConfig TestUpdate::config(const QString& publicKey) const {
    glossaro::AppConfig cfg = FormFixture::testConfig();
    cfg.updateServerUrl = m_server.baseUrl().toStdString();
    cfg.extraCaFile = m_ca.caFile().toStdString();
    cfg.updatePublicKey = publicKey.toStdString();
    return cfg;
}

// Fetches the path with the program's own HttpClient, trusting the test CA, and returns the error
// text it raises. Expected boxes therefore follow the client's wording. The result is "(no error)"
// when the fetch succeeds.
QString TestUpdate::clientError(const QString& path) const {
    glossaro::HttpSettings settings;
    settings.extraCaFile = m_ca.caFile().toStdString();
    glossaro::HttpClient client(settings);
    std::string sink;
    try {
        client.getInto((m_server.baseUrl() + path).toStdString(), sink);
    } catch (const glossaro::HttpError& e) {
        return QString::fromUtf8(e.what());
    }
    return u"(no error)"_s;
}

// Runs a manual check from page 2. QVERIFY returns from the function it is in, which cannot be
// done here since this one returns a reference, so the wrapper lambda takes that return. A timeout
// is still recorded as a failure.
TForm1& TestUpdate::openAnnounced(FormFixture& f, const glossaro::AppConfig& cfg) {
    TForm1& form = f.open(cfg);
    form.show();
    form.showPage(2);
    QTest::mouseClick(form.Button14, Qt::LeftButton);
    [&] { QVERIFY(checkEnded(form)); }();
    return form;
}

void TestUpdate::download(TForm1& form) {
    QTest::mouseClick(form.Button16, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(idle(form), DownloadTimeoutMs);
}

// --- the version check --------------------------------------------------------------------

void TestUpdate::versionCheck_data() {
    // Columns: the version body served, whether the automatic monthly check or the manual button
    // runs it, whether the update page must be announced, and the boxes expected.
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<bool>("announced");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("same version, manual")
        << QByteArray("1.0.0.9") << false << false << QStringList{NoUpdateNeeded};
    // An automatic check that finds nothing newer shows no box, unlike the manual one above.
    QTest::newRow("same version, automatic") << QByteArray("1.0.0.9") << true << false << QStringList();
    QTest::newRow("newer version, manual") << QByteArray("1.0.1.0") << false << true << QStringList();
    QTest::newRow("newer version, automatic") << QByteArray("1.0.1.0") << true << true << QStringList();
    QTest::newRow("same version and a line break")
        << QByteArray("1.0.0.9\n") << false << false << QStringList{NoUpdateNeeded};
    QTest::newRow("same version and CR LF, automatic")
        << QByteArray("1.0.0.9\r\n") << true << false << QStringList();
    // An extra zero group compares equal to the installed version, so nothing is announced.
    QTest::newRow("same version, a group more")
        << QByteArray("1.0.0.9.0") << false << false << QStringList{NoUpdateNeeded};
    QTest::newRow("older version, automatic") << QByteArray("1.0.0.8") << true << false << QStringList();
    QTest::newRow("older version, manual")
        << QByteArray("1.0.0.1") << false << false << QStringList{NoUpdateNeeded};
    // Groups compare as numbers, so 10 is greater than 9 even though "10" sorts before "9" as
    // text.
    QTest::newRow("higher by number, lower as text")
        << QByteArray("1.0.0.10") << false << true << QStringList();
    // "09" is read as 9, so this equals the installed version and gets the same box as the
    // same-version rows.
    QTest::newRow("leading zeros") << QByteArray("1.0.0.09") << false << false << QStringList{NoUpdateNeeded};
    // 32 bytes is the longest answer accepted; answerNotAVersion checks that 33 bytes fail.
    QTest::newRow("longest version, 32 bytes")
        << QByteArray("1234567890.1234567890.1234567890") << false << true << QStringList();
    QTest::newRow("version and CR LF, automatic")
        << QByteArray("1.0.1.0\r\n") << true << true << QStringList();
}

void TestUpdate::versionCheck() {
    QFETCH(QByteArray, version);
    QFETCH(bool, automatic);
    QFETCH(bool, announced);
    QFETCH(QStringList, messages);
    QVERIFY(m_server.setRoutes(standardRoutes(version)));
    // The server keeps its request log across tests, so the count is taken before this check and
    // compared with it afterwards.
    const qsizetype checksBefore = m_server.requestsTo(u"/Glossaro/versioninfo.txt"_s).size();

    FormFixture f;
    TForm1& form = f.open(config(m_publicKey));
    form.show();
    QList<bool> buttonDuringBox;
    // Records Button14's state each time a box appears. The check must still hold the button
    // disabled while its box is open, so the list must not contain true.
    f.dialogs->onMessage = [&](const QString&) { buttonDuringBox << form.Button14->isEnabled(); };
    // An automatic check stays on the start page, while a manual one is started from page 2.
    const int startPage = automatic ? 0 : 2;
    if (automatic) {
        // Due before the first tick, as start-up decides when the month has come.
        form.updatePage().UpdateCheckDue = true;
        // The window clears the flag when the automatic check is done, so its clearing marks the
        // end of the check.
        QTRY_VERIFY_WITH_TIMEOUT(!form.updatePage().UpdateCheckDue, 10000);
    } else {
        form.showPage(startPage);
        QTest::mouseClick(form.Button14, Qt::LeftButton);
        QVERIFY(checkEnded(form));
    }

    QCOMPARE(f.dialogs->messages, messages);
    QVERIFY(f.dialogs->errors.isEmpty());
    QVERIFY(!buttonDuringBox.contains(true));
    QVERIFY(form.Button14->isEnabled());
    QVERIFY(!form.updatePage().UpdateCheckDue);
    // Exactly one request per check: neither retried nor skipped.
    QCOMPARE(m_server.requestsTo(u"/Glossaro/versioninfo.txt"_s).size(), checksBefore + 1);

    // A successful announce stores the current month in settings.ini; the other cases store
    // nothing, so the monthly check stays due.
    const glossaro::IniStore settings(f.path(u"settings.ini"_s).toStdString());
    if (announced) {
        QCOMPARE(form.pc1->currentIndex(), 3);
        QCOMPARE(form.Label10->text(), QString::fromUtf8(version).trimmed());
        // Plain text keeps any markup from the server shown as it is instead of rendered.
        QCOMPARE(form.Label10->textFormat(), Qt::PlainText);
        QCOMPARE(settings.readInteger("param", "month", 0), QDate::currentDate().month());
        QVERIFY(form.Button16->isEnabled());
        QVERIFY(!form.Button17->isEnabled());
        // The check's own transfer resets the bar and sizes it, but never moves it; an empty
        // answer leaves an empty bar, not a busy one.
        QCOMPARE(form.pb1->maximum(), std::max<int>(int(version.size()), 1));
        QCOMPARE(form.pb1->value(), 0);
    } else {
        QCOMPARE(form.pc1->currentIndex(), startPage);
        QVERIFY(!settings.valueExists("param", "month"));
    }
}

void TestUpdate::checkFailure_data() {
    QTest::addColumn<bool>("unreachable");
    QTest::addColumn<bool>("automatic");

    // "unreachable" points the window at a closed port; otherwise the server answers the version
    // request with status 503.
    QTest::newRow("server unreachable, manual") << true << false;
    QTest::newRow("server unreachable, automatic") << true << true;
    QTest::newRow("error status, manual") << false << false;
    QTest::newRow("error status, automatic") << false << true;
}

void TestUpdate::checkFailure() {
    QFETCH(bool, unreachable);
    QFETCH(bool, automatic);

    glossaro::AppConfig cfg = config(m_publicKey);
    QString expected;
    if (unreachable) {
        // A port that was free a moment ago: nobody listens there now.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const QString base = u"https://127.0.0.1:%1"_s.arg(probe.serverPort());
        probe.close();
        cfg.updateServerUrl = base.toStdString();
        // Default settings are enough here, because a connection to a closed port fails before any
        // certificate is checked; the client's own error text becomes the expected box.
        glossaro::HttpClient client;
        try {
            client.get((base + u"/Glossaro/versioninfo.txt"_s).toStdString());
        } catch (const glossaro::HttpError& e) {
            expected = QString::fromUtf8(e.what());
        }
    } else {
        TestRoutes routes = standardRoutes();
        // The status 503 response carries a text body, so a failed check cannot be told from a
        // success by whether there is a body.
        routes[u"/Glossaro/versioninfo.txt"_s] = TestRoute::text("down for maintenance", 503);
        QVERIFY(m_server.setRoutes(routes));
        expected = clientError(u"/Glossaro/versioninfo.txt"_s);
    }
    // Guards against the client succeeding, which would leave nothing to compare the box with.
    QVERIFY(!expected.isEmpty());

    FormFixture f;
    TForm1& form = f.open(cfg);
    form.show();
    if (automatic) {
        form.updatePage().UpdateCheckDue = true;
        QTRY_VERIFY_WITH_TIMEOUT(!form.updatePage().UpdateCheckDue, 20000);
    } else {
        form.showPage(2);
        QTest::mouseClick(form.Button14, Qt::LeftButton);
        QVERIFY(checkEnded(form));
    }

    // A failed manual check shows the client's text once as a box; a failed automatic check shows
    // nothing.
    QCOMPARE(f.dialogs->messages, automatic ? QStringList() : QStringList{expected});
    QVERIFY(f.dialogs->errors.isEmpty());
    QCOMPARE(form.pc1->currentIndex(), automatic ? 0 : 2);
    QVERIFY(form.Button14->isEnabled());
    QVERIFY(!form.updatePage().UpdateCheckDue);
    // No month is written, so the next start tries again.
    QVERIFY(!glossaro::IniStore(f.path(u"settings.ini"_s).toStdString()).valueExists("param", "month"));
}

void TestUpdate::answerNotAVersion_data() {
    // Columns: the version body, which is never a valid version here; whether the server leaves
    // out Content-Length; and whether the check is automatic.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("noContentLength");
    QTest::addColumn<bool>("automatic");

    const QByteArray portal("<!DOCTYPE html>\n<html><head><title>Sign in</title></head>\n"
                            "<body><a href=\"https://portal.example/\">Accept</a></body></html>\n");
    QTest::newRow("empty, manual") << QByteArray() << false << false;
    QTest::newRow("empty, automatic") << QByteArray() << false << true;
    QTest::newRow("portal page, manual") << portal << false << false;
    QTest::newRow("portal page, automatic") << portal << false << true;
    QTest::newRow("markup around a version") << QByteArray("<b>2.0</b>") << false << false;
    // A single 200 KiB group of digits, far beyond the 32-byte limit.
    QTest::newRow("line of 200 KB") << QByteArray(200 * 1024, '1') << false << false;
    // 8 bytes repeated 512 Ki times is 4 MiB, with a valid version on the first line.
    QTest::newRow("body of 4 MB, automatic") << QByteArray("1.0.1.0\n").repeated(512 * 1024) << false << true;
    QTest::newRow("body of 4 MB, length not announced")
        << QByteArray("1.0.1.0\n").repeated(512 * 1024) << true << false;
    // One byte over the longest accepted answer.
    QTest::newRow("33 bytes") << QByteArray("1234567890.1234567890.12345678901") << false << false;
    QTest::newRow("two lines") << QByteArray("1.0.1.0\n1.0.1.1\n") << false << false;
    // One trailing line break is accepted (see versionCheck_data), but a second one makes the
    // answer invalid.
    QTest::newRow("two line breaks") << QByteArray("1.0.1.0\n\n") << false << false;
    QTest::newRow("letters") << QByteArray("1.0.1.0-beta") << false << false;
    QTest::newRow("a letter after the last group") << QByteArray("1.0.1.0b") << false << false;
    QTest::newRow("letters inside a group") << QByteArray("2.0rc1") << false << false;
    QTest::newRow("blank before") << QByteArray(" 1.0.1.0") << false << false;
    QTest::newRow("empty group") << QByteArray("1..0") << false << false;
    QTest::newRow("dot at the end") << QByteArray("1.0.") << false << false;
    QTest::newRow("only dots") << QByteArray("...") << false << false;
}

// Whatever else the server sends is a failed check: said once in red, naming the server, and
// the monthly check stays due.
void TestUpdate::answerNotAVersion() {
    QFETCH(QByteArray, body);
    QFETCH(bool, noContentLength);
    QFETCH(bool, automatic);
    TestRoutes routes = standardRoutes();
    routes[u"/Glossaro/versioninfo.txt"_s] = TestRoute::text(body);
    routes[u"/Glossaro/versioninfo.txt"_s].noContentLength = noContentLength;
    QVERIFY(m_server.setRoutes(routes));
    const qsizetype checksBefore = m_server.requestsTo(u"/Glossaro/versioninfo.txt"_s).size();

    FormFixture f;
    TForm1& form = f.open(config(m_publicKey));
    form.show();
    if (automatic) {
        form.updatePage().UpdateCheckDue = true;
        QTRY_VERIFY_WITH_TIMEOUT(!form.updatePage().UpdateCheckDue, 20000);
    } else {
        form.showPage(2);
        QTest::mouseClick(form.Button14, Qt::LeftButton);
        QVERIFY(checkEnded(form));
    }

    QCOMPARE(m_server.requestsTo(u"/Glossaro/versioninfo.txt"_s).size(), checksBefore + 1);
    QVERIFY(f.dialogs->messages.isEmpty());
    QVERIFY(f.dialogs->errors.isEmpty());
    // The log line names the server by its base URL, so it is built from m_server rather than
    // written out.
    const QString expected = u"Проверка обновления не удалась: сервер обновлений "_s + m_server.baseUrl() +
                             u" ответил не номером версии"_s;
    const QStringList log = f.logLines();
    // Counted rather than just searched for, so a failure logged twice is caught.
    QCOMPARE(log.count(expected), 1);
    // The colour is taken from the same position as the line, so the red belongs to this message
    // and not to another line.
    QCOMPARE(f.logColours().at(log.indexOf(expected)), LogRed);
    QCOMPARE(form.pc1->currentIndex(), automatic ? 0 : 2);
    // Label10 keeps its starting text, so nothing from a bad answer reaches the page.
    QCOMPARE(form.Label10->text(), u"version"_s);
    QVERIFY(form.Button14->isEnabled());
    QVERIFY(!form.updatePage().UpdateCheckDue);
    QVERIFY(!glossaro::IniStore(f.path(u"settings.ini"_s).toStdString()).valueExists("param", "month"));
}

// The check runs beside the window: the click returns at once, the window goes on answering,
// and closing it meanwhile ends the check.
void TestUpdate::checkLeavesTheWindowAnswering() {
    TestRoutes routes = standardRoutes();
    // The server waits 2 s before answering, long enough to see whether the click itself would
    // block.
    routes[u"/Glossaro/versioninfo.txt"_s].delaySeconds = 2;
    QVERIFY(m_server.setRoutes(routes));

    FormFixture f;
    TForm1& form = f.open(config(m_publicKey));
    form.show();
    form.showPage(2);
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(form.Button14, Qt::LeftButton);
    // The click must return well before the 2 s answer arrives.
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!form.Button14->isEnabled());
    bool answered = false;
    // A single-shot timer firing within 1.5 s shows that the event loop keeps running while the
    // check waits.
    QTimer::singleShot(100, &form, [&] { answered = true; });
    QTRY_VERIFY_WITH_TIMEOUT(answered, 1500);
    QVERIFY(!form.Button14->isEnabled());
    // A second press while it runs asks nothing more.
    form.Button14Click();
    QVERIFY(checkEnded(form));
    QCOMPARE(form.pc1->currentIndex(), 3);
    QCOMPARE(form.Label10->text(), u"1.0.1.0"_s);
    QCOMPARE(m_server.requestsTo(u"/Glossaro/versioninfo.txt"_s).size() > 0, true);

    // Closed in the middle of the next check: nothing is shown and no job is left.
    const qsizetype before = m_server.requestsTo(u"/Glossaro/versioninfo.txt"_s).size();
    form.showPage(2);
    QTest::mouseClick(form.Button14, Qt::LeftButton);
    // Waits until the server has received the request, so the window is closed while the check is
    // surely in progress.
    QTRY_VERIFY_WITH_TIMEOUT(m_server.requestsTo(u"/Glossaro/versioninfo.txt"_s).size() == before + 1, 5000);
    clock.restart();
    f.closeWindow();
    // Closing must not wait for the server's 2 s answer.
    QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(form.jobs().runningCount(), 0);
    QVERIFY(f.dialogs->messages.isEmpty());
}

// A server that never answers costs the check its own limit of 15 s, not the client's longer
// one (this test waits those 15 s).
void TestUpdate::silentServerEndsTheCheck() {
    TestRoutes routes = standardRoutes();
    // 40 s is longer than both the check's 15 s limit and the 25 s this test waits.
    routes[u"/Glossaro/versioninfo.txt"_s].delaySeconds = 40;
    QVERIFY(m_server.setRoutes(routes));

    FormFixture f;
    TForm1& form = f.open(config(m_publicKey));
    form.show();
    form.showPage(2);
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(form.Button14, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return form.Button14->isEnabled(); }, 25000));
    const qint64 took = clock.elapsed();
    // 14 to 20 s allows some slack around the 15 s limit while excluding any longer client
    // timeout.
    QVERIFY2(took >= 14000 && took < 20000, qPrintable(QString::number(took)));
    QCOMPARE(f.dialogs->messages.size(), 1);
    QVERIFY2(f.dialogs->messages.constFirst().startsWith(u"Time-out waiting for "_s),
             qPrintable(f.dialogs->messages.constFirst()));
    QCOMPARE(form.pc1->currentIndex(), 2);
}

// --- download and installation ------------------------------------------------------------

void TestUpdate::downloadVerifyAndInstall_data() {
    QTest::addColumn<bool>("noContentLength");
    // The download must end the same way whether or not the server states the installer's length.
    QTest::newRow("length announced") << false;
    QTest::newRow("length not announced") << true;
}

void TestUpdate::downloadVerifyAndInstall() {
    QFETCH(bool, noContentLength);
    TestRoutes routes = standardRoutes();
    // Several pieces, so that the bar is seen to follow the bytes.
    routes[u"/Glossaro/setup"_s].chunkSize = 32 * 1024;
    routes[u"/Glossaro/setup"_s].chunkDelaySeconds = 0.02;
    routes[u"/Glossaro/setup"_s].noContentLength = noContentLength;
    QVERIFY(m_server.setRoutes(routes));

    const qsizetype downloadsBefore = m_server.requestsTo(u"/Glossaro/setup"_s).size();

    FormFixture f;
    TForm1& form = openAnnounced(f, config(m_publicKey));
    QCOMPARE(form.pc1->currentIndex(), 3);
    // Records each value the bar takes, in order.
    QSignalSpy moves(form.pb1, &QProgressBar::valueChanged);
    QList<int> maxima; // the bar's maximum at each move: 0 would make it a busy animation
    connect(form.pb1, &QProgressBar::valueChanged, this, [&] { maxima << form.pb1->maximum(); });

    QTest::mouseClick(form.Button16, Qt::LeftButton);
    // Both buttons are disabled right after the click, before any byte arrives, so the download
    // cannot be started twice or installed half-done.
    QVERIFY(!form.Button16->isEnabled());
    QVERIFY(!form.Button17->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(idle(form), DownloadTimeoutMs);

    const int n = int(m_installer.size());
    // The installer is saved under the name from the manifest's version, and the manifest is saved
    // as update.manifest next to it.
    QCOMPARE(f.readFile(NewInstaller), m_installer);
    QCOMPARE(f.readFile(u"update.manifest"_s), readBytes(file(u"manifest"_s)));
    QVERIFY(!QFile::exists(f.path(u"update.exe"_s)));
    QCOMPARE(form.pb1->maximum(), n);
    QCOMPARE(form.pb1->value(), n);
    QList<int> values;
    for (const QList<QVariant>& move : moves)
        values << move.at(0).toInt();
    // Any move with a maximum of 0 would have shown a busy animation instead of progress.
    QVERIFY(!maxima.contains(0));
    if (noContentLength) // nothing to measure against: empty until the installer is in
        QCOMPARE(values, QList<int>{n});
    else
        QVERIFY2(values.size() >= 4, qPrintable(u"bar moved only %1 times"_s.arg(values.size())));
    // The bar must never go back.
    QVERIFY(std::is_sorted(values.begin(), values.end()));
    QCOMPARE(values.constLast(), n);
    QVERIFY(form.Button16->isEnabled());
    QVERIFY(form.Button17->isEnabled());
    QVERIFY(f.dialogs->messages.isEmpty());
    // Downloading alone must not start the package installer.
    QVERIFY(f.desktop->installedPackages.isEmpty());
    // One request for the installer per download: no retry and no second fetch.
    QCOMPARE(m_server.requestsTo(u"/Glossaro/setup"_s).size(), downloadsBefore + 1);

    QStringList events;
    // Records boxes and handovers in one list, so their order can be checked.
    f.dialogs->onMessage = [&](const QString& text) { events << u"box: "_s + text; };
    f.desktop->onInstallPackage = [&](const QString& path) {
        events << u"install: "_s + path;
        // The package is handed over with the bytes that were verified.
        QCOMPARE(readBytes(path), m_installer);
    };
    QTest::mouseClick(form.Button17, Qt::LeftButton);
    // The closing box comes first, then the handover of the saved package by its full path.
    QCOMPARE(events, (QStringList{u"box: "_s + ClosingForUpdate, u"install: "_s + f.path(NewInstaller)}));
    QVERIFY(f.desktop->openedFiles.isEmpty());
    // A successful handover closes the window.
    QVERIFY(form.isClosed());
    QVERIFY(!form.isVisible());
}

void TestUpdate::downloadRefused_data() {
    QTest::addColumn<QString>("setupFile");     // empty: the installer answers with status 503
    QTest::addColumn<qint64>("truncateTo");     // below 0: the whole installer
    QTest::addColumn<QString>("manifest");      // empty: none on the server
    QTest::addColumn<QString>("signatureFile"); // of the manifest; empty: none on the server
    QTest::addColumn<QString>("publicKey");
    QTest::addColumn<QString>("expected"); // "client:PATH" for the client's own text

    using glossaro::SignatureStatus;
    const QString setup = file(u"setup"_s);
    const QString manifest = file(u"manifest"_s);
    const QString sig = file(u"manifest.sig"_s);
    // The prefix for a box about an unreachable manifest or signature; the client's error text
    // follows it.
    const QString notReceived = u"Подпись обновления не получена: "_s;
    QTest::newRow("installer answers 503")
        << QString() << qint64(-1) << manifest << sig << m_publicKey << u"client:/Glossaro/setup"_s;
    QTest::newRow("installer cut short")
        << setup << qint64(100 * 1024) << manifest << sig << m_publicKey << u"client:/Glossaro/setup"_s;
    QTest::newRow("tampered installer")
        << file(u"setup.tampered"_s) << qint64(-1) << manifest << sig << m_publicKey << InstallerMismatch;
    // The earlier installer is a genuine file signed by the same key, but it does not match the
    // size and hash in the current manifest.
    QTest::newRow("an older installer the same key signed")
        << file(u"setup.earlier"_s) << qint64(-1) << manifest << sig << m_publicKey << InstallerMismatch;
    // The download is cut off at the size the manifest states, 307200 bytes, and the client's text
    // reports that.
    QTest::newRow("installer longer than the manifest says")
        << file(u"setup.longer"_s) << qint64(-1) << manifest << sig << m_publicKey
        << u"The answer from %1/Glossaro/setup is larger than %2 bytes"_s.arg(m_server.baseUrl())
               .arg(m_installer.size());
    QTest::newRow("manifest signed by another key")
        << setup << qint64(-1) << manifest << file(u"manifest.other.sig"_s) << m_publicKey
        << problemText(SignatureStatus::Mismatch);
    QTest::newRow("checked against another key") << setup << qint64(-1) << manifest << sig << m_otherPublicKey
                                                 << problemText(SignatureStatus::Mismatch);
    QTest::newRow("signature of 63 bytes") << setup << qint64(-1) << manifest << file(u"manifest.short.sig"_s)
                                           << m_publicKey << problemText(SignatureStatus::MalformedSignature);
    // A validly signed manifest is still refused when its version is not newer than the installed
    // one.
    QTest::newRow("old release, validly signed")
        << file(u"setup.earlier"_s) << qint64(-1) << file(u"manifest.old"_s) << file(u"manifest.old.sig"_s)
        << m_publicKey << u"Обновление отклонено: версия 1.0.0.1 не новее установленной 1.0.0.9."_s;
    QTest::newRow("the running release, validly signed")
        << setup << qint64(-1) << file(u"manifest.same"_s) << file(u"manifest.same.sig"_s) << m_publicKey
        << u"Обновление отклонено: версия 1.0.0.9 не новее установленной 1.0.0.9."_s;
    QTest::newRow("no manifest signature published")
        << setup << qint64(-1) << manifest << QString() << m_publicKey
        << notReceived + u"client:/Glossaro/manifest.sig"_s;
    // The installer's own signature (still on the server) is no longer enough.
    QTest::newRow("only the installer's signature published")
        << setup << qint64(-1) << QString() << QString() << m_publicKey
        << notReceived + u"client:/Glossaro/manifest"_s;
    QTest::newRow("no public key configured")
        << setup << qint64(-1) << manifest << sig << QString() << problemText(SignatureStatus::NoPublicKey);
    // This key text is expected to be refused as BadPublicKey.
    QTest::newRow("public key not usable") << setup << qint64(-1) << manifest << sig << u"c2hvcnQ="_s
                                           << problemText(SignatureStatus::BadPublicKey);
}

void TestUpdate::downloadRefused() {
    QFETCH(QString, setupFile);
    QFETCH(qint64, truncateTo);
    QFETCH(QString, manifest);
    QFETCH(QString, signatureFile);
    QFETCH(QString, publicKey);
    QFETCH(QString, expected);

    TestRoutes routes = standardRoutes();
    // An empty setupFile means the installer route answers with status 503.
    routes[u"/Glossaro/setup"_s] =
        setupFile.isEmpty() ? TestRoute::text("maintenance", 503) : fileRoute(setupFile);
    // -1 leaves the body whole; 100 KiB cuts the installer short.
    routes[u"/Glossaro/setup"_s].truncateTo = truncateTo;
    if (manifest.isEmpty())
        routes.remove(u"/Glossaro/manifest"_s);
    else
        routes[u"/Glossaro/manifest"_s] = fileRoute(manifest);
    if (signatureFile.isEmpty())
        routes.remove(u"/Glossaro/manifest.sig"_s);
    else
        routes[u"/Glossaro/manifest.sig"_s] = fileRoute(signatureFile);
    QVERIFY(m_server.setRoutes(routes));
    // Swaps "client:PATH" for the client's real error for PATH and keeps any prefix. 7 is the
    // length of "client:", so notReceived + "client:/Glossaro/manifest" becomes notReceived
    // followed by the client's text for /Glossaro/manifest.
    const qsizetype client = expected.indexOf(u"client:"_s);
    if (client >= 0)
        expected = expected.left(client) + clientError(expected.mid(client + 7));
    // Request counts are taken before the window opens, because the server's log spans all tests.
    const qsizetype requestsBefore = m_server.requests().size();
    const qsizetype installersBefore = m_server.requestsTo(u"/Glossaro/setup"_s).size();

    FormFixture f;
    // An installer from an earlier download stays as it was.
    f.writeFile(NewInstaller, "earlier installer");
    TForm1& form = openAnnounced(f, config(publicKey));
    QCOMPARE(form.pc1->currentIndex(), 3);
    download(form);

    QCOMPARE(f.dialogs->messages, QStringList{expected});
    QVERIFY(f.dialogs->errors.isEmpty());
    QCOMPARE(f.readFile(NewInstaller), QByteArray("earlier installer"));
    // No refused download may leave a manifest, a signature or an installer for another version
    // behind.
    for (const QString& name : {u"update.manifest"_s, u"update.manifest.sig"_s, u"update.exe"_s,
                                u"glossaro_1.0.0.1_amd64.deb"_s, u"glossaro_1.0.0.9_amd64.deb"_s})
        QVERIFY2(!QFile::exists(f.path(name)), qPrintable(name));
    QVERIFY(form.Button16->isEnabled());
    QVERIFY(!form.Button17->isEnabled());
    QVERIFY(f.desktop->installedPackages.isEmpty());
    QVERIFY(f.desktop->openedFiles.isEmpty());
    // With no key configured, the only request is the version check made by openAnnounced.
    if (publicKey.isEmpty()) // refused before anything is fetched
        QCOMPARE(m_server.requests().size(), requestsBefore + 1);
    // Nothing is fetched of an installer no newer signed manifest names.
    if (expected.startsWith(u"Обновление отклонено"_s) || manifest.isEmpty() || signatureFile.isEmpty())
        QCOMPARE(m_server.requestsTo(u"/Glossaro/setup"_s).size(), installersBefore);
}

void TestUpdate::installRefused_data() {
    // Columns: which file in the working folder is changed after a good download, and the boxes
    // that pressing install must then show.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("messages");

    using glossaro::SignatureStatus;
    const QStringList mismatch{InstallerMismatch};
    QTest::newRow("installer changed on disk") << u"flip"_s << mismatch;
    QTest::newRow("installer grew on disk") << u"append"_s << mismatch;
    QTest::newRow("signature replaced by another key's")
        << u"other signature"_s << QStringList{problemText(SignatureStatus::Mismatch)};
    QTest::newRow("manifest names another version")
        << u"edit manifest"_s << QStringList{problemText(SignatureStatus::Mismatch)};
    QTest::newRow("an old signed release put in place")
        << u"old release"_s
        << QStringList{u"Обновление отклонено: версия 1.0.0.1 не новее установленной 1.0.0.9."_s};
    QTest::newRow("signature file removed")
        << u"remove signature"_s
        << QStringList{
               u"Подпись обновления не прошла проверку: файл подписи update.manifest.sig не найден."_s};
    // A missing installer or manifest shows no box at all, and nothing is handed over.
    QTest::newRow("installer removed") << u"remove installer"_s << QStringList();
    QTest::newRow("manifest removed") << u"remove manifest"_s << QStringList();
    // The installer changes while the closing box is open, so the check at handover must come
    // after the box.
    QTest::newRow("installer changed while the closing box is open")
        << u"during box"_s << QStringList{ClosingForUpdate, InstallerMismatch};
}

// Each run starts from a completed, verified download, then changes the saved files. The install
// button must check them again and hand nothing over.
void TestUpdate::installRefused() {
    QFETCH(QString, change);
    QFETCH(QStringList, messages);

    FormFixture f;
    TForm1& form = openAnnounced(f, config(m_publicKey));
    QCOMPARE(form.pc1->currentIndex(), 3);
    download(form);
    QVERIFY(form.Button17->isEnabled());

    QByteArray installer = m_installer;
    if (change == u"flip"_s) {
        // Toggles one bit of byte 7: the size stays the same and only the hash differs.
        installer[7] = static_cast<char>(installer[7] ^ 0x01);
        f.writeFile(NewInstaller, installer);
    } else if (change == u"append"_s) {
        f.writeFile(NewInstaller, installer + "MZ");
    } else if (change == u"other signature"_s) {
        f.writeFile(u"update.manifest.sig"_s, readBytes(file(u"manifest.other.sig"_s)));
    } else if (change == u"edit manifest"_s) {
        // The edited manifest states the right size and hash, but the saved signature no longer
        // covers it, so the signature check fails.
        f.writeFile(u"update.manifest"_s, manifestOf("9.9.9.9", m_installer));
    } else if (change == u"old release"_s) {
        // A complete older set that is validly signed and matches its installer; it must be
        // refused by its version, not by its signature.
        f.writeFile(u"update.manifest"_s, readBytes(file(u"manifest.old"_s)));
        f.writeFile(u"update.manifest.sig"_s, readBytes(file(u"manifest.old.sig"_s)));
        f.writeFile(u"glossaro_1.0.0.1_amd64.deb"_s, readBytes(file(u"setup.earlier"_s)));
    } else if (change == u"remove signature"_s) {
        QVERIFY(QFile::remove(f.path(u"update.manifest.sig"_s)));
    } else if (change == u"remove manifest"_s) {
        QVERIFY(QFile::remove(f.path(u"update.manifest"_s)));
    } else if (change == u"during box"_s) {
        installer[7] = static_cast<char>(installer[7] ^ 0x01);
        // The onMessage hook writes the altered installer at the moment the closing box appears.
        f.dialogs->onMessage = [&](const QString&) { f.writeFile(NewInstaller, installer); };
    } else {
        // Any other change value, here "remove installer", deletes the saved installer.
        QVERIFY(QFile::remove(f.path(NewInstaller)));
    }

    QTest::mouseClick(form.Button17, Qt::LeftButton);
    QCOMPARE(f.dialogs->messages, messages);
    QVERIFY(f.desktop->installedPackages.isEmpty());
    QVERIFY(f.desktop->openedFiles.isEmpty());
    // A refused install leaves the window open and visible.
    QVERIFY(!form.isClosed());
    QVERIFY(form.isVisible());
}

// With no package installer on the desktop the user is told the command and the program
// stays open.
void TestUpdate::failedHandoverKeepsTheWindow() {
    FormFixture f;
    TForm1& form = openAnnounced(f, config(m_publicKey));
    QCOMPARE(form.pc1->currentIndex(), 3);
    download(form);
    QVERIFY(form.Button17->isEnabled());
    // The desktop is made to refuse the handover, so the program must tell the user how to install
    // the package themselves.
    f.desktop->canInstallPackages = false;

    QTest::mouseClick(form.Button17, Qt::LeftButton);
    // The handover is attempted exactly once, with the saved package's full path.
    QCOMPARE(f.desktop->installedPackages, QStringList{f.path(NewInstaller)});
    QCOMPARE(f.dialogs->messages.size(), 2);
    QCOMPARE(f.dialogs->messages.at(0), ClosingForUpdate);
    const QString told = f.dialogs->messages.at(1);
    // The second box must give the apt command for the package, the package's full path, and a cd
    // into the working folder.
    QVERIFY2(told.contains(u"sudo apt install ./"_s + NewInstaller) && told.contains(f.path(NewInstaller)) &&
                 told.contains(u"cd "_s + f.dir()),
             qPrintable(told));
    QVERIFY(!form.isClosed());
    QVERIFY(form.isVisible());
    // A failed handover leaves the verified installer in place.
    QCOMPARE(f.readFile(NewInstaller), m_installer);
}

void TestUpdate::cancelAndShowAgainDuringDownload() {
    TestRoutes routes = standardRoutes();
    // A 1.5 s delay keeps the download running while the page is left and shown again.
    routes[u"/Glossaro/setup"_s].delaySeconds = 1.5;
    QVERIFY(m_server.setRoutes(routes));
    const qsizetype downloadsBefore = m_server.requestsTo(u"/Glossaro/setup"_s).size();

    FormFixture f;
    TForm1& form = openAnnounced(f, config(m_publicKey));
    QCOMPARE(form.pc1->currentIndex(), 3);
    QTest::mouseClick(form.Button16, Qt::LeftButton);
    // Button18 goes back to page 0 without stopping the download.
    QTest::mouseClick(form.Button18, Qt::LeftButton);
    QCOMPARE(form.pc1->currentIndex(), 0);
    QVERIFY(form.updatePage().Downloading);

    // Back on the page while the download runs: no second download can start.
    form.showPage(3);
    // Shown again mid-download, the page keeps both buttons disabled.
    QVERIFY(!form.Button16->isEnabled());
    QVERIFY(!form.Button17->isEnabled());
    // Clicks on the disabled download button do nothing; the request count below confirms a single
    // download.
    QTest::mouseClick(form.Button16, Qt::LeftButton);
    QTest::mouseClick(form.Button18, Qt::LeftButton);
    QCOMPARE(form.pc1->currentIndex(), 0);

    QTRY_VERIFY_WITH_TIMEOUT(idle(form), DownloadTimeoutMs);
    QCOMPARE(f.readFile(NewInstaller), m_installer);
    QCOMPARE(form.pc1->currentIndex(), 0);
    // Even with page 0 showing, the finished download enables installing.
    QVERIFY(form.Button17->isEnabled());
    QVERIFY(f.dialogs->messages.isEmpty());
    QCOMPARE(m_server.requestsTo(u"/Glossaro/setup"_s).size(), downloadsBefore + 1);

    // The page shown again after the download: installing waits for the next one.
    form.showPage(3);
    QVERIFY(form.Button16->isEnabled());
    QVERIFY(!form.Button17->isEnabled());
}

void TestUpdate::versionCheckDuringDownloadLeavesTheBar() {
    // The version answer equals the installed version, so the check during the download finds
    // nothing to announce.
    TestRoutes routes = standardRoutes("1.0.0.9");
    // 10 pieces 0.15 s apart make the download last about 1.5 s, long enough for a whole check.
    routes[u"/Glossaro/setup"_s].chunkSize = 30 * 1024;
    routes[u"/Glossaro/setup"_s].chunkDelaySeconds = 0.15;
    QVERIFY(m_server.setRoutes(routes));

    FormFixture f;
    TForm1& form = f.open(config(m_publicKey));
    form.show();
    form.showPage(3);
    QTest::mouseClick(form.Button16, Qt::LeftButton);
    // Waits for the first move, so the check below runs while the download is in progress.
    QTRY_VERIFY_WITH_TIMEOUT(form.pb1->value() > 0, DownloadTimeoutMs);

    // Only a lower bound is known, because the download keeps moving the bar.
    const int reached = form.pb1->value();
    form.showPage(2);
    QTest::mouseClick(form.Button14, Qt::LeftButton);
    QVERIFY(checkEnded(form));
    QCOMPARE(f.dialogs->messages, QStringList{NoUpdateNeeded});
    QVERIFY(form.updatePage().Downloading);
    // The check's own transfer neither resized nor reset the download's bar.
    QCOMPARE(form.pb1->maximum(), int(m_installer.size()));
    QVERIFY(form.pb1->value() >= reached);

    QTRY_VERIFY_WITH_TIMEOUT(idle(form), DownloadTimeoutMs);
    QCOMPARE(form.pb1->maximum(), int(m_installer.size()));
    QCOMPARE(form.pb1->value(), int(m_installer.size()));
    QCOMPARE(f.readFile(NewInstaller), m_installer);
}

void TestUpdate::closingDuringDownload() {
    TestRoutes routes = standardRoutes();
    // The 1 s delay makes the window close before any installer byte arrives.
    routes[u"/Glossaro/setup"_s].delaySeconds = 1;
    QVERIFY(m_server.setRoutes(routes));

    FormFixture f;
    TForm1& form = openAnnounced(f, config(m_publicKey));
    QCOMPARE(form.pc1->currentIndex(), 3);
    QTest::mouseClick(form.Button16, Qt::LeftButton);
    QVERIFY(form.updatePage().Downloading);
    f.closeWindow();

    // Closing ends the download job instead of leaving it to run.
    QCOMPARE(form.jobs().runningCount(), 0);
    QVERIFY(f.dialogs->messages.isEmpty());
    QVERIFY(f.dialogs->errors.isEmpty());
    QVERIFY(f.desktop->openedFiles.isEmpty());
    // The user left: the answer that came after the close is not saved.
    QVERIFY(!QFile::exists(f.path(NewInstaller)));
    QVERIFY(!QFile::exists(f.path(u"update.manifest"_s)));
}

// The disk fills while the new installer is saved. The earlier installer and its signed
// manifest stay a set that "Обновить" still hands over.
void TestUpdate::fullDiskKeepsTheEarlierPair() {
    const QByteArray earlier = readBytes(file(u"setup.earlier"_s));
    const QString earlierName = u"glossaro_1.0.0.10_amd64.deb"_s;
    FormFixture f;
    f.writeFile(earlierName, earlier);
    f.writeFile(u"update.manifest"_s, readBytes(file(u"manifest.earlier"_s)));
    f.writeFile(u"update.manifest.sig"_s, readBytes(file(u"manifest.earlier.sig"_s)));
    TForm1& form = openAnnounced(f, config(m_publicKey));
    QCOMPARE(form.pc1->currentIndex(), 3);
    {
        // With a 4096-byte limit, the 300 KiB installer cannot be saved. The limit is lifted at
        // the end of the block, before install is pressed.
        const FileSizeLimit full(4096);
        QVERIFY(full.ok());
        download(form);
    }

    QCOMPARE(f.dialogs->messages.size(), 1);
    const QString& shown = f.dialogs->messages.constFirst();
    // The failure is reported in one box naming the file that could not be written.
    QVERIFY2(shown.startsWith(u"Cannot write file "_s) && shown.contains(NewInstaller), qPrintable(shown));
    // No part of the new installer is left under its name.
    QVERIFY(!QFile::exists(f.path(NewInstaller)));
    QCOMPARE(f.readFile(earlierName), earlier);
    QCOMPARE(f.readFile(u"update.manifest"_s), readBytes(file(u"manifest.earlier"_s)));
    QCOMPARE(f.readFile(u"update.manifest.sig"_s), readBytes(file(u"manifest.earlier.sig"_s)));
    // The failed download leaves install disabled, so the handler is called directly below.
    QVERIFY(!form.Button17->isEnabled());

    // The earlier set still passes the check at "Обновить" and is handed over.
    f.dialogs->messages.clear();
    // Calling the handler directly gets past the disabled button; the earlier set must still pass
    // its signature, hash and version checks.
    form.Button17Click();
    QCOMPARE(f.dialogs->messages, QStringList{ClosingForUpdate});
    QCOMPARE(f.desktop->installedPackages, QStringList{f.path(earlierName)});
    QVERIFY(form.isClosed());
}

// QTEST_MAIN, unlike the GUI-less variant, creates the application object that the window's
// widgets need.
QTEST_MAIN(TestUpdate)
#include "test_update.moc"
