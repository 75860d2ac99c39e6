// The four list-taking services against a real HTTPS service on 127.0.0.1 shaped like each:
// what goes on the wire, how every kind of answer comes back, and that the key travels only
// where the service wants it.
#include "platform/http_client.h"
#include "tests/support/https_server.h"
#include "tests/support/recording_log.h"
#include "translate/online_translator.h"
#include "translate/word_translation.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;
using glossaro::ServiceKind;

// Registers ServiceKind so that it can be a column type in QTest::addColumn.
Q_DECLARE_METATYPE(glossaro::ServiceKind)

namespace {

// The tests check that this key never shows up in a request path or a log line.
constexpr const char* FakeKey = "fake-key.Zq9x7";

// The path the test server answers on for each service. V15 leaves the switch and takes the final
// return, so the function returns on every path.
QString pathOf(ServiceKind kind) {
    switch (kind) {
    case ServiceKind::LibreTranslate:
        return u"/translate"_s;
    case ServiceKind::DeepL:
        return u"/v2/translate"_s;
    case ServiceKind::Google:
        return u"/language/translate/v2"_s;
    case ServiceKind::YandexCloud:
        return u"/translate/v2/translate"_s;
    case ServiceKind::V15:
        break;
    }
    return u"/api/v1.5/tr.json/translate"_s;
}

// The service name as log lines print it, as in "deepl: травы" in a block or "deepl error: …" on a
// failure.
QString logName(ServiceKind kind) {
    switch (kind) {
    case ServiceKind::LibreTranslate:
        return u"libretranslate"_s;
    case ServiceKind::DeepL:
        return u"deepl"_s;
    case ServiceKind::Google:
        return u"google"_s;
    case ServiceKind::YandexCloud:
        return u"yandex.cloud"_s;
    case ServiceKind::V15:
        break;
    }
    return u"yandex.translate"_s;
}

// The answer each service documents, with these translations.
QByteArray answerOf(ServiceKind kind, const QJsonArray& texts) {
    // LibreTranslate gets a bare "translatedText" array, Google gets objects with "translatedText"
    // under data.translations, and every other kind, V15 included, gets a "translations" array of
    // objects with "text".
    QJsonObject root;
    QJsonArray objects;
    const QString field = kind == ServiceKind::Google ? u"translatedText"_s : u"text"_s;
    for (const QJsonValue& text : texts)
        objects.append(QJsonObject{{field, text}});
    switch (kind) {
    case ServiceKind::LibreTranslate:
        root[u"translatedText"_s] = texts;
        break;
    case ServiceKind::Google:
        root[u"data"_s] = QJsonObject{{u"translations"_s, objects}};
        break;
    default:
        root[u"translations"_s] = objects;
        break;
    }
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// The services that take a list of texts in one request. V15 is not in it, so the loops over this
// array never test it.
const ServiceKind ListServices[] = {ServiceKind::LibreTranslate, ServiceKind::DeepL, ServiceKind::Google,
                                    ServiceKind::YandexCloud};

// The translator of one case, every service pointed at the test's server.
struct Online {
    // The extra CA file makes the client trust the test server's certificate. The 1500 ms text
    // time-out keeps the "silent" rows short.
    Online(const QString& base, const QString& localhostBase, const QString& caFile, ServiceKind kind,
           const std::string& key = FakeKey)
        : translator(http, base.toStdString(), log) {
        glossaro::HttpSettings settings;
        settings.extraCaFile = caFile.toStdString();
        settings.textTimeoutMs = 1500;
        http.setSettings(settings);
        const std::string b = base.toStdString();
        // All six addresses point at the test server. The fourth uses the localhost base, and the
        // "deepl free key" row expects its request there.
        translator.setAddresses({b, b, b, localhostBase.toStdString(), b, b});
        translator.setService(kind);
        translator.setApiKey(key);
    }
    // The outcome of one sentence's step, its log lines flattened as "green:"/"red:" texts.
    glossaro::OnlineOutcome translate(const QStringList& words, const std::string& sentence = {}) {
        // Each OnlineWord is made from the word alone: the word in three of its fields and 0 in
        // the second.
        std::vector<glossaro::OnlineWord> list;
        for (const QString& word : words)
            list.push_back({word.toStdString(), 0, word.toStdString(), word.toStdString()});
        // The calls have to go in this order: begin builds the step, the static run sends it
        // through the client with empty options, and finish turns the step into the outcome.
        glossaro::OnlineStep step = translator.begin(std::move(list), sentence);
        glossaro::OnlineTranslator::run(step, http, {});
        glossaro::OnlineOutcome outcome = translator.finish(step);
        // The lines are cleared on each call so that they hold only this sentence's lines: each
        // word's lines first, then the trailing ones.
        lines.clear();
        auto add = [this](const glossaro::LogLine& line) {
            lines << (line.isError ? u"red:"_s : u"green:"_s) + QString::fromStdString(line.text);
        };
        for (const auto& word : outcome.wordLines)
            std::for_each(word.begin(), word.end(), add);
        std::for_each(outcome.trailingLines.begin(), outcome.trailingLines.end(), add);
        return outcome;
    }

    RecordingLog log;
    glossaro::HttpClient http;
    glossaro::OnlineTranslator translator;
    QStringList lines;
};

// The four lines a word logs when the service answers it: the input, the word sent, the service
// name with its answer, and a red "*".
QStringList block(const QString& word, ServiceKind kind, const QString& answer) {
    return {u"green:На входе.. > "_s + word, u"green:Для перевода .. > "_s + word,
            u"green:"_s + logName(kind) + u": "_s + answer, u"red:*"_s};
}

QStringList variantsOf(const glossaro::OnlineOutcome& outcome) {
    QStringList out;
    for (const std::string& v : outcome.variants)
        out << QString::fromStdString(v);
    return out;
}

} // namespace

class TestTranslationServices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void oneRequestPerSentence_data();
    void oneRequestPerSentence();
    void answers_data();
    void answers();
    void retryAfterHoldsRequestsBack();
    void retryAfterAsADate_data();
    void retryAfterAsADate();
    void libreTranslateWithoutKey();
    void controlCharactersInAKeyAreNotSent();
    void echoedKeyIsMasked_data();
    void echoedKeyIsMasked();
    void controlCharactersInAnswers_data();
    void controlCharactersInAnswers();
    void requestsCarryTheProductLimits_data();
    void requestsCarryTheProductLimits();
    void deadServiceIsSkipped_data();
    void deadServiceIsSkipped();

private:
    // Both bases reach the same server; the Host header of a request shows which one it used.
    Online online(ServiceKind kind, const std::string& key = FakeKey) {
        return Online(m_server.baseUrl(), m_server.baseUrl(u"localhost"_s), m_ca.caFile(), kind, key);
    }
    // The route replaces every earlier route, so a path from a previous test does not linger. On
    // failure QVERIFY2 returns only from this helper.
    void setAnswer(ServiceKind kind, const TestRoute& route) {
        TestRoutes routes;
        routes[pathOf(kind)] = route;
        QVERIFY2(m_server.setRoutes(routes), qPrintable(m_server.errorString()));
    }

