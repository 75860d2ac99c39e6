// The online step in the real window against local HTTPS services shaped like each: a sentence
// through the chosen service, the machine translation of the whole sentence, failures, and a
// window that keeps answering while a request runs and lets STOP and closing end it at once.
#include "gui/pages/translation_page.h"
#include "gui/support/jobs.h"
#include "gui/tform1.h"
#include "platform/ini_store.h"
#include "tests/support/form_fixture.h"
#include "tests/support/https_server.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The key typed on the settings page. The tests check that it never appears in a request path, the
// log or any file of the working folder.
constexpr const char* FakeKey = "fake-key.Zq9x7";

struct Shape {
    QString id;   // settings.ini's name
    QString path; // where the service answers
    QString name; // heads the log lines
};

// Any id not listed, "v1.5" included, falls to the last shape, whose id is always "v1.5".
Shape shapeOf(const QString& id) {
    if (id == u"libretranslate"_s)
        return {id, u"/translate"_s, u"libretranslate"_s};
    if (id == u"deepl"_s)
        return {id, u"/v2/translate"_s, u"deepl"_s};
    if (id == u"google"_s)
        return {id, u"/language/translate/v2"_s, u"google"_s};
    if (id == u"yandex-cloud"_s)
        return {id, u"/translate/v2/translate"_s, u"yandex.cloud"_s};
    return {u"v1.5"_s, u"/api/v1.5/tr.json/translate"_s, u"yandex.translate"_s};
}

// v1.5 gets only the first text in a "text" array. libretranslate gets plain strings under
// "translatedText". google gets objects keyed "translatedText" under data.translations, and deepl
// and yandex-cloud get objects keyed "text" under "translations". For example, deepl with
// {"a","b"} gives {"translations":[{"text":"a"},{"text":"b"}]}.
QByteArray answerOf(const QString& id, const QStringList& texts) {
    if (id == u"v1.5"_s)
        return "{\"code\":200,\"text\":[\"" + texts.value(0).toUtf8() + "\"]}";
    QJsonArray plain;
    QJsonArray objects;
    for (const QString& text : texts) {
        plain.append(text);
        objects.append(QJsonObject{{id == u"google"_s ? u"translatedText"_s : u"text"_s, text}});
    }
    QJsonObject root;
    if (id == u"libretranslate"_s)
        root[u"translatedText"_s] = plain;
    else if (id == u"google"_s)
        root[u"data"_s] = QJsonObject{{u"translations"_s, objects}};
    else
        root[u"translations"_s] = objects;
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Each word node as "token|variant|variant…".
QStringList tree(const TForm1& form) {
    QStringList nodes;
    for (int i = 0; i < form.tv1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* node = form.tv1->topLevelItem(i);
        QStringList parts{node->text(0)};
        for (int c = 0; c < node->childCount(); ++c)
            parts << node->child(c)->text(0);
        nodes << parts.join(u'|');
    }
    return nodes;
}

} // namespace

class TestOnlineWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sentenceThroughTheService_data();
    void sentenceThroughTheService();
    void failuresLeaveTheKeys_data();
    void failuresLeaveTheKeys();
    void windowAnswersAndStopEndsTheRequest();
    void closingDuringARequest();
    void automaticModeWaitsForEachSentence();
    void controlCharactersNeverReachTheOutput();
    void deadServiceSkippedUntilTranslatePressed();
    void checkButtonLogsTheAnswer();
    void wholeSentenceNotOfferedForV15();

private:
    // The window with every service at the test's server, the given service chosen on the
    // settings page and its key typed there.
    TForm1& open(FormFixture& f, const QString& service, bool sentenceMt = false);
    // Replaces every route with the service's own path, so requests to another service's path get
    // no answer from an earlier test.
    void serve(const QString& id, const TestRoute& route) {
        TestRoutes routes;
        routes[shapeOf(id).path] = route;
        QVERIFY2(m_server.setRoutes(routes), qPrintable(m_server.errorString()));
    }
    // The tests then wait for Button2 to be enabled again as the sign that the sentence has
    // finished.
    static void translate(TForm1& form, const QString& sentence) {
        form.Edit1->setText(sentence);
        QTest::mouseClick(form.Button2, Qt::LeftButton);
    }

    QTemporaryDir m_dir;
    TestCa m_ca;
    TestHttpsServer m_server;
};

