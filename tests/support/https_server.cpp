/*
 * Builds throwaway certificate authorities and certificates by running the openssl command, and
 * runs a Python HTTPS server as a child process for network tests. TestCa::create must come before
 * issue, which writes an extension file, makes a key and a signing request, and has the CA sign
 * it. TestHttpsServer shares a temporary folder with its child: it writes the routes file there,
 * the child writes its port and one JSON line per request, and start polls the port file until the
 * server listens. Tests read the requests back from that log through requests and the static
 * helpers.
 */
#include "tests/support/https_server.h"

#include "platform/save_file.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

constexpr int ToolTimeoutMs = 60000;
// Bounds the process start, the wait for the port file and the wait after a kill in stop.
constexpr int StartTimeoutMs = 30000;

// Turns an exception from saveFileAtomically into a false return and a message in *error, so
// callers report through errorString instead of throwing out of a test.
bool writeFile(const QString& path, const QByteArray& data, QString* error) {
    try {
        glossaro::saveFileAtomically(path.toStdString(), std::string_view(data.constData(), data.size()));
        return true;
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
        return false;
    }
}

// Returns an empty string when the file is missing or unreadable; start relies on this while the
// port file does not exist yet, because toInt of empty text fails.
QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

// ---- TestCa ----

bool TestCa::run(const QStringList& arguments) {
    // Looked up on the PATH on each run; without openssl every CA step fails with this message
    // instead of a process error.
    const QString openssl = QStandardPaths::findExecutable(u"openssl"_s);
    if (openssl.isEmpty()) {
        m_error = u"the openssl command is not installed"_s;
        return false;
    }
    QProcess process;
    process.setWorkingDirectory(m_dir);
    process.start(openssl, arguments);
    // A run that exceeds ToolTimeoutMs, crashes or exits non-zero counts as a failure; the message
    // names the subcommand (the first argument, such as "req" or "x509") and quotes openssl's
    // standard error.
    if (!process.waitForFinished(ToolTimeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        m_error = u"openssl %1 failed: %2 %3"_s.arg(arguments.value(0), process.errorString(),
                                                    QString::fromLocal8Bit(process.readAllStandardError()));
        return false;
    }
    return true;
}

bool TestCa::create(const QString& dir, const QString& name) {
    m_dir = dir;
    m_name = name;
    m_caFile = QDir(dir).filePath(name + u"-ca.pem"_s);
    m_caKey = QDir(dir).filePath(name + u"-ca.key"_s);
    m_config = QDir(dir).filePath(name + u"-openssl.cnf"_s);
    // An own configuration keeps the system's openssl.cnf from adding or clashing extensions.
    const QByteArray config = "[req]\n"
                              "distinguished_name = dn\n"
                              "prompt = no\n"
                              "[dn]\n"
                              "CN = Glossaro test\n"
                              "[ca_ext]\n"
                              "basicConstraints = critical, CA:TRUE\n"
                              "keyUsage = critical, keyCertSign, cRLSign\n"
                              "subjectKeyIdentifier = hash\n";
    if (!writeFile(m_config, config, &m_error))
        return false;
    // Makes a P-256 EC key, left unencrypted by -nodes, and a self-signed certificate with the
    // ca_ext extensions that is valid for two days.
    return run({u"req"_s, u"-x509"_s, u"-config"_s, m_config, u"-extensions"_s, u"ca_ext"_s, u"-newkey"_s,
                u"ec"_s, u"-pkeyopt"_s, u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s, u"-keyout"_s, m_caKey,
                u"-out"_s, m_caFile, u"-days"_s, u"2"_s, u"-subj"_s, u"/CN=Glossaro Test CA "_s + name});
}

bool TestCa::issue(const QString& fileStem, const QStringList& dnsNames, const QStringList& ipAddresses,
                   TestCert* out) {
    // Only create sets m_caFile, so this catches a call to issue before create.
    if (m_caFile.isEmpty()) {
        m_error = u"the CA was not created"_s;
        return false;
    }
    // File names combine the CA name and the stem: CA "trusted" with stem "localhost" gives
    // trusted-localhost.pem, .key, .csr and -ext.cnf.
    const QString stem = QDir(m_dir).filePath(m_name + u'-' + fileStem);
    QStringList altNames;
    for (const QString& dns : dnsNames)
        altNames << u"DNS:"_s + dns;
    for (const QString& ip : ipAddresses)
        altNames << u"IP:"_s + ip;
    QByteArray extensions = "basicConstraints = critical, CA:FALSE\n"
                            "keyUsage = critical, digitalSignature, keyEncipherment\n"
                            "extendedKeyUsage = serverAuth\n"
                            "subjectKeyIdentifier = hash\n"
                            "authorityKeyIdentifier = keyid\n";
    if (!altNames.isEmpty())
        extensions += "subjectAltName = " + altNames.join(u", "_s).toUtf8() + '\n';
    const QString extFile = stem + u"-ext.cnf"_s;
    if (!writeFile(extFile, extensions, &m_error))
        return false;

    // The common name is the first DNS name, or else the first IP address, or else the stem
    // itself.
    const QString commonName = !dnsNames.isEmpty()      ? dnsNames.first()
                               : !ipAddresses.isEmpty() ? ipAddresses.first()
                                                        : fileStem;
    TestCert cert{stem + u".pem"_s, stem + u".key"_s};
    const QString request = stem + u".csr"_s;
    // Each certificate gets a random serial; the shift clears the top bit, so the hex number stays
    // below 2^63 and cannot be read as negative.
    const QString serial = u"0x%1"_s.arg(QRandomGenerator::global()->generate64() >> 1, 0, 16);
    // First a key and a signing request are made, then the CA signs the request with the extension
    // file; *out is written only when both steps succeed.
    if (!run({u"req"_s, u"-new"_s, u"-config"_s, m_config, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s,
              u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s, u"-keyout"_s, cert.keyFile, u"-out"_s, request,
              u"-subj"_s, u"/CN="_s + commonName}))
        return false;
    if (!run({u"x509"_s, u"-req"_s, u"-in"_s, request, u"-CA"_s, m_caFile, u"-CAkey"_s, m_caKey,
              u"-set_serial"_s, serial, u"-days"_s, u"2"_s, u"-extfile"_s, extFile, u"-out"_s,
              cert.certFile}))
        return false;
    *out = cert;
    return true;
}

bool TestCa::issueLocalhost(TestCert* out) {
    return issue(u"localhost"_s, {u"localhost"_s}, {u"127.0.0.1"_s}, out);
}

// ---- TestRoute ----

TestRoute TestRoute::text(const QByteArray& body, int status) {
    TestRoute route;
    route.body = body;
    route.status = status;
    return route;
}

// Fields left at their defaults are omitted. body_file replaces the body, and the body is sent as
// Base64 so that any bytes survive the JSON text.
QJsonObject TestRoute::toJson() const {
    QJsonObject json;
    json[u"status"_s] = status;
    if (!reason.isEmpty())
        json[u"reason"_s] = reason;
    if (!bodyFile.isEmpty())
        json[u"body_file"_s] = bodyFile;
    else
        json[u"body_base64"_s] = QString::fromLatin1(body.toBase64());
    if (!headers.isEmpty()) {
        QJsonArray list;
        // Each header becomes a two-element [name, value] array, which keeps the order and allows
        // a name to repeat.
        for (const auto& [name, value] : headers)
            list.append(QJsonArray{name, value});
        json[u"headers"_s] = list;
    }
    if (!location.isEmpty())
        json[u"location"_s] = location;
    if (delaySeconds > 0)
        json[u"delay_seconds"_s] = delaySeconds;
    if (truncateTo >= 0)
        json[u"truncate_to"_s] = truncateTo;
    if (noContentLength)
        json[u"no_content_length"_s] = true;
    if (chunkSize > 0)
        json[u"chunk_size"_s] = chunkSize;
    if (chunkDelaySeconds > 0)
        json[u"chunk_delay_seconds"_s] = chunkDelaySeconds;
    return json;
}

// Each key is a route path and maps to the JSON of its answer.
QJsonObject routesToJson(const TestRoutes& routes) {
    QJsonObject json;
    for (auto it = routes.begin(); it != routes.end(); ++it)
        json[it.key()] = it.value().toJson();
    return json;
}

// ---- TestHttpsServer ----

namespace {

QString routesPath(const QTemporaryDir& dir) {
    return dir.filePath(u"routes.json"_s);
}
QString logPath(const QTemporaryDir& dir) {
    return dir.filePath(u"requests.jsonl"_s);
}
QString portPath(const QTemporaryDir& dir) {
    return dir.filePath(u"port"_s);
}
QString errorLogPath(const QTemporaryDir& dir) {
    return dir.filePath(u"stderr.txt"_s);
}

} // namespace

TestHttpsServer::TestHttpsServer() = default;

TestHttpsServer::~TestHttpsServer() {
    stop();
}

bool TestHttpsServer::start(const TestRoutes& routes, const TestCert& cert) {
    return start(routesToJson(routes), cert);
}

bool TestHttpsServer::start(const QJsonObject& routes, const TestCert& cert) {
    // Stops any earlier child first, so a second call to start restarts the server with fresh
    // routes.
    stop();
    if (!m_dir.isValid()) {
        m_error = u"cannot create a temporary folder: %1"_s.arg(m_dir.errorString());
        return false;
    }
    const QString python = QStandardPaths::findExecutable(u"python3"_s);
    if (python.isEmpty()) {
        m_error = u"python3 is not installed"_s;
        return false;
    }
    // Deletes the port file of an earlier run, so the wait below cannot mistake an old port for
    // the new server's.
    QFile::remove(portPath(m_dir));
    // The routes are on disk before the child starts, so its first request already finds them.
    if (!setRoutes(routes))
        return false;

    m_process = std::make_unique<QProcess>();
    m_process->setStandardOutputFile(QProcess::nullDevice());
    // Standard error goes to a file, which the failure messages below quote.
    m_process->setStandardErrorFile(errorLogPath(m_dir));
    // Standard input stays an open pipe: the server exits when it closes, even after a crash.
    m_process->start(python, {QStringLiteral(GLOSSARO_TEST_SUPPORT_DIR "/https_server.py"), u"--cert"_s,
                              cert.certFile, u"--key"_s, cert.keyFile, u"--routes"_s, routesPath(m_dir),
                              u"--port-file"_s, portPath(m_dir), u"--log"_s, logPath(m_dir)});
    if (!m_process->waitForStarted(StartTimeoutMs)) {
        m_error = u"cannot start the test server: %1"_s.arg(m_process->errorString());
        m_process.reset();
        return false;
    }
    // Polls the port file for up to StartTimeoutMs; a positive number in it means the server is
    // listening.
    const QDeadlineTimer deadline(StartTimeoutMs);
    while (!deadline.hasExpired()) {
        bool ok = false;
        const int port = readText(portPath(m_dir)).trimmed().toInt(&ok);
        if (ok && port > 0) {
            m_port = port;
            return true;
        }
        // Waiting on the process rather than sleeping notices an early exit at once.
        if (m_process->waitForFinished(20)) {
            m_error = u"the test server stopped: %1"_s.arg(readText(errorLogPath(m_dir)));
            m_process.reset();
            return false;
        }
    }
    // The child is still running at this point, so stop kills it.
    m_error = u"the test server did not start in time: %1"_s.arg(readText(errorLogPath(m_dir)));
    stop();
    return false;
}

void TestHttpsServer::stop() {
    if (!m_process)
        return;
    // Kills the child instead of asking it to end, then waits for it to exit before the QProcess
    // is dropped; the port returns to 0, which baseUrl then shows.
    m_process->kill();
    m_process->waitForFinished(StartTimeoutMs);
    m_process.reset();
    m_port = 0;
}

bool TestHttpsServer::setRoutes(const TestRoutes& routes) {
    return setRoutes(routesToJson(routes));
}

bool TestHttpsServer::setRoutes(const QJsonObject& routes) {
    // Written atomically: a request never reads half a file.
    return writeFile(routesPath(m_dir), QJsonDocument(routes).toJson(QJsonDocument::Compact), &m_error);
}

QString TestHttpsServer::baseUrl(const QString& host) const {
    return u"https://%1:%2"_s.arg(host).arg(m_port);
}

// Reads the whole log file again on every call; a missing file gives an empty list.
QList<QJsonObject> TestHttpsServer::requests() const {
    QList<QJsonObject> list;
    QFile file(logPath(m_dir));
    if (!file.open(QIODevice::ReadOnly))
        return list;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // A line still being written has no end yet; it shows up on the next read.
        const QJsonDocument doc = QJsonDocument::fromJson(line);
        // Blank lines and lines that do not parse as a JSON object are skipped.
        if (doc.isObject())
            list.append(doc.object());
    }
    return list;
}

