/*
 * Drives HttpClient's get, getInto and post against local HTTPS test servers whose certificates
 * come from a test CA that the client trusts through extraCaFile. The checks cover the exact
 * requests it sends, bodies read whole or appended to a buffer, and failure messages that keep the
 * address but never its query with the key. They also cover size caps from the settings and from
 * each request's hooks, time-outs, server verification, refusal of other schemes, and progress
 * notices per request and thread. The CAs, certificates and servers are made once in initTestCase
 * and shared by every test, so request counts are compared against earlier totals.
 */
#include "platform/http_client.h"
#include "tests/support/https_server.h"

#include <QtTest>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using glossaro::HttpAnswerTooLarge;
using glossaro::HttpClient;
using glossaro::HttpError;
using glossaro::HttpSettings;

namespace {

// Sent as the key in the query of failing requests; no error message may contain it.
const QByteArray Secret = "SECRETKEY123";
// What a client reads of a text answer when nobody sets a cap: the program's own limit.
constexpr qint64 DefaultTextCap = 4 * 1024 * 1024;
// The exact User-Agent that every request must carry.
const QByteArray UserAgent = "Mozilla/3.0 (compatible; Indy Library)";

// Fixed bytes that include zeros and every byte value. For example, index 1 gives 7, and index 256
// gives (1792 + 1) & 0xff = 1.
QByteArray binaryBody(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 256) & 0xff);
    return bytes;
}

// One notice as seen by the hooks: its direction, its byte count, and the thread it ran on.
struct Notice {
    HttpClient::Direction direction;
    std::int64_t bytes;
    std::thread::id thread;
};

// Collects the client's notifications; they arrive on the requesting thread.
struct Recorder {
    std::vector<Notice> begins;
    std::vector<Notice> works;

    // The lambdas capture this, so the Recorder must outlive every request made with these hooks.
    HttpClient::Hooks hooks() {
        HttpClient::Hooks h;
        h.onWorkBegin = [this](HttpClient::Direction d, std::int64_t n) {
            begins.push_back({d, n, std::this_thread::get_id()});
        };
        h.onWork = [this](HttpClient::Direction d, std::int64_t n) {
            works.push_back({d, n, std::this_thread::get_id()});
        };
        return h;
    }
};

enum class Kind { Get, Stream, Post };

