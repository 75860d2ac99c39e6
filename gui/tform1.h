#pragma once

#include "gui/pages/dictionary_page.h"
#include "gui/pages/settings_page.h"
#include "gui/pages/translation_page.h"
#include "gui/pages/update_page.h"
#include "gui/support/window_context.h"
#include "platform/app_config.h"
#include "platform/http_client.h"
#include "platform/log_sink.h"
#include "translate/translation_engine.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QMenu;
class QMenuBar;
class QShortcut;
class QStackedWidget;
class QTimer;

namespace glossaro {
class JobRegistry;
class Desktop;
class Dialogs;
class KeyStore;
} // namespace glossaro

using StringList = std::vector<std::string>;

// What the window needs from the desktop; tests put their own answers in.
struct TForm1Services {
    std::shared_ptr<glossaro::Dialogs> dialogs;
    std::shared_ptr<glossaro::Desktop> desktop;
    std::shared_ptr<glossaro::KeyStore> keyStore;
};

// The main window: the menu bar, pc1 with the four pages, start-up and close, the notice of
// a second copy and the guard for failures. Each page owns its controls and state; the
// control pointers inherited here reach the same controls, and the handlers forward to the
// page that does the work.
class TForm1 : public QMainWindow,
               public glossaro::WindowContext,
               public glossaro::TranslationControls,
               public glossaro::DictionaryControls,
               public glossaro::SettingsControls,
               public glossaro::UpdateControls {
    Q_OBJECT

    // The log lines of the plain logic go to the event log.
    class Log final : public glossaro::LogSink {
    public:
        explicit Log(TForm1& form) : m_form(form) {}
        void addLog(const std::string& text, bool isError) override;

    private:
        TForm1& m_form;
    };

    // Declared first, so that the window's HTTP client below can name the engine's.
    glossaro::AppConfig m_config;
    TForm1Services m_services;
    // First in, last out: every job has ended before anything it uses goes.
    std::unique_ptr<glossaro::JobRegistry> m_jobs;
    Log m_log{*this};
    // The translator, its services and the grammar stage, over the stores the pages own.
    glossaro::TranslationEngine m_engine;

public:
    // Builds every control and runs FormCreate. Files are named relative to the working
    // directory.
    TForm1(glossaro::AppConfig config, TForm1Services services, QWidget* parent = nullptr);
    ~TForm1() override;

    // --- the window context of the pages --------------------------------------------
    void addLogLine(const QString& text, bool isError) override { AddLog(text, isError); }
    void holdLog(bool hold) override;
    void guarded(const std::function<void()>& handler) override;
    glossaro::Dialogs& dialogs() override { return *m_services.dialogs; }
    QWidget* dialogParent() override { return this; }
    glossaro::Desktop& desktop() override { return *m_services.desktop; }
    glossaro::KeyStore& keyStore() override { return *m_services.keyStore; }
    const glossaro::AppConfig& config() const override { return m_config; }
    glossaro::HttpClient& httpClient() override { return http; }
    glossaro::HttpClient::Hooks windowRequestHooks() override;
    glossaro::JobRegistry& jobs() override { return *m_jobs; }
    void setMainMenuEnabled(bool enabled) override;
    bool mainMenuEnabled() const override;
    void setPagesEnabled(bool enabled) override;
    bool pagesEnabled() const override;
    void showPage(int index) override;
    void closeWindow() override { close(); }

    // True once FormClose has run: background jobs stop touching the window then.
    bool isClosed() const;

    glossaro::TranslationPage& translationPage() const { return *m_translation; }
    glossaro::DictionaryPage& dictionaryPage() const { return *m_dictionary; }
    glossaro::SettingsPage& settingsPage() const { return *m_settings; }
    glossaro::UpdatePage& updatePage() const { return *m_update; }
    glossaro::SentenceTranslator& sentenceTranslator() { return m_engine.translator(); }
    const glossaro::SentenceTranslator& sentenceTranslator() const { return m_engine.translator(); }
    glossaro::OnlineTranslator& onlineTranslator() { return m_engine.online(); }
    const glossaro::OnlineTranslator& onlineTranslator() const { return m_engine.online(); }
    glossaro::EndingRules& endingRules() { return m_engine.endings(); }
    const glossaro::EndingRules& endingRules() const { return m_engine.endings(); }

    glossaro::HttpClient& http = m_engine.http();

    // --- controls: the window -------------------------------------------------------
    QMenuBar* MainMenu1 = nullptr;
    QAction* MenuItem1 = nullptr; // "Load from.." (its submenu is MenuItem1Menu)
    QMenu* MenuItem1Menu = nullptr;
    QAction* MenuItem5 = nullptr;
    QAction* MenuItem6 = nullptr;
    QAction* MenuItem2 = nullptr;
    QAction* MenuItem3 = nullptr;
    QAction* MenuItem4 = nullptr;
    QAction* SaveAsItem = nullptr; // "Сохранить перевод как…", in the submenu of MenuItem1
    QMenu* HelpMenu = nullptr;     // "Справка", last in the menu bar
    QAction* AboutItem = nullptr;     // "О программе"
    QAction* QuitAction = nullptr;    // Ctrl+Q: closes the window the normal way
    QShortcut* OpenFileKey = nullptr; // Ctrl+O: "load from txt file"
    QStackedWidget* pc1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QTimer* Timer1 = nullptr;

    // --- start-up, shutdown, single instance ----------------------------------------
    void FormCreate();
    void FormClose();
    void UniqueInstance1OtherInstance(int paramCount, const QStringList& params);
    void Timer1Timer();

    // --- window and log -------------------------------------------------------------
    void MenuItem2Click();
    void MenuItem4Click();
    void SaveAsItemClick();
    void AboutItemClick();
    // The text of the about box.
    QString aboutText() const;
    void AddLog(const QString& text, bool isError);

    // --- handlers of the pages, forwarded to the page that does the work ------------
    void TabSheet1Show();
    void Button3Click();
    void MenuItem5Click();
    void MenuItem6Click();
    void Button1Click();
    void Button4Click();
    void Button5Click();
    void Button19Click();
    void MenuItem3Click();
    QString lv1Data(int row) const;
    void setLv1RowCount(int rows);
    void setLv1ColumnCaption(const QString& caption);
    void Button2Click();
    void TranslateSentence();
    std::string ApplyEndingRule(const std::string& ending);
    std::string TranslateOnline(const std::string& key);
    void ReadEndings();

    void OpenLetterDicts();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void Button11Click();
    void TabSheet2Show();
    void Button9Click();
    void Button10Click();
    void ListView1MouseUp();

    bool ReadSettings();
    void WriteSettings();
    void TabSheet3Show();
    void Button12Click();
    void Button15Click();
    void Button13Click();
    void ListView2MouseDown(Qt::MouseButton button, const QPoint& globalPos);
    void MenuItem7Click();

    void Button14Click();
    void TabSheet4Show();
    void Button16Click();
    void Button17Click();
    void Button18Click();
    void httpWorkBegin(glossaro::HttpClient::Direction direction, qint64 expected);
    void httpWork(glossaro::HttpClient::Direction direction, qint64 total);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildWindow();
    void buildMenus();
    void takeControls();
    void connectHandlers();
    void onPageChanged(int index);
    // settings.ini [window]: size, position and splitter of the last session.
    void restoreWindowPlacement();
    void saveWindowPlacement(glossaro::IniStore& ini) const;
    // The one .txt file a drag carries, when a load could start now; empty otherwise.
    QString droppableTextFile(const QMimeData* data) const;

    glossaro::TranslationPage* m_translation = nullptr;
    bool m_logHeld = false;
    QList<QPair<QString, bool>> m_heldLog; // lines waiting while the log is held
    glossaro::DictionaryPage* m_dictionary = nullptr;
    glossaro::SettingsPage* m_settings = nullptr;
    glossaro::UpdatePage* m_update = nullptr;
};
