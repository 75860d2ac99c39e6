#pragma once

// Real HTTPS servers on 127.0.0.1 for the network tests, with certificates made at test time.
//
//   QTemporaryDir dir;
//   TestCa ca;                                        // trusted through HttpSettings::extraCaFile
//   TestCert cert;
//   QVERIFY2(ca.create(dir.path(), u"trusted"_s) && ca.issueLocalhost(&cert),
//            qPrintable(ca.errorString()));
//
//   TestRoutes routes;
//   routes[u"/Glossaro/versioninfo.txt"_s] = TestRoute::text("1.0.1.0");
//   routes[u"/down"_s].status = 503;
//   TestHttpsServer server;
//   QVERIFY2(server.start(routes, cert), qPrintable(server.errorString()));
//
//   glossaro::HttpSettings settings;
//   settings.extraCaFile = ca.caFile().toStdString();
//   glossaro::HttpClient client(settings);
//   client.get((server.baseUrl() + u"/Glossaro/versioninfo.txt"_s).toStdString());
//   server.requests();                                // what the server was sent
//
// A second TestCa stands for a CA the client does not trust; ca.issue() with other names
// makes a certificate for a wrong host. Each server keeps its files in its own temporary
// folder, listens on a free port and is stopped by its destructor, so tests may run in
// parallel. Answers can be changed while the server runs (setRoutes): it reads them anew
// for every request. https_server.py describes every field of an answer.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <utility>

struct TestCert {
    QString certFile; // PEM
    QString keyFile;  // PEM, unencrypted
};

// A throwaway certificate authority made with the openssl command.
class TestCa {
public:
    // Makes the CA's key and self-signed certificate in dir (which the caller keeps alive).
    bool create(const QString& dir, const QString& name);
    // A server certificate signed by this CA for the given names and IP addresses.
    bool issue(const QString& fileStem, const QStringList& dnsNames, const QStringList& ipAddresses,
               TestCert* out);
    // For "localhost" and 127.0.0.1: what TestHttpsServer::baseUrl() addresses.
    bool issueLocalhost(TestCert* out);

    QString caFile() const { return m_caFile; }
    QString errorString() const { return m_error; }

private:
    bool run(const QStringList& arguments);

    QString m_dir;
    QString m_name;
    QString m_caFile;
    QString m_caKey;
    QString m_config;
    QString m_error;
};

// One answer of the server; see https_server.py for the meaning of each field.
struct TestRoute {
    int status = 200;
    QString reason;   // empty: the standard phrase
    QByteArray body;  // sent exactly as given
    QString bodyFile; // used instead of body when set
    QList<std::pair<QString, QString>> headers;
    QString location;
    double delaySeconds = 0;
    qint64 truncateTo = -1; // below 0: the whole body
    bool noContentLength = false;
    qint64 chunkSize = 0; // 0: the body in one piece
    double chunkDelaySeconds = 0;

    static TestRoute text(const QByteArray& body, int status = 200);
    QJsonObject toJson() const;
};
using TestRoutes = QMap<QString, TestRoute>; // path (without query) → answer

QJsonObject routesToJson(const TestRoutes& routes);

class TestHttpsServer {
public:
    TestHttpsServer();
    ~TestHttpsServer();
    TestHttpsServer(const TestHttpsServer&) = delete;
    TestHttpsServer& operator=(const TestHttpsServer&) = delete;

    // Starts the server and waits until it listens. False, with errorString(), on failure.
    bool start(const TestRoutes& routes, const TestCert& cert);
    bool start(const QJsonObject& routes, const TestCert& cert);
    void stop();

    // Replaces the answers; the next request already sees the new ones.
    bool setRoutes(const TestRoutes& routes);
    bool setRoutes(const QJsonObject& routes);

    int port() const { return m_port; }
    // "https://127.0.0.1:PORT", or with another host such as "localhost".
    QString baseUrl(const QString& host = QStringLiteral("127.0.0.1")) const;
    QString errorString() const { return m_error; }

    // Requests received so far, oldest first: method, path (with query), version,
    // headers ([[name, value], ...]) and body (see requestBody).
    QList<QJsonObject> requests() const;
    // Those whose path, without query, equals path.
    QList<QJsonObject> requestsTo(const QString& path) const;

    static QByteArray requestBody(const QJsonObject& request);
    // The value of the first header of that name (case-insensitive); null when absent.
    static QString requestHeader(const QJsonObject& request, const QString& name);
    // Header names as received, lower-cased, in order.
    static QStringList requestHeaderNames(const QJsonObject& request);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
    QString m_error;
};
