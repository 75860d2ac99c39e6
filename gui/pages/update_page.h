#pragma once

#include "platform/http_client.h"

#include <QWidget>

#include <atomic>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace glossaro {

class WindowContext;

// The controls of the update page, under their designer names.
struct UpdateControls {
    QLabel* Label9 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label10 = nullptr;
    QPushButton* Button16 = nullptr;
    QProgressBar* pb1 = nullptr;
    QPushButton* Button17 = nullptr;
    QPushButton* Button18 = nullptr;
};

// Page 3 of pc1, and the update check that leads to it: the new version, the download of
// the signed installer with its progress, and its start.
class UpdatePage final : public QWidget, public UpdateControls {
    Q_OBJECT

public:
    explicit UpdatePage(WindowContext& window, QWidget* parent = nullptr);

    // --- state ----------------------------------------------------------------------
    bool UpdateCheckDue = false;
    // True while a download job fetches and saves; the work notifications of other
    // requests then leave pb1 alone.
    std::atomic<bool> Downloading{false};

    // Called when a check finds a new version, before the page is shown; may throw.
    void setOnNewVersion(std::function<void()> fn) { m_onNewVersion = std::move(fn); }

    // --- handlers -------------------------------------------------------------------
    void Button14Click(); // starts the update check; it ends in a job of its own
    void TabSheet4Show();
    void Button16Click();
    void Button17Click();
    void Button18Click();
    void httpWorkBegin(HttpClient::Direction direction, qint64 expected);
    void httpWork(HttpClient::Direction direction, qint64 total);
    // The hooks of a request made on the window's thread.
    HttpClient::Hooks windowRequestHooks();

Q_SIGNALS:
    // An update check started (true) or ended (false).
    void checkRunning(bool running);

private:
    friend class tupdate;
    friend class tversion;

    // What the version check's job brought back.
    struct CheckResult {
        bool notAVersion = false; // an answer larger than any version
        std::string answer;
        std::optional<std::string> failure;
    };

    void build();
    // The end of a check, on the window's thread.
    void checkDone(const std::string& server, const CheckResult& result);

    WindowContext& m_window;
    std::function<void()> m_onNewVersion;
    bool m_checking = false;
};

} // namespace glossaro
