#include "gui/pages/update_page.h"

#include "gui/support/dialogs.h"
#include "gui/support/jobs.h"
#include "gui/support/page_widgets.h"
#include "gui/support/window_context.h"
#include "platform/app_config.h"
#include "platform/desktop.h"
#include "platform/save_file.h"
#include "platform/version.h"
#include "update/signature.h"
#include "update/update_manifest.h"
#include "update/version_answer.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <exception>
#include <optional>
#include <string_view>

using namespace Qt::StringLiterals;

namespace glossaro {

namespace {

// The signed manifest stays beside the installer, so that "Обновить" checks the very bytes it
// starts against what the key signed.
constexpr const char* ManifestFile = "update.manifest";
constexpr const char* ManifestSignatureFile = "update.manifest.sig";
// Bytes read of the manifest and its signature: a few lines and 64 bytes.
constexpr std::int64_t ManifestMaxBytes = 4096;
constexpr std::int64_t SignatureMaxBytes = 1024;
// The update check waits no longer than the online step does.
constexpr long CheckConnectTimeoutMs = 5000;
constexpr long CheckTotalTimeoutMs = 15000;

int barValue(qint64 bytes) {
    return static_cast<int>(std::clamp<qint64>(bytes, 0, INT_MAX));
}

// A maximum of 0 turns the bar into a busy animation that never ends; a transfer of unknown or
// zero length keeps an empty bar instead.
int barMaximum(qint64 expected) {
    return std::max(1, barValue(expected));
}

// A folder as a shell reads it back: quoted when it holds more than letters, digits and /._-.
QString shellQuoted(const QString& text) {
    const bool plain = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == u'/' || c == u'.' || c == u'_' || c == u'-';
    });
    if (plain)
        return text;
    QString quoted = text;
    quoted.replace(u"'"_s, u"'\\''"_s);
    return u"'"_s + quoted + u"'"_s;
}

QString absolutePath(const std::string& name) {
    return QDir::current().absoluteFilePath(QString::fromStdString(name));
}

// The installer a finished download left, checked against its signed manifest; nullopt when
// there is none. Throws, with the message for the user, when it must not be started.
std::optional<QString> verifiedInstallerOnDisk(const std::string& publicKey) {
    if (!QFileInfo::exists(QString::fromLatin1(ManifestFile)))
        return std::nullopt;
    const std::string manifestText = readWholeFile(ManifestFile);
    if (!QFileInfo::exists(QString::fromLatin1(ManifestSignatureFile)))
        throw SignatureError("Подпись обновления не прошла проверку: файл подписи " +
                             std::string(ManifestSignatureFile) + " не найден.");
    const UpdateManifest manifest =
        verifiedManifest(manifestText, readWholeFile(ManifestSignatureFile), publicKey, ProgramVersion);
    const std::string name = installerFileName(manifest);
    if (!QFileInfo::exists(QString::fromStdString(name)))
        return std::nullopt;
    checkInstaller(readWholeFile(name), manifest);
    return absolutePath(name);
}

} // namespace

// Asks the update server for its version without holding up the window.
class tversion final : public PageJob<tversion, UpdatePage> {
public:
    using PageJob::PageJob;

protected:
    void Execute() override;
};

// Downloads the update installer.
class tupdate final : public PageJob<tupdate, UpdatePage> {
public:
    using PageJob::PageJob;

protected:
    void Execute() override;
};

UpdatePage::UpdatePage(WindowContext& window, QWidget* parent) : QWidget(parent), m_window(window) {
    setObjectName(u"TabSheet4"_s);
    setAutoFillBackground(true);
    build();
    connectClicks<UpdatePage>(m_window, this,
                              {{Button16, &UpdatePage::Button16Click},
                               {Button17, &UpdatePage::Button17Click},
                               {Button18, &UpdatePage::Button18Click}});
}

void UpdatePage::build() {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(24, 24, 24, 24);
    page->setSpacing(12);

    Label9 = makeLabel(this, "Label9", u"Доступна новая версия программы"_s);
    QFont big = Label9->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    Label9->setFont(big);
    Label11 = makeLabel(this, "Label11", u"Версия:"_s);
    Label10 = makeLabel(this, "Label10", u"version"_s);
    Button16 = makeButton(this, "Button16", u"Скачать"_s);
    pb1 = new QProgressBar(this);
    pb1->setObjectName(u"pb1"_s);
    pb1->setRange(0, 100);
    pb1->setValue(0);
    Button17 = makeButton(this, "Button17", u"Обновить"_s);
    Button18 = makeButton(this, "Button18", u"Отмена"_s);

    page->addWidget(Label9);
    auto* versionRow = new QHBoxLayout();
    versionRow->addWidget(Label11);
    versionRow->addWidget(Label10);
    versionRow->addStretch(1);
    page->addLayout(versionRow);
    auto* downloadRow = new QHBoxLayout();
    downloadRow->addWidget(Button16);
    downloadRow->addWidget(pb1, 1);
    page->addLayout(downloadRow);
    auto* installRow = new QHBoxLayout();
    installRow->addWidget(Button17);
    installRow->addWidget(Button18);
    installRow->addStretch(1);
    page->addLayout(installRow);
    page->addStretch(1);
}

