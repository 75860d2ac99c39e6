#pragma once

#include "settings/app_settings.h"
#include "translate/translation_service.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;

namespace glossaro {

class EndingRules;
class IniStore;
class OnlineTranslator;
class WindowContext;

// The controls of the settings page, under their designer names.
struct SettingsControls {
    QLabel* Label7 = nullptr;
    QLabel* CheckResult = nullptr; // the answer of "Проверить", beside the button
    QLineEdit* Edit5 = nullptr;
    QComboBox* ServiceCombo = nullptr;          // the translation service; Edit5 shows its key
    QPushButton* CheckServiceButton = nullptr;  // "Проверить": "hello" through the chosen service
    QLineEdit* LibreTranslateUrlEdit = nullptr; // the user's LibreTranslate address
    QCheckBox* cbSentenceMt = nullptr; // "Переводить предложение целиком онлайн"
    QPushButton* Button12 = nullptr;
    QCheckBox* cb2 = nullptr;
    QLabel* Label8 = nullptr;
    QTableWidget* ListView2 = nullptr;
    QLineEdit* le1 = nullptr;
    QLineEdit* le2 = nullptr;
    QPushButton* Button13 = nullptr;
    QPushButton* Button14 = nullptr; // runs the update check; the window connects it
    QCheckBox* cb3 = nullptr;
    QCheckBox* cbPhrases = nullptr;   // AppSettings::phrases
    QCheckBox* cbBaseForms = nullptr; // AppSettings::baseForms
    QCheckBox* cbGrammar = nullptr;   // AppSettings::grammar
    QCheckBox* cbNames = nullptr;     // AppSettings::names
    QPushButton* Button15 = nullptr;
    QCheckBox* cbProseSplit = nullptr; // AppSettings::proseSplit: how loaded texts become sentences
    QMenu* PopupMenu1 = nullptr;
    QAction* MenuItem7 = nullptr;
};

// Page 2 of pc1: the API key (kept in the desktop's key store), the switches of settings.ini
// and the editor of the ending rules in words.ini. The switches are edited as one AppSettings
// value, handed over whole (handOver) whenever one of them takes effect.
class SettingsPage final : public QWidget, public SettingsControls {
    Q_OBJECT

public:
    SettingsPage(WindowContext& window, OnlineTranslator& online, EndingRules& endings,
                 std::function<void(const AppSettings&)> handOver, QWidget* parent = nullptr);
    ~SettingsPage() override;

    // --- state ----------------------------------------------------------------------
    std::unique_ptr<IniStore> SettingsIni;
    std::unique_ptr<IniStore> WordsIni;

    // Start-up: settings.ini and words.ini, the key and the switches (handed over). True when
    // the monthly update check is due.
    bool open();
    // Shutdown: the key and the switches are written, then what the window keeps there
    // (writeMore, skipped when settings.ini could not be read at start-up), and the stores go.
    void close(const std::function<void(IniStore&)>& writeMore = {});
    // The update check found a new version: this month's check is done.
    void rememberCheckMonth();

    // --- handlers -------------------------------------------------------------------
    bool ReadSettings();  // the key, the switches, whether the monthly check is due
    void WriteSettings(); // the key to the key store, the switches to settings.ini
    void TabSheet3Show();
    void Button12Click();
    void Button13Click();
    void Button15Click();
    void CheckServiceClick();
    void ServiceComboChange();
    // The check's answer or error, on the window's thread.
    void checkDone(const std::string& text, bool isError);
    void ListView2MouseDown(Qt::MouseButton button, const QPoint& globalPos);
    void MenuItem7Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    // ListView2 rebuilt from the endings and words.ini; unsaved rows are dropped.
    void refillRulesList();
    // words.ini [ending] rewritten from ListView2's rows, in row order, and the endings read again.
    // False when the file could not be written: the log says so and the rules in use stay those
    // of the file.
    bool saveRulesList();
    // The switches as the boxes show them take effect at once.
    void applySwitches();
    // A service's key from the key store, or from settings.ini where an earlier version left
    // it; read once, when first needed.
    void readServiceKey(ServiceKind kind);
    void writeServiceKeys();
    ServiceKind shownService() const;
    // Shows what belongs to a service: its key (as typed on this visit), its address field,
    // and whether the whole sentence can be asked for.
    void showService(ServiceKind kind);
    // The key field's text is kept for the service it shows, and whether the user edited it.
    void rememberTypedKey();

    WindowContext& m_window;
    OnlineTranslator& m_online;
    EndingRules& m_endings;
    std::function<void(const AppSettings&)> m_handOver;
    AppSettings m_applied;                  // the switches in effect, as settings.ini gets them at the close
    std::map<ServiceKind, bool> m_keyKnown; // the key store answered, or the user saved a key
    std::map<ServiceKind, bool> m_keyRead;
    std::map<ServiceKind, std::string> m_typedKeys; // this visit's keys, saved by Button15
    std::map<ServiceKind, std::string> m_shownKeys; // what the key field was given on this visit
    std::map<ServiceKind, bool> m_editedKeys;       // the user typed in the field on this visit
    ServiceKind m_shown = ServiceKind::V15;
    bool m_settingsUnread = false; // settings.ini could not be read at start-up
};

} // namespace glossaro
