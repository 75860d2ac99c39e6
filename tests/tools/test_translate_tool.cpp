// glossaro-translate as a user runs it: a process over a data folder, its output against
// what the real window's automatic mode writes for the same text and folder, online against a
// local HTTPS service with the key in the real key store, and every failure.
#include "gui/support/jobs.h"
#include "gui/tform1.h"
#include "settings/keychain_store.h"
#include "tests/support/form_fixture.h"
#include "tests/support/https_server.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QUuid>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Build-supplied paths: Program is the tool most tests run directly; OnlineModule is copied beside
// a copy of it by installedTool.
const QString Program = QStringLiteral(GLOSSARO_TRANSLATE_PROGRAM);
const QString OnlineModule = QStringLiteral(GLOSSARO_ONLINE_MODULE);
// Ends with a slash, so a file name is appended directly, as in ToolData + "story_utf8.txt".
const QString ToolData = QStringLiteral(GLOSSARO_TEST_DATA_DIR "/translate_tool/");
// Everyday sentences and the words they need; word_by_word.txt is what glossaro-translate made
// of text.txt before it had a grammar stage (since then a capitalised word at a sentence's start
// finds its base form too: "Failed" reads "Не смочь").
const QString GrammarData = QStringLiteral(GLOSSARO_TEST_DATA_DIR "/grammar/");
const QString Endpoint = u"/api/v1.5/tr.json/translate"_s;

// Holds one finished run. exitCode stays -1 when the process could not start, ran out of time or
// did not exit normally, so a comparison with 0, 1 or 2 then fails.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Starts program with arguments, feeds input to its standard input, and waits up to 10 s for the
// start and 120 s for the end. An empty env keeps the inherited environment. childSetup runs in
// the child before the program starts (setChildProcessModifier), so a limit it sets binds only the
// tool. On a timeout the process is killed and the default Run is returned.
Run runTool(const QStringList& arguments, const QByteArray& input = {}, const QString& program = Program,
            const std::function<void()>& childSetup = {}, const QProcessEnvironment& env = {}) {
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    if (childSetup)
        p.setChildProcessModifier(childSetup);
    p.start(program, arguments);
    if (!p.waitForStarted(10000))
        return {};
    // Closing the write channel even for empty input gives a tool reading "-" its end of file
    // instead of leaving it waiting until the timeout.
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    Run run;
    // A crash gives -1 rather than whatever exitCode() would report.
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    return run;
}

// Empty for a missing or unreadable file, so a comparison with expected bytes fails instead of
// stopping the test.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    // Parent folders are made first, so nested paths such as "Dictionary/d.ini" work in a fresh
    // folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // In a void helper QVERIFY records the failure and returns from the helper only.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A data folder as the tests' engine fixtures make it: letter files and ending rules, and one
// entry saved in another encoding (собака in Windows-1251), which the window's fields show
// with replacement characters.
void makeDataFolder(const QString& folder) {
    // Written before the engine fixtures are copied; the window's output must keep the replacement
    // characters for this entry (checked in textOutputEqualsWindow).
    writeBytes(QDir(folder).filePath(u"Dictionary/d.ini"_s), "[do]\r\ndog=\xF1\xEE\xE1\xE0\xEA\xE0\r\n");
    const QDir source(QStringLiteral(GLOSSARO_TEST_DATA_DIR "/engine"));
    // Every *.ini below the engine fixtures is copied, recursively, with its relative path kept,
    // which gives the words.ini and Dictionary/c.ini that textOutputEqualsWindow checks for.
    QDirIterator it(source.path(), {u"*.ini"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        writeBytes(QDir(folder).filePath(source.relativeFilePath(file)), fileBytes(file));
    }
}

QStringList folderFiles(const QString& folder) {
    QStringList names;
    // Hidden files and subfolders are included and the list is sorted, so two listings are equal
    // only when the same file names exist; contents are not compared.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}

// The window's automatic mode over a text file, to its end: what it wrote to RU_text.txt.
bool windowTranslates(FormFixture& f, const QString& file, glossaro::AppConfig config, QByteArray* output) {
    // Opens the window, queues file as the answer to the next file dialog, loads it with
    // MenuItem5, waits up to 20 s for idle, then switches automatic mode on and presses Button1.
    // It waits up to 60 s for a last log line "End!" with no job running. Either timeout returns
    // false and leaves output untouched.
    TForm1& form = f.open(std::move(config));
    form.show();
    // Queued before the menu is triggered, so the answer is already there when the load asks for a
    // file.
    f.dialogs->fileAnswers.push_back(file);
    form.MenuItem5->trigger();
    const auto idle = [&] { return form.jobs().runningCount() == 0 && form.Button1->isEnabled(); };
    // The load disables "load next string" until its split has ended.
    if (!QTest::qWaitFor(idle, 20000))
        return false;
    form.cb1->setChecked(true);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    if (!QTest::qWaitFor(
            [&] { return !f.logLines().isEmpty() && f.logLines().constLast() == u"End!"_s && idle(); },
            60000))
        return false;
    *output = f.readFile(u"RU_text.txt"_s);
    // The fixture is closed only after RU_text.txt has been read.
    f.close();
    return true;
}

// The everyday words of GrammarData with settings.ini [param] holding `param`.
void makeGrammarFolder(const QString& folder, const QByteArray& param) {
    // Copies the *.ini files of GrammarData recursively, not its .txt files, then writes
    // settings.ini. An empty param leaves [param] with no key, the "no key" row of grammarSwitch.
    const QDir source(GrammarData);
    QDirIterator it(source.path(), {u"*.ini"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        writeBytes(QDir(folder).filePath(source.relativeFilePath(file)), fileBytes(file));
    }
    writeBytes(QDir(folder).filePath(u"settings.ini"_s), "[param]\r\n" + param + "\r\n");
}

// The tool beside its online module and its own glossaro.conf, as an installation configures it.
QString installedTool(const QString& folder, const QByteArray& conf) {
    // QFile::copy refuses to overwrite, so folder must not already hold the tool or its module;
    // either failed copy gives an empty path that callers check.
    const QString copy = QDir(folder).filePath(u"glossaro-translate"_s);
    if (!QFile::copy(Program, copy) ||
        !QFile::copy(OnlineModule, QDir(folder).filePath(u"glossaro-online.so"_s)))
        return {};
    // The copy keeps the original's permissions so it stays executable.
    QFile::setPermissions(copy, QFile::permissions(Program));
    writeBytes(QDir(folder).filePath(u"glossaro.conf"_s), conf);
    return copy;
}

// While the process runs, no file may grow past a few bytes, as on a full disk.
void smallFileLimit() {
    // Ignoring SIGXFSZ turns a write past the limit into a failed write with EFBIG ("File too
    // large") instead of a killed process, so the tool can report it.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit small{};
    ::getrlimit(RLIMIT_FSIZE, &small);
    // Only the soft limit is lowered, to 16 bytes, in the child alone because runTool passes this
    // function as childSetup.
    small.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &small);
}

} // namespace

// QTest runs private slots in declaration order; each *_data slot supplies the rows of the slot
// named without the suffix.
class TestTranslateTool : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void textOutputEqualsWindow_data();
    void textOutputEqualsWindow();
    void tsvOutput();
    void standardInputAndDefaultFolder();
    void onlineAndNewWordsAsWindow();
    void onlineSwitchedOffInSettings();
    void serviceAnswersReachTheTerminalClean();
    void deadServiceIsSkippedForTheRun();
    void offlineLoadsNoNetworkLibrary();
    void grammarSwitch_data();
    void grammarSwitch();
    void grammarWithoutMorphology_data();
    void grammarWithoutMorphology();
    void failures_data();
    void failures();
    void outputIntoPipeOrDevice_data();
    void outputIntoPipeOrDevice();
};

