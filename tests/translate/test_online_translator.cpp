// The online translator against a real HTTPS service on 127.0.0.1, without a window: what is
// sent, what the log shows, the failures, and that the key shows up nowhere but in the request.
#include "platform/http_client.h"
#include "platform/ini_store.h"
#include "tests/support/https_server.h"
#include "tests/support/recording_log.h"
#include "translate/online_translator.h"

#include <QDir>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The translator posts to this path, and setAnswer installs its route under this path only. The
// request checks compare each sent path with it plus the query string.
const QString TranslatePath = u"/api/v1.5/tr.json/translate"_s;
// Every Online gets this key unless a test passes another one. translatesAWord expects it in the
// query, and answersThatFail checks that no log line contains it.
constexpr const char* FakeKey = "fake-key.Zq9x7";

// Returns a text route whose status defaults to 200, optionally delayed: answersThatFail's slow
// row uses 3 s against a 700 ms time-out.
TestRoute answer(const QByteArray& body, int status = 200, double delaySeconds = 0) {
    TestRoute route = TestRoute::text(body, status);
    route.delaySeconds = delaySeconds;
    return route;
}

// The translator of one test, with new.ini in a fresh folder.
struct Online {
    // Members are built in declaration order: dir exists before newWords takes a path inside it,
    // and log and http exist before translator takes them. The extra CA file lets the client
    // verify the local server, whose certificate that CA issued in initTestCase.
    Online(const QString& baseUrl, const QString& caFile, const std::string& key = FakeKey)
        : newWords(QDir(dir.path()).filePath(QStringLiteral("new.ini")).toStdString()),
          translator(http, baseUrl.toStdString(), log) {
        glossaro::HttpSettings settings;
        settings.extraCaFile = caFile.toStdString();
        http.setSettings(settings);
        translator.setApiKey(key);
        translator.setNewWordsStore(&newWords);
    }
    // Hands the word over as key and as both texts, with sentence number 0, which
    // translatesAWord_data shows adds no number line to the log.
    std::string translate(const std::string& key) { return translator.TranslateOnline(key, 0, key, key); }
    // Reads new.ini from disk each time, so it shows only what the translator has saved, not words
    // it still holds for an open sentence.
    std::vector<std::string> recorded() const {
        return glossaro::IniStore(newWords.path()).readSection("words");
    }

    QTemporaryDir dir;
    glossaro::IniStore newWords;
    RecordingLog log;
    glossaro::HttpClient http;
    glossaro::OnlineTranslator translator;
};

} // namespace

class TestOnlineTranslator : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void translatesAWord_data();
    void translatesAWord();
    void keyAndWordCannotChangeTheRequest();
    void answersThatFail_data();
    void answersThatFail();
    void noRequestWhenSwitchedOffOrWithoutKey();
    void longKeyIsSentAndRecordedCut();
    void unwritableNewWordsDoNotStopTheWord();
    void wordsOfASentenceAreRecordedTogether();

private:
    // Each test gets a fresh translator, log and new.ini folder, while CA and server are shared.
    // Returning by value relies on guaranteed copy elision, since QTemporaryDir cannot be copied.
    Online online(const std::string& key = FakeKey) { return Online(m_server.baseUrl(), m_ca.caFile(), key); }
    void setAnswer(const TestRoute& route);

    // Holds the CA's files for the whole run.
    QTemporaryDir m_dir;
    TestCa m_ca;
    // Lives across all tests and records every request, so each test counts only requests made
    // after its own starting size.
    TestHttpsServer m_server;
};

// Starts the server with no routes; each test installs its answer through setAnswer before
// translating.
void TestOnlineTranslator::initTestCase() {
    TestCert cert;
    QVERIFY2(m_ca.create(m_dir.path(), u"trusted"_s) && m_ca.issueLocalhost(&cert),
             qPrintable(m_ca.errorString()));
    QVERIFY2(m_server.start(TestRoutes{}, cert), qPrintable(m_server.errorString()));
}

