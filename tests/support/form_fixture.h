#pragma once

#include "gui/pages/dictionary_page.h"
#include "gui/pages/settings_page.h"
#include "gui/pages/translation_page.h"
#include "gui/pages/update_page.h"
#include "gui/support/dialogs.h"
#include "gui/tform1.h"
#include "platform/desktop.h"
#include "settings/key_store.h"

#include <QByteArray>
#include <QColor>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QTableWidget;

// The colours of the event log's lines.
inline const QColor LogGreen(0x00, 0x80, 0x00);
inline const QColor LogRed(0xFF, 0x00, 0x00);

// The number a counter's caption shows ("Размер файла: 3 957 байт" → "3957"); a caption without
// a number (the design-time one) comes back whole, so that a comparison with a number fails.
inline QString shownNumber(const QLabel* label) {
    const QString text = label->text();
    const qsizetype colon = text.indexOf(u": ");
    if (colon < 0)
        return text;
    QString digits;
    for (const QChar c : text.mid(colon + 2)) {
        if (c.isDigit())
            digits += c;
        else if (c != u' ')
            break;
    }
    return digits;
}

// Answers the window's boxes and dialog the way a test says, and remembers what was shown.
class RecordingDialogs final : public glossaro::Dialogs {
public:
    void showMessage(QWidget* parent, const QString& text) override;
    void showError(QWidget* parent, const QString& text) override;
    std::optional<QString> chooseTextFile(QWidget* parent, const QString& folder) override;
    SaveAnswer askSave(QWidget* parent, const QString& text) override;
    bool confirm(QWidget* parent, const QString& text) override;
    std::optional<QString> chooseSaveFile(QWidget* parent, const QString& proposed) override;
    void showAbout(QWidget* parent, const QString& title, const QString& text) override;

    QStringList messages;
    QStringList errors;
    // Answers for the open-file dialog, first to last; empty means "cancelled".
    std::deque<std::optional<QString>> fileAnswers;
    // The folder the open-file dialog started in, each time it was shown.
    QStringList textFileFolders;
    // The questions asked (askSave and confirm), in order, and their answers first to last. With
    // no answer left, askSave answers "Не сохранять" and confirm "Yes", as a user who does not
    // care would.
    QStringList questions;
    std::deque<SaveAnswer> saveAnswers;
    std::deque<bool> confirmAnswers;
    // The save-file dialog: the paths it proposed, and its answers (empty: "cancelled").
    QStringList proposedSavePaths;
    std::deque<std::optional<QString>> saveFileAnswers;
    // The about boxes shown, as "title\ntext".
    QStringList aboutBoxes;
    // Runs inside showMessage, e.g. to look at the window while the box would be open.
    std::function<void(const QString&)> onMessage;
};

// Remembers what the program asked the desktop to open.
class RecordingDesktop final : public glossaro::Desktop {
public:
    void openUrl(const QString& address) override;
    bool openFile(const QString& path) override;
    bool installPackage(const QString& path) override;

    QStringList openedUrls;
    QStringList openedFiles;
    bool canOpenFiles = true; // false: the desktop has no program for them
    std::function<void(const QString&)> onOpenFile;
    QStringList installedPackages;  // handed to the package installer
    bool canInstallPackages = true; // false: the desktop has no package installer
    std::function<void(const QString&)> onInstallPackage;
};

// A key store held in memory, for tests that are not about the key store itself.
class MemoryKeyStore final : public glossaro::KeyStore {
public:
    std::optional<std::string> readKey() override;
    void writeKey(const std::string& key) override;
    std::optional<std::string> readKey(const std::string& entry) override;
    void writeKey(const std::string& entry, const std::string& key) override;

    std::optional<std::string> key;             // the entry "api-key"
    std::map<std::string, std::string> entries; // the others
    bool unavailable = false;
    int writes = 0;
};

// The rows of a two-column report list as "first=second".
QStringList tableRows(const QTableWidget* table);

// A window in a fresh temporary working directory, as a user would start it there.
class FormFixture {
public:
    FormFixture();
    ~FormFixture();
    FormFixture(const FormFixture&) = delete;
    FormFixture& operator=(const FormFixture&) = delete;

    // Configuration that reaches no real service: every address points at a closed port.
    static glossaro::AppConfig testConfig();

    QString dir() const;
    QString path(const QString& name) const;
    void writeFile(const QString& name, const QByteArray& bytes) const;
    QByteArray readFile(const QString& name) const;
    // Copies tests/data/<subdir> into the working directory.
    void copyData(const QString& subdir) const;
    // True when some file under the working directory holds the bytes (e.g. a secret).
    bool folderHolds(const QByteArray& bytes) const;

    TForm1& open(glossaro::AppConfig config = testConfig());
    TForm1& form() const { return *m_form; }
    // A normal close of the window (FormClose runs); then waits for jobs to end.
    void close();
    // The same, but the window object stays for a look at what is left.
    void closeWindow();

    // How long the jobs of a closed window may take to end. One that is still running then
    // fails the test, and its window is left behind (it still points into it), so a job that
    // never finishes costs seconds instead of the whole run's time-out.
    static constexpr int JobEndTimeoutMs = 10000;

    // The log's lines and the colour of each line.
    QStringList logLines() const;
    QList<QColor> logColours() const;

    std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
    std::shared_ptr<RecordingDesktop> desktop = std::make_shared<RecordingDesktop>();
    std::shared_ptr<glossaro::KeyStore> keyStore = std::make_shared<MemoryKeyStore>();

private:
    QTemporaryDir m_dir;
    QString m_previousDir;
    std::unique_ptr<TForm1> m_form;
    bool m_abandoned = false; // a job outlived the close: the window must not go
};
