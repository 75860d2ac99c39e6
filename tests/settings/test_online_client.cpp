// Online translation against a real HTTPS service on 127.0.0.1: what is sent, what the log
// and the word node show, the failures, and that the key shows up nowhere but in the request.
#include "app/tform1.h"
#include "form_fixture.h"
#include "https_server.h"
#include "platform/ini_store.h"

#include <QCheckBox>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The only path the server answers on; the client must post here, with lang and key added as a
// query.
const QString TranslatePath = u"/api/v1.5/tr.json/translate"_s;
// Compared with f.logColours() in logAfterStart to tag each line green or red.
const QColor Green(0x00, 0x80, 0x00);
const QColor Red(0xFF, 0x00, 0x00);
// Searched for verbatim in the log and in the working folder to show the key reached neither.
constexpr const char* FakeKey = "fake-key.Zq9x7";

// Wraps TestRoute::text with a status and a delay in seconds before the answer. answersThatFail
// uses a 3-second delay against a 700 ms time-out.
TestRoute answer(const QByteArray& body, int status = 200, double delaySeconds = 0) {
    TestRoute route = TestRoute::text(body, status);
    route.delaySeconds = delaySeconds;
    return route;
}

} // namespace

class TestOnlineClient : public QObject {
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
    void sentenceThroughTheWindow();

private:
    TForm1& open(FormFixture& f, const std::string& key = FakeKey);
    void setAnswer(const TestRoute& route);
    // Log lines after the dictionary count, each with "red:" or "green:" in front.
    static QStringList logAfterStart(const FormFixture& f);

    QTemporaryDir m_dir;
    TestCa m_ca;
    TestHttpsServer m_server;
};

// Creates a CA in m_dir, issues a localhost certificate from it and starts the server once with no
// routes. Each test then sets its own route with setAnswer, and open passes the CA file so the
// client accepts this certificate.
void TestOnlineClient::initTestCase() {
    TestCert cert;
    QVERIFY2(m_ca.create(m_dir.path(), u"trusted"_s) && m_ca.issueLocalhost(&cert),
             qPrintable(m_ca.errorString()));
    QVERIFY2(m_server.start(TestRoutes{}, cert), qPrintable(m_server.errorString()));
}

TForm1& TestOnlineClient::open(FormFixture& f, const std::string& key) {
    // Every form gets an in-memory key store holding key. An empty string opens with no key, as
    // noRequestWhenSwitchedOffOrWithoutKey uses.
    auto store = std::make_shared<MemoryKeyStore>();
    store->key = key;
    f.keyStore = store;
    glossaro::AppConfig config = FormFixture::testConfig();
    config.translateBaseUrl = m_server.baseUrl().toStdString();
    config.extraCaFile = m_ca.caFile().toStdString();
    return f.open(config);
}

void TestOnlineClient::setAnswer(const TestRoute& route) {
    TestRoutes routes;
    routes[TranslatePath] = route;
    // setRoutes replaces every route, so after this call only the translate path answers.
    QVERIFY2(m_server.setRoutes(routes), qPrintable(m_server.errorString()));
}

QStringList TestOnlineClient::logAfterStart(const FormFixture& f) {
    const QStringList lines = f.logLines();
    const QList<QColor> colours = f.logColours();
    QStringList out;
    // Starts at index 1 to drop the first line. A colour that is neither Red nor Green is tagged
    // "?:", so an unexpected colour shows in the failure.
    for (qsizetype i = 1; i < lines.size(); ++i)
        out << (colours.value(i) == Red     ? u"red:"_s
                : colours.value(i) == Green ? u"green:"_s
                                            : u"?:"_s) +
                   lines[i];
    return out;
}

void TestOnlineClient::translatesAWord_data() {
    QTest::addColumn<int>("sentence");
    QTest::addColumn<QStringList>("log");
    // The expected log for one word is the input token, the word to translate, the service reply,
    // and then a red "*". The second row puts a green line with the sentence number before these.
    const QStringList block{u"green:На входе.. > Herbs, "_s, u"green:Для перевода .. > Herbs"_s,
                            u"green:yandex.translate: травы"_s, u"red:*"_s};
    QTest::newRow("manual, no sentence number") << 0 << block;
    QTest::newRow("sentence 4") << 4 << QStringList{u"green:4"_s} + block;
}