    // Declared before m_ca, so the folder exists when the CA is created inside it.
    QTemporaryDir m_dir;
    TestCa m_ca;
    TestHttpsServer m_server;
};

// One CA and one localhost certificate serve the whole class. The server starts with no routes,
// and each test sets its own.
void TestTranslationServices::initTestCase() {
    TestCert cert;
    QVERIFY2(m_ca.create(m_dir.path(), u"trusted"_s) && m_ca.issueLocalhost(&cert),
             qPrintable(m_ca.errorString()));
    QVERIFY2(m_server.start(TestRoutes{}, cert), qPrintable(m_server.errorString()));
}

// The words and the whole sentence go in one request of the service's own shape; the key goes
// where the service wants it and never into the address.
void TestTranslationServices::oneRequestPerSentence_data() {
    QTest::addColumn<ServiceKind>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("host"); // which base the request reached
    QTest::addColumn<QString>("authHeader");
    QTest::addColumn<QString>("authValue");
    QTest::addColumn<QJsonObject>("body");
    // The third text is the whole sentence, sent after the words. Its ampersand, quotes and
    // apostrophe test the JSON escaping.
    const QJsonArray texts{u"herbs"_s, u"don't"_s, u"Herbs & \"tea\"."_s};
    // LibreTranslate carries the key in the body as api_key and in no header, so the header
    // columns are empty and left unchecked.
    QTest::newRow("libretranslate") << ServiceKind::LibreTranslate << QString::fromLatin1(FakeKey)
                                    << u"127.0.0.1"_s << QString() << QString()
                                    << QJsonObject{{u"q"_s, texts},
                                                   {u"source"_s, u"en"_s},
                                                   {u"target"_s, u"ru"_s},
                                                   {u"format"_s, u"text"_s},
                                                   {u"api_key"_s, QString::fromLatin1(FakeKey)}};
    QTest::newRow("deepl") << ServiceKind::DeepL << QString::fromLatin1(FakeKey) << u"127.0.0.1"_s
                           << u"Authorization"_s << u"DeepL-Auth-Key "_s + QString::fromLatin1(FakeKey)
                           << QJsonObject{{u"text"_s, texts},
                                          {u"source_lang"_s, u"EN"_s},
                                          {u"target_lang"_s, u"RU"_s}};
    // A key ending in ":fx" sends the request to the localhost base, with the same header form and
    // body as the other DeepL row.
    QTest::newRow("deepl free key") << ServiceKind::DeepL << u"fake-free-0123:fx"_s << u"localhost"_s
                                    << u"Authorization"_s << u"DeepL-Auth-Key fake-free-0123:fx"_s
                                    << QJsonObject{{u"text"_s, texts},
                                                   {u"source_lang"_s, u"EN"_s},
                                                   {u"target_lang"_s, u"RU"_s}};
    QTest::newRow("google") << ServiceKind::Google << QString::fromLatin1(FakeKey) << u"127.0.0.1"_s
                            << u"X-goog-api-key"_s << QString::fromLatin1(FakeKey)
                            << QJsonObject{{u"q"_s, texts},
                                           {u"source"_s, u"en"_s},
                                           {u"target"_s, u"ru"_s},
                                           {u"format"_s, u"text"_s}};
    QTest::newRow("yandex cloud") << ServiceKind::YandexCloud << QString::fromLatin1(FakeKey)
                                  << u"127.0.0.1"_s << u"Authorization"_s
                                  << u"Api-Key "_s + QString::fromLatin1(FakeKey)
                                  << QJsonObject{{u"sourceLanguageCode"_s, u"en"_s},
                                                 {u"targetLanguageCode"_s, u"ru"_s},
                                                 {u"texts"_s, texts}};
}

