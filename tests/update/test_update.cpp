// The update as a user meets it in the real window, against a local HTTPS update server: the
// version check, the download with its progress bar, the signature check and the installer's
// start.
#include "app/tform1.h"
#include "platform/http_client.h"
#include "platform/ini_store.h"
#include "tests/support/form_fixture.h"
#include "tests/support/https_server.h"
#include "update/signature.h"
#include "window/jobs.h"

#include <QDate>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTcpServer>
#include <QtTest>

#include <csignal>
#include <random>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int DownloadTimeoutMs = 30000;
const QString NoUpdateNeeded = u"Обновление не требуется!"_s;
const QString ClosingForUpdate = u"Приложение будет закрыто для обновления!"_s;

QString problemText(glossaro::SignatureStatus status) {
    return QString::fromStdString(glossaro::signatureProblemText(status));
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TestRoute fileRoute(const QString& path) {
    TestRoute route;
    route.bodyFile = path;
    return route;
}

// While it lives, no file of this process may grow past `bytes`, as on a nearly full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_old;
        small.rlim_cur = bytes;
        m_ok = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool ok() const { return m_ok; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};

bool idle(TForm1& form) {
    return !form.updatePage().Downloading && form.jobs().runningCount() == 0 && form.Button16->isEnabled();
}

} // namespace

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

    void downloadVerifyAndInstall_data();
    void downloadVerifyAndInstall();
    void downloadRefused_data();
    void downloadRefused();
    void installRefused_data();
    void installRefused();
    void cancelAndShowAgainDuringDownload();
    void versionCheckDuringDownloadLeavesTheBar();
    void closingDuringDownload();
    void fullDiskKeepsTheEarlierPair();

private:
    bool openssl(const QStringList& arguments);
    QString file(const QString& name) const { return m_dir.filePath(name); }
    TestRoutes standardRoutes(const QByteArray& version = "1.0.1.0") const;
    glossaro::AppConfig config(const QString& publicKey) const;
    // The text the program's HTTP client gives for this request, to compare boxes with.
    QString clientError(const QString& path) const;
    // Opens the window and lets a manual check announce the update page; callers check that
    // page 3 is shown.
    TForm1& openAnnounced(FormFixture& f, const glossaro::AppConfig& cfg);
    void download(TForm1& form);

    QTemporaryDir m_dir;
    TestCa m_ca;
    TestCert m_cert;
    TestHttpsServer m_server;
    QByteArray m_installer;
    QString m_publicKey;      // base64 of the signer's raw key
    QString m_otherPublicKey; // a key that signed nothing served here
};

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
    QVERIFY2(m_ca.create(m_dir.path(), u"update-ca"_s) && m_ca.issueLocalhost(&m_cert),
             qPrintable(m_ca.errorString()));

    std::mt19937 random(2024);
    m_installer.resize(300 * 1024);
    for (char& c : m_installer)
        c = static_cast<char>(random());
    QVERIFY(writeBytes(file(u"setup"_s), m_installer));
    QByteArray tampered = m_installer;
    tampered[tampered.size() / 2] = static_cast<char>(tampered[tampered.size() / 2] ^ 0x20);
    QVERIFY(writeBytes(file(u"setup.tampered"_s), tampered));
    // What an earlier download left: a smaller installer, signed by the same key.
    QVERIFY(writeBytes(file(u"setup.earlier"_s), m_installer.left(1000)));

    for (const QString& name : {u"signer"_s, u"other"_s}) {
        QVERIFY(openssl({u"genpkey"_s, u"-algorithm"_s, u"ed25519"_s, u"-out"_s, name + u".pem"_s}));
        QVERIFY(openssl({u"pkeyutl"_s, u"-sign"_s, u"-rawin"_s, u"-inkey"_s, name + u".pem"_s, u"-in"_s,
                         u"setup"_s, u"-out"_s, name + u".sig"_s}));
        QVERIFY(openssl({u"pkey"_s, u"-in"_s, name + u".pem"_s, u"-pubout"_s, u"-outform"_s, u"DER"_s,
                         u"-out"_s, name + u".pub.der"_s}));
        // The raw key is the last 32 bytes of the DER public key.
        const QString key = QString::fromLatin1(readBytes(file(name + u".pub.der"_s)).right(32).toBase64());
        (name == u"signer"_s ? m_publicKey : m_otherPublicKey) = key;
    }
    QVERIFY(openssl({u"pkeyutl"_s, u"-sign"_s, u"-rawin"_s, u"-inkey"_s, u"signer.pem"_s, u"-in"_s,
                     u"setup.earlier"_s, u"-out"_s, u"earlier.sig"_s}));
    QCOMPARE(readBytes(file(u"signer.sig"_s)).size(), 64);
    QVERIFY(writeBytes(file(u"short.sig"_s), readBytes(file(u"signer.sig"_s)).left(63)));

    QVERIFY2(m_server.start(standardRoutes(), m_cert), qPrintable(m_server.errorString()));
}