// --- update check ------------------------------------------------------------------------

void UpdatePage::Button14Click() {
    if (m_checking)
        return;
    m_checking = true;
    Q_EMIT checkRunning(true);
    tversion::Create(m_window.jobs(), *this);
}

void tversion::Execute() {
    UpdatePage& page = m_page;
    std::string server;
    RunOnWindowThread([&] { server = page.m_window.config().updateServerUrl; });
    HttpClient::Hooks hooks;
    hooks.maxBytes = VersionAnswerMaxBytes;
    hooks.connectTimeoutMs = CheckConnectTimeoutMs;
    hooks.totalTimeoutMs = CheckTotalTimeoutMs;
    hooks.abortCheck = [this] { return cancelled(); };
    // The check's own transfer must not disturb a download's bar.
    hooks.onWorkBegin = [&](HttpClient::Direction direction, std::int64_t expected) {
        RunOnWindowThread([&] {
            if (!page.Downloading)
                page.httpWorkBegin(direction, expected);
        });
    };
    UpdatePage::CheckResult result;
    try {
        result.answer = page.m_window.httpClient().get(server + "/Glossaro/versioninfo.txt", hooks);
    } catch (const Job::WindowGone&) {
        throw;
    } catch (const HttpAnswerTooLarge&) {
        result.notAVersion = true;
    } catch (const std::exception& e) {
        result.failure = e.what();
    }
    page.m_window.httpClient().disconnect();
    RunOnWindowThread([&] { page.checkDone(server, result); });
}

void UpdatePage::checkDone(const std::string& server, const CheckResult& result) {
    // Runs however the check ends, even when a box below fails.
    struct Finally {
        UpdatePage& page;
        ~Finally() {
            page.m_checking = false;
            page.UpdateCheckDue = false;
            Q_EMIT page.checkRunning(false);
        }
    } finally{*this};

    try {
        if (result.failure)
            throw std::runtime_error(*result.failure);
        // A captive portal's page, an empty or a runaway answer is no news of a version: the
        // month stays unrecorded, so the next check asks again.
        if (result.notAVersion || !isVersionAnswer(result.answer)) {
            const QString named =
                QUrl(QString::fromStdString(server))
                    .toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
            m_window.addLogLine(u"Проверка обновления не удалась: сервер обновлений "_s + named +
                                    u" ответил не номером версии"_s,
                                true);
            return;
        }
        // Only a higher version is news: the same one with a line break, or an older one a
        // server still offers, is not.
        const std::string_view version = versionOfAnswer(result.answer);
        if (compareVersions(version, ProgramVersion) > 0) {
            if (m_onNewVersion)
                m_onNewVersion();
            // The server's text is shown as it is, never interpreted as markup.
            Label10->setTextFormat(Qt::PlainText);
            Label10->setText(QString::fromUtf8(version.data(), static_cast<qsizetype>(version.size())));
            m_window.showPage(UpdatePageIndex);
        } else if (!UpdateCheckDue) {
            m_window.dialogs().showMessage(m_window.dialogParent(), u"Обновление не требуется!"_s);
        }
    } catch (const std::exception& e) {
        if (!UpdateCheckDue)
            m_window.dialogs().showMessage(m_window.dialogParent(), QString::fromUtf8(e.what()));
    }
}

// --- the page and the download -----------------------------------------------------------

void UpdatePage::TabSheet4Show() {
    // A download in progress keeps its button: a second one must not start beside it.
    Button16->setEnabled(!Downloading);
    Button17->setEnabled(false);
}

void UpdatePage::Button16Click() {
    if (Downloading)
        return;
    Button16->setEnabled(false);
    Button17->setEnabled(false);
    // Set here already, so that showing the page again before the job runs keeps Button16 off.
    Downloading = true;
    tupdate::Create(m_window.jobs(), *this);
}