void TestTranslationServices::oneRequestPerSentence() {
    QFETCH(ServiceKind, kind);
    QFETCH(QString, key);
    QFETCH(QString, host);
    QFETCH(QString, authHeader);
    QFETCH(QString, authValue);
    QFETCH(QJsonObject, body);
    // The answer gives three texts: the two words, then the sentence. The backslash in the second
    // is escaped in the JSON and must come back as a single backslash.
    setAnswer(kind, TestRoute::text(answerOf(kind, {u"травы"_s, u"не \\ делай"_s, u"Травы и «чай»."_s})));
    Online o = online(kind, key.toStdString());
    // Turned on so that the sentence is translated too and comes back in sentenceTranslation.
    o.translator.setSentenceMt(true);
    // The server's request list grows across tests, so only the requests after this count belong
    // to this one.
    const qsizetype before = m_server.requests().size();

    const glossaro::OnlineOutcome outcome = o.translate({u"herbs"_s, u"don't"_s}, "Herbs & \"tea\".");

    QCOMPARE(variantsOf(outcome), (QStringList{u"травы"_s, u"не \\ делай"_s}));
    QCOMPARE(QString::fromStdString(outcome.sentenceTranslation.value_or("?")), u"Травы и «чай»."_s);
    QCOMPARE(o.lines, block(u"herbs"_s, kind, u"травы"_s) + block(u"don't"_s, kind, u"не \\ делай"_s));

    // Two words and a sentence must take exactly one request.
    const QList<QJsonObject> sent = m_server.requests().mid(before);
    QCOMPARE(sent.size(), 1);
    const QJsonObject& request = sent.first();
    QCOMPARE(request[u"method"_s].toString(), u"POST"_s);
    QCOMPARE(request[u"path"_s].toString(), pathOf(kind));
    // The Host header is the host followed by ":" and the port, which tells which base the request
    // reached.
    QVERIFY(TestHttpsServer::requestHeader(request, u"Host"_s).startsWith(host + u':'));
    QCOMPARE(TestHttpsServer::requestHeader(request, u"Content-Type"_s), u"application/json"_s);
    if (!authHeader.isEmpty())
        QCOMPARE(TestHttpsServer::requestHeader(request, authHeader), authValue);
    QCOMPARE(QJsonDocument::fromJson(TestHttpsServer::requestBody(request)).object(), body);
    QVERIFY(!request[u"path"_s].toString().contains(key));
    QVERIFY(!o.lines.join(u'\n').contains(key));
}