void TestTranslateTool::textOutputEqualsWindow_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("Windows-1251") << u"story_cp1251.txt"_s;
    QTest::newRow("UTF-8") << u"story_utf8.txt"_s;
}

// The same bytes as the window, through a standard output and through --output.
void TestTranslateTool::textOutputEqualsWindow() {
    QFETCH(QString, file);
    FormFixture f;
    // The window and the tool get separate but identical data folders, so the tool's folder can be
    // checked as unchanged whatever the window writes into its own.
    makeDataFolder(f.dir());
    QTemporaryDir toolData;
    makeDataFolder(toolData.path());
    const QStringList dataFiles = folderFiles(toolData.path());
    QVERIFY(dataFiles.contains(u"words.ini"_s) && dataFiles.contains(u"Dictionary/c.ini"_s));
    QVERIFY(!dataFiles.contains(u"new.ini"_s));

    QByteArray window;
    QVERIFY(windowTranslates(f, ToolData + file, FormFixture::testConfig(), &window));
    QVERIFY(window.contains("Привет, мир."));
    QVERIFY(window.contains("кошка"));
    QVERIFY(window.contains("\xEF\xBF\xBD\xEF\xBF\xBD")); // dog’s: the stem's variant, replaced

    const Run piped = runTool({u"--data"_s, toolData.path(), ToolData + file});
    QCOMPARE(piped.exitCode, 0);
    QCOMPARE(piped.out, window);
    // The summary on standard error gives the number of sentences, which equals the window's CRLF
    // line count: one line per sentence.
    QVERIFY2(piped.err.contains(QByteArray::number(window.count("\r\n")) + " sentences"),
             piped.err.constData());

    QTemporaryDir outDir;
    const QString output = outDir.filePath(u"ru.txt"_s);
    const Run saved = runTool({u"--data"_s, toolData.path(), u"--output"_s, output, ToolData + file});
    QCOMPARE(saved.exitCode, 0);
    // With --output the translation goes only to the file; standard output stays empty.
    QVERIFY(saved.out.isEmpty());
    QCOMPARE(fileBytes(output), window);
    // Nothing of the data folder changed: no new.ini, no settings written.
    QCOMPARE(folderFiles(toolData.path()), dataFiles);
}

void TestTranslateTool::tsvOutput() {
    QTemporaryDir data;
    makeDataFolder(data.path());
    const QString text = data.filePath(u"tabs.txt"_s);
    // Mixed line endings and tabs, one of them doubled.
    writeBytes(text, "Hello\tcat world. Bye\t\tcat.\r\nThe tree.\n");
    const Run run = runTool({u"--data"_s, data.path(), u"--format"_s, u"tsv"_s, text});
    QCOMPARE(run.exitCode, 0);
    // A tab does not separate words: "Hello<TAB>cat" is one token, the word Hello and its suffix.
    QCOMPARE(run.out, "Hello cat world.\tПривет cat мир.\n"
                      " Bye  cat.\t Пока  cat.\n"
                      "The tree.\tдерево.\n"_ba);

    const Run wrong = runTool({u"--data"_s, data.path(), u"--format"_s, u"csv"_s, text});
    // An unknown format is a usage error, exit 2, as with the failures rows that have no text or
    // an unknown option; runtime failures exit 1.
    QCOMPARE(wrong.exitCode, 2);
    QVERIFY(wrong.err.contains("csv"));
    QVERIFY(wrong.out.isEmpty());
}