QList<QJsonObject> TestHttpsServer::requestsTo(const QString& path) const {
    QList<QJsonObject> list;
    for (const QJsonObject& request : requests()) {
        const QString full = request.value(u"path"_s).toString();
        // The query and the fragment are cut off before comparing, so "/a?x=1" and "/a#top" both
        // match "/a".
        if (full.section(u'?', 0, 0).section(u'#', 0, 0) == path)
            list.append(request);
    }
    return list;
}

QByteArray TestHttpsServer::requestBody(const QJsonObject& request) {
    // The body is stored as a string, and toLatin1 turns each of its characters into one byte.
    return request.value(u"body"_s).toString().toLatin1();
}

QString TestHttpsServer::requestHeader(const QJsonObject& request, const QString& name) {
    for (const QJsonValue& header : request.value(u"headers"_s).toArray()) {
        const QJsonArray pair = header.toArray();
        // Returns at the first matching name; when no header matches, the result is a null string.
        if (pair.at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
            return pair.at(1).toString();
    }
    return {};
}

QStringList TestHttpsServer::requestHeaderNames(const QJsonObject& request) {
    // Names are lower-cased, so tests can compare them whatever capitalisation the client sent.
    QStringList names;
    for (const QJsonValue& header : request.value(u"headers"_s).toArray())
        names << header.toArray().at(0).toString().toLower();
    return names;
}
