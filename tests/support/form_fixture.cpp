/*
 * Provides support for window tests. Recording doubles stand in for dialogs, desktop calls and the
 * key store: they log every call, run optional hooks and return answers a test queues beforehand.
 * FormFixture moves the process into a fresh temporary directory for the life of the fixture. It
 * opens TForm1 with those doubles and a config whose service addresses all point at one local
 * address. On close it waits for the window's background jobs, and logLines and logColours read
 * the window's log, so they need open() to have been called first.
 */
#include "tests/support/form_fixture.h"

#include "gui/support/jobs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextFragment>

// Every message is recorded before onMessage runs, so the hook already sees it in messages.
void RecordingDialogs::showMessage(QWidget*, const QString& text) {
    messages << text;
    if (onMessage)
        onMessage(text);
}

void RecordingDialogs::showError(QWidget*, const QString& text) {
    errors << text;
}

// Queued answers are taken front first. With none left the result is nullopt, as if the chooser
// were cancelled, and the folder is still recorded.
std::optional<QString> RecordingDialogs::chooseTextFile(QWidget*, const QString& folder) {
    textFileFolders << folder;
    if (fileAnswers.empty())
        return std::nullopt;
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

// An empty queue gives Discard, so tests that queue nothing never block on saving.
glossaro::Dialogs::SaveAnswer RecordingDialogs::askSave(QWidget*, const QString& text) {
    questions << text;
    if (saveAnswers.empty())
        return SaveAnswer::Discard;
    const SaveAnswer answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

// An empty queue gives true, so every confirmation passes unless a test queues false.
bool RecordingDialogs::confirm(QWidget*, const QString& text) {
    questions << text;
    if (confirmAnswers.empty())
        return true;
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

std::optional<QString> RecordingDialogs::chooseSaveFile(QWidget*, const QString& proposed) {
    proposedSavePaths << proposed;
    if (saveFileAnswers.empty())
        return std::nullopt;
    auto answer = saveFileAnswers.front();
    saveFileAnswers.pop_front();
    return answer;
}

// Title and text are stored as one entry joined by a newline.
void RecordingDialogs::showAbout(QWidget*, const QString& title, const QString& text) {
    aboutBoxes << title + u'\n' + text;
}

void RecordingDesktop::openUrl(const QString& address) {
    openedUrls << address;
}

// The hook runs before the result is returned, and the result is canOpenFiles whatever the hook
// did.
bool RecordingDesktop::openFile(const QString& path) {
    openedFiles << path;
    if (onOpenFile)
        onOpenFile(path);
    return canOpenFiles;
}

bool RecordingDesktop::installPackage(const QString& path) {
    installedPackages << path;
    if (onInstallPackage)
        onInstallPackage(path);
    return canInstallPackages;
}

// With unavailable set, every read and write throws KeyStoreError. Otherwise the stored key is
// returned and may be empty.
std::optional<std::string> MemoryKeyStore::readKey() {
    if (unavailable)
        throw glossaro::KeyStoreError("No key store");
    return key;
}

// writes counts only successful writes, because the throw comes before the counter.
void MemoryKeyStore::writeKey(const std::string& value) {
    if (unavailable)
        throw glossaro::KeyStoreError("No key store");
    key = value;
    ++writes;
}

// DefaultEntry is sent to the single-key overload, so both interfaces share one slot. Other names
// live in entries, and a missing name gives nullopt.
std::optional<std::string> MemoryKeyStore::readKey(const std::string& entry) {
    if (entry == DefaultEntry)
        return readKey();
    if (unavailable)
        throw glossaro::KeyStoreError("No key store");
    const auto found = entries.find(entry);
    return found == entries.end() ? std::nullopt : std::optional<std::string>(found->second);
}

void MemoryKeyStore::writeKey(const std::string& entry, const std::string& value) {
    if (entry == DefaultEntry)
        return writeKey(value);
    if (unavailable)
        throw glossaro::KeyStoreError("No key store");
    entries[entry] = value;
    ++writes;
}

// The previous directory is captured in the initializer before setCurrent changes it. If the
// temporary directory is not valid, QVERIFY2 fails the test and returns before the directory
// changes.
FormFixture::FormFixture() : m_previousDir(QDir::currentPath()) {
    QVERIFY2(m_dir.isValid(), "no temporary directory");
    QDir::setCurrent(m_dir.path());
}

// Closing first lets the window and its jobs finish inside the temporary directory before the old
// directory is restored.
FormFixture::~FormFixture() {
    close();
    QDir::setCurrent(m_previousDir);
}

// Every service and update address points at the same local address. The morphology folder is
// cleared, so the window gets one only when a test sets it.
glossaro::AppConfig FormFixture::testConfig() {
    glossaro::AppConfig config = glossaro::AppConfig::defaults();
    config.translateBaseUrl = "https://127.0.0.1:9";
    config.libreTranslateBaseUrl = "https://127.0.0.1:9";
    config.deeplBaseUrl = "https://127.0.0.1:9";
    config.deeplFreeBaseUrl = "https://127.0.0.1:9";
    config.googleBaseUrl = "https://127.0.0.1:9";
    config.yandexCloudBaseUrl = "https://127.0.0.1:9";
    config.apiKeyPageUrl = "https://127.0.0.1:9/keys";
    config.updateServerUrl = "https://127.0.0.1:9";
    config.extraCaFile.clear();
    // The grammar stage only where a test gives the window the morphology.
    config.morphologyDir.clear();
    config.keyStoreService = "GlossaroTest";
    return config;
}

QString FormFixture::dir() const {
    return m_dir.path();
}

QString FormFixture::path(const QString& name) const {
    return QDir(m_dir.path()).filePath(name);
}

// Parent folders are created first, so a name like "a/b.txt" works, and Truncate replaces any
// earlier content. If open fails, the failure message names the path and QVERIFY2 returns.
void FormFixture::writeFile(const QString& name, const QByteArray& bytes) const {
    const QString target = path(name);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(target));
    file.write(bytes);
}

// A missing or unreadable file gives an empty array, the same as an empty file.
QByteArray FormFixture::readFile(const QString& name) const {
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Every file under the data subfolder, in all depths, is copied into the temporary directory under
// its path relative to that subfolder.
void FormFixture::copyData(const QString& subdir) const {
    const QDir source(QStringLiteral(GLOSSARO_TEST_DATA_DIR "/") + subdir);
    QDirIterator it(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        writeFile(source.relativeFilePath(file), in.readAll());
    }
}

// Every file is searched, hidden ones and subfolders included, and the search stops at the first
// file whose bytes contain the sequence. Files that cannot be opened are skipped.
bool FormFixture::folderHolds(const QByteArray& bytes) const {
    QDirIterator it(m_dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(bytes))
            return true;
    }
    return false;
}

// Each row becomes "column0=column1". Every row must have items in both columns.
QStringList tableRows(const QTableWidget* table) {
    QStringList out;
    for (int row = 0; row < table->rowCount(); ++row)
        out << table->item(row, 0)->text() + u'=' + table->item(row, 1)->text();
    return out;
}

// The services refer to the fixture's own doubles, which live as long as the fixture, and the
// returned window is owned by m_form.
TForm1& FormFixture::open(glossaro::AppConfig config) {
    TForm1Services services{dialogs, desktop, keyStore};
    m_form = std::make_unique<TForm1>(std::move(config), services);
    return *m_form;
}

// Returns at once if no window is open or it was already abandoned. Otherwise it waits up to
// JobEndTimeoutMs; on a timeout it marks the window abandoned and fails with the job count and
// whole seconds, so 2500 ms reads as 2 s.
void FormFixture::closeWindow() {
    if (!m_form || m_abandoned)
        return;
    m_form->close();
    if (m_form->jobs().waitForAll(JobEndTimeoutMs))
        return;
    m_abandoned = true;
    const QString message = QStringLiteral("%1 background job(s) still running %2 s after the window closed")
                                .arg(m_form->jobs().runningCount())
                                .arg(JobEndTimeoutMs / 1000);
    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
}

// After either branch m_form is empty, so a second close, such as the one from the destructor,
// does nothing.
void FormFixture::close() {
    closeWindow();
    if (m_abandoned)
        (void)m_form.release(); // its job may still reach it; the process ends soon enough
    else
        m_form.reset();
}

// The log is split at newlines, and the empty piece after a final line break is dropped, so
// "a\nb\n" gives "a" and "b".
QStringList FormFixture::logLines() const {
    QStringList lines = m_form->RichMemo1->toPlainText().split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// One colour is given per paragraph, taken from its first fragment. A paragraph with no fragments
// falls back to the paragraph's own character format.
QList<QColor> FormFixture::logColours() const {
    QList<QColor> colours;
    const QTextDocument* doc = m_form->RichMemo1->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block.next() == doc->end() && block.text().isEmpty())
            break; // the empty paragraph after the last line break
        QTextBlock::iterator it = block.begin();
        colours << (it.atEnd() ? block.charFormat().foreground().color()
                               : it.fragment().charFormat().foreground().color());
    }
    return colours;
}