// "-" reads the text from standard input, with the same encoding rules as a file; without
// --data the folder is the launcher's, under XDG_DATA_HOME.
void TestTranslateTool::standardInputAndDefaultFolder() {
    QTemporaryDir home;
    makeDataFolder(home.filePath(u"xdg/glossaro"_s));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME and XDG_DATA_HOME point into the temporary folder, so the default folder is never the
    // user's real one.
    env.insert(u"HOME"_s, home.filePath(u"home"_s));
    env.insert(u"XDG_DATA_HOME"_s, home.filePath(u"xdg"_s));

    const QString file = ToolData + u"story_cp1251.txt"_s;
    const Run fromFile = runTool({u"--data"_s, home.filePath(u"xdg/glossaro"_s), file});
    QCOMPARE(fromFile.exitCode, 0);
    // No --data here: the folder comes from XDG_DATA_HOME/glossaro, and the output must equal the
    // --data run over the same bytes.
    const Run fromStdin = runTool({u"-"_s}, fileBytes(file), Program, {}, env);
    QCOMPARE(fromStdin.exitCode, 0);
    QCOMPARE(fromStdin.out, fromFile.out);
    QVERIFY(fromStdin.out.contains("Привет"));

    // A relative XDG_DATA_HOME is ignored: the folder is then under HOME, here missing.
    env.insert(u"XDG_DATA_HOME"_s, u"relative"_s);
    const Run relative = runTool({u"-"_s}, "Hello.", Program, {}, env);
    // Exit 1 since HOME/.local/share/glossaro does not exist; the message names that path.
    QCOMPARE(relative.exitCode, 1);
    QVERIFY2(relative.err.contains(home.filePath(u"home/.local/share/glossaro"_s).toUtf8()),
             relative.err.constData());
}

// With --online and --new-words the tool asks the service of the installation with the key
// of the key store and records the words in new.ini: output and new.ini as the window's.
void TestTranslateTool::onlineAndNewWordsAsWindow() {
    QTemporaryDir certs;
    TestCa ca;
    TestCert cert;
    QVERIFY2(ca.create(certs.path(), u"trusted"_s) && ca.issueLocalhost(&cert), qPrintable(ca.errorString()));
    TestRoutes routes;
    routes[Endpoint] = TestRoute::text(R"({"code":200,"lang":"en-ru","text":["слово"]})");
    TestHttpsServer server;
    QVERIFY2(server.start(routes, cert), qPrintable(server.errorString()));

    const std::string key = "trnsl.1.1.test-key";
    // A fresh service name per run keeps the key apart from any other entry in the real key store.
    const std::string service =
        "GlossaroToolTest-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    glossaro::KeychainStore store(service);
    try {
        store.writeKey(key);
    } catch (const glossaro::KeyStoreError& e) {
        QFAIL(e.what()); // the test runs in the session of dev/test.sh, with a Secret Service
    }
    // Made only after the write succeeded; it deletes the key however the test ends.
    const auto removeKey = qScopeGuard([&] { store.deleteKey(); });

    QTemporaryDir install;
    // glossaro.conf names the local service, its test CA and the key store service the key was
    // written under.
    const QString tool = installedTool(
        install.path(), "[installation]\r\ntranslate-base-url=" + server.baseUrl().toUtf8() +
                            "\r\nextra-ca-file=" + ca.caFile().toUtf8() +
                            "\r\nkey-store-service=" + QByteArray::fromStdString(service) + "\r\n");
    QVERIFY(!tool.isEmpty());

    const QString file = ToolData + u"story_utf8.txt"_s;
    QTemporaryDir data;
    makeDataFolder(data.path());

    // Neither switch: no request, new.ini untouched.
    const Run offline = runTool({u"--data"_s, data.path(), file}, {}, tool);
    QCOMPARE(offline.exitCode, 0);
    QVERIFY(server.requests().isEmpty());
    QVERIFY(!offline.out.contains("слово"));
    // --online alone sends, but records nothing.
    const Run online = runTool({u"--data"_s, data.path(), u"--online"_s, file}, {}, tool);
    QCOMPARE(online.exitCode, 0);
    QVERIFY(online.out.contains("слово"));
    // The number of requests one run over the story makes, used as the unit for the counts below.
    const qsizetype sent = server.requestsTo(Endpoint).size();
    QVERIFY(sent > 0);
    QVERIFY(!QFile::exists(data.filePath(u"new.ini"_s)));
    // Both: the window's bytes.
    const Run both = runTool({u"--data"_s, data.path(), u"--online"_s, u"--new-words"_s, file}, {}, tool);
    QCOMPARE(both.exitCode, 0);
    // --new-words does not change what is sent: twice the single run's count.
    QCOMPARE(server.requestsTo(Endpoint).size(), 2 * sent);
    const QJsonObject request = server.requestsTo(Endpoint).constLast();
    // The key travels as the last query parameter of the request path.
    QVERIFY(request.value(u"path"_s).toString().endsWith(u"&key="_s + QString::fromStdString(key)));
    // The key must not appear in the tool's messages.
    QVERIFY2(!both.err.contains(QByteArray::fromStdString(key)), both.err.constData());

    FormFixture f;
    makeDataFolder(f.dir());
    // The window gets the same key through the fixture's key store and the same service and CA
    // through its config.
    static_cast<MemoryKeyStore&>(*f.keyStore).key = key;
    glossaro::AppConfig config = FormFixture::testConfig();
    config.translateBaseUrl = server.baseUrl().toStdString();
    config.extraCaFile = ca.caFile().toStdString();
    QByteArray window;
    QVERIFY(windowTranslates(f, file, config, &window));
    // The window asks exactly as often as one tool run.
    QCOMPARE(server.requestsTo(Endpoint).size(), 3 * sent);
    QCOMPARE(both.out, window);
    // Recording new words does not change the translation: the --online run without --new-words
    // also matches the window.
    QCOMPARE(online.out, window);
    const QByteArray newWords = f.readFile(u"new.ini"_s);
    QVERIFY(newWords.contains("[words]\r\n"));
    // The tool's new.ini is byte for byte the window's, CRLF line endings included.
    QCOMPARE(fileBytes(data.filePath(u"new.ini"_s)), newWords);
}