// Replaces every route with this single one, so an answer from an earlier test cannot linger.
void TestOnlineTranslator::setAnswer(const TestRoute& route) {
    TestRoutes routes;
    routes[TranslatePath] = route;
    QVERIFY2(m_server.setRoutes(routes), qPrintable(m_server.errorString()));
}

// Expected lines read "colour:text". A sentence number above 0 adds a green line with the number
// in front; 0 adds none. Both rows end with the red "*" line.
void TestOnlineTranslator::translatesAWord_data() {
    QTest::addColumn<int>("sentence");
    QTest::addColumn<QStringList>("log");
    const QStringList block{u"green:На входе.. > Herbs, "_s, u"green:Для перевода .. > Herbs"_s,
                            u"green:yandex.translate: травы"_s, u"red:*"_s};
    QTest::newRow("manual, no sentence number") << 0 << block;
    QTest::newRow("sentence 4") << 4 << QStringList{u"green:4"_s} + block;
}

void TestOnlineTranslator::translatesAWord() {
    QFETCH(int, sentence);
    QFETCH(QStringList, log);
    // A v1.5-shaped answer; the translator returns the first element of "text".
    setAnswer(answer(u"{\"code\":200,\"lang\":\"en-ru\",\"text\":[\"травы\"]}"_s.toUtf8()));
    Online o = online();
    const qsizetype before = m_server.requests().size();

    // The key, the input text and the text for translation differ here ("herbs", "Herbs, ",
    // "Herbs") so the log shows which one each line uses.
    QCOMPARE(QString::fromStdString(o.translator.TranslateOnline("herbs", sentence, "Herbs, ", "Herbs")),
             u"травы"_s);

    QCOMPARE(o.log.lines, log);
    const QList<QJsonObject> sent = m_server.requests().mid(before);
    QCOMPARE(sent.size(), 1);
    const QJsonObject& request = sent.first();
    // The key travels in the query, and the word goes in a form-encoded body. Content-Length 10 is
    // the byte count of "text=herbs".
    QCOMPARE(request[u"method"_s].toString(), u"POST"_s);
    QCOMPARE(request[u"version"_s].toString(), u"HTTP/1.0"_s);
    QCOMPARE(request[u"path"_s].toString(), TranslatePath + u"?lang=en-ru&key="_s + QLatin1String(FakeKey));
    QCOMPARE(TestHttpsServer::requestBody(request), QByteArray("text=herbs"));
    QCOMPARE(TestHttpsServer::requestHeader(request, u"Content-Type"_s),
             u"application/x-www-form-urlencoded"_s);
    QCOMPARE(TestHttpsServer::requestHeader(request, u"Content-Length"_s), u"10"_s);
    // new.ini records the key argument, with the word itself as the value, not the translation.
    QCOMPARE(o.recorded(), std::vector<std::string>{"herbs"});
    QCOMPARE(glossaro::IniStore(o.newWords.path()).readString("words", "herbs", ""), "herbs");
}

// Every special character in the key is percent-encoded: "&", "=" and the space become %26, %3D
// and %20, so the key cannot add a parameter. The word is encoded the same way, while the
// apostrophe passes unchanged.
void TestOnlineTranslator::keyAndWordCannotChangeTheRequest() {
    setAnswer(answer(R"({"code":200,"lang":"en-ru","text":["x"]})"));
    Online o = online("fake&lang=en-de key");
    const qsizetype before = m_server.requests().size();
    o.translate("don't");
    o.translate("a&text=b");
    const QList<QJsonObject> sent = m_server.requests().mid(before);
    QCOMPARE(sent.size(), 2);
    const QString path = TranslatePath + u"?lang=en-ru&key=fake%26lang%3Den-de%20key"_s;
    QCOMPARE(sent[0][u"path"_s].toString(), path);
    QCOMPARE(TestHttpsServer::requestBody(sent[0]), QByteArray("text=don't"));
    QCOMPARE(sent[1][u"path"_s].toString(), path);
    QCOMPARE(TestHttpsServer::requestBody(sent[1]), QByteArray("text=a%26text%3Db"));
}

