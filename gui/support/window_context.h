#pragma once

#include "platform/http_client.h"

#include <QAbstractButton>
#include <QAction>
#include <QObject>
#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>

class QWidget;

namespace glossaro {

class JobRegistry;
class Desktop;
class Dialogs;
class IniStore;
class KeyStore;
struct AppConfig;

// The pages of pc1, by index.
enum PageIndex : int {
    TranslationPageIndex = 0,
    DictionaryPageIndex = 1,
    SettingsPageIndex = 2,
    UpdatePageIndex = 3
};

// What a page may ask of the window it lives in. A page never sees the window itself.
class WindowContext {
public:
    virtual ~WindowContext() = default;

    // One line of the event log, green, or red for an error.
    virtual void addLogLine(const QString& text, bool isError) = 0;
    // While held, log lines wait and reach the log together when released: an automatic run
    // writes a burst's lines in one go instead of laying the log out for every line.
    virtual void holdLog(bool hold) = 0;
    // Runs an event handler; a failure that escapes it goes to the standard error box.
    virtual void guarded(const std::function<void()>& handler) = 0;
    virtual Dialogs& dialogs() = 0;
    virtual QWidget* dialogParent() = 0;
    virtual Desktop& desktop() = 0;
    virtual KeyStore& keyStore() = 0;
    virtual const AppConfig& config() const = 0;
    virtual HttpClient& httpClient() = 0;
    // The hooks of a request made on the window's thread: the update page's bar follows it.
    virtual HttpClient::Hooks windowRequestHooks() = 0;
    virtual JobRegistry& jobs() = 0;
    // The four items of the menu bar; off while a text is split or the sentence loop runs.
    virtual void setMainMenuEnabled(bool enabled) = 0;
    virtual bool mainMenuEnabled() const = 0;
    // All pages at once; off while the new-words list fills.
    virtual void setPagesEnabled(bool enabled) = 0;
    virtual bool pagesEnabled() const = 0;
    // Shows a page; its show event runs only when the page changes.
    virtual void showPage(int index) = 0;
    virtual void closeWindow() = 0;
};

// A store whose file exists but cannot be read starts empty and refuses changes, so the
// file is never replaced by an empty memory; the log says so once. `unread`, when given, tells
// whether that happened.
std::unique_ptr<IniStore> openStore(WindowContext& window, const char* path, bool* unread = nullptr);

// Connects a signal to a handler that runs under the window's failure guard.
template <typename Sender, typename Signal>
void connectGuarded(WindowContext& window, Sender* sender, Signal signal, QObject* receiver,
                    std::function<void()> handler) {
    QObject::connect(sender, signal, receiver,
                     [&window, handler = std::move(handler)] { window.guarded(handler); });
}

// Connects each button's click to a handler of the page, under the window's failure guard.
template <typename Page>
void connectClicks(WindowContext& window, Page* page,
                   std::initializer_list<std::pair<QAbstractButton*, void (Page::*)()>> clicks) {
    for (const auto& [button, handler] : clicks)
        connectGuarded(window, button, &QAbstractButton::clicked, page,
                       [page, handler] { (page->*handler)(); });
}

// The same for menu items.
template <typename Owner>
void connectTriggers(WindowContext& window, Owner* owner,
                     std::initializer_list<std::pair<QAction*, void (Owner::*)()>> triggers) {
    for (const auto& [action, handler] : triggers)
        connectGuarded(window, action, &QAction::triggered, owner, [owner, handler] { (owner->*handler)(); });
}

} // namespace glossaro