void TestUpdate::init() {
    QVERIFY(m_server.setRoutes(standardRoutes()));
}

TestRoutes TestUpdate::standardRoutes(const QByteArray& version) const {
    TestRoutes routes;
    routes[u"/Glossaro/versioninfo.txt"_s] = TestRoute::text(version);
    routes[u"/Glossaro/setup"_s] = fileRoute(file(u"setup"_s));
    routes[u"/Glossaro/setup.sig"_s] = fileRoute(file(u"signer.sig"_s));
    return routes;
}

glossaro::AppConfig TestUpdate::config(const QString& publicKey) const {
    glossaro::AppConfig cfg = FormFixture::testConfig();
    cfg.updateServerUrl = m_server.baseUrl().toStdString();
    cfg.extraCaFile = m_ca.caFile().toStdString();
    cfg.updatePublicKey = publicKey.toStdString();
    return cfg;
}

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

TForm1& TestUpdate::openAnnounced(FormFixture& f, const glossaro::AppConfig& cfg) {
    TForm1& form = f.open(cfg);
    form.show();
    form.showPage(2);
    QTest::mouseClick(form.Button14, Qt::LeftButton);
    return form;
}

void TestUpdate::download(TForm1& form) {
    QTest::mouseClick(form.Button16, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(idle(form), DownloadTimeoutMs);
}

// --- the version check --------------------------------------------------------------------

void TestUpdate::versionCheck_data() {
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<bool>("announced");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("same version, manual")
        << QByteArray("1.0.0.9") << false << false << QStringList{NoUpdateNeeded};
    QTest::newRow("same version, automatic") << QByteArray("1.0.0.9") << true << false << QStringList();
    QTest::newRow("newer version, manual") << QByteArray("1.0.1.0") << false << true << QStringList();
    QTest::newRow("newer version, automatic") << QByteArray("1.0.1.0") << true << true << QStringList();
    QTest::newRow("same version and a line break")
        << QByteArray("1.0.0.9\n") << false << true << QStringList();
    QTest::newRow("older version, automatic") << QByteArray("1.0.0.8") << true << true << QStringList();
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
    const qsizetype checksBefore = m_server.requestsTo(u"/Glossaro/versioninfo.txt"_s).size();

    FormFixture f;
    TForm1& form = f.open(config(m_publicKey));
    form.show();
    QList<bool> buttonDuringBox;
    f.dialogs->onMessage = [&](const QString&) { buttonDuringBox << form.Button14->isEnabled(); };
    const int startPage = automatic ? 0 : 2;
    if (automatic) {
        // Due before the first tick, as start-up decides when the month has come.
        form.updatePage().UpdateCheckDue = true;
        QTRY_VERIFY_WITH_TIMEOUT(!form.updatePage().UpdateCheckDue, 10000);
    } else {
        form.showPage(startPage);
        QTest::mouseClick(form.Button14, Qt::LeftButton);
    }

    QCOMPARE(f.dialogs->messages, messages);
    QVERIFY(f.dialogs->errors.isEmpty());
    QVERIFY(!buttonDuringBox.contains(true));
    QVERIFY(form.Button14->isEnabled());
    QVERIFY(!form.updatePage().UpdateCheckDue);
    QCOMPARE(m_server.requestsTo(u"/Glossaro/versioninfo.txt"_s).size(), checksBefore + 1);

    const glossaro::IniStore settings(f.path(u"settings.ini"_s).toStdString());
    if (announced) {
        QCOMPARE(form.pc1->currentIndex(), 3);
        QCOMPARE(form.Label10->text(), QString::fromUtf8(version));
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
        glossaro::HttpClient client;
        try {
            client.get((base + u"/Glossaro/versioninfo.txt"_s).toStdString());
        } catch (const glossaro::HttpError& e) {
            expected = QString::fromUtf8(e.what());
        }
    } else {
        TestRoutes routes = standardRoutes();
        routes[u"/Glossaro/versioninfo.txt"_s] = TestRoute::text("down for maintenance", 503);
        QVERIFY(m_server.setRoutes(routes));
        expected = clientError(u"/Glossaro/versioninfo.txt"_s);
    }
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
    }

    QCOMPARE(f.dialogs->messages, automatic ? QStringList() : QStringList{expected});
    QVERIFY(f.dialogs->errors.isEmpty());
    QCOMPARE(form.pc1->currentIndex(), automatic ? 0 : 2);
    QVERIFY(form.Button14->isEnabled());
    QVERIFY(!form.updatePage().UpdateCheckDue);
    QVERIFY(!glossaro::IniStore(f.path(u"settings.ini"_s).toStdString()).valueExists("param", "month"));
}