void TestOnlineWindow::initTestCase() {
    TestCert cert;
    QVERIFY2(m_ca.create(m_dir.path(), u"trusted"_s) && m_ca.issueLocalhost(&cert),
             qPrintable(m_ca.errorString()));
    QVERIFY2(m_server.start(TestRoutes{}, cert), qPrintable(m_server.errorString()));
}

// Both dictionaries and settings.ini are written before the window opens, and every service base
// URL points at the one local server. The key and the sentence box are set on the settings page;
// Button15 must bring pc1 back to page 0.
TForm1& TestOnlineWindow::open(FormFixture& f, const QString& service, bool sentenceMt) {
    f.writeFile(u"Dictionary/h.ini"_s, "[he]\r\nhello=привет\r\n");
    f.writeFile(u"Dictionary/c.ini"_s, "[ca]\r\ncar=машина\r\n");
    // The capitalised words the service is asked here would otherwise be written as names.
    f.writeFile(u"settings.ini"_s, "[param]\r\nnames=0\r\n");
    glossaro::AppConfig config = FormFixture::testConfig();
    const std::string base = m_server.baseUrl().toStdString();
    config.translateBaseUrl = config.libreTranslateBaseUrl = config.deeplBaseUrl = config.deeplFreeBaseUrl =
        config.googleBaseUrl = config.yandexCloudBaseUrl = base;
    config.extraCaFile = m_ca.caFile().toStdString();
    TForm1& form = f.open(config);
    form.show();
    // QVERIFY and QCOMPARE return from the function they are in, so they sit in a lambda returning
    // void, since open returns a reference.
    [&] { QVERIFY(QTest::qWaitForWindowExposed(&form)); }();
    form.MenuItem4->trigger();
    form.ServiceCombo->setCurrentIndex(form.ServiceCombo->findData(service));
    form.Edit5->setText(QString::fromLatin1(FakeKey));
    form.cbSentenceMt->setChecked(sentenceMt);
    QTest::mouseClick(form.Button15, Qt::LeftButton);
    [&] { QCOMPARE(form.pc1->currentIndex(), 0); }();
    return form;
}

// One request for the sentence; its words and their log blocks in order; new.ini; the whole
// sentence in its own field, taken into Edit2 by its button.
void TestOnlineWindow::sentenceThroughTheService_data() {
    QTest::addColumn<QString>("service");
    QTest::addColumn<bool>("sentenceMt");
    QTest::newRow("libretranslate") << u"libretranslate"_s << true;
    QTest::newRow("deepl") << u"deepl"_s << true;
    QTest::newRow("google") << u"google"_s << false;
    QTest::newRow("yandex cloud") << u"yandex-cloud"_s << true;
}