void UpdatePage::Button17Click() {
    QString path;
    try {
        const std::optional<QString> installer = verifiedInstallerOnDisk(m_window.config().updatePublicKey);
        if (!installer)
            return;
        path = *installer;
        m_window.dialogs().showMessage(m_window.dialogParent(),
                                       u"Приложение будет закрыто для обновления!"_s);
        // Again once the box is gone: the files may have changed while it was open.
        if (verifiedInstallerOnDisk(m_window.config().updatePublicKey) != path)
            throw ManifestError("Установщик обновления исчез или изменился.");
    } catch (const std::exception& e) {
        m_window.dialogs().showMessage(m_window.dialogParent(), QString::fromUtf8(e.what()));
        return;
    }
#ifdef Q_OS_WIN
    if (!m_window.desktop().openFile(path)) {
        m_window.dialogs().showMessage(m_window.dialogParent(),
                                       u"Не удалось запустить установщик обновления:\n"_s + path);
        return;
    }
#else
    // The package goes to the desktop's package installer; without one the user is told the
    // command that installs it, and the program stays.
    if (!m_window.desktop().installPackage(path)) {
        const QFileInfo file(path);
        m_window.dialogs().showMessage(
            m_window.dialogParent(),
            u"Не найдена программа установки пакетов. Установите обновление командой в терминале:\n\n"_s
            u"cd "_s +
                shellQuoted(file.absolutePath()) + u"\nsudo apt install ./"_s + file.fileName() +
                u"\n\nФайл обновления: "_s + path);
        return;
    }
#endif
    m_window.closeWindow();
}

void UpdatePage::Button18Click() {
    m_window.showPage(TranslationPageIndex);
}

void UpdatePage::httpWorkBegin(HttpClient::Direction, qint64 expected) {
    pb1->setRange(0, barMaximum(expected));
    pb1->setValue(0);
}

void UpdatePage::httpWork(HttpClient::Direction, qint64 total) {
    pb1->setValue(barValue(total));
}

HttpClient::Hooks UpdatePage::windowRequestHooks() {
    HttpClient::Hooks hooks;
    // The version check and online translation must not disturb a download's bar.
    hooks.onWorkBegin = [this](HttpClient::Direction direction, std::int64_t expected) {
        if (!Downloading)
            httpWorkBegin(direction, expected);
    };
    return hooks;
}

void tupdate::Execute() {
    // The page outlives its jobs (they are awaited before it goes), and the client and the
    // flag are safe to use from this thread; everything else is handed over.
    UpdatePage& page = m_page;
    HttpClient& http = page.m_window.httpClient();
    page.Downloading = true;
    HttpClient::Hooks quiet;
    quiet.abortCheck = [this] { return cancelled(); };
    // Only the installer's own transfer moves the bar.
    HttpClient::Hooks shown = quiet;
    shown.onWorkBegin = [&](HttpClient::Direction direction, std::int64_t expected) {
        RunOnWindowThread([&] { page.httpWorkBegin(direction, expected); });
    };
    shown.onWork = [&](HttpClient::Direction direction, std::int64_t total) {
        RunOnWindowThread([&] { page.httpWork(direction, total); });
    };

    std::string serverUrl;
    std::string publicKey;
    std::string installer;
    bool saved = false;
    QString failure;
    try {
        RunOnWindowThread([&] {
            page.pb1->setValue(0);
            serverUrl = page.m_window.config().updateServerUrl;
            publicKey = page.m_window.config().updatePublicKey;
        });
        requireUsablePublicKey(publicKey);

        // The small signed manifest first: without a newer version it names, the installer is
        // not worth fetching.
        HttpClient::Hooks small = quiet;
        std::string manifestText;
        std::string signature;
        try {
            small.maxBytes = ManifestMaxBytes;
            manifestText = http.get(serverUrl + "/Glossaro/manifest", small);
            small.maxBytes = SignatureMaxBytes;
            signature = http.get(serverUrl + "/Glossaro/manifest.sig", small);
        } catch (const HttpError& e) {
            throw SignatureError(std::string("Подпись обновления не получена: ") + e.what());
        }
        const UpdateManifest manifest = verifiedManifest(manifestText, signature, publicKey, ProgramVersion);

        // No more than the manifest's size is read.
        shown.maxBytes = manifest.size;
        http.getInto(serverUrl + "/Glossaro/setup", installer, shown);
        checkInstaller(installer, manifest);
        // The installer first: if its write fails, the earlier set stays as it was; if a later
        // write fails, the new manifest and signature do not pass together and nothing starts.
        saveFileAtomically(installerFileName(manifest), installer);
        saveFileAtomically(ManifestSignatureFile, signature);
        saveFileAtomically(ManifestFile, manifestText);
        saved = true;
    } catch (const Job::WindowGone&) {
        throw;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = u"Unknown error"_s;
    }
    const auto size = static_cast<qint64>(installer.size());
    installer = std::string();
    http.disconnect();

    RunOnWindowThread([&] {
        if (saved) {
            // An answer without an announced length left the bar without a maximum.
            if (page.pb1->maximum() < barValue(size))
                page.pb1->setMaximum(barValue(size));
            page.pb1->setValue(barValue(size));
            page.Button17->setEnabled(true);
        } else {
            page.m_window.dialogs().showMessage(page.m_window.dialogParent(), failure);
        }
        // Cleared before the button is enabled, so that the page's show event cannot see a
        // finished download as a running one.
        page.Downloading = false;
        page.Button16->setEnabled(true);
    });
}

} // namespace glossaro