void TestTranslateTool::onlineSwitchedOffInSettings() {
    QTemporaryDir certs;
    TestCa ca;
    TestCert cert;
    QVERIFY2(ca.create(certs.path(), u"trusted"_s) && ca.issueLocalhost(&cert), qPrintable(ca.errorString()));
    TestRoutes routes;
    routes[Endpoint] = TestRoute::text(R"({"text":["слово"]})");
    TestHttpsServer server;
    QVERIFY2(server.start(routes, cert), qPrintable(server.errorString()));
    QTemporaryDir install;
    // A key from an older installation's settings.ini; the key store has none for this name.
    const QString tool = installedTool(
        install.path(), "[installation]\r\ntranslate-base-url=" + server.baseUrl().toUtf8() +
                            "\r\nextra-ca-file=" + ca.caFile().toUtf8() +
                            "\r\nkey-store-service=" + QUuid::createUuid().toByteArray() + "\r\n");
    QTemporaryDir data;
    makeDataFolder(data.path());
    const QString text = data.filePath(u"t.txt"_s);
    writeBytes(text, "Hello helium.\n");

    // Here online=1 stops the requests despite --online: the tool says "switched off" and the
    // unknown word stays.
    writeBytes(data.filePath(u"settings.ini"_s), "[param]\r\nonline=1\r\napi-key=oldkey\r\n");
    const Run off = runTool({u"--data"_s, data.path(), u"--online"_s, text}, {}, tool);
    QCOMPARE(off.exitCode, 0);
    QCOMPARE(off.out, "Привет helium.\r\n"_ba);
    QVERIFY2(off.err.contains("switched off"), off.err.constData());
    QVERIFY(server.requests().isEmpty());

    // online=0 lets the request through with the key from settings.ini.
    writeBytes(data.filePath(u"settings.ini"_s), "[param]\r\nonline=0\r\napi-key=oldkey\r\n");
    const Run on = runTool({u"--data"_s, data.path(), u"--online"_s, text}, {}, tool);
    QCOMPARE(on.exitCode, 0);
    QCOMPARE(on.out, "Привет слово.\r\n"_ba);
    QCOMPARE(server.requestsTo(Endpoint).size(), 1);
    QVERIFY(server.requestsTo(Endpoint).constFirst().value(u"path"_s).toString().endsWith(u"&key=oldkey"_s));

    // A service that fails: the word stays, the run goes on, and the error is told.
    routes[Endpoint].status = 503;
    QVERIFY(server.setRoutes(routes));
    const Run failing = runTool({u"--data"_s, data.path(), u"--online"_s, text}, {}, tool);
    QCOMPARE(failing.exitCode, 0);
    QCOMPARE(failing.out, "Привет helium.\r\n"_ba);
    QVERIFY2(failing.err.contains("yandex.translate error"), failing.err.constData());
    // The error message leaves the key out.
    QVERIFY(!failing.err.contains("oldkey"));
}

// A service's line breaks, NULs and escape sequences become blanks: one line per sentence, and
// nothing that steers the terminal.
void TestTranslateTool::serviceAnswersReachTheTerminalClean() {
    QTemporaryDir certs;
    TestCa ca;
    TestCert cert;
    QVERIFY2(ca.create(certs.path(), u"trusted"_s) && ca.issueLocalhost(&cert), qPrintable(ca.errorString()));
    TestRoutes routes;
    routes[Endpoint].body =
        QByteArray("{\"text\":[\"\xD1\x81\xD0\xBB\xD0\xBE\x1B[31m\r\nINJECTED\x00\x07\"]}", 37);
    TestHttpsServer server;
    QVERIFY2(server.start(routes, cert), qPrintable(server.errorString()));
    QTemporaryDir install;
    const QString tool = installedTool(
        install.path(), "[installation]\r\ntranslate-base-url=" + server.baseUrl().toUtf8() +
                            "\r\nextra-ca-file=" + ca.caFile().toUtf8() +
                            "\r\nkey-store-service=" + QUuid::createUuid().toByteArray() + "\r\n");
    QVERIFY(!tool.isEmpty());
    QTemporaryDir data;
    makeDataFolder(data.path());
    writeBytes(data.filePath(u"settings.ini"_s), "[param]\r\nonline=0\r\napi-key=oldkey\r\n");
    const QString text = data.filePath(u"t.txt"_s);
    writeBytes(text, "Hello helium.\n");

    for (const QString& format : {u"text"_s, u"tsv"_s}) {
        const Run run =
            runTool({u"--data"_s, data.path(), u"--online"_s, u"--format"_s, format, text}, {}, tool);
        QCOMPARE(run.exitCode, 0);
        // Each format's run reaches the service.
        QCOMPARE(server.requestsTo(Endpoint).size() > 0, true);
        // Every line break and control byte becomes one blank, so the printable rest of the
        // sequence survives while the output stays one line per sentence; tsv rows end in LF, text
        // lines in CRLF.
        const QByteArray expected = format == u"text"_s ? "Привет сло [31m  INJECTED  .\r\n"_ba
                                                        : "Hello helium.\tПривет сло [31m  INJECTED  .\n"_ba;
        QCOMPARE(run.out, expected);
        for (const char c : {'\x1b', '\0', '\x07'})
            QVERIFY(!run.err.contains(c) && !run.out.contains(c));
    }
}

