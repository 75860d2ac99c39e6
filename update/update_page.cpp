#include "update/update_page.h"

#include "platform/app_config.h"
#include "platform/desktop.h"
#include "platform/save_file.h"
#include "platform/version.h"
#include "update/signature.h"
#include "update/version_answer.h"
#include "window/dialogs.h"
#include "window/jobs.h"
#include "window/page_widgets.h"
#include "window/window_context.h"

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

using namespace Qt::StringLiterals;

namespace glossaro {

namespace {

constexpr const char* InstallerFile = "update.exe";
// The signature stays beside the installer, so that "Обновить" checks the very bytes it starts.
constexpr const char* SignatureFile = "update.exe.sig";

int barValue(qint64 bytes) {
    return static_cast<int>(std::clamp<qint64>(bytes, 0, INT_MAX));
}

// A maximum of 0 turns the bar into a busy animation that never ends; a transfer of unknown or
// zero length keeps an empty bar instead.
int barMaximum(qint64 expected) {
    return std::max(1, barValue(expected));
}

// Throws, with the message for the user, unless update.exe is what the key signed.
void verifyInstallerOnDisk(const std::string& publicKey) {
    const std::string installer = readWholeFile(InstallerFile);
    if (!QFileInfo::exists(QString::fromLatin1(SignatureFile)))
        throw SignatureError("Подпись обновления не прошла проверку: файл подписи update.exe.sig не найден.");
    const std::string signature = readWholeFile(SignatureFile);
    verifySignature(installer, signature, publicKey);
}

} // namespace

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
    Q_EMIT checkRunning(true);
    // Runs however the check ends, even when a box below fails.
    struct Finally {
        UpdatePage& page;
        ~Finally() {
            page.m_window.httpClient().disconnect();
            page.UpdateCheckDue = false;
            Q_EMIT page.checkRunning(false);
        }
    } finally{*this};

    const std::string server = m_window.config().updateServerUrl;
    try {
        HttpClient::Hooks hooks = windowRequestHooks();
        hooks.maxBytes = VersionAnswerMaxBytes;
        std::string version;
        bool answered = true;
        try {
            version = m_window.httpClient().get(server + "/Glossaro/versioninfo.txt", hooks);
        } catch (const HttpAnswerTooLarge&) {
            answered = false;
        }
        // A captive portal's page, an empty or a runaway answer is no news of a version: the
        // month stays unrecorded, so the next check asks again.
        if (!answered || !isVersionAnswer(version)) {
            const QString named =
                QUrl(QString::fromStdString(server))
                    .toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
            m_window.addLogLine(u"Проверка обновления не удалась: сервер обновлений "_s + named +
                                    u" ответил не номером версии"_s,
                                true);
            return;
        }
        if (version != ProgramVersion) {
            if (m_onNewVersion)
                m_onNewVersion();
            // The server's text is shown as it is, never interpreted as markup.
            Label10->setTextFormat(Qt::PlainText);
            Label10->setText(QString::fromUtf8(version));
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
    const QString path = QDir::current().absoluteFilePath(QString::fromLatin1(InstallerFile));
    if (!QFileInfo::exists(path))
        return;
    try {
        verifyInstallerOnDisk(m_window.config().updatePublicKey);
        m_window.dialogs().showMessage(m_window.dialogParent(),
                                       u"Приложение будет закрыто для обновления!"_s);
        // Again once the box is gone: the file may have changed while it was open.
        verifyInstallerOnDisk(m_window.config().updatePublicKey);
    } catch (const std::exception& e) {
        m_window.dialogs().showMessage(m_window.dialogParent(), QString::fromUtf8(e.what()));
        return;
    }
    m_window.desktop().openFile(path);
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

        // The small signature first: without one, the installer is not worth fetching. As
        // text, so that a server cannot push more than a few megabytes in its place.
        std::string signature;
        try {
            signature = http.get(serverUrl + "/Glossaro/setup.sig", quiet);
        } catch (const HttpError& e) {
            throw SignatureError(std::string("Подпись обновления не получена: ") + e.what());
        }

        http.getInto(serverUrl + "/Glossaro/setup", installer, shown);
        verifySignature(installer, signature, publicKey);
        // The installer first: if its write fails, the earlier pair stays as it was; if the
        // signature's write fails, the new installer cannot pass and is never started.
        saveFileAtomically(InstallerFile, installer);
        saveFileAtomically(SignatureFile, signature);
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
