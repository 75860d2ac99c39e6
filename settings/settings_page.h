#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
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
    QLineEdit* Edit5 = nullptr;
    QPushButton* Button12 = nullptr;
    QCheckBox* cb2 = nullptr;
    QLabel* Label8 = nullptr;
    QTableWidget* ListView2 = nullptr;
    QLineEdit* le1 = nullptr;
    QLineEdit* le2 = nullptr;
    QPushButton* Button13 = nullptr;
    QPushButton* Button14 = nullptr; // runs the update check; the window connects it
    QCheckBox* cb3 = nullptr;
    QPushButton* Button15 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* MenuItem7 = nullptr;
};

// Page 2 of pc1: the API key (kept in the desktop's key store), the switches of settings.ini
// and the editor of the ending rules in words.ini.
class SettingsPage final : public QWidget, public SettingsControls {
    Q_OBJECT

public:
    SettingsPage(WindowContext& window, OnlineTranslator& online, EndingRules& endings,
                 QWidget* parent = nullptr);
    ~SettingsPage() override;

    // --- state ----------------------------------------------------------------------
    std::unique_ptr<IniStore> SettingsIni;
    std::unique_ptr<IniStore> WordsIni;

    // Start-up: settings.ini and words.ini, the key, the switches and the endings. True when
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
    void ListView2MouseDown(Qt::MouseButton button, const QPoint& globalPos);
    void MenuItem7Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    // ListView2 rebuilt from the endings and words.ini; unsaved rows are dropped.
    void refillRulesList();
    // words.ini [ending] rewritten from ListView2's rows, in row order, and the endings read again.
    void saveRulesList();

    WindowContext& m_window;
    OnlineTranslator& m_online;
    EndingRules& m_endings;
    bool m_apiKeyKnown = false;    // the key store answered at start-up, or the user saved a key
    bool m_settingsUnread = false; // settings.ini could not be read at start-up
};

} // namespace glossaro