// A service that nobody answers for: three failed sentences, then the rest of the book goes
// without asking it, told once.
void TestTranslateTool::deadServiceIsSkippedForTheRun() {
    QTemporaryDir certs;
    TestCa ca;
    TestCert cert;
    QVERIFY2(ca.create(certs.path(), u"trusted"_s) && ca.issueLocalhost(&cert), qPrintable(ca.errorString()));
    // Listening on an ephemeral port and closing it yields a port where connecting fails at once
    // instead of waiting.
    QTcpServer probe; // a port nobody listens on once it is closed
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const QByteArray dead = u"https://127.0.0.1:%1"_s.arg(probe.serverPort()).toUtf8();
    probe.close();
    QTemporaryDir install;
    const QString tool = installedTool(
        install.path(), "[installation]\r\ntranslate-base-url=" + dead +
                            "\r\nextra-ca-file=" + ca.caFile().toUtf8() +
                            "\r\nkey-store-service=" + QUuid::createUuid().toByteArray() + "\r\n");
    QVERIFY(!tool.isEmpty());
    QTemporaryDir data;
    makeDataFolder(data.path());
    writeBytes(data.filePath(u"settings.ini"_s), "[param]\r\nonline=0\r\napi-key=oldkey\r\n");
    const QString text = data.filePath(u"t.txt"_s);
    // Five sentences, each with a word the dictionaries lack, so each would ask the service.
    writeBytes(text, "Hello helium.\nHello hexagon.\nHello heron.\nHello hemp.\nHello herald.\n");

    const Run run = runTool({u"--data"_s, data.path(), u"--online"_s, text}, {}, tool);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out,
             "Привет helium.\r\nПривет hexagon.\r\nПривет heron.\r\nПривет hemp.\r\nПривет herald.\r\n"_ba);
    // Only the first three sentences try to connect; the fourth and fifth go without a request,
    // and every sentence still appears with its unknown word left as it is.
    QCOMPARE(run.err.count("yandex.translate error: Cannot connect"), 3);
    QCOMPARE(run.err.count("3 requests in a row found no service; online translation is skipped for the "
                           "rest of this run"),
             1);
}

// An offline run starts without the libraries of the online part (several megabytes of
// resident memory); the dynamic loader lists what the program loads at its start.
void TestTranslateTool::offlineLoadsNoNetworkLibrary() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // This variable makes the dynamic loader print the libraries the program needs and exit
    // without running it, so --help is never acted on and the list arrives on standard output.
    env.insert(u"LD_TRACE_LOADED_OBJECTS"_s, u"1"_s);
    const Run loaded = runTool({u"--help"_s}, {}, Program, {}, env);
    QCOMPARE(loaded.exitCode, 0);
    QVERIFY2(loaded.out.contains("libQt6Core.so"), loaded.out.constData());
    // None of these may be in the start-up list; the online part comes only with its module.
    for (const char* library : {"libcurl", "libssl", "libcrypto", "libqt6keychain", "libQt6DBus", "libdbus"})
        QVERIFY2(!loaded.out.contains(library), qPrintable(QString::fromUtf8(library) + u" is loaded"_s));
}

void TestTranslateTool::grammarSwitch_data() {
    QTest::addColumn<QByteArray>("param");
    QTest::addColumn<bool>("agreed");
    // Grammar off must reproduce word_by_word.txt exactly; a missing key counts as on.
    QTest::newRow("grammar=0: word by word, as before the stage") << QByteArray("grammar=0") << false;
    QTest::newRow("no key: on") << QByteArray() << true;
    QTest::newRow("grammar=1") << QByteArray("grammar=1") << true;
}

// settings.ini's switch: off, every byte as the translator gave it before the grammar stage;
// on, verbs agree with their subjects and nouns take their case.
void TestTranslateTool::grammarSwitch() {
    QFETCH(QByteArray, param);
    QFETCH(bool, agreed);
    QTemporaryDir data;
    makeGrammarFolder(data.path(), param);
    const QByteArray wordByWord = fileBytes(GrammarData + u"word_by_word.txt"_s);
    // The reference file holds the unagreed verb, so the agreed run can be told apart from it.
    QVERIFY(wordByWord.contains("Они знать это."));

    const Run run = runTool({u"--data"_s, data.path(), GrammarData + u"text.txt"_s});
    QCOMPARE(run.exitCode, 0);
    // No note about the grammar stage, which grammarWithoutMorphology shows is printed when the
    // stage is off.
    QVERIFY2(!run.err.contains("grammar"), run.err.constData());
    if (!agreed) {
        QCOMPARE(run.out, wordByWord);
        return;
    }
    // Agreement changes words, not the number of sentences: as many CRLF lines as the reference.
    QCOMPARE(run.out.count("\r\n"), wordByWord.count("\r\n"));
    for (const char* sentence : {"Он может плавать.", "Они знают это.", "Я живу в большом доме."})
        QVERIFY2(run.out.contains(sentence), qPrintable(u"no \""_s + QString::fromUtf8(sentence) +
                                                        u"\" in:\n"_s + QString::fromUtf8(run.out)));
}

void TestTranslateTool::grammarWithoutMorphology_data() {
    QTest::addColumn<QByteArray>("damage");
    QTest::addColumn<QString>("named"); // in the morphology folder
    QTest::newRow("folder missing") << QByteArray("missing") << u"suffixes.json"_s;
    QTest::newRow("words.dawg damaged") << QByteArray("damaged") << u"words.dawg"_s;
}