// Transport and HTTP errors log one red line and give the word back. A 200 body without a text
// array, or an empty one, gives the word back with an empty log. An empty array gives an empty
// result but logs the full block.
void TestOnlineTranslator::answersThatFail_data() {
    QTest::addColumn<TestRoute>("route");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("log"); // a trailing "…" stands for the client's message
    QTest::newRow("bad key") << answer(R"({"code":401,"message":"API key is invalid"})", 403) << u"herbs"_s
                             << QStringList{u"red:yandex.translate error: …"_s};
    QTest::newRow("server error") << answer("oops", 500) << u"herbs"_s
                                  << QStringList{u"red:yandex.translate error: …"_s};
    QTest::newRow("slower than the time-out") << answer(R"({"text":["late"]})", 200, 3) << u"herbs"_s
                                              << QStringList{u"red:yandex.translate error: …"_s};
    QTest::newRow("no brackets") << answer(R"({"code":200,"lang":"en-ru"})") << u"herbs"_s << QStringList();
    QTest::newRow("empty body") << answer("") << u"herbs"_s << QStringList();
    QTest::newRow("empty array") << answer(R"({"code":200,"text":[]})") << QString()
                                 << QStringList{u"green:На входе.. > herbs"_s,
                                                u"green:Для перевода .. > herbs"_s,
                                                u"green:yandex.translate: "_s, u"red:*"_s};
}

void TestOnlineTranslator::answersThatFail() {
    QFETCH(TestRoute, route);
    QFETCH(QString, result);
    QFETCH(QStringList, log);
    setAnswer(route);
    Online o = online();
    glossaro::HttpSettings settings = o.http.settings();
    // 700 ms sits below the slow row's 3 s delay but leaves the others time to answer.
    settings.textTimeoutMs = 700;
    o.http.setSettings(settings);

    QCOMPARE(QString::fromStdString(o.translate("herbs")), result);

    const QStringList& shown = o.log.lines;
    QCOMPARE(shown.size(), log.size());
    // An expected line ending in "…" matches any longer line with that prefix, because the
    // client's own message is not fixed. Every other line must match exactly.
    for (qsizetype i = 0; i < log.size(); ++i) {
        if (log[i].endsWith(u'…'))
            QVERIFY2(shown[i].startsWith(log[i].chopped(1)) && shown[i].size() > log[i].size(),
                     qPrintable(shown[i]));
        else
            QCOMPARE(shown[i], log[i]);
    }
    // Even error lines that carry the client's message must not show the key.
    QVERIFY(!shown.join(u'\n').contains(QLatin1String(FakeKey)));
    // The word reaches new.ini whatever the answer was.
    QCOMPARE(glossaro::IniStore(o.newWords.path()).readString("words", "herbs", ""), "herbs");

    // The client is usable again: the next word makes a request of its own.
    setAnswer(answer(R"({"text":["ok"]})"));
    const qsizetype before = m_server.requests().size();
    QCOMPARE(o.translate("next"), "ok");
    QCOMPARE(m_server.requests().size(), before + 1);
}

// A switched-off translator and an empty key both return words unchanged, record them and log
// nothing. The server count must not move at all.
void TestOnlineTranslator::noRequestWhenSwitchedOffOrWithoutKey() {
    setAnswer(answer(R"({"text":["x"]})"));
    const qsizetype before = m_server.requests().size();
    {
        Online o = online();
        // "walk" is already present with a translation. Afterwards its value is the word and it
        // stays first, so recording overwrites an existing key in place.
        o.newWords.writeString("words", "walk", "ходить");
        o.translator.setSwitchedOff(true);
        for (const char* word : {"one", "two", "walk"})
            QCOMPARE(o.translate(word), word);
        QCOMPARE(o.recorded(), (std::vector<std::string>{"walk", "one", "two"}));
        QCOMPARE(glossaro::IniStore(o.newWords.path()).readString("words", "walk", ""), "walk");
        QCOMPARE(o.log.lines, QStringList());
    }
    {
        Online o = online("");
        QCOMPARE(o.translate("three"), "three");
        QCOMPARE(glossaro::IniStore(o.newWords.path()).readString("words", "three", ""), "three");
        QCOMPARE(o.log.lines, QStringList());
    }
    QCOMPARE(m_server.requests().size(), before);
}