void TestUpdate::answerNotAVersion_data() {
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
    QTest::newRow("line of 200 KB") << QByteArray(200 * 1024, '1') << false << false;
    QTest::newRow("body of 4 MB, automatic") << QByteArray("1.0.1.0\n").repeated(512 * 1024) << false << true;
    QTest::newRow("body of 4 MB, length not announced")
        << QByteArray("1.0.1.0\n").repeated(512 * 1024) << true << false;
    QTest::newRow("33 bytes") << QByteArray("1234567890.1234567890.12345678901") << false << false;
    QTest::newRow("two lines") << QByteArray("1.0.1.0\n1.0.1.1\n") << false << false;
    QTest::newRow("two line breaks") << QByteArray("1.0.1.0\n\n") << false << false;
    QTest::newRow("letters") << QByteArray("1.0.1.0-beta") << false << false;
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
    }

    QCOMPARE(m_server.requestsTo(u"/Glossaro/versioninfo.txt"_s).size(), checksBefore + 1);
    QVERIFY(f.dialogs->messages.isEmpty());
    QVERIFY(f.dialogs->errors.isEmpty());
    const QString expected = u"Проверка обновления не удалась: сервер обновлений "_s + m_server.baseUrl() +
                             u" ответил не номером версии"_s;
    const QStringList log = f.logLines();
    QCOMPARE(log.count(expected), 1);
    QCOMPARE(f.logColours().at(log.indexOf(expected)), LogRed);
    QCOMPARE(form.pc1->currentIndex(), automatic ? 0 : 2);
    QCOMPARE(form.Label10->text(), u"version"_s);
    QVERIFY(form.Button14->isEnabled());
    QVERIFY(!form.updatePage().UpdateCheckDue);
    QVERIFY(!glossaro::IniStore(f.path(u"settings.ini"_s).toStdString()).valueExists("param", "month"));
}

// --- download and installation ------------------------------------------------------------