// Runs one request; the stream variant starts from a non-empty buffer to show what is kept.
QByteArray request(HttpClient& client, Kind kind, const QString& url, const HttpClient::Hooks& hooks = {}) {
    const std::string address = url.toStdString();
    switch (kind) {
    case Kind::Get:
        return QByteArray::fromStdString(client.get(address, hooks));
    case Kind::Stream: {
        std::string stream = "PRE";
        client.getInto(address, stream, hooks);
        return QByteArray::fromStdString(stream);
    }
    case Kind::Post:
        return QByteArray::fromStdString(client.post(address, "text=word", hooks));
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestHttpClient : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // m_ca is the CA the client trusts. m_otherCa is never given to the client, so the certificate
    // it issues fails verification.
    TestCa m_ca;
    TestCa m_otherCa;
    TestCert m_cert;
    TestCert m_untrustedCert;
    TestCert m_wrongHostCert;
    TestHttpsServer m_server;
    TestHttpsServer m_untrustedServer;
    TestHttpsServer m_wrongHostServer;

    // Default settings plus the test CA file; every test but verifiesServer builds its client from
    // this.
    HttpSettings trusting() const {
        HttpSettings settings;
        settings.extraCaFile = m_ca.caFile().toStdString();
        return settings;
    }
    QString url(const QString& path) const { return m_server.baseUrl() + path; }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY2(m_ca.create(m_dir.path(), u"trusted"_s), qPrintable(m_ca.errorString()));
        QVERIFY2(m_ca.issueLocalhost(&m_cert), qPrintable(m_ca.errorString()));
        // Certificates are issued before any server starts, since each start needs one.
        QVERIFY2(m_ca.issue(u"wrong"_s, {u"wrong.example"_s}, {}, &m_wrongHostCert),
                 qPrintable(m_ca.errorString()));
        QVERIFY2(m_otherCa.create(m_dir.path(), u"other"_s), qPrintable(m_otherCa.errorString()));
        QVERIFY2(m_otherCa.issueLocalhost(&m_untrustedCert), qPrintable(m_otherCa.errorString()));

        TestRoutes routes;
        // Every route is served by m_server under m_cert; the two other servers get only /text.
        routes[u"/text"_s] = TestRoute::text("1.0.1.0");
        routes[u"/binary"_s] = TestRoute::text(binaryBody(3000));
        routes[u"/large"_s] = TestRoute::text(binaryBody(300000));
        routes[u"/empty"_s] = TestRoute::text({});
        // Without a Content-Length the body ends only when the server closes the connection.
        routes[u"/nolength"_s] = TestRoute::text(binaryBody(5000));
        routes[u"/nolength"_s].noContentLength = true;
        routes[u"/echo"_s] = TestRoute::text(R"({"code":200,"lang":"en-ru","text":["слово"]})");
        routes[u"/api/v1.5/tr.json/translate"_s] = TestRoute::text(R"({"code":200,"text":["стоп"]})");
        routes[u"/cookie"_s] = TestRoute::text("ok");
        routes[u"/cookie"_s].headers = {{u"Set-Cookie"_s, u"session=abc; Path=/"_s}};
        routes[u"/e500"_s] = TestRoute::text("boom", 500);
        routes[u"/e403"_s] = TestRoute::text("no", 403);
        // The reason phrase holds the control character 0x01, which must show as "?" in the
        // message.
        routes[u"/e403"_s].reason = u"Key \x01"
                                    u"Blocked"_s;
        routes[u"/echo403"_s] = TestRoute::text("no", 403);
        // A reason phrase that echoes the key, which the message must mask as "***".
        routes[u"/echo403"_s].reason = u"Bad key "_s + QString::fromLatin1(Secret);
        routes[u"/redirect"_s] = TestRoute::text("moved", 302);
        routes[u"/target"_s] = TestRoute::text("followed");
        routes[u"/big"_s] = TestRoute::text(binaryBody(2000));
        routes[u"/bignolength"_s] = TestRoute::text(binaryBody(2000));
        routes[u"/bignolength"_s].noContentLength = true;
        routes[u"/truncated"_s] = TestRoute::text(binaryBody(1000));
        // Announces 1000 bytes but sends only 100 of them before closing.
        routes[u"/truncated"_s].truncateTo = 100;
        routes[u"/slow"_s] = TestRoute::text("late");
        // Waits 3 seconds, longer than the 1000 ms time-out the failure rows set.
        routes[u"/slow"_s].delaySeconds = 3;
        routes[u"/trickle"_s] = TestRoute::text(binaryBody(64 * 1024));
        // 64 chunks of 1024 bytes with 0.2 s between them, about 12.8 s in all, which leaves time
        // for an abort during the download.
        routes[u"/trickle"_s].chunkSize = 1024;
        routes[u"/trickle"_s].chunkDelaySeconds = 0.2;
        // Answers at the default cap and one byte over it, from files: the routes are read anew
        // for every request.
        const std::int64_t defaultCap = DefaultTextCap;
        // Bodies of exactly the default cap, 4 MiB, and of one byte more, with and without a
        // length, written to files the routes point at.
        for (const auto& [path, size] :
             {std::pair(u"/atdefaultcap"_s, defaultCap), std::pair(u"/overdefaultcap"_s, defaultCap + 1),
              std::pair(u"/overdefaultcapnolength"_s, defaultCap + 1)}) {
            const QString file = m_dir.filePath(path.mid(1));
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(QByteArray(size, 'x')) == size);
            out.close();
            routes[path].bodyFile = file;
        }
        routes[u"/overdefaultcapnolength"_s].noContentLength = true;
        QVERIFY2(m_server.start(routes, m_cert), qPrintable(m_server.errorString()));
        // Location is set once the port is known; the server reads routes per request.
        routes[u"/redirect"_s].location = url(u"/target"_s);
        QVERIFY2(m_server.setRoutes(routes), qPrintable(m_server.errorString()));

        TestRoutes plain;
        plain[u"/text"_s] = TestRoute::text("1.0.1.0");
        QVERIFY2(m_untrustedServer.start(plain, m_untrustedCert),
                 qPrintable(m_untrustedServer.errorString()));
        QVERIFY2(m_wrongHostServer.start(plain, m_wrongHostCert),
                 qPrintable(m_wrongHostServer.errorString()));
    }

    void getsWholeBody_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("text") << Kind::Get << u"/text"_s << QByteArray("1.0.1.0");
        QTest::newRow("binary text") << Kind::Get << u"/binary"_s << binaryBody(3000);
        QTest::newRow("empty") << Kind::Get << u"/empty"_s << QByteArray();
        QTest::newRow("until close") << Kind::Get << u"/nolength"_s << binaryBody(5000);
        // getInto appends, so the buffer keeps its "PRE".
        QTest::newRow("stream appends") << Kind::Stream << u"/binary"_s << "PRE" + binaryBody(3000);
        QTest::newRow("stream large") << Kind::Stream << u"/large"_s << "PRE" + binaryBody(300000);
        QTest::newRow("stream until close") << Kind::Stream << u"/nolength"_s << "PRE" + binaryBody(5000);
        QTest::newRow("post answer") << Kind::Post << u"/echo"_s
                                     << QByteArray(R"({"code":200,"lang":"en-ru","text":["слово"]})");
    }
    void getsWholeBody() {
        QFETCH(Kind, kind);
        QFETCH(QString, path);
        QFETCH(QByteArray, expected);
        HttpClient client(trusting());
        QCOMPARE(request(client, kind, url(path)), expected);
    }

    // requestsTo matches by path without the query, since the request to "/cookie?n=1" is found
    // under "/cookie". Each path here is requested only in this test, so each count is one.
    void sendsExactRequests() {
        HttpClient client(trusting());
        // A cookie offered by one answer must not travel with the next request.
        QCOMPARE(QByteArray::fromStdString(client.get(url(u"/cookie?n=1"_s).toStdString())),
                 QByteArray("ok"));
        const std::string body = "text=don't-stop";
        const std::string answer =
            client.post(url(u"/api/v1.5/tr.json/translate?lang=en-ru&key=K-1"_s).toStdString(), body);
        QCOMPARE(QByteArray::fromStdString(answer), QByteArray(R"({"code":200,"text":["стоп"]})"));

        const QList<QJsonObject> gets = m_server.requestsTo(u"/cookie"_s);
        QCOMPARE(gets.size(), 1);
        const QJsonObject get = gets.first();
        QCOMPARE(get.value(u"method"_s).toString(), u"GET"_s);
        QCOMPARE(get.value(u"version"_s).toString(), u"HTTP/1.0"_s);
        QCOMPARE(get.value(u"path"_s).toString(), u"/cookie?n=1"_s);
        QStringList names = TestHttpsServer::requestHeaderNames(get);
        names.sort();
        // Exactly these three headers, so no Cookie from the earlier answer and no other header is
        // sent.
        QCOMPARE(names, (QStringList{u"accept"_s, u"host"_s, u"user-agent"_s}));
        QCOMPARE(TestHttpsServer::requestHeader(get, u"Accept"_s), u"*/*"_s);
        QCOMPARE(TestHttpsServer::requestHeader(get, u"User-Agent"_s).toUtf8(), UserAgent);

        const QList<QJsonObject> posts = m_server.requestsTo(u"/api/v1.5/tr.json/translate"_s);
        QCOMPARE(posts.size(), 1);
        const QJsonObject post = posts.first();
        QCOMPARE(post.value(u"method"_s).toString(), u"POST"_s);
        QCOMPARE(post.value(u"version"_s).toString(), u"HTTP/1.0"_s);
        QCOMPARE(post.value(u"path"_s).toString(), u"/api/v1.5/tr.json/translate?lang=en-ru&key=K-1"_s);
        names = TestHttpsServer::requestHeaderNames(post);
        names.sort();
        QCOMPARE(names, (QStringList{u"accept"_s, u"content-length"_s, u"content-type"_s, u"host"_s,
                                     u"user-agent"_s}));
        QCOMPARE(TestHttpsServer::requestHeader(post, u"Accept"_s), u"*/*"_s);
        QCOMPARE(TestHttpsServer::requestHeader(post, u"User-Agent"_s).toUtf8(), UserAgent);
        QCOMPARE(TestHttpsServer::requestHeader(post, u"Content-Type"_s),
                 u"application/x-www-form-urlencoded"_s);
        // "text=don't-stop" has 15 bytes, so Content-Length must read 15.
        QCOMPARE(TestHttpsServer::requestHeader(post, u"Content-Length"_s), QString::number(body.size()));
        // The Host header carries the address and the port.
        QCOMPARE(TestHttpsServer::requestHeader(post, u"Host"_s), u"127.0.0.1:%1"_s.arg(m_server.port()));
        QCOMPARE(TestHttpsServer::requestBody(post), QByteArray::fromStdString(body));
    }

    // A cap or time-out of 0 leaves the setting at its default. expected is a part the message
    // must contain.
    void failsWithSafeMessage_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("cap");    // 0: the default
        QTest::addColumn<int>("timeoutMs"); // 0: the default
        QTest::addColumn<QString>("expected");
        QTest::newRow("404 get") << Kind::Get << u"/missing"_s << 0LL << 0 << u"HTTP error 404 Not Found"_s;
        QTest::newRow("404 stream") << Kind::Stream << u"/missing"_s << 0LL << 0
                                    << u"HTTP error 404 Not Found"_s;
        QTest::newRow("500 post") << Kind::Post << u"/e500"_s << 0LL << 0
                                  << u"HTTP error 500 Internal Server Error"_s;
        QTest::newRow("odd reason") << Kind::Get << u"/e403"_s << 0LL << 0
                                    << u"HTTP error 403 Key ?Blocked"_s;
        QTest::newRow("reason echoes the key")
            << Kind::Post << u"/echo403"_s << 0LL << 0 << u"HTTP error 403 Bad key ***"_s;
        QTest::newRow("announced too large")
            << Kind::Get << u"/big"_s << 1000LL << 0 << u"larger than 1000"_s;
        QTest::newRow("announced too large stream")
            << Kind::Stream << u"/big"_s << 1000LL << 0 << u"larger than 1000"_s;
        // Without a length, the cap is enforced while reading, after 1000 bytes have arrived.
        QTest::newRow("too large until close")
            << Kind::Post << u"/bignolength"_s << 1000LL << 0 << u"larger than 1000"_s;
        QTest::newRow("truncated") << Kind::Stream << u"/truncated"_s << 0LL << 0 << u"ended early"_s;
        QTest::newRow("time-out") << Kind::Get << u"/slow"_s << 0LL << 1000 << u"Time-out"_s;
        QTest::newRow("stalled stream") << Kind::Stream << u"/slow"_s << 0LL << 1000 << u"Time-out"_s;
    }
    void failsWithSafeMessage() {
        QFETCH(Kind, kind);
        QFETCH(QString, path);
        QFETCH(qint64, cap);
        QFETCH(int, timeoutMs);
        QFETCH(QString, expected);
        HttpSettings settings = trusting();
        // One cap covers text and stream requests alike.
        if (cap > 0)
            settings.maxTextBytes = settings.maxStreamBytes = cap;
        if (timeoutMs > 0) {
            settings.textTimeoutMs = timeoutMs;
            // Integer division: 1000 ms becomes a low-speed limit of 1 second.
            settings.streamLowSpeedSeconds = timeoutMs / 1000;
        }
        HttpClient client(settings);
        const QString address = url(path);
        std::string stream = "PRE";
        try {
            // The real request carries a query with the key, while the message may show only the
            // address before it.
            const std::string full = (address + u"?lang=en-ru&key="_s).toStdString() + Secret.toStdString();
            if (kind == Kind::Get)
                client.get(full);
            else if (kind == Kind::Stream)
                client.getInto(full, stream);
            else
                client.post(full, "text=word");
            QFAIL("the request succeeded");
        } catch (const HttpError& e) {
            const QString message = QString::fromUtf8(e.what());
            QVERIFY2(message.contains(expected), qPrintable(message));
            QVERIFY2(message.contains(address), qPrintable(message));
            QVERIFY2(!message.contains(QString::fromLatin1(Secret)), "the message reveals the key");
            QVERIFY2(!message.contains(u"key="_s), qPrintable(message));
        }
        // A failed stream leaves the buffer as it was.
        QCOMPARE(QByteArray::fromStdString(stream), QByteArray("PRE"));
        // A failure leaves the client fit for the next request.
        QCOMPARE(QByteArray::fromStdString(client.get(url(u"/text"_s).toStdString())), QByteArray("1.0.1.0"));
    }

    // A request may read less than the settings allow (a version answer); never more.
    void requestCap_data() {
        // The effective cap is the lower of the settings' cap and the request's hooks.maxBytes. A
        // size failure is HttpAnswerTooLarge, and any other failure is a plain HttpError.
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("settingsCap"); // 0: the default
        QTest::addColumn<qint64>("requestCap");
        QTest::addColumn<QString>("tooLarge"); // empty: the whole body arrives
        QTest::addColumn<qint64>("size");      // of the body that arrives
        QTest::newRow("announced length over the request's cap")
            << u"/big"_s << 0LL << 1000LL << u"larger than 1000"_s << 0LL;
        QTest::newRow("no length, more bytes than the request's cap")
            << u"/bignolength"_s << 0LL << 1000LL << u"larger than 1000"_s << 0LL;
        // The settings allow 1500 and the request 10000, so 1500 applies to the 2000-byte body.
        QTest::newRow("settings' cap is lower")
            << u"/big"_s << 1500LL << 10000LL << u"larger than 1500"_s << 0LL;
        QTest::newRow("body within the cap") << u"/big"_s << 0LL << 2000LL << QString() << 2000LL;
        // The 4-byte "boom" body exceeds a cap of 2, yet the 500 status is reported as an ordinary
        // HTTP error, not as a size failure.
        QTest::newRow("an error status is no size failure") << u"/e500"_s << 0LL << 2LL << QString() << 0LL;
        // A client with nothing but its defaults: the program's own cap, not a test's.
        const qint64 cap = DefaultTextCap;
        const QString over = u"larger than %1"_s.arg(cap);
        // A body of exactly the cap arrives whole; one byte more fails, whether or not it is
        // announced.
        QTest::newRow("default cap reached") << u"/atdefaultcap"_s << 0LL << 0LL << QString() << cap;
        QTest::newRow("default cap, one byte over") << u"/overdefaultcap"_s << 0LL << 0LL << over << 0LL;
        QTest::newRow("default cap, one byte over, no length")
            << u"/overdefaultcapnolength"_s << 0LL << 0LL << over << 0LL;
    }
    void requestCap() {
        QFETCH(QString, path);
        QFETCH(qint64, settingsCap);
        QFETCH(qint64, requestCap);
        QFETCH(QString, tooLarge);
        QFETCH(qint64, size);
        HttpSettings settings = trusting();
        if (settingsCap > 0)
            settings.maxTextBytes = settingsCap;
        HttpClient client(settings);
        HttpClient::Hooks hooks;
        // 0 leaves hooks.maxBytes unset, so only the settings' cap applies.
        if (requestCap > 0)
            hooks.maxBytes = requestCap;
        QString failure;
        bool sizeFailure = false;
        std::string body;
        try {
            body = client.get(url(path).toStdString(), hooks);
        } catch (const HttpAnswerTooLarge& e) {
            sizeFailure = true;
            failure = QString::fromUtf8(e.what());
        } catch (const HttpError& e) {
            failure = QString::fromUtf8(e.what());
        }
        QCOMPARE(sizeFailure, !tooLarge.isEmpty());
        if (sizeFailure)
            QVERIFY2(failure.contains(tooLarge) && failure.contains(url(path)), qPrintable(failure));
        else if (path == u"/e500"_s)
            QVERIFY2(failure.startsWith(u"HTTP error 500"_s), qPrintable(failure));
        else
            QCOMPARE(qint64(body.size()), size);
    }

    // A 302 is reported as an error that names the address without its query, and the target is
    // never requested.
    void redirectIsNotFollowed() {
        HttpClient client(trusting());
        try {
            client.get(url(u"/redirect?key="_s).toStdString() + Secret.toStdString());
            QFAIL("the redirect was accepted");
        } catch (const HttpError& e) {
            const QString message = QString::fromUtf8(e.what());
            QVERIFY2(message.contains(u"HTTP error 302 Found (%1)"_s.arg(url(u"/redirect"_s))),
                     qPrintable(message));
            QVERIFY(!message.contains(QString::fromLatin1(Secret)));
        }
        QCOMPARE(m_server.requestsTo(u"/redirect"_s).size(), 1);
        QCOMPARE(m_server.requestsTo(u"/target"_s).size(), 0);
    }

    // extraCa decides the settings: "ours" trusts the test CA, "none" leaves only the system
    // roots, and "missing" points at a file that does not exist.
    void verifiesServer_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("extraCa");  // "ours", "none", "missing"
        QTest::addColumn<QString>("expected"); // empty: success
        QTest::newRow("extra CA, address") << u"trusted"_s << u"127.0.0.1"_s << u"ours"_s << QString();
        QTest::newRow("extra CA, host name") << u"trusted"_s << u"localhost"_s << u"ours"_s << QString();
        QTest::newRow("system roots only")
            << u"trusted"_s << u"127.0.0.1"_s << u"none"_s << u"is not accepted"_s;
        QTest::newRow("missing CA file")
            << u"trusted"_s << u"127.0.0.1"_s << u"missing"_s << u"Cannot load the extra CA file"_s;
        QTest::newRow("other CA") << u"untrusted"_s << u"localhost"_s << u"ours"_s << u"is not accepted"_s;
        QTest::newRow("wrong host") << u"wronghost"_s << u"127.0.0.1"_s << u"ours"_s << u"is not accepted"_s;
    }
    void verifiesServer() {
        QFETCH(QString, server);
        QFETCH(QString, host);
        QFETCH(QString, extraCa);
        QFETCH(QString, expected);
        // Picks the server whose certificate fits the row: trusted, issued by the other CA, or
        // issued for the wrong host.
        const TestHttpsServer& target = server == u"trusted"_s     ? m_server
                                        : server == u"untrusted"_s ? m_untrustedServer
                                                                   : m_wrongHostServer;
        // Default settings here rather than trusting(), so each row chooses its own CA file.
        HttpSettings settings;
        if (extraCa == u"ours"_s)
            settings.extraCaFile = m_ca.caFile().toStdString();
        else if (extraCa == u"missing"_s)
            settings.extraCaFile = m_dir.filePath(u"absent.pem"_s).toStdString();
        HttpClient client(settings);
        const QString address = target.baseUrl(host) + u"/text"_s;
        try {
            const std::string body = client.get((address + u"?key="_s).toStdString() + Secret.toStdString());
            QVERIFY2(expected.isEmpty(), "an unverified server was accepted");
            QCOMPARE(QByteArray::fromStdString(body), QByteArray("1.0.1.0"));
        } catch (const HttpError& e) {
            const QString message = QString::fromUtf8(e.what());
            QVERIFY2(!expected.isEmpty(), qPrintable(message));
            QVERIFY2(message.contains(expected), qPrintable(message));
            QVERIFY(!message.contains(QString::fromLatin1(Secret)));
        }
    }

    void refusesOtherSchemes_data() {
        QTest::addColumn<QString>("scheme");
        QTest::newRow("http") << u"http"_s;
        QTest::newRow("ftp") << u"ftp"_s;
    }
    void refusesOtherSchemes() {
        QFETCH(QString, scheme);
        HttpClient client(trusting());
        // The scheme is refused before anything is sent; the exact message repeats the address
        // without the key's query.
        const QString address = u"%1://127.0.0.1:%2/text"_s.arg(scheme).arg(m_server.port());
        try {
            client.get((address + u"?key="_s).toStdString() + Secret.toStdString());
            QFAIL("a plain address was accepted");
        } catch (const HttpError& e) {
            const QString message = QString::fromUtf8(e.what());
            QCOMPARE(message, u"Only https addresses are allowed: "_s + address);
        }
    }

    void reportsRefusedConnection() {
        int port = 0;
        {
            // The server is started and then destroyed, so its port has nothing listening by the
            // time the client connects.
            TestHttpsServer gone;
            QVERIFY2(gone.start(TestRoutes{}, m_cert), qPrintable(gone.errorString()));
            port = gone.port();
        }
        HttpClient client(trusting());
        const QString address = u"https://127.0.0.1:%1/x"_s.arg(port);
        try {
            client.post((address + u"?key="_s).toStdString() + Secret.toStdString(), "text=a");
            QFAIL("a closed port answered");
        } catch (const HttpError& e) {
            const QString message = QString::fromUtf8(e.what());
            // The message begins with the address, minus the query, and then gives the reason
            // after a colon.
            QVERIFY2(message.startsWith(u"Cannot connect to "_s + address + u": "_s), qPrintable(message));
            QVERIFY(!message.contains(QString::fromLatin1(Secret)));
        }
    }

    // sending is the size of the Sending notice, or -1 when none is expected; post sends
    // "text=word", 9 bytes. expected is the announced receive size, which is 0 when the server
    // gives no length.
    void notifiesWork_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("sending");  // -1: no sending notice
        QTest::addColumn<qint64>("expected"); // announced size
        QTest::addColumn<qint64>("bodySize");
        QTest::newRow("announced") << Kind::Stream << u"/large"_s << -1LL << 300000LL << 300000LL;
        QTest::newRow("unannounced") << Kind::Stream << u"/nolength"_s << -1LL << 0LL << 5000LL;
        QTest::newRow("empty") << Kind::Get << u"/empty"_s << -1LL << 0LL << 0LL;
        QTest::newRow("post") << Kind::Post << u"/binary"_s << 9LL << 3000LL << 3000LL;
    }
    void notifiesWork() {
        QFETCH(Kind, kind);
        QFETCH(QString, path);
        QFETCH(qint64, sending);
        QFETCH(qint64, expected);
        QFETCH(qint64, bodySize);
        HttpClient client(trusting());
        Recorder recorder;
        request(client, kind, url(path), recorder.hooks());

        // At most one Sending begin, and it comes first; after it there must be exactly one
        // Receiving begin.
        std::vector<Notice> begins = recorder.begins;
        if (sending >= 0) {
            QVERIFY(!begins.empty());
            QCOMPARE(begins.front().direction, HttpClient::Direction::Sending);
            QCOMPARE(begins.front().bytes, sending);
            begins.erase(begins.begin());
        }
        QCOMPARE(begins.size(), std::size_t(1));
        QCOMPARE(begins.front().direction, HttpClient::Direction::Receiving);
        QCOMPARE(begins.front().bytes, expected);

        // Work notices give the running total of received bytes: each must be larger than the
        // last, and the final one equals the body size. An empty body gives no work notice, so
        // last stays 0.
        std::int64_t last = 0;
        for (const Notice& work : recorder.works) {
            QCOMPARE(work.direction, HttpClient::Direction::Receiving);
            QVERIFY(work.bytes > last);
            last = work.bytes;
        }
        QCOMPARE(last, bodySize);
        // A 300000-byte body is reported in more than one step.
        if (bodySize > 100000)
            QVERIFY(recorder.works.size() > 1);
    }

    // The window thread and a job thread may use the one client at the same time; each
    // request's notifications reach only its own hooks, on its own thread.
    void notifiesOnlyItsOwnRequest() {
        // One client is shared by two threads at once; each keeps its own hooks, buffer and
        // Recorder.
        HttpClient client(trusting());
        Recorder windowRecorder;
        Recorder jobRecorder;
        std::string fromJob;
        std::thread::id jobThread;
        // The job captures by reference, so it is joined before anything it wrote is read.
        std::thread job([&] {
            jobThread = std::this_thread::get_id();
            client.getInto(url(u"/large"_s).toStdString(), fromJob, jobRecorder.hooks());
        });
        const std::string fromWindow = client.get(url(u"/text"_s).toStdString(), windowRecorder.hooks());
        job.join();
        QCOMPARE(QByteArray::fromStdString(fromWindow), QByteArray("1.0.1.0"));
        QCOMPARE(QByteArray::fromStdString(fromJob), binaryBody(300000));
        QCOMPARE(windowRecorder.begins.size(), std::size_t(1));
        QCOMPARE(windowRecorder.begins.front().bytes, std::int64_t(7));
        QCOMPARE(jobRecorder.begins.size(), std::size_t(1));
        QCOMPARE(jobRecorder.begins.front().bytes, std::int64_t(300000));
        // Every notice of the window's request ran on this thread, and every notice of the job's
        // request ran on the job's thread.
        for (const auto* notices : {&windowRecorder.begins, &windowRecorder.works})
            for (const Notice& n : *notices)
                QVERIFY(n.thread == std::this_thread::get_id());
        QVERIFY(!jobRecorder.works.empty());
        for (const Notice& n : jobRecorder.works) {
            QVERIFY(n.thread == jobThread);
            QVERIFY(n.bytes <= 300000);
        }
        QCOMPARE(jobRecorder.works.back().bytes, std::int64_t(300000));
    }

    void abortCheckCancels_data() {
        QTest::addColumn<bool>("beforeStart");
        QTest::newRow("before the request") << true;
        QTest::newRow("during the download") << false;
    }
    void abortCheckCancels() {
        QFETCH(bool, beforeStart);
        HttpClient client(trusting());
        // When stop starts true, the abort check cancels before the request is sent. Otherwise the
        // first work notice sets it, and the download stops partway.
        std::atomic<bool> stop = beforeStart;
        HttpClient::Hooks hooks;
        hooks.onWork = [&](HttpClient::Direction, std::int64_t) { stop = true; };
        hooks.abortCheck = [&] { return stop.load(); };
        // The server is shared across rows, so the count is compared with the total before this
        // row.
        const int requestsBefore = m_server.requestsTo(u"/trickle"_s).size();
        std::string stream = "PRE";
        try {
            client.getInto(url(u"/trickle?key="_s).toStdString() + Secret.toStdString(), stream, hooks);
            QFAIL("the download was not cancelled");
        } catch (const HttpError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), u"Request to %1 cancelled"_s.arg(url(u"/trickle"_s)));
        }
        // A cancelled download leaves the buffer as it was.
        QCOMPARE(QByteArray::fromStdString(stream), QByteArray("PRE"));
        // A request cancelled before it starts never reaches the server; one cancelled during the
        // download reaches it once.
        QCOMPARE(m_server.requestsTo(u"/trickle"_s).size(), requestsBefore + (beforeStart ? 0 : 1));
    }
};

// Runs the tests with a non-GUI application object.
QTEST_GUILESS_MAIN(TestHttpClient)
#include "test_http_client.moc"