// Every kind of answer, for every service: a word without an answer keeps its key, an empty
// one gives an empty variant, a long one is cut on a character boundary, and a failure is one
// red line naming the service.
void TestTranslationServices::answers_data() {
    QTest::addColumn<ServiceKind>("kind");
    QTest::addColumn<TestRoute>("route");
    QTest::addColumn<QStringList>("variants");
    QTest::addColumn<QStringList>("lines"); // a trailing "…" stands for the rest of the message
    QTest::addColumn<int>("sentenceBytes"); // -1: no whole-sentence translation
    const QStringList words{u"herbs"_s, u"cat"_s};
    // 'ж' takes two bytes in UTF-8.
    const QString longRu = QString(200, QChar(u'ж')); // 400 bytes
    // 3000 letters make 6000 bytes; the "huge" row expects the sentence cut to 4096 bytes, which
    // is 2048 whole letters.
    const QString longSentence = QString(3000, QChar(u'ж'));
    for (const ServiceKind kind : ListServices) {
        const QString name = logName(kind);
        const QByteArray tag = name.toLatin1();
        // Prefixes each row name with the service, as in "deepl: list".
        auto row = [&](const char* what) -> QTestData& {
            return QTest::newRow((tag + ": " + what).constData());
        };
        // The third answer, "Травы", is the sentence: five two-byte letters, hence 10 bytes.
        row("list") << kind << TestRoute::text(answerOf(kind, {u"травы"_s, u"кот"_s, u"Травы"_s}))
                    << QStringList{u"травы"_s, u"кот"_s}
                    << block(u"herbs"_s, kind, u"травы"_s) + block(u"cat"_s, kind, u"кот"_s) << 10;
        // With only one answer, it pairs with the first word; "cat" keeps its own text and logs
        // nothing, and there is no sentence translation.
        row("missing answer keeps the key")
            << kind << TestRoute::text(answerOf(kind, {u"травы"_s})) << QStringList{u"травы"_s, u"cat"_s}
            << block(u"herbs"_s, kind, u"травы"_s) << -1;
        // The empty answers give "herbs" an empty variant, a block line ending in ": ", and a
        // sentence of 0 bytes.
        row("empty answer") << kind << TestRoute::text(answerOf(kind, {QString(), u"кот"_s, QString()}))
                            << QStringList{QString(), u"кот"_s}
                            << block(u"herbs"_s, kind, QString()) + block(u"cat"_s, kind, u"кот"_s) << 0;
        // The word's answer is "a" plus 200 letters, 401 bytes; it is cut to "a" plus 127 letters,
        // 255 bytes, without splitting a letter.
        row("huge answers are cut")
            << kind << TestRoute::text(answerOf(kind, {u"a"_s + longRu, u"кот"_s, longSentence}))
            << QStringList{u"a"_s + QString(127, QChar(u'ж')), u"кот"_s}
            << block(u"herbs"_s, kind, u"a"_s + QString(127, QChar(u'ж'))) + block(u"cat"_s, kind, u"кот"_s)
            << 4096;
        // A body cut off mid-array; the words keep their own text and a single red line is logged.
        row("malformed JSON") << kind << TestRoute::text("{\"translations\": [") << words
                              << QStringList{u"red:"_s + name + u" error: malformed answer from "_s + name +
                                             u"…"_s}
                              << -1;
        // Each key that any service reads is present with the wrong type, so every service meets
        // its own shape error.
        row("wrong shape") << kind << TestRoute::text(R"({"translations":"x","translatedText":7,"data":[]})")
                           << words
                           << QStringList{u"red:"_s + name + u" error: malformed answer from "_s + name +
                                          u"…"_s}
                           << -1;
        // The body is the same for every status; the line names only the status.
        for (const int status : {401, 403, 456, 500}) {
            row(qPrintable(QString::number(status)))
                << kind << TestRoute::text(R"({"message":"no"})", status) << words
                << QStringList{u"red:"_s + name + u" error: HTTP error "_s + QString::number(status) + u"…"_s}
                << -1;
        }
        TestRoute silent = TestRoute::text(answerOf(kind, {u"поздно"_s, u"поздно"_s}));
        // 30 s is far beyond the 1500 ms text time-out set in Online, so the request times out.
        silent.delaySeconds = 30;
        row("silent") << kind << silent << words
                      << QStringList{u"red:"_s + name + u" error: Time-out waiting for…"_s} << -1;
    }
}

void TestTranslationServices::answers() {
    QFETCH(ServiceKind, kind);
    QFETCH(TestRoute, route);
    QFETCH(QStringList, variants);
    QFETCH(QStringList, lines);
    QFETCH(int, sentenceBytes);
    setAnswer(kind, route);
    Online o = online(kind);
    o.translator.setSentenceMt(true);

    const glossaro::OnlineOutcome outcome = o.translate({u"herbs"_s, u"cat"_s}, "Herbs, cat.");

    QCOMPARE(variantsOf(outcome), variants);
    // The sizes are compared first so that indexing o.lines below stays in range.
    QCOMPARE(o.lines.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A row ending in "…" is checked as a prefix, with the ellipsis removed.
        if (lines[i].endsWith(u'…'))
            QVERIFY2(o.lines[i].startsWith(lines[i].chopped(1)), qPrintable(o.lines[i]));
        else
            QCOMPARE(o.lines[i], lines[i]);
    }
    if (sentenceBytes < 0) {
        QVERIFY(!outcome.sentenceTranslation);
    } else {
        QVERIFY(outcome.sentenceTranslation.has_value());
        QCOMPARE(int(outcome.sentenceTranslation->size()), sentenceBytes);
        // Decoding replaces a split letter, which would change the byte count, so an equal count
        // shows the cut landed on a letter boundary.
        QVERIFY(QString::fromStdString(*outcome.sentenceTranslation).toUtf8().size() == sentenceBytes);
    }
    QVERIFY(!o.lines.join(u'\n').contains(QLatin1String(FakeKey)));
}