void TestUpdate::downloadVerifyAndInstall_data() {
    QTest::addColumn<bool>("noContentLength");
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
    QSignalSpy moves(form.pb1, &QProgressBar::valueChanged);
    QList<int> maxima; // the bar's maximum at each move: 0 would make it a busy animation
    connect(form.pb1, &QProgressBar::valueChanged, this, [&] { maxima << form.pb1->maximum(); });

    QTest::mouseClick(form.Button16, Qt::LeftButton);
    QVERIFY(!form.Button16->isEnabled());
    QVERIFY(!form.Button17->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(idle(form), DownloadTimeoutMs);

    const int n = int(m_installer.size());
    QCOMPARE(f.readFile(u"update.exe"_s), m_installer);
    QCOMPARE(form.pb1->maximum(), n);
    QCOMPARE(form.pb1->value(), n);
    QList<int> values;
    for (const QList<QVariant>& move : moves)
        values << move.at(0).toInt();
    QVERIFY(!maxima.contains(0));
    if (noContentLength) // nothing to measure against: empty until the installer is in
        QCOMPARE(values, QList<int>{n});
    else
        QVERIFY2(values.size() >= 4, qPrintable(u"bar moved only %1 times"_s.arg(values.size())));
    QVERIFY(std::is_sorted(values.begin(), values.end()));
    QCOMPARE(values.constLast(), n);
    QVERIFY(form.Button16->isEnabled());
    QVERIFY(form.Button17->isEnabled());
    QVERIFY(f.dialogs->messages.isEmpty());
    QVERIFY(f.desktop->openedFiles.isEmpty());
    QCOMPARE(m_server.requestsTo(u"/Glossaro/setup"_s).size(), downloadsBefore + 1);

    QStringList events;
    f.dialogs->onMessage = [&](const QString& text) { events << u"box: "_s + text; };
    f.desktop->onOpenFile = [&](const QString& path) {
        events << u"open: "_s + path;
        // The installer is started with the bytes that were verified.
        QCOMPARE(readBytes(path), m_installer);
    };
    QTest::mouseClick(form.Button17, Qt::LeftButton);
    QCOMPARE(events, (QStringList{u"box: "_s + ClosingForUpdate, u"open: "_s + f.path(u"update.exe"_s)}));
    QVERIFY(form.isClosed());
    QVERIFY(!form.isVisible());
}

void TestUpdate::downloadRefused_data() {
    QTest::addColumn<QString>("setupFile");     // empty: the installer answers with status 503
    QTest::addColumn<qint64>("truncateTo");     // below 0: the whole installer
    QTest::addColumn<QString>("signatureFile"); // empty: no signature on the server
    QTest::addColumn<QString>("publicKey");
    QTest::addColumn<QString>("expected"); // "client:PATH" for the client's own text

    using glossaro::SignatureStatus;
    const QString setup = file(u"setup"_s);
    const QString sig = file(u"signer.sig"_s);
    QTest::newRow("installer answers 503")
        << QString() << qint64(-1) << sig << m_publicKey << u"client:/Glossaro/setup"_s;
    QTest::newRow("installer cut short")
        << setup << qint64(100 * 1024) << sig << m_publicKey << u"client:/Glossaro/setup"_s;
    QTest::newRow("tampered installer") << file(u"setup.tampered"_s) << qint64(-1) << sig << m_publicKey
                                        << problemText(SignatureStatus::Mismatch);
    QTest::newRow("signature by another key") << setup << qint64(-1) << file(u"other.sig"_s) << m_publicKey
                                              << problemText(SignatureStatus::Mismatch);
    QTest::newRow("checked against another key")
        << setup << qint64(-1) << sig << m_otherPublicKey << problemText(SignatureStatus::Mismatch);
    QTest::newRow("signature of 63 bytes") << setup << qint64(-1) << file(u"short.sig"_s) << m_publicKey
                                           << problemText(SignatureStatus::MalformedSignature);
    QTest::newRow("no signature published")
        << setup << qint64(-1) << QString() << m_publicKey
        << u"Подпись обновления не получена: "_s + u"client:/Glossaro/setup.sig"_s;
    QTest::newRow("no public key configured")
        << setup << qint64(-1) << sig << QString() << problemText(SignatureStatus::NoPublicKey);
    QTest::newRow("public key not usable")
        << setup << qint64(-1) << sig << u"c2hvcnQ="_s << problemText(SignatureStatus::BadPublicKey);
}

void TestUpdate::downloadRefused() {
    QFETCH(QString, setupFile);
    QFETCH(qint64, truncateTo);
    QFETCH(QString, signatureFile);
    QFETCH(QString, publicKey);
    QFETCH(QString, expected);

    TestRoutes routes = standardRoutes();
    routes[u"/Glossaro/setup"_s] =
        setupFile.isEmpty() ? TestRoute::text("maintenance", 503) : fileRoute(setupFile);
    routes[u"/Glossaro/setup"_s].truncateTo = truncateTo;
    if (signatureFile.isEmpty())
        routes.remove(u"/Glossaro/setup.sig"_s);
    else
        routes[u"/Glossaro/setup.sig"_s] = fileRoute(signatureFile);
    QVERIFY(m_server.setRoutes(routes));
    const qsizetype client = expected.indexOf(u"client:"_s);
    if (client >= 0)
        expected = expected.left(client) + clientError(expected.mid(client + 7));
    const qsizetype requestsBefore = m_server.requests().size();

    FormFixture f;
    // An installer from an earlier download stays as it was.
    f.writeFile(u"update.exe"_s, "earlier installer");
    TForm1& form = openAnnounced(f, config(publicKey));
    QCOMPARE(form.pc1->currentIndex(), 3);
    download(form);

    QCOMPARE(f.dialogs->messages, QStringList{expected});
    QVERIFY(f.dialogs->errors.isEmpty());
    QCOMPARE(f.readFile(u"update.exe"_s), QByteArray("earlier installer"));
    QVERIFY(!QFile::exists(f.path(u"update.exe.sig"_s)));
    QVERIFY(form.Button16->isEnabled());
    QVERIFY(!form.Button17->isEnabled());
    QVERIFY(f.desktop->openedFiles.isEmpty());
    if (publicKey.isEmpty()) // refused before anything is fetched
        QCOMPARE(m_server.requests().size(), requestsBefore + 1);
}

void TestUpdate::installRefused_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("messages");

    using glossaro::SignatureStatus;
    const QStringList mismatch{problemText(SignatureStatus::Mismatch)};
    QTest::newRow("installer changed on disk") << u"flip"_s << mismatch;
    QTest::newRow("installer grew on disk") << u"append"_s << mismatch;
    QTest::newRow("signature replaced by another key's") << u"other signature"_s << mismatch;
    QTest::newRow("signature file removed")
        << u"remove signature"_s
        << QStringList{u"Подпись обновления не прошла проверку: файл подписи update.exe.sig не найден."_s};
    QTest::newRow("installer removed") << u"remove installer"_s << QStringList();
    QTest::newRow("installer changed while the closing box is open")
        << u"during box"_s << QStringList{ClosingForUpdate, problemText(SignatureStatus::Mismatch)};
}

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
        installer[7] = static_cast<char>(installer[7] ^ 0x01);
        f.writeFile(u"update.exe"_s, installer);
    } else if (change == u"append"_s) {
        f.writeFile(u"update.exe"_s, installer + "MZ");
    } else if (change == u"other signature"_s) {
        f.writeFile(u"update.exe.sig"_s, readBytes(file(u"other.sig"_s)));
    } else if (change == u"remove signature"_s) {
        QVERIFY(QFile::remove(f.path(u"update.exe.sig"_s)));
    } else if (change == u"during box"_s) {
        installer[7] = static_cast<char>(installer[7] ^ 0x01);
        f.dialogs->onMessage = [&](const QString&) { f.writeFile(u"update.exe"_s, installer); };
    } else {
        QVERIFY(QFile::remove(f.path(u"update.exe"_s)));
    }

    QTest::mouseClick(form.Button17, Qt::LeftButton);
    QCOMPARE(f.dialogs->messages, messages);
    QVERIFY(f.desktop->openedFiles.isEmpty());
    QVERIFY(!form.isClosed());
    QVERIFY(form.isVisible());
}