// Without its morphology the stage is off: one note naming the file, the text word by word.
void TestTranslateTool::grammarWithoutMorphology() {
    QFETCH(QByteArray, damage);
    QFETCH(QString, named);
    QTemporaryDir dir;
    const QDir d(dir.path());
    const QString morphology = d.filePath(u"morphology"_s);
    // "damaged" copies three real morphology files and makes only words.dawg unreadable as data;
    // "missing" never creates the folder, so suffixes.json is the file named.
    if (damage == "damaged") {
        QVERIFY(d.mkpath(u"morphology"_s));
        for (const QString& file :
             {u"suffixes.json"_s, u"gramtab-opencorpora-int.json"_s, u"paradigms.array"_s})
            QVERIFY(QFile::copy(QStringLiteral(GLOSSARO_TEST_MORPHOLOGY_DIR "/") + file,
                                QDir(morphology).filePath(file)));
        writeBytes(QDir(morphology).filePath(u"words.dawg"_s), QByteArray(4096, '\x7f'));
    }
    QVERIFY(d.mkpath(u"lib"_s));
    // A relative folder counts from glossaro.conf's own.
    const QString tool =
        installedTool(d.filePath(u"lib"_s), "[installation]\r\nmorphology-dir=../morphology\r\n");
    QVERIFY(!tool.isEmpty());
    makeGrammarFolder(d.filePath(u"data"_s), "grammar=1");

    const Run run = runTool({u"--data"_s, d.filePath(u"data"_s), GrammarData + u"text.txt"_s}, {}, tool);
    QCOMPARE(run.exitCode, 0);
    // With the stage off the output is the word-by-word reference even though grammar=1 asks for
    // it.
    QCOMPARE(run.out, fileBytes(GrammarData + u"word_by_word.txt"_s));
    const QString note =
        u"glossaro-translate: the grammar stage is off: "_s + QDir(morphology).filePath(named) + u": "_s;
    QVERIFY2(QString::fromUtf8(run.err).startsWith(note), run.err.constData());
    // One note for the whole run, not one per sentence.
    QCOMPARE(run.err.count("grammar stage"), 1);
}

// Each value is one way the tool must refuse to work; failures() builds the case from it.
enum class Failure {
    MissingText,
    TextIsFolder,
    MissingFolder,
    NoDictionary,
    UnreadableRules,
    FullDisk,
    FullStdout,
    NoFile,
    UnknownOption,
    NoOnlineModule,
    OtherOnlineModule,
    TextIsProgram,
    TextIsArchive,
    TextIsPipe,
    InputIsZeros,
    LetterFileIsPipe,
    LetterFileIsZeros,
    OutputFolderMissing,
    OutputIsText,
    OutputIsHardLinkToText,
    OutputIsSymlinkToText,
    TextIsSymlinkToOutput,
    InputRedirectedFromOutput
};
// Needed so QTest columns and QFETCH can hold Failure values.
Q_DECLARE_METATYPE(Failure)

void TestTranslateTool::failures_data() {
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<int>("exitCode");
    // A path relative to the test's folder, except "standard input" and "standard output", which
    // are matched as words; empty means no path is checked.
    QTest::addColumn<QString>("named"); // relative to the test's folder
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing text") << Failure::MissingText << 1 << u"missing.txt"_s << u"No such file"_s;
    QTest::newRow("text is a folder") << Failure::TextIsFolder << 1 << u"data/Dictionary"_s << u"folder"_s;
    QTest::newRow("missing data folder")
        << Failure::MissingFolder << 1 << u"nowhere"_s << u"does not exist"_s;
    QTest::newRow("no Dictionary") << Failure::NoDictionary << 1 << u"empty"_s << u"no Dictionary"_s;
    QTest::newRow("words.ini unreadable")
        << Failure::UnreadableRules << 1 << u"data/words.ini"_s << u"Cannot read"_s;
    QTest::newRow("full disk") << Failure::FullDisk << 1 << u"out.txt"_s << u"File too large"_s;
    QTest::newRow("full standard output")
        << Failure::FullStdout << 1 << u"standard output"_s << u"No space left"_s;
    // Command-line errors exit 2, every other failure 1.
    QTest::newRow("no text given") << Failure::NoFile << 2 << QString() << u"no text file"_s;
    QTest::newRow("unknown option") << Failure::UnknownOption << 2 << QString()
                                    << u"Unknown option 'frobnicate'"_s;
    QTest::newRow("--online without its module")
        << Failure::NoOnlineModule << 1 << u"lib/glossaro/glossaro-online.so"_s << u"not installed"_s;
    QTest::newRow("--online with the module of another version")
        << Failure::OtherOnlineModule << 1 << u"bin/glossaro-online.so"_s << u"another version of Glossaro"_s;
    QTest::newRow("text is a program")
        << Failure::TextIsProgram << 1 << u"in/program.txt"_s << u"not a text file"_s;
    QTest::newRow("text is a gzip archive")
        << Failure::TextIsArchive << 1 << u"in/text.txt.gz"_s << u"not a text file"_s;
    QTest::newRow("text is a pipe") << Failure::TextIsPipe << 1 << u"in/pipe.txt"_s
                                    << u"not a regular file"_s;
    QTest::newRow("standard input of zeros")
        << Failure::InputIsZeros << 1 << u"standard input"_s << u"not a text file"_s;
    QTest::newRow("letter file is a pipe")
        << Failure::LetterFileIsPipe << 1 << u"data/Dictionary/h.ini"_s << u"not a regular file"_s;
    QTest::newRow("letter file is /dev/zero")
        << Failure::LetterFileIsZeros << 1 << u"data/Dictionary/w.ini"_s << u"not a regular file"_s;
    QTest::newRow("output into a missing folder")
        << Failure::OutputFolderMissing << 1 << u"missing/out.txt"_s << u"does not exist"_s;
    QTest::newRow("output is the text")
        << Failure::OutputIsText << 1 << u"out.txt"_s << u"it is the text being translated"_s;
    QTest::newRow("output is a hard link to the text")
        << Failure::OutputIsHardLinkToText << 1 << u"links/hard.txt"_s
        << u"it is the text being translated"_s;
    QTest::newRow("output is a symbolic link to the text")
        << Failure::OutputIsSymlinkToText << 1 << u"links/soft.txt"_s << u"it is the text being translated"_s;
    QTest::newRow("text is a symbolic link to the output")
        << Failure::TextIsSymlinkToOutput << 1 << u"out.txt"_s << u"it is the text being translated"_s;
    QTest::newRow("standard input redirected from the output")
        << Failure::InputRedirectedFromOutput << 1 << u"out.txt"_s << u"it is the text being translated"_s;
}