// After a 429 with Retry-After nothing is sent before that time; the words keep their keys
// with one red line.
void TestTranslationServices::retryAfterHoldsRequestsBack() {
    // Each service gets a new translator, and the first request of each still reaches the server,
    // so a hold set for one service does not carry over to the next.
    for (const ServiceKind kind : ListServices) {
        TestRoute busy = TestRoute::text(R"({"message":"slow down"})", 429);
        busy.headers << std::pair(u"Retry-After"_s, u"120"_s);
        setAnswer(kind, busy);
        Online o = online(kind);
        const qsizetype before = m_server.requests().size();
        o.translate({u"herbs"_s});
        QCOMPARE(o.lines.size(), 1);
        QVERIFY2(o.lines[0].startsWith(u"red:"_s + logName(kind) + u" error: HTTP error 429"_s),
                 qPrintable(o.lines[0]));

        setAnswer(kind, TestRoute::text(answerOf(kind, {u"травы"_s})));
        // The server would now answer, but nothing is sent: both words keep their text, and one
        // red line says how long to wait in seconds.
        const glossaro::OnlineOutcome held = o.translate({u"herbs"_s, u"cat"_s});
        QCOMPARE(variantsOf(held), (QStringList{u"herbs"_s, u"cat"_s}));
        QCOMPARE(o.lines.size(), 1);
        QVERIFY2(o.lines[0].contains(u"wait"_s) && o.lines[0].contains(u" s"_s), qPrintable(o.lines[0]));
        // Only the request answered with 429 reached the server.
        QCOMPARE(m_server.requests().size(), before + 1);
    }
}

void TestTranslationServices::libreTranslateWithoutKey() {
    setAnswer(ServiceKind::LibreTranslate,
              TestRoute::text(answerOf(ServiceKind::LibreTranslate, {u"травы"_s})));
    // With an empty key the request is still sent, with no api_key field in the body.
    Online o = online(ServiceKind::LibreTranslate, "");
    const qsizetype before = m_server.requests().size();
    QCOMPARE(variantsOf(o.translate({u"herbs"_s})), QStringList{u"травы"_s});
    const QJsonObject body =
        QJsonDocument::fromJson(TestHttpsServer::requestBody(m_server.requests().at(before))).object();
    QVERIFY(!body.contains(u"api_key"_s));

    // The others need a key: none, no request.
    for (const ServiceKind kind : {ServiceKind::DeepL, ServiceKind::Google, ServiceKind::YandexCloud}) {
        Online without = online(kind, "");
        QCOMPARE(variantsOf(without.translate({u"herbs"_s})), QStringList{u"herbs"_s});
        QVERIFY(without.lines.isEmpty());
    }
    QCOMPARE(m_server.requests().size(), before + 1);
}

// A key with a line break would add header lines of its own.
void TestTranslationServices::controlCharactersInAKeyAreNotSent() {
    setAnswer(ServiceKind::DeepL, TestRoute::text(answerOf(ServiceKind::DeepL, {u"травы"_s})));
    // The key holds CR LF and a header line of its own.
    Online o = online(ServiceKind::DeepL, "fake\r\nX-Injected: 1");
    const qsizetype before = m_server.requests().size();
    // The key is refused before sending: the word keeps its text, one red line without the key's
    // content is logged, and no request arrives.
    QCOMPARE(variantsOf(o.translate({u"herbs"_s})), QStringList{u"herbs"_s});
    QCOMPARE(o.lines.size(), 1);
    QVERIFY(o.lines[0].startsWith(u"red:deepl error: "_s));
    QVERIFY(!o.lines[0].contains(u"Injected"_s));
    QCOMPARE(m_server.requests().size(), before);
}

// A Retry-After given as an HTTP-date holds requests back until then; one over an hour away is
// told in its own red line.
void TestTranslationServices::retryAfterAsADate_data() {
    QTest::addColumn<int>("seconds"); // from now
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("longBlockTold");
    QTest::newRow("two minutes ahead") << 120 << true << false;
    // 7200 s is two hours, past the one-hour mark, so a second red line is expected.
    QTest::newRow("two hours ahead") << 7200 << true << true;
    // A date already past holds nothing back.
    QTest::newRow("in the past") << -600 << false << false;
}