void TestUpdate::cancelAndShowAgainDuringDownload() {
    TestRoutes routes = standardRoutes();
    routes[u"/Glossaro/setup"_s].delaySeconds = 1.5;
    QVERIFY(m_server.setRoutes(routes));
    const qsizetype downloadsBefore = m_server.requestsTo(u"/Glossaro/setup"_s).size();

    FormFixture f;
    TForm1& form = openAnnounced(f, config(m_publicKey));
    QCOMPARE(form.pc1->currentIndex(), 3);
    QTest::mouseClick(form.Button16, Qt::LeftButton);
    QTest::mouseClick(form.Button18, Qt::LeftButton);
    QCOMPARE(form.pc1->currentIndex(), 0);
    QVERIFY(form.updatePage().Downloading);

    // Back on the page while the download runs: no second download can start.
    form.showPage(3);
    QVERIFY(!form.Button16->isEnabled());
    QVERIFY(!form.Button17->isEnabled());
    QTest::mouseClick(form.Button16, Qt::LeftButton);
    QTest::mouseClick(form.Button18, Qt::LeftButton);
    QCOMPARE(form.pc1->currentIndex(), 0);

    QTRY_VERIFY_WITH_TIMEOUT(idle(form), DownloadTimeoutMs);
    QCOMPARE(f.readFile(u"update.exe"_s), m_installer);
    QCOMPARE(form.pc1->currentIndex(), 0);
    QVERIFY(form.Button17->isEnabled());
    QVERIFY(f.dialogs->messages.isEmpty());
    QCOMPARE(m_server.requestsTo(u"/Glossaro/setup"_s).size(), downloadsBefore + 1);

    // The page shown again after the download: installing waits for the next one.
    form.showPage(3);
    QVERIFY(form.Button16->isEnabled());
    QVERIFY(!form.Button17->isEnabled());
}