// Each failure: its exit status, a message naming the file and the reason, and the output
// file as it was.
void TestTranslateTool::failures() {
    QFETCH(Failure, failure);
    QFETCH(int, exitCode);
    QFETCH(QString, named);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QDir d(dir.path());
    makeDataFolder(d.filePath(u"data"_s));
    QVERIFY(d.mkpath(u"empty"_s));
    const QString text = d.filePath(u"text.txt"_s);
    writeBytes(text, "Hello world. Hello cat.\n");
    const QString output = d.filePath(u"out.txt"_s);
    // Pre-filled so every case can show at the end that a failed run left it untouched.
    writeBytes(output, "old translation\r\n");

    QString data = d.filePath(u"data"_s);
    QString input = text;
    QString target = output;
    QString standardInput; // a file standard input is redirected from
    QString program = Program;
    QStringList arguments;
    std::function<void()> setup;
    QVERIFY(d.mkpath(u"in"_s) && d.mkpath(u"links"_s));
    switch (failure) {
    case Failure::TextIsProgram:
        input = d.filePath(u"in/program.txt"_s);
        QVERIFY(QFile::copy(Program, input));
        break;
    case Failure::TextIsArchive: {
        // gzip's header, then the deflated text.
        input = d.filePath(u"in/text.txt.gz"_s);
        // mid(6) drops qCompress's four-byte length prefix and the two-byte zlib header, leaving
        // deflated data after the gzip header.
        const QByteArray deflated = qCompress("Hello world. Hello cat.\n"_ba).mid(6);
        writeBytes(input, "\x1F\x8B\x08\x00\x5E\x4B\x21\x65\x00\x03"_ba + deflated);
        break;
    }
    case Failure::TextIsPipe:
        input = d.filePath(u"in/pipe.txt"_s);
        // A FIFO with no writer: opening it for reading would wait, so the tool has to reject it
        // by its type, as the expected "not a regular file" says.
        QCOMPARE(::mkfifo(QFile::encodeName(input).constData(), 0600), 0);
        break;
    case Failure::InputIsZeros:
        input = u"-"_s;
        // An endless stream of zero bytes; the expected reason is "not a text file", so the run
        // can only end by the tool judging what it read.
        standardInput = u"/dev/zero"_s;
        break;
    case Failure::LetterFileIsPipe:
        // Either the fixture's h.ini is removed or there was none; the name must be free for
        // mkfifo.
        QVERIFY(QFile::remove(d.filePath(u"data/Dictionary/h.ini"_s)) ||
                !QFile::exists(d.filePath(u"data/Dictionary/h.ini"_s)));
        QCOMPARE(::mkfifo(QFile::encodeName(d.filePath(u"data/Dictionary/h.ini"_s)).constData(), 0600), 0);
        break;
    case Failure::LetterFileIsZeros:
        QFile::remove(d.filePath(u"data/Dictionary/w.ini"_s));
        // A symbolic link to a character device, so the tool must look through the link to refuse
        // it.
        QVERIFY(QFile::link(u"/dev/zero"_s, d.filePath(u"data/Dictionary/w.ini"_s)));
        break;
    case Failure::OutputFolderMissing:
        target = d.filePath(u"missing/out.txt"_s);
        break;
    case Failure::OutputIsText:
        input = output;
        break;
    case Failure::OutputIsHardLinkToText:
        // Output and text become one file under two names, through the same path, a hard link, a
        // symbolic link or redirected standard input; the tool must see they are one file whatever
        // the names.
        input = output;
        target = d.filePath(u"links/hard.txt"_s);
        QCOMPARE(::link(QFile::encodeName(output).constData(), QFile::encodeName(target).constData()), 0);
        break;
    case Failure::OutputIsSymlinkToText:
        input = output;
        target = d.filePath(u"links/soft.txt"_s);
        QVERIFY(QFile::link(u"../out.txt"_s, target));
        break;
    case Failure::TextIsSymlinkToOutput:
        input = d.filePath(u"links/soft.txt"_s);
        QVERIFY(QFile::link(u"../out.txt"_s, input));
        break;
    case Failure::InputRedirectedFromOutput:
        input = u"-"_s;
        standardInput = output;
        break;
    case Failure::MissingText:
        input = d.filePath(u"missing.txt"_s);
        break;
    case Failure::TextIsFolder:
        input = d.filePath(u"data/Dictionary"_s);
        break;
    case Failure::MissingFolder:
        data = d.filePath(u"nowhere"_s);
        break;
    case Failure::NoDictionary:
        data = d.filePath(u"empty"_s);
        break;
    case Failure::UnreadableRules:
        // A folder where the file should be cannot be read, even by root.
        QVERIFY(QFile::remove(d.filePath(u"data/words.ini"_s)));
        QVERIFY(d.mkpath(u"data/words.ini"_s));
        break;
    case Failure::FullDisk:
        // Only this case sets a child setup, which runTool applies to the tool's process.
        setup = smallFileLimit;
        break;
    case Failure::UnknownOption:
        arguments << u"--frobnicate"_s;
        break;
    case Failure::NoOnlineModule:
        // Installed as bin/glossaro-translate, without lib/glossaro beside it.
        QVERIFY(d.mkpath(u"bin"_s));
        program = d.filePath(u"bin/glossaro-translate"_s);
        QVERIFY(QFile::copy(Program, program));
        QVERIFY(QFile::setPermissions(program, QFile::permissions(Program)));
        arguments << u"--online"_s;
        break;
    case Failure::OtherOnlineModule:
        // Beside the program, a module that another version of it built.
        QVERIFY(d.mkpath(u"bin"_s));
        program = d.filePath(u"bin/glossaro-translate"_s);
        QVERIFY(QFile::copy(Program, program));
        QVERIFY(QFile::setPermissions(program, QFile::permissions(Program)));
        QVERIFY(QFile::copy(QStringLiteral(GLOSSARO_OTHER_ONLINE_MODULE),
                            d.filePath(u"bin/glossaro-online.so"_s)));
        arguments << u"--online"_s;
        break;
    case Failure::FullStdout:
    case Failure::NoFile:
        break;
    }
    // /dev/full makes every write fail with ENOSPC; the translation goes to standard output, which
    // runTool would capture, so this case runs its own process and returns after the message
    // check.
    if (failure == Failure::FullStdout) {
        QProcess p;
        p.setStandardOutputFile(u"/dev/full"_s);
        p.start(Program, {u"--data"_s, data, input});
        QVERIFY(p.waitForFinished(60000));
        const QByteArray err = p.readAllStandardError();
        QCOMPARE(p.exitCode(), exitCode);
        QVERIFY2(err.contains(named.toUtf8()) && err.contains(reason.toUtf8()), err.constData());
        return;
    }
    // Every other case writes through --output into out.txt unless target was changed, so the
    // check below on out.txt covers them all.
    arguments << u"--data"_s << data << u"--output"_s << target;
    if (failure != Failure::NoFile)
        arguments << input;
    Run run;
    if (standardInput.isEmpty()) {
        run = runTool(arguments, {}, program, setup);
    } else {
        QProcess p;
        // The file itself becomes the tool's standard input; runTool could only write bytes into a
        // pipe.
        p.setStandardInputFile(standardInput);
        p.start(program, arguments);
        QVERIFY(p.waitForFinished(60000));
        run = {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
               p.readAllStandardError()};
    }
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY(run.out.isEmpty());
    if (named == u"standard input"_s)
        QVERIFY2(run.err.contains("standard input"), run.err.constData());
    else if (!named.isEmpty())
        QVERIFY2(run.err.contains(d.filePath(named).toUtf8()), run.err.constData());
    QVERIFY2(run.err.contains(reason.toUtf8()), run.err.constData());
    // "N sentences," is the summary printed only after a finished run.
    QVERIFY2(!run.err.contains("sentences,"), "a failed run gives no summary");
    QCOMPARE(fileBytes(output), "old translation\r\n"_ba);
    // QDir::Files leaves out the folders, so this checks that no other file appeared beside the
    // two, such as a partial output.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{u"out.txt"_s, u"text.txt"_s}));
    // A missing output folder must be reported, never made.
    QVERIFY2(!d.exists(u"missing"_s), "a missing folder was made");
    // The symbolic link, where a case made one, must still be a link and not a regular file
    // written over it.
    QVERIFY(QFileInfo(d.filePath(u"links/soft.txt"_s)).isSymLink() ||
            !QFileInfo::exists(d.filePath(u"links/soft.txt"_s)));
}