// Only "Herbs" and "cats" are absent from both dictionaries. Their two answers, plus the whole
// sentence when sentenceMt is set, all come back from the one request.
void TestOnlineWindow::sentenceThroughTheService() {
    QFETCH(QString, service);
    QFETCH(bool, sentenceMt);
    const Shape shape = shapeOf(service);
    QStringList answers{u"травы"_s, u"кошки"_s};
    if (sentenceMt)
        answers << u"Привет, травы и кошки."_s;
    serve(service, TestRoute::text(answerOf(service, answers)));
    FormFixture f;
    TForm1& form = open(f, service, sentenceMt);
    const qsizetype before = m_server.requests().size();
    const qsizetype linesBefore = f.logLines().size();

    translate(form, u"Hello Herbs and cats."_s);
    QTRY_VERIFY(form.Button2->isEnabled());

    // The answer for "Herbs" is capitalised to match the word, and "cats." keeps its full stop,
    // which the log shows stripped from the text for translation.
    QCOMPARE(form.Edit2->text(), u"Привет Травы and кошки."_s);
    QCOMPARE(tree(form),
             (QStringList{u"Hello |привет"_s, u"Herbs |травы"_s, u"and |and"_s, u"cats.|кошки"_s}));
    QCOMPARE(f.logLines().mid(linesBefore),
             (QStringList{u"На входе.. > Herbs "_s, u"Для перевода .. > Herbs"_s, shape.name + u": травы"_s,
                          u"*"_s, u"На входе.. > cats."_s, u"Для перевода .. > cats"_s,
                          shape.name + u": кошки"_s, u"*"_s}));
    const QList<QJsonObject> sent = m_server.requests().mid(before);
    QCOMPARE(sent.size(), 1);
    // None of these four services carries the key in the path; google's travels in a header, as
    // checkButtonLogsTheAnswer shows.
    QCOMPARE(sent[0][u"path"_s].toString(), shape.path);
    QVERIFY(!sent[0][u"path"_s].toString().contains(QLatin1String(FakeKey)));
    // The words are recorded lower-case, in sentence order.
    QCOMPARE(glossaro::IniStore(f.path(u"new.ini"_s).toStdString()).readSection("words"),
             (std::vector<std::string>{"herbs", "cats"}));
    QVERIFY(!f.logLines().join(u'\n').contains(QLatin1String(FakeKey)));

    QCOMPARE(form.MachineTranslationEdit->accessibleName(), u"Машинный перевод"_s);
    QVERIFY(form.MachineTranslationEdit->isReadOnly());
    if (sentenceMt) {
        QVERIFY(TestHttpsServer::requestBody(sent[0]).contains("Hello Herbs and cats."));
        QCOMPARE(form.MachineTranslationEdit->text(), u"Привет, травы и кошки."_s);
        QVERIFY(form.TakeMachineTranslationButton->isEnabled());
        QTest::mouseClick(form.TakeMachineTranslationButton, Qt::LeftButton);
        QCOMPARE(form.Edit2->text(), u"Привет, травы и кошки."_s);
        // A typed sentence belongs to no text: "Append" says so and keeps nothing.
        QTest::mouseClick(form.Button19, Qt::LeftButton);
        QCOMPARE(form.translationPage().translatedCount(), 0);
        // The one dialog message is the notice that the typed sentence belongs to no text.
        QCOMPARE(f.dialogs->messages.size(), 1);
    } else {
        // Without sentenceMt the body carries only the unknown words, not the sentence.
        QVERIFY(!TestHttpsServer::requestBody(sent[0]).contains("Hello Herbs"));
        QCOMPARE(form.MachineTranslationEdit->text(), QString());
        QVERIFY(!form.TakeMachineTranslationButton->isEnabled());
    }
    f.close();
    // Checked after closing, when the window has saved its settings; settings.ini must keep the
    // chosen service.
    QVERIFY2(!f.folderHolds(FakeKey), "the key reached a file of the working folder");
    const glossaro::IniStore settings(f.path(u"settings.ini"_s).toStdString());
    QCOMPARE(settings.readString("param", "online-service", ""), service.toStdString());
}

// Whatever goes wrong, the words keep their keys, one red line names the service, and the
// window is given back.
void TestOnlineWindow::failuresLeaveTheKeys_data() {
    QTest::addColumn<QString>("service");
    QTest::addColumn<TestRoute>("route");
    QTest::addColumn<QString>("line");
    // Each of the two services gets six rows: auth, rate limit with Retry-After, an unassigned
    // 456, a server error, a cut-off JSON body, and a 30 s silence that the 1.5 s time-out ends.
    // Each expected line is a prefix of the logged one.
    for (const QString& service : {u"libretranslate"_s, u"deepl"_s}) {
        const QString name = shapeOf(service).name;
        const QByteArray tag = service.toLatin1() + ": ";
        TestRoute busy = TestRoute::text("{}", 429);
        busy.headers << std::pair(u"Retry-After"_s, u"1"_s);
        TestRoute silent = TestRoute::text(answerOf(service, {u"поздно"_s, u"поздно"_s}));
        silent.delaySeconds = 30;
        QTest::newRow((tag + "401").constData())
            << service << TestRoute::text("{}", 401) << name + u" error: HTTP error 401"_s;
        QTest::newRow((tag + "429").constData()) << service << busy << name + u" error: HTTP error 429"_s;
        QTest::newRow((tag + "456").constData())
            << service << TestRoute::text("{}", 456) << name + u" error: HTTP error 456"_s;
        QTest::newRow((tag + "500").constData())
            << service << TestRoute::text("{}", 500) << name + u" error: HTTP error 500"_s;
        QTest::newRow((tag + "malformed").constData())
            << service << TestRoute::text("{\"transl") << name + u" error: malformed answer from "_s + name;
        QTest::newRow((tag + "silent").constData())
            << service << silent << name + u" error: Time-out waiting for"_s;
    }
    // v1.5 sends one word per request, so a failure on the first word must stop the rest of the
    // sentence.
    QTest::newRow("v1.5: 500, the rest of the sentence not sent")
        << u"v1.5"_s << TestRoute::text("oops", 500) << u"yandex.translate error: HTTP error 500"_s;
}