void TestTranslationServices::retryAfterAsADate() {
    QFETCH(int, seconds);
    QFETCH(bool, held);
    QFETCH(bool, longBlockTold);
    const ServiceKind kind = ServiceKind::DeepL;
    TestRoute busy = TestRoute::text(R"({"message":"slow down"})", 429);
    // The C locale keeps the day and month names in English whatever the system locale, as the
    // HTTP-date form needs.
    const QString date = QLocale::c().toString(QDateTime::currentDateTimeUtc().addSecs(seconds),
                                               u"ddd, dd MMM yyyy hh:mm:ss 'GMT'"_s);
    busy.headers << std::pair(u"Retry-After"_s, date);
    setAnswer(kind, busy);
    Online o = online(kind);
    o.translate({u"herbs"_s});
    QVERIFY2(o.lines.value(0).startsWith(u"red:deepl error: HTTP error 429"_s),
             qPrintable(o.lines.join(u'\n')));
    QCOMPARE(o.lines.size(), longBlockTold ? 2 : 1);
    if (longBlockTold)
        QVERIFY2(o.lines[1].startsWith(u"red:deepl error: the service asks for no request for 2 h 0 min"_s),
                 qPrintable(o.lines[1]));

    setAnswer(kind, TestRoute::text(answerOf(kind, {u"травы"_s})));
    const qsizetype before = m_server.requests().size();
    const glossaro::OnlineOutcome next = o.translate({u"herbs"_s});
    // While held, no request goes out and the word keeps its text; after a past date one request
    // goes out and brings the translation.
    QCOMPARE(m_server.requests().size(), before + (held ? 0 : 1));
    QCOMPARE(variantsOf(next), QStringList{held ? u"herbs"_s : u"травы"_s});
}

// A server that echoes the request in its error (here in the reason phrase, as some proxies
// do) shows the key in no message, in whatever form the request carried it.
void TestTranslationServices::echoedKeyIsMasked_data() {
    QTest::addColumn<ServiceKind>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("echo"); // what the server sends back of the request
    const QString key = u"SECRETKEY-7f3a9c"_s;
    QTest::newRow("libretranslate, key in the body")
        << ServiceKind::LibreTranslate << key << uR"({"api_key":"SECRETKEY-7f3a9c","q":["herbs"]})"_s;
    // The quote and backslash in this key appear JSON-escaped in the echo, so the masking has to
    // find the escaped form as well.
    QTest::newRow("libretranslate, key escaped in the body")
        << ServiceKind::LibreTranslate << uR"(SECRET"KEY\7f3a)"_s << uR"({"api_key":"SECRET\"KEY\\7f3a"})"_s;
    QTest::newRow("deepl, key in a header")
        << ServiceKind::DeepL << key << u"DeepL-Auth-Key SECRETKEY-7f3a9c"_s;
    QTest::newRow("google, key in a header") << ServiceKind::Google << key << u"key SECRETKEY-7f3a9c"_s;
    QTest::newRow("yandex cloud, key in a header")
        << ServiceKind::YandexCloud << key << u"Api-Key SECRETKEY-7f3a9c"_s;
    QTest::newRow("v1.5, key in the address") << ServiceKind::V15 << key << u"key=SECRETKEY-7f3a9c"_s;
    // The echo carries both the percent-encoded form and the raw form of the key.
    QTest::newRow("v1.5, key percent-encoded in the address")
        << ServiceKind::V15 << u"SECRET KEY/7f3a"_s << u"key=SECRET%20KEY%2F7f3a and SECRET KEY/7f3a"_s;
}

void TestTranslationServices::echoedKeyIsMasked() {
    QFETCH(ServiceKind, kind);
    QFETCH(QString, key);
    QFETCH(QString, echo);
    // The echo is in both the body and the reason phrase, and the line is expected to carry the
    // reason.
    TestRoute failing = TestRoute::text(echo.toUtf8(), 500);
    failing.reason = u"Internal error for "_s + echo;
    setAnswer(kind, failing);
    Online o = online(kind, key.toStdString());
    const qsizetype before = m_server.requests().size();
    o.translate({u"herbs"_s});
    QCOMPARE(m_server.requests().size(), before + 1);
    QCOMPARE(o.lines.size(), 1);
    const QString line = o.lines.constFirst();
    QVERIFY2(line.startsWith(u"red:"_s + logName(kind) + u" error: HTTP error 500 Internal error for"_s),
             qPrintable(line));
    // "***" stands where the key was masked.
    QVERIFY2(line.contains(u"***"_s), qPrintable(line));
    // Fragments are checked as well as the whole key, so a partly masked key still fails.
    for (const QString& part : {key, u"SECRETKEY"_s, u"7f3a"_s})
        QVERIFY2(!line.contains(part), qPrintable(line));
}

// Line breaks, NULs, escape sequences, C1 controls, DEL and the Unicode line and paragraph
// separators in an answer become blanks before they reach a variant, the log or the sentence.
void TestTranslationServices::controlCharactersInAnswers_data() {
    QTest::addColumn<ServiceKind>("kind");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("variant");
    // Each control character becomes one blank: CR LF gives two, NUL and ESC give two before
    // "[31m", and the four after it give four.
    const QString dirty = u"ЗОРБ\r\nINJECTED LINE\u0000\u001b[31m\u0085\u007f\u2028\u2029x"_s;
    const QString clean = u"ЗОРБ  INJECTED LINE  [31m    x"_s;
    // Two texts come back: the word and the sentence.
    for (const ServiceKind kind : ListServices)
        QTest::newRow(qPrintable(logName(kind))) << kind << answerOf(kind, {dirty, dirty}) << clean;
    // v1.5's answer is cut, not decoded: raw control bytes between the quotes.
    QTest::newRow("yandex.translate")
        << ServiceKind::V15 << QByteArray("{\"code\":200,\"text\":[\"") + dirty.toUtf8() + "\"]}" << clean;
}