void TestOnlineClient::translatesAWord() {
    QFETCH(int, sentence);
    QFETCH(QStringList, log);
    // The translation is taken from the first element of the text array.
    setAnswer(answer(u"{\"code\":200,\"lang\":\"en-ru\",\"text\":[\"травы\"]}"_s.toUtf8()));
    FormFixture f;
    TForm1& form = open(f);
    form.SentenceIndex = sentence;
    form.InputToken = "Herbs, ";
    form.WordToTranslate = "Herbs";
    // The server is shared by every test, so requests are counted first and only those after
    // before are checked.
    const qsizetype before = m_server.requests().size();

    // The argument is lowercase "herbs" while WordToTranslate is "Herbs". The request body below
    // uses the argument.
    QCOMPARE(QString::fromStdString(form.TranslateOnline("herbs")), u"травы"_s);

    QCOMPARE(logAfterStart(f), log);
    const QList<QJsonObject> sent = m_server.requests().mid(before);
    QCOMPARE(sent.size(), 1);
    const QJsonObject& request = sent.first();
    QCOMPARE(request[u"method"_s].toString(), u"POST"_s);
    QCOMPARE(request[u"version"_s].toString(), u"HTTP/1.0"_s);
    // The key travels only in the query string, after lang, and never in the body.
    QCOMPARE(request[u"path"_s].toString(), TranslatePath + u"?lang=en-ru&key="_s + QLatin1String(FakeKey));
    QCOMPARE(TestHttpsServer::requestBody(request), QByteArray("text=herbs"));
    QCOMPARE(TestHttpsServer::requestHeader(request, u"Content-Type"_s),
             u"application/x-www-form-urlencoded"_s);
    // 10 is the byte length of "text=herbs": 5 bytes of "text=" plus 5 of "herbs".
    QCOMPARE(TestHttpsServer::requestHeader(request, u"Content-Length"_s), u"10"_s);
    glossaro::IniStore newWords(f.path(u"new.ini"_s).toStdString());
    // The word is recorded in new.ini under [words] with the word itself as its value, not its
    // translation.
    QCOMPARE(newWords.readSection("words"), std::vector<std::string>{"herbs"});
    QCOMPARE(newWords.readString("words", "herbs", ""), "herbs");
}

void TestOnlineClient::keyAndWordCannotChangeTheRequest() {
    setAnswer(answer(R"({"code":200,"lang":"en-ru","text":["x"]})"));
    FormFixture f;
    // This key holds &, = and a space. The path check shows them sent as %26, %3D and %20, so the
    // key cannot add a lang parameter of its own.
    TForm1& form = open(f, "fake&lang=en-de key");
    const qsizetype before = m_server.requests().size();
    form.TranslateOnline("don't");
    // "a&text=b" reaches the body as a%26text%3Db, so a word cannot add a second text field. The
    // apostrophe in "don't" goes unencoded.
    form.TranslateOnline("a&text=b");
    const QList<QJsonObject> sent = m_server.requests().mid(before);
    QCOMPARE(sent.size(), 2);
    const QString path = TranslatePath + u"?lang=en-ru&key=fake%26lang%3Den-de%20key"_s;
    QCOMPARE(sent[0][u"path"_s].toString(), path);
    QCOMPARE(TestHttpsServer::requestBody(sent[0]), QByteArray("text=don't"));
    QCOMPARE(sent[1][u"path"_s].toString(), path);
    QCOMPARE(TestHttpsServer::requestBody(sent[1]), QByteArray("text=a%26text%3Db"));
}

