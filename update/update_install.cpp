#include "app/dialogs.h"
#include "app/jobs.h"
#include "app/tform1.h"
#include "platform/desktop.h"
#include "platform/save_file.h"
#include "update/signature.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include <algorithm>
#include <climits>
#include <exception>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr const char* InstallerFile = "update.exe";
// The signature stays beside the installer, so that "Обновить" checks the very bytes it starts.
constexpr const char* SignatureFile = "update.exe.sig";

// Set on the thread of a running tupdate: the way its work notifications reach pb1.
thread_local std::function<void(const std::function<void()>&)> t_handOver;
// True while that thread fetches something other than the installer, which pb1 does not show.
thread_local bool t_quiet = false;

int barValue(qint64 bytes) {
    return static_cast<int>(std::clamp<qint64>(bytes, 0, INT_MAX));
}

} // namespace

void TForm1::TabSheet4Show() {
    // A download in progress keeps its button: a second one must not start beside it.
    Button16->setEnabled(!Downloading);
    Button17->setEnabled(false);
}

void TForm1::Button16Click() {
    if (Downloading)
        return;
    Button16->setEnabled(false);
    Button17->setEnabled(false);
    // Set here already, so that showing the page again before the job runs keeps Button16 off.
    Downloading = true;
    tupdate::Create(*this);
}

namespace {

// Throws, with the message for the user, unless update.exe is what the key signed.
void verifyInstallerOnDisk(const std::string& publicKey) {
    const std::string installer = glossaro::readWholeFile(InstallerFile);
    if (!QFileInfo::exists(QString::fromLatin1(SignatureFile)))
        throw glossaro::SignatureError(
            "Подпись обновления не прошла проверку: файл подписи update.exe.sig не найден.");
    const std::string signature = glossaro::readWholeFile(SignatureFile);
    glossaro::verifySignature(installer, signature, publicKey);
}

} // namespace

void TForm1::Button17Click() {
    const QString path = QDir::current().absoluteFilePath(QString::fromLatin1(InstallerFile));
    if (!QFileInfo::exists(path))
        return;
    try {
        verifyInstallerOnDisk(config().updatePublicKey);
        dialogs().showMessage(this, u"Приложение будет закрыто для обновления!"_s);
        // Again once the box is gone: the file may have changed while it was open.
        verifyInstallerOnDisk(config().updatePublicKey);
    } catch (const std::exception& e) {
        dialogs().showMessage(this, QString::fromUtf8(e.what()));
        return;
    }
    desktop().openFile(path);
    close();
}

void TForm1::Button18Click() {
    showPage(0);
}

void TForm1::httpWorkBegin(glossaro::HttpClient::Direction, qint64 expected) {
    if (QThread::currentThread() == thread()) {
        // The version check and online translation must not disturb a download's bar.
        if (!Downloading) {
            pb1->setRange(0, barValue(expected));
            pb1->setValue(0);
        }
        return;
    }
    if (t_handOver && !t_quiet) {
        t_handOver([this, expected] {
            pb1->setRange(0, barValue(expected));
            pb1->setValue(0);
        });
    }
}

void TForm1::httpWork(glossaro::HttpClient::Direction, qint64 total) {
    // Only the installer's own transfer, on the download's thread, moves the bar.
    if (!Downloading || QThread::currentThread() == thread() || !t_handOver || t_quiet)
        return;
    t_handOver([this, total] { pb1->setValue(barValue(total)); });
}

void tupdate::Execute() {
    // The window outlives its jobs (they are awaited before it goes), and the client and the
    // flag are safe to use from this thread; everything else is handed over.
    TForm1& window = form();
    t_handOver = [this](const std::function<void()>& work) { RunOnWindowThread(work); };
    struct Reset {
        ~Reset() {
            t_handOver = nullptr;
            t_quiet = false;
        }
    } reset;

    window.Downloading = true;
    std::string serverUrl;
    std::string publicKey;
    std::string installer;
    bool saved = false;
    QString failure;
    try {
        RunOnWindowThread([&] {
            window.pb1->setValue(0);
            serverUrl = window.config().updateServerUrl;
            publicKey = window.config().updatePublicKey;
        });
        glossaro::requireUsablePublicKey(publicKey);

        // The small signature first: without one, the installer is not worth fetching. As
        // text, so that a server cannot push more than a few megabytes in its place.
        std::string signature;
        t_quiet = true;
        try {
            signature = window.http.get(serverUrl + "/Glossaro/setup.sig");
        } catch (const glossaro::HttpError& e) {
            throw glossaro::SignatureError(std::string("Подпись обновления не получена: ") + e.what());
        }
        t_quiet = false;

        window.http.getInto(serverUrl + "/Glossaro/setup", installer);
        glossaro::verifySignature(installer, signature, publicKey);
        // The installer first: if its write fails, the earlier pair stays as it was; if the
        // signature's write fails, the new installer cannot pass and is never started.
        glossaro::saveFileAtomically(InstallerFile, installer);
        glossaro::saveFileAtomically(SignatureFile, signature);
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
    window.http.disconnect();

    RunOnWindowThread([&] {
        if (saved) {
            // An answer without an announced length left the bar without a maximum.
            if (window.pb1->maximum() < barValue(size))
                window.pb1->setMaximum(barValue(size));
            window.pb1->setValue(barValue(size));
            window.Button17->setEnabled(true);
        } else {
            window.dialogs().showMessage(&window, failure);
        }
        // Cleared before the button is enabled, so that the page's show event cannot see a
        // finished download as a running one.
        window.Downloading = false;
        window.Button16->setEnabled(true);
    });
}