void TestOnlineWindow::failuresLeaveTheKeys() {
    QFETCH(QString, service);
    QFETCH(TestRoute, route);
    QFETCH(QString, line);
    serve(service, route);
    FormFixture f;
    TForm1& form = open(f, service);
    // Lowered so the silent rows fail after 1.5 s instead of waiting out the 30 s delay.
    glossaro::HttpSettings settings = form.http.settings();
    settings.textTimeoutMs = 1500;
    form.http.setSettings(settings);
    const qsizetype before = m_server.requests().size();
    const qsizetype linesBefore = f.logLines().size();

    translate(form, u"Herbs and cats."_s);
    QTRY_VERIFY(form.Button2->isEnabled());

    // On any failure Edit2 keeps the words untranslated.
    QCOMPARE(form.Edit2->text(), u"Herbs and cats."_s);
    const QStringList lines = f.logLines().mid(linesBefore);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(line), qPrintable(lines[0]));
    QCOMPARE(f.logColours().constLast(), LogRed);
    QVERIFY(!lines[0].contains(QLatin1String(FakeKey)));
    // One request: the list in one, or v1.5's first word, after which the sentence sends nothing.
    QCOMPARE(m_server.requests().size(), before + 1);
    // Both words are recorded even though no answer came.
    QCOMPARE(glossaro::IniStore(f.path(u"new.ini"_s).toStdString()).readSection("words"),
             (std::vector<std::string>{"herbs", "cats"}));
}

// While a silent service keeps the request open the window paints, its timers fire and its
// accessibility answers; a click elsewhere is not taken; STOP ends the sentence at once.
void TestOnlineWindow::windowAnswersAndStopEndsTheRequest() {
    TestRoute silent = TestRoute::text(answerOf(u"deepl"_s, {u"поздно"_s}));
    silent.delaySeconds = 30;
    serve(u"deepl"_s, silent);
    FormFixture f;
    TForm1& form = open(f, u"deepl"_s);
    const qsizetype before = m_server.requests().size();

    translate(form, u"Herbs"_s);
    // Waits until the request has reached the server, so the checks below see a request in flight.
    QTRY_COMPARE(m_server.requests().size(), before + 1);
    QVERIFY(form.translationPage().onlineRequestRunning());
    // A QProgressBar whose maximum equals its minimum of 0 shows a busy indicator.
    QCOMPARE(form.ProgressBar1->maximum(), 0); // busy
    QVERIFY(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor);

    // Five ticks of a 20 ms timer show the event loop keeps running while the request waits.
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
    timer.start(20);
    QTRY_VERIFY(ticks >= 5);
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(form.Label3);
    QVERIFY(label);
    QCOMPARE(label->text(QAccessible::Name), form.Label3->text());

    // Input other than STOP is not taken meanwhile.
    const QString edit2 = form.Edit2->text();
    // Typing into Edit2 during the request must leave its text unchanged.
    QTest::keyClicks(form.Edit2, u"typed"_s);
    QCOMPARE(form.Edit2->text(), edit2);
    // Clicks reach the window as a user's do, through its native window.
    const auto clickAt = [&form](QWidget* button) {
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {},
                          button->mapTo(&form, button->rect().center()));
    };
    // Button19 must not append anything while the request runs.
    clickAt(form.Button19);
    QVERIFY(form.translationPage().translatedCount() == 0);

    // STOP restores everything at once: the word stays in Edit2, Button2 comes back, the progress
    // bar returns to 100, the cursor is restored, and a deepl error line is logged.
    clickAt(form.Button4);
    QVERIFY(!form.translationPage().onlineRequestRunning());
    QCOMPARE(form.Edit2->text(), u"Herbs"_s);
    QVERIFY(form.Button2->isEnabled());
    QCOMPARE(form.ProgressBar1->maximum(), 100);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY2(f.logLines().constLast().startsWith(u"deepl error: "_s), qPrintable(f.logLines().constLast()));
    // The request itself stops soon after.
    QTRY_COMPARE_WITH_TIMEOUT(form.jobs().runningCount(), 0, 3000);
}