void TestOnlineClient::answersThatFail_data() {
    QTest::addColumn<TestRoute>("route");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("log"); // a trailing "…" stands for the client's message
    // An error status, a server error and a reply slower than the time-out each log one red error
    // line and return the word unchanged. A reply without a text array, or with an empty body,
    // logs nothing and also returns the word. An empty array returns an empty string and logs the
    // usual block with an empty reply.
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

void TestOnlineClient::answersThatFail() {
    QFETCH(TestRoute, route);
    QFETCH(QString, result);
    QFETCH(QStringList, log);
    setAnswer(route);
    FormFixture f;
    TForm1& form = open(f);
    // Lowering the text time-out to 700 ms makes the 3-second row fail by time-out within the
    // test.
    glossaro::HttpSettings settings = form.http.settings();
    settings.textTimeoutMs = 700;
    form.http.setSettings(settings);
    form.InputToken = "herbs";
    form.WordToTranslate = "herbs";

    QCOMPARE(QString::fromStdString(form.TranslateOnline("herbs")), result);

    const QStringList shown = logAfterStart(f);
    QCOMPARE(shown.size(), log.size());
    for (qsizetype i = 0; i < log.size(); ++i) {
        // A line ending in "…" matches by prefix, and the shown line must be longer so that some
        // message really follows.
        if (log[i].endsWith(u'…'))
            QVERIFY2(shown[i].startsWith(log[i].chopped(1)) && shown[i].size() > log[i].size(),
                     qPrintable(shown[i]));
        else
            QCOMPARE(shown[i], log[i]);
    }
    QVERIFY(!shown.join(u'\n').contains(QLatin1String(FakeKey)));
    QVERIFY(f.dialogs->errors.isEmpty());
    // The word is recorded in new.ini even when the request failed.
    QCOMPARE(QByteArray::fromStdString(
                 glossaro::IniStore(f.path(u"new.ini"_s).toStdString()).readString("words", "herbs", "")),
             QByteArray("herbs"));

    // The client is usable again: the next word makes a request of its own.
    setAnswer(answer(R"({"text":["ok"]})"));
    const qsizetype before = m_server.requests().size();
    QCOMPARE(form.TranslateOnline("next"), "ok");
    // Exactly one new request reaches the server.
    QCOMPARE(m_server.requests().size(), before + 1);
}

void TestOnlineClient::noRequestWhenSwitchedOffOrWithoutKey() {
    setAnswer(answer(R"({"text":["x"]})"));
    const qsizetype before = m_server.requests().size();
    {
        FormFixture f;
        // "walk" is already in new.ini with a translation, and settings.ini turns online on.
        f.writeFile(u"new.ini"_s, "[words]\r\nwalk=ходить\r\n");
        f.writeFile(u"settings.ini"_s, "[param]\r\nonline=1\r\n");
        TForm1& form = open(f);
        // The switch reads as on and the key is set, yet each word below comes back unchanged and
        // the final count shows no request for them.
        QVERIFY(form.cb2->isChecked());
        for (const char* word : {"one", "two", "walk"})
            QCOMPARE(form.TranslateOnline(word), word);
        glossaro::IniStore newWords(f.path(u"new.ini"_s).toStdString());
        // "walk" keeps its place while "one" and "two" are appended. Its value becomes the word
        // itself, replacing the old translation.
        QCOMPARE(newWords.readSection("words"), (std::vector<std::string>{"walk", "one", "two"}));
        QCOMPARE(newWords.readString("words", "walk", ""), "walk");
        QCOMPARE(logAfterStart(f), QStringList());
    }
    {
        FormFixture f;
        TForm1& form = open(f, "");
        // With no settings.ini and an empty key, the switch starts off.
        QVERIFY(!form.cb2->isChecked());
        QCOMPARE(form.TranslateOnline("three"), "three");
        QCOMPARE(glossaro::IniStore(f.path(u"new.ini"_s).toStdString()).readString("words", "three", ""),
                 "three");
        QCOMPARE(logAfterStart(f), QStringList());
    }
    // Neither block sent any request to the server.
    QCOMPARE(m_server.requests().size(), before);
}

void TestOnlineClient::longKeyIsSentAndRecordedCut() {
    setAnswer(answer(R"({"text":["длинное"]})"));
    FormFixture f;
    TForm1& form = open(f);
    const qsizetype before = m_server.requests().size();
    const std::string word(300, 'w');
    // A 300-character word goes through the whole path.
    QCOMPARE(QString::fromStdString(form.TranslateOnline(word)), u"длинное"_s);
    const QList<QJsonObject> sent = m_server.requests().mid(before);
    QCOMPARE(sent.size(), 1);
    // The body carries only the first 255 characters of the word.
    QCOMPARE(TestHttpsServer::requestBody(sent.first()), "text=" + QByteArray(255, 'w'));
    glossaro::IniStore newWords(f.path(u"new.ini"_s).toStdString());
    // The same 255-character cut is the key written to new.ini.
    QCOMPARE(newWords.readSection("words"), std::vector<std::string>{std::string(255, 'w')});
}

void TestOnlineClient::unwritableNewWordsDoNotStopTheWord() {
    setAnswer(answer(R"({"text":["травы"]})"));
    FormFixture f;
    // Writing new.ini fails because a folder has that name.
    QVERIFY(QDir(f.dir()).mkdir(u"new.ini"_s)); // a folder where the file should be
    TForm1& form = open(f);
    const qsizetype linesBefore = f.logLines().size();
    QCOMPARE(QString::fromStdString(form.TranslateOnline("herbs")), u"травы"_s);
    const QStringList lines = f.logLines().mid(linesBefore);
    const QList<QColor> colours = f.logColours().mid(linesBefore);
    // Five new lines appear: first a red one naming new.ini, then the usual four-line block. The
    // failed write is reported and the translation still goes on.
    QCOMPARE(lines.size(), 5);
    QVERIFY2(lines[0].contains(u"new.ini"_s), qPrintable(lines[0]));
    QCOMPARE(colours[0], Red);
    QCOMPARE(lines[3], u"yandex.translate: травы"_s);
    QVERIFY(f.dialogs->errors.isEmpty());
}

void TestOnlineClient::sentenceThroughTheWindow() {
    setAnswer(answer(u"{\"code\":200,\"lang\":\"en-ru\",\"text\":[\"травы\"]}"_s.toUtf8()));
    FormFixture f;
    // The only dictionary file covers words under h with a "hello" entry. "Herbs" is not in it, so
    // that word goes online.
    f.writeFile(u"Dictionary/h.ini"_s, "[he]\r\nhello=привет\r\n");
    TForm1& form = open(f);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const qsizetype before = m_server.requests().size();

    form.Edit1->setText(u"Hello Herbs. Quick"_s);
    // Button2 translates Edit1 into Edit2.
    QTest::mouseClick(form.Button2, Qt::LeftButton);

    // "Quick" has no letter file: it passes through without a request.
    QCOMPARE(form.Edit2->text(), u"Привет Травы. Quick"_s);
    // There is one top-level node per word. Herbs is the second, and its only child is the online
    // reply.
    QCOMPARE(form.tv1->topLevelItemCount(), 3);
    QTreeWidgetItem* herbs = form.tv1->topLevelItem(1);
    QCOMPARE(herbs->childCount(), 1);
    QCOMPARE(herbs->child(0)->text(0), u"травы"_s);
    // Only the online word logs lines; Hello, found in the dictionary, adds none.
    QCOMPARE(logAfterStart(f),
             (QStringList{u"green:На входе.. > Herbs. "_s, u"green:Для перевода .. > Herbs"_s,
                          u"green:yandex.translate: травы"_s, u"red:*"_s}));
    const QList<QJsonObject> sent = m_server.requests().mid(before);
    QCOMPARE(sent.size(), 1);
    // The capitalised "Herbs" from the text is sent lowercase.
    QCOMPARE(TestHttpsServer::requestBody(sent.first()), QByteArray("text=herbs"));
    glossaro::IniStore newWords(f.path(u"new.ini"_s).toStdString());
    QCOMPARE(newWords.readSection("words"), std::vector<std::string>{"herbs"});

    f.close();
    // After close, no file in the working folder contains the key.
    QVERIFY2(!f.folderHolds(FakeKey), "the key reached a file of the working folder");
}

QTEST_MAIN(TestOnlineClient)
#include "test_online_client.moc"