// A 300-character word is cut to 255 both in the request body and in new.ini, while the
// translation still comes back.
void TestOnlineTranslator::longKeyIsSentAndRecordedCut() {
    setAnswer(answer(R"({"text":["длинное"]})"));
    Online o = online();
    const qsizetype before = m_server.requests().size();
    const std::string word(300, 'w');
    QCOMPARE(QString::fromStdString(o.translate(word)), u"длинное"_s);
    const QList<QJsonObject> sent = m_server.requests().mid(before);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(TestHttpsServer::requestBody(sent.first()), "text=" + QByteArray(255, 'w'));
    QCOMPARE(o.recorded(), std::vector<std::string>{std::string(255, 'w')});
}

void TestOnlineTranslator::unwritableNewWordsDoNotStopTheWord() {
    setAnswer(answer(R"({"text":["травы"]})"));
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath(u"new.ini"_s);
    // A folder at new.ini's path makes every save of the store fail.
    QVERIFY(QDir().mkdir(folder)); // a folder where the file should be
    std::string error;
    glossaro::IniStore newWords(folder.toStdString(), &error);
    Online o = online();
    o.translator.setNewWordsStore(&newWords);
    QCOMPARE(QString::fromStdString(o.translator.TranslateOnline("herbs", 0, "herbs", "herbs")), u"травы"_s);
    // Five lines: a red one first naming new.ini, then the usual four-line block shifted by one,
    // so the answer line sits at index 3.
    QCOMPARE(o.log.lines.size(), 5);
    QVERIFY2(o.log.lines[0].startsWith(u"red:"_s) && o.log.lines[0].contains(u"new.ini"_s),
             qPrintable(o.log.lines[0]));
    QCOMPARE(o.log.lines[3], u"green:yandex.translate: травы"_s);
}

// The words of one sentence reach new.ini together when the sentence ends, in one save: a store
// that cannot be written costs one red line per sentence, not one per word. A word handed over
// outside a sentence is recorded at once.
void TestOnlineTranslator::wordsOfASentenceAreRecordedTogether() {
    {
        // Switched off, so no request is made and only the recording is tested. The repeated "one"
        // is recorded once.
        Online o = online();
        o.translator.setSwitchedOff(true);
        o.translator.beginSentence();
        for (const char* word : {"one", "two", "one"})
            QCOMPARE(o.translate(word), word);
        QCOMPARE(o.recorded(), std::vector<std::string>{});
        o.translator.endSentence();
        QCOMPARE(o.recorded(), (std::vector<std::string>{"one", "two"}));
        o.translator.endSentence(); // nothing held: nothing happens
        QCOMPARE(o.translate("three"), "three");
        QCOMPARE(o.recorded(), (std::vector<std::string>{"one", "two", "three"}));
        QCOMPARE(o.log.lines, QStringList());
    }
    {
        // The same failing store as above: three words in one sentence must cost exactly one red
        // line, and it appears only when the sentence ends.
        QTemporaryDir dir;
        const QString folder = QDir(dir.path()).filePath(u"new.ini"_s);
        QVERIFY(QDir().mkdir(folder)); // a folder where the file should be
        std::string error;
        glossaro::IniStore newWords(folder.toStdString(), &error);
        Online o = online();
        o.translator.setNewWordsStore(&newWords);
        o.translator.setSwitchedOff(true);
        o.translator.beginSentence();
        for (const char* word : {"one", "two", "three"})
            QCOMPARE(o.translate(word), word);
        QCOMPARE(o.log.lines, QStringList());
        o.translator.endSentence();
        QCOMPARE(o.log.lines.size(), 1);
        QVERIFY2(o.log.lines[0].startsWith(u"red:"_s) && o.log.lines[0].contains(u"new.ini"_s),
                 qPrintable(o.log.lines[0]));
    }
}

// Runs without a widget application; the translator needs no window.
QTEST_GUILESS_MAIN(TestOnlineTranslator)
#include "test_online_translator.moc"