void TestOnlineWindow::closingDuringARequest() {
    TestRoute silent = TestRoute::text(answerOf(u"libretranslate"_s, {u"поздно"_s}));
    silent.delaySeconds = 30;
    serve(u"libretranslate"_s, silent);
    FormFixture f;
    TForm1& form = open(f, u"libretranslate"_s);
    const qsizetype before = m_server.requests().size();
    translate(form, u"Herbs"_s);
    QTRY_COMPARE(m_server.requests().size(), before + 1);

    // The server would answer after 30 s; closing must finish within 5 and give the cursor back.
    QElapsedTimer closing;
    closing.start();
    f.close(); // FormClose, then the jobs' ends
    QVERIFY2(closing.elapsed() < 5000, "closing waited for the silent service");
    QVERIFY(!QApplication::overrideCursor());
}

// Automatic mode through a service: each sentence waits for its answers, then the loop goes on.
void TestOnlineWindow::automaticModeWaitsForEachSentence() {
    serve(u"libretranslate"_s, TestRoute::text(answerOf(u"libretranslate"_s, {u"травы"_s})));
    FormFixture f;
    TForm1& form = open(f, u"libretranslate"_s);
    const qsizetype before = m_server.requests().size();
    // Two sentences loaded from the clipboard by MenuItem6; Label2 must show 2 and loading jobs
    // must finish before cb1 and Button1 start the automatic run.
    QGuiApplication::clipboard()->setText(u"Herbs. Herbs"_s);
    form.MenuItem6->trigger();
    QTRY_COMPARE(shownNumber(form.Label2), u"2"_s);
    QTRY_VERIFY(form.jobs().runningCount() == 0);
    form.cb1->setChecked(true);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QTRY_COMPARE(f.logLines().constLast(), u"End!"_s);
    // The prose split leaves no blank in front of the second sentence.
    QCOMPARE(f.readFile(u"RU_text.txt"_s), "Травы.\r\nТравы\r\n"_ba);
    // One request per sentence, because each sentence's single unknown word is asked once.
    QCOMPARE(m_server.requests().size(), before + 2);
    QVERIFY(f.logLines().contains(u"libretranslate: травы"_s));
}

// A server's line break, NUL and escape sequence become blanks: RU_text.txt keeps one line per
// sentence.
void TestOnlineWindow::controlCharactersNeverReachTheOutput() {
    // CR LF becomes two blanks, as do NUL and the escape byte; the printable rest of the sequence
    // stays. The sentence's full stop is appended after it.
    serve(u"deepl"_s, TestRoute::text(answerOf(u"deepl"_s, {u"ЗОРБ\r\nINJECTED LINE\u0000\u001b[31m"_s})));
    FormFixture f;
    TForm1& form = open(f, u"deepl"_s);
    QGuiApplication::clipboard()->setText(u"Herbs."_s);
    form.MenuItem6->trigger();
    QTRY_COMPARE(shownNumber(form.Label2), u"1"_s);
    QTRY_VERIFY(form.jobs().runningCount() == 0);
    form.cb1->setChecked(true);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QTRY_COMPARE(f.logLines().constLast(), u"End!"_s);
    QCOMPARE(f.readFile(u"RU_text.txt"_s), "ЗОРБ  INJECTED LINE  [31m.\r\n"_ba);
    QCOMPARE(form.Edit2->text(), u"ЗОРБ  INJECTED LINE  [31m."_s);
    QVERIFY(f.logLines().contains(u"deepl: ЗОРБ  INJECTED LINE  [31m"_s));
}