void TestUpdate::versionCheckDuringDownloadLeavesTheBar() {
    TestRoutes routes = standardRoutes("1.0.0.9");
    routes[u"/Glossaro/setup"_s].chunkSize = 30 * 1024;
    routes[u"/Glossaro/setup"_s].chunkDelaySeconds = 0.15;
    QVERIFY(m_server.setRoutes(routes));

    FormFixture f;
    TForm1& form = f.open(config(m_publicKey));
    form.show();
    form.showPage(3);
    QTest::mouseClick(form.Button16, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(form.pb1->value() > 0, DownloadTimeoutMs);

    const int reached = form.pb1->value();
    form.showPage(2);
    QTest::mouseClick(form.Button14, Qt::LeftButton);
    QCOMPARE(f.dialogs->messages, QStringList{NoUpdateNeeded});
    QVERIFY(form.updatePage().Downloading);
    // The check's own transfer neither resized nor reset the download's bar.
    QCOMPARE(form.pb1->maximum(), int(m_installer.size()));
    QVERIFY(form.pb1->value() >= reached);

    QTRY_VERIFY_WITH_TIMEOUT(idle(form), DownloadTimeoutMs);
    QCOMPARE(form.pb1->maximum(), int(m_installer.size()));
    QCOMPARE(form.pb1->value(), int(m_installer.size()));
    QCOMPARE(f.readFile(u"update.exe"_s), m_installer);
}

void TestUpdate::closingDuringDownload() {
    TestRoutes routes = standardRoutes();
    routes[u"/Glossaro/setup"_s].delaySeconds = 1;
    QVERIFY(m_server.setRoutes(routes));

    FormFixture f;
    TForm1& form = openAnnounced(f, config(m_publicKey));
    QCOMPARE(form.pc1->currentIndex(), 3);
    QTest::mouseClick(form.Button16, Qt::LeftButton);
    QVERIFY(form.updatePage().Downloading);
    f.closeWindow();

    QCOMPARE(form.jobs().runningCount(), 0);
    QVERIFY(f.dialogs->messages.isEmpty());
    QVERIFY(f.dialogs->errors.isEmpty());
    QVERIFY(f.desktop->openedFiles.isEmpty());
    // The user left: the answer that came after the close is not saved.
    QVERIFY(!QFile::exists(f.path(u"update.exe"_s)));
}

// The disk fills while the new pair is saved: the signature would fit, the installer does not.
// The earlier installer and its signature stay a pair that "Обновить" still starts.
void TestUpdate::fullDiskKeepsTheEarlierPair() {
    const QByteArray earlier = readBytes(file(u"setup.earlier"_s));
    const QByteArray earlierSignature = readBytes(file(u"earlier.sig"_s));
    FormFixture f;
    f.writeFile(u"update.exe"_s, earlier);
    f.writeFile(u"update.exe.sig"_s, earlierSignature);
    TForm1& form = openAnnounced(f, config(m_publicKey));
    QCOMPARE(form.pc1->currentIndex(), 3);
    {
        const FileSizeLimit full(4096);
        QVERIFY(full.ok());
        download(form);
    }

    QCOMPARE(f.dialogs->messages.size(), 1);
    const QString& shown = f.dialogs->messages.constFirst();
    QVERIFY2(shown.startsWith(u"Cannot write file "_s) && shown.contains(u"update.exe"_s), qPrintable(shown));
    QCOMPARE(f.readFile(u"update.exe"_s), earlier);
    QCOMPARE(f.readFile(u"update.exe.sig"_s), earlierSignature);
    QVERIFY(!form.Button17->isEnabled());

    // The earlier pair still passes the check at "Обновить" and is started.
    f.dialogs->messages.clear();
    form.Button17Click();
    QCOMPARE(f.dialogs->messages, QStringList{ClosingForUpdate});
    QCOMPARE(f.desktop->openedFiles, QStringList{f.path(u"update.exe"_s)});
}

QTEST_MAIN(TestUpdate)
#include "test_update.moc"