// An existing pipe or device named with --output is written into, not replaced by a regular
// file: the reader of the pipe gets the translation, the device stays a device.
void TestTranslateTool::outputIntoPipeOrDevice_data() {
    QTest::addColumn<bool>("device");
    QTest::newRow("pipe") << false;
    QTest::newRow("character device") << true;
}

void TestTranslateTool::outputIntoPipeOrDevice() {
    QFETCH(bool, device);
    QTemporaryDir dir;
    const QDir d(dir.path());
    makeDataFolder(d.filePath(u"data"_s));
    const QString text = d.filePath(u"text.txt"_s);
    writeBytes(text, "Hello world. Hello cat.\n");
    // The translation on standard output is what the pipe's reader must get.
    const Run expected = runTool({u"--data"_s, d.filePath(u"data"_s), text});
    QCOMPARE(expected.exitCode, 0);
    QVERIFY(!expected.out.isEmpty());

    const QString target = d.filePath(u"target"_s);
    const QByteArray name = QFile::encodeName(target);
    int reader = -1;
    if (device) {
        // A null device of our own: a test must never risk the system's /dev/null.
        if (::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            QSKIP("no device can be made here (not root)");
    } else {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        // The reading end is open before the tool starts; the translation waits in the pipe.
        reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
    }
    const Run run = runTool({u"--data"_s, d.filePath(u"data"_s), u"--output"_s, target, text});
    QByteArray got;
    if (reader >= 0) {
        char buffer[4096];
        ssize_t n;
        // Stops when read returns 0, the tool having closed its end, or fails on an empty pipe.
        while ((n = ::read(reader, buffer, sizeof buffer)) > 0)
            got.append(buffer, n);
        ::close(reader);
    }
    QCOMPARE(run.exitCode, 0);
    // The summary shows the run finished normally.
    QVERIFY2(run.err.contains("sentences,"), run.err.constData());
    struct stat st {};
    // lstat inspects the name itself, so a target replaced by a link would not pass as the
    // original.
    QCOMPARE(::lstat(name.constData(), &st), 0);
    if (device) {
        QVERIFY2(S_ISCHR(st.st_mode), "the device was replaced");
    } else {
        QVERIFY2(S_ISFIFO(st.st_mode), "the pipe was replaced");
        QCOMPARE(got, expected.out);
    }
    // QDir::System is needed to list a FIFO or device at all; only target and the text may be
    // there.
    QCOMPARE(d.entryList(QDir::Files | QDir::System), (QStringList{u"target"_s, u"text.txt"_s}));
}

// A full application, since windowTranslates opens the real window.
QTEST_MAIN(TestTranslateTool)
#include "test_translate_tool.moc"