void TestTranslationServices::controlCharactersInAnswers() {
    QFETCH(ServiceKind, kind);
    QFETCH(QByteArray, answer);
    QFETCH(QString, variant);
    TestRoute route;
    route.body = answer;
    setAnswer(kind, route);
    Online o = online(kind);
    o.translator.setSentenceMt(true);
    const glossaro::OnlineOutcome outcome = o.translate({u"herbs"_s}, "Herbs.");
    QCOMPARE(variantsOf(outcome), QStringList{variant});
    QCOMPARE(o.lines, block(u"herbs"_s, kind, variant));
    // V15's sentence translation is not checked.
    if (kind != ServiceKind::V15)
        QCOMPARE(QString::fromStdString(outcome.sentenceTranslation.value_or("?")), variant);
}

namespace {

// Sees what each request would carry to the network, and answers nothing.
class LimitsTransport final : public glossaro::HttpTransport {
public:
    // Records the settings the client passes for a request, then throws so that nothing goes out.
    explicit LimitsTransport(glossaro::HttpSettings* seen) : m_seen(seen) {}
    void perform(const glossaro::HttpSettings& settings, const std::string&, Kind, const std::string*,
                 std::string&, const glossaro::HttpClient::Hooks&,
                 const glossaro::HttpClient::PostOptions*) override {
        *m_seen = settings;
        throw glossaro::HttpError("not sent");
    }

private:
    glossaro::HttpSettings* m_seen;
};

} // namespace

// The online step holds its own limits, whatever the client allows: 5 s to connect and 15 s in
// all, so that a dead service costs a sentence no more.
void TestTranslationServices::requestsCarryTheProductLimits_data() {
    QTest::addColumn<ServiceKind>("kind");
    // One row for each service in glossaro::AllServices.
    for (const ServiceKind kind : glossaro::AllServices)
        QTest::newRow(qPrintable(logName(kind))) << kind;
}

void TestTranslationServices::requestsCarryTheProductLimits() {
    QFETCH(ServiceKind, kind);
    glossaro::HttpSettings seen;
    // -1 stays if the transport is never reached, so the comparisons below would fail.
    seen.connectTimeoutMs = seen.textTimeoutMs = -1;
    // A client with default settings, so the limits seen must come from the online step.
    glossaro::HttpClient http(glossaro::HttpSettings{}, std::make_unique<LimitsTransport>(&seen));
    RecordingLog log;
    glossaro::OnlineTranslator translator(http, "https://127.0.0.1:9", log);
    translator.setService(kind);
    translator.setApiKey(FakeKey);
    glossaro::OnlineStep step = translator.begin({{"herbs", 0, "herbs", "herbs"}}, {});
    // Checked so that a step that sends nothing fails here, not at the time-out comparisons.
    QVERIFY(step.send);
    glossaro::OnlineTranslator::run(step, http, {});
    // 5000 ms to connect and 15000 ms in all.
    QCOMPARE(seen.connectTimeoutMs, 5000L);
    QCOMPARE(seen.textTimeoutMs, 15000L);
}