// A service that does not answer: after three sentences the automatic run goes on without it,
// told in one red line; pressing "translate" asks it again.
void TestOnlineWindow::deadServiceSkippedUntilTranslatePressed() {
    TestRoute silent = TestRoute::text(answerOf(u"libretranslate"_s, {u"травы"_s}));
    // The 5 s delay outlasts the 400 ms time-out set below, so every request here fails.
    silent.delaySeconds = 5;
    serve(u"libretranslate"_s, silent);
    FormFixture f;
    TForm1& form = open(f, u"libretranslate"_s);
    // The window's own client, with a time-out a test can wait for.
    glossaro::HttpSettings quick = form.httpClient().settings();
    quick.textTimeoutMs = 400;
    form.httpClient().setSettings(quick);
    const qsizetype before = m_server.requests().size();
    QGuiApplication::clipboard()->setText(u"Herbs. Herbs. Herbs. Herbs. Herbs."_s);
    form.MenuItem6->trigger();
    QTRY_COMPARE(shownNumber(form.Label2), u"5"_s);
    QTRY_VERIFY(form.jobs().runningCount() == 0);
    form.cb1->setChecked(true);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!f.logLines().isEmpty() && f.logLines().constLast() == u"End!"_s, 20000);

    // Only the first three sentences reach the server; all five still get an output line.
    QCOMPARE(m_server.requests().size(), before + 3);
    QCOMPARE(f.readFile(u"RU_text.txt"_s).count("\r\n"), 5);
    const QString skipped =
        u"libretranslate error: 3 requests in a row found no service; online translation is "
        u"skipped for 5 min or until \"translate\" is pressed"_s;
    const QStringList log = f.logLines();
    // The skip notice appears exactly once and in red.
    QCOMPARE(log.count(skipped), 1);
    QCOMPARE(f.logColours().at(log.indexOf(skipped)), LogRed);

    form.cb1->setChecked(false);
    // With cb1 cleared, a manual translate must ask the service again despite the skip.
    translate(form, u"Herbs."_s);
    QTRY_VERIFY_WITH_TIMEOUT(m_server.requests().size() == before + 4, 5000);
    QTRY_VERIFY(form.Button2->isEnabled());
}

void TestOnlineWindow::checkButtonLogsTheAnswer() {
    serve(u"google"_s, TestRoute::text(answerOf(u"google"_s, {u"привет"_s})));
    FormFixture f;
    // Opened on v1.5 so that switching to google below shows that keys are kept per service.
    TForm1& form = open(f, u"v1.5"_s);
    form.MenuItem4->trigger();
    form.ServiceCombo->setCurrentIndex(form.ServiceCombo->findData(u"google"_s));
    QCOMPARE(form.Edit5->text(), QString()); // google's key, not v1.5's
    QVERIFY(form.cbSentenceMt->isEnabled());
    form.Edit5->setText(u"fake-google-key"_s);
    const qsizetype before = m_server.requests().size();
    QTest::mouseClick(form.CheckServiceButton, Qt::LeftButton);
    QTRY_COMPARE(f.logLines().constLast(), u"google: hello → привет"_s);
    // The answer is on the settings page itself, not only in the other page's log.
    QCOMPARE(form.settingsPage().CheckResult->text(), u"google: hello → привет"_s);
    QVERIFY(form.settingsPage().CheckResult->isVisible());
    // google's key travels in the X-goog-api-key header.
    QCOMPARE(TestHttpsServer::requestHeader(m_server.requests().at(before), u"X-goog-api-key"_s),
             u"fake-google-key"_s);

    // A failing check writes the same red line to the log and to CheckResult.
    serve(u"google"_s, TestRoute::text("{}", 403));
    QTest::mouseClick(form.CheckServiceButton, Qt::LeftButton);
    QTRY_VERIFY(f.logLines().constLast().startsWith(u"google error: HTTP error 403"_s));
    QCOMPARE(form.settingsPage().CheckResult->text(), f.logLines().constLast());
    QCOMPARE(f.logColours().constLast(), LogRed);

    // Back to v1.5: its own key shows again.
    form.ServiceCombo->setCurrentIndex(form.ServiceCombo->findData(u"v1.5"_s));
    // Switching back shows v1.5's key as typed in open, so the google key did not overwrite it.
    QCOMPARE(form.Edit5->text(), QString::fromLatin1(FakeKey));
}

void TestOnlineWindow::wholeSentenceNotOfferedForV15() {
    FormFixture f;
    TForm1& form = open(f, u"v1.5"_s);
    form.MenuItem4->trigger();
    // v1.5 cannot translate a whole sentence, so the box is disabled and its tooltip must explain
    // why.
    QVERIFY(!form.cbSentenceMt->isEnabled());
    QVERIFY(!form.cbSentenceMt->toolTip().isEmpty());
}

// Needs a widget application, since the real window is shown.
QTEST_MAIN(TestOnlineWindow)
#include "test_online_window.moc"