// Three sentences in a row whose request finds no service (a time-out, a refused connection)
// and the online step is skipped, said in one red line; any answer in between starts the count
// again; an error status is an answer. A pause that is over, or the user, lets it ask again.
void TestTranslationServices::deadServiceIsSkipped_data() {
    QTest::addColumn<ServiceKind>("kind");
    QTest::addColumn<QStringList>("script"); // per sentence: silent, refused, ok, 503; or an action
    QTest::addColumn<QStringList>("seen");   // per sentence: fail, ok, skip (no line), trip (fail + line)
    const QStringList threeSilent{u"silent"_s, u"silent"_s, u"silent"_s, u"ok"_s, u"ok"_s};
    const QStringList tripped{u"fail"_s, u"fail"_s, u"trip"_s, u"skip"_s, u"skip"_s};
    QTest::newRow("v1.5: three silent sentences, then none sent")
        << ServiceKind::V15 << threeSilent << tripped;
    QTest::newRow("deepl: three silent sentences, then none sent")
        << ServiceKind::DeepL << threeSilent << tripped;
    QTest::newRow("three refused connections")
        << ServiceKind::LibreTranslate << QStringList{u"refused"_s, u"refused"_s, u"refused"_s, u"ok"_s}
        << QStringList{u"fail"_s, u"fail"_s, u"trip"_s, u"skip"_s};
    QTest::newRow("silent and refused mixed")
        << ServiceKind::V15 << QStringList{u"refused"_s, u"silent"_s, u"refused"_s, u"ok"_s}
        << QStringList{u"fail"_s, u"fail"_s, u"trip"_s, u"skip"_s};
    QTest::newRow("an answer between failures starts the count again")
        << ServiceKind::V15
        << QStringList{u"silent"_s, u"silent"_s, u"ok"_s, u"silent"_s, u"silent"_s, u"ok"_s}
        << QStringList{u"fail"_s, u"fail"_s, u"ok"_s, u"fail"_s, u"fail"_s, u"ok"_s};
    QTest::newRow("error statuses are answers")
        << ServiceKind::Google << QStringList{u"503"_s, u"503"_s, u"503"_s, u"503"_s, u"ok"_s}
        << QStringList{u"fail"_s, u"fail"_s, u"fail"_s, u"fail"_s, u"ok"_s};
    QTest::newRow("resumed: asked again")
        << ServiceKind::V15
        << QStringList{u"silent"_s, u"silent"_s, u"silent"_s, u"ok"_s, u"resume"_s, u"ok"_s}
        << QStringList{u"fail"_s, u"fail"_s, u"trip"_s, u"skip"_s, u"ok"_s};
    QTest::newRow("pause over: asked again")
        << ServiceKind::V15 << QStringList{u"no pause"_s, u"silent"_s, u"silent"_s, u"silent"_s, u"ok"_s}
        << QStringList{u"fail"_s, u"fail"_s, u"trip"_s, u"ok"_s};
}

void TestTranslationServices::deadServiceIsSkipped() {
    QFETCH(ServiceKind, kind);
    QFETCH(QStringList, script);
    QFETCH(QStringList, seen);
    // A port that was listened on and then closed gives a refused connection.
    QTcpServer probe; // a port nobody listens on once it is closed
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const std::string refused = u"https://127.0.0.1:%1"_s.arg(probe.serverPort()).toStdString();
    probe.close();
    Online o = online(kind);
    glossaro::HttpSettings quick = o.http.settings();
    // A silent route waits 3 s, well past this 400 ms time-out.
    quick.textTimeoutMs = 400;
    o.http.setSettings(quick);
    const glossaro::ServiceAddresses live = o.translator.addresses();
    // All six addresses are refused, so whichever one the service uses fails to connect.
    const glossaro::ServiceAddresses dead{refused, refused, refused, refused, refused, refused};

    QStringList got;
    qsizetype sentences = 0;
    for (const QString& what : script) {
        // The actions change the translator's state and count as no sentence.
        if (what == u"resume"_s) {
            o.translator.resumeOnline();
            continue;
        }
        if (what == u"no pause"_s) {
            // A zero pause ends the skip at once, so the sentence after the trip is asked again.
            o.translator.setSkipPause(std::chrono::seconds(0));
            continue;
        }
        TestRoute route = TestRoute::text(answerOf(kind, {u"травы"_s}));
        // V15 needs its own answer shape, with "code" 200 and a "text" array.
        if (kind == ServiceKind::V15)
            route = TestRoute::text(R"({"code":200,"text":["травы"]})");
        if (what == u"silent"_s)
            route.delaySeconds = 3;
        else if (what == u"503"_s)
            route = TestRoute::text("busy", 503);
        setAnswer(kind, route);
        o.translator.setAddresses(what == u"refused"_s ? dead : live);
        ++sentences;
        const glossaro::OnlineOutcome outcome = o.translate({u"herbs"_s});
        // An unexpected set of lines is kept joined as the result, so a failed comparison shows
        // them.
        QString kindSeen;
        if (o.lines.isEmpty())
            kindSeen = u"skip"_s;
        else if (o.lines.size() == 1 && o.lines[0].startsWith(u"red:"_s + logName(kind) + u" error: "_s))
            kindSeen = u"fail"_s;
        else if (o.lines.size() == 2 &&
                 o.lines[1].startsWith(u"red:"_s + logName(kind) +
                                       u" error: 3 requests in a row found no service; online translation is "
                                       u"skipped for "_s))
            kindSeen = u"trip"_s;
        else if (o.lines == block(u"herbs"_s, kind, u"травы"_s))
            kindSeen = u"ok"_s;
        else
            kindSeen = o.lines.join(u" | "_s);
        got << kindSeen;
        // Only an "ok" sentence gets the translation; every other kind leaves the word as it was.
        QCOMPARE(variantsOf(outcome), QStringList{kindSeen == u"ok"_s ? u"травы"_s : u"herbs"_s});
    }
    QCOMPARE(got, seen);
}

QTEST_GUILESS_MAIN(TestTranslationServices)
#include "test_translation_services.moc"
