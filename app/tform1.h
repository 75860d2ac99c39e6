#pragma once

#include "platform/app_config.h"
#include "platform/http_client.h"

#include <QMainWindow>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTableView;
class QTableWidget;
class QTabWidget;
class QTextEdit;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace glossaro {
class Desktop;
class Dialogs;
class IniStore;
class KeyStore;
class LetterDicts;
class SentenceListModel;
} // namespace glossaro

using StringList = std::vector<std::string>;

// What the window needs from the desktop; tests put their own answers in.
struct TForm1Services {
    std::shared_ptr<glossaro::Dialogs> dialogs;
    std::shared_ptr<glossaro::Desktop> desktop;
    std::shared_ptr<glossaro::KeyStore> keyStore;
};

// The main window. Controls and shared values keep their designer names; the event
// handlers are defined in the folder of the subsystem that owns them.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    // Builds every control and runs FormCreate. Files are named relative to the working
    // directory.
    TForm1(glossaro::AppConfig config, TForm1Services services, QWidget* parent = nullptr);
    ~TForm1() override;

    // Runs an event handler; a failure that escapes it goes to the standard error box.
    void guarded(const std::function<void()>& handler);
    // Shows a page by index; the page's show event runs only when the page changes.
    void showPage(int index);
    // The four items of the menu bar; off while a text is split or the sentence loop runs.
    void setMainMenuEnabled(bool enabled);
    // True once FormClose has run: background jobs stop touching the window then.
    bool isClosed() const { return m_closed; }

    const glossaro::AppConfig& config() const { return m_config; }
    glossaro::Dialogs& dialogs() { return *m_services.dialogs; }
    glossaro::Desktop& desktop() { return *m_services.desktop; }
    glossaro::KeyStore& keyStore() { return *m_services.keyStore; }

    // --- controls: the window -------------------------------------------------------
    QMenuBar* MainMenu1 = nullptr;
    QAction* MenuItem1 = nullptr; // "Load from.." (its submenu is MenuItem1Menu)
    QMenu* MenuItem1Menu = nullptr;
    QAction* MenuItem5 = nullptr;
    QAction* MenuItem6 = nullptr;
    QAction* MenuItem2 = nullptr;
    QAction* MenuItem3 = nullptr;
    QAction* MenuItem4 = nullptr;
    QTabWidget* pc1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QTimer* Timer1 = nullptr;

    // --- page 0, translation --------------------------------------------------------
    QTableView* lv1 = nullptr;
    QLabel* Label1 = nullptr;
    QCheckBox* cb1 = nullptr;
    QPushButton* Button4 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label12 = nullptr;
    QPushButton* Button2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button19 = nullptr;
    QFrame* Panel1 = nullptr;
    QWidget* DividerBevel1 = nullptr;
    QPushButton* Button3 = nullptr;
    QTreeWidget* tv1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QTextEdit* RichMemo1 = nullptr;

    // --- page 1, dictionary ---------------------------------------------------------
    QLineEdit* Edit3 = nullptr;
    QPushButton* Button6 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* Button8 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QPushButton* Button9 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* Label6 = nullptr;
    QTableWidget* ListView1 = nullptr;
    QPushButton* Button10 = nullptr;
    QPushButton* Button11 = nullptr;

    // --- page 2, settings -----------------------------------------------------------
    QLabel* Label7 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QPushButton* Button12 = nullptr;
    QCheckBox* cb2 = nullptr;
    QLabel* Label8 = nullptr;
    QTableWidget* ListView2 = nullptr;
    QLineEdit* le1 = nullptr;
    QLineEdit* le2 = nullptr;
    QPushButton* Button13 = nullptr;
    QPushButton* Button14 = nullptr;
    QCheckBox* cb3 = nullptr;
    QPushButton* Button15 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* MenuItem7 = nullptr;

    // --- page 3, update -------------------------------------------------------------
    QLabel* Label9 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label10 = nullptr;
    QPushButton* Button16 = nullptr;
    QProgressBar* pb1 = nullptr;
    QPushButton* Button17 = nullptr;
    QPushButton* Button18 = nullptr;

    // --- shared lists, stores and values --------------------------------------------
    StringList TranslatedLines;
    StringList NewWordList;
    StringList SourceLines; // the loaded text's lines in the 8-bit code page
    StringList Sentences;
    StringList Endings;
    std::unique_ptr<glossaro::IniStore> NewWordsIni;
    std::unique_ptr<glossaro::LetterDicts> LetterDicts;
    std::unique_ptr<glossaro::IniStore> SettingsIni;
    std::unique_ptr<glossaro::IniStore> WordsIni;
    int SentenceIndex = 0;
    std::string InputToken;
    std::string WordToTranslate;
    std::string DictSection;
    std::string ApiKey;
    bool UpdateCheckDue = false;
    std::atomic<bool> Downloading{false};
    bool MyDictListed = false;
    glossaro::HttpClient http;

    // --- start-up, shutdown, single instance ----------------------------------------
    void FormCreate();
    void FormClose();
    void UniqueInstance1OtherInstance(int paramCount, const QStringList& params);
    void Timer1Timer();

    // --- window and log -------------------------------------------------------------
    void MenuItem2Click();
    void MenuItem4Click();
    void TabSheet1Show();
    void AddLog(const QString& text, bool isError);
    void Button3Click();

    // --- text intake and sentence loop ----------------------------------------------
    void MenuItem5Click();
    void MenuItem6Click();
    void Button1Click();
    void Button4Click();
    void Button5Click();
    void Button19Click();
    void MenuItem3Click();
    QString lv1Data(int row) const;
    // lv1 is virtual: it shows as many rows as it is told and asks lv1Data for each.
    void setLv1RowCount(int rows);
    void setLv1ColumnCaption(const QString& caption);

    // --- translation ----------------------------------------------------------------
    void Button2Click();
    void TranslateSentence();
    void TranslateWord(QTreeWidgetItem* node);
    std::string ApplyEndingRule(const std::string& ending);
    std::string TranslateOnline(const std::string& key);
    void ReadEndings();

    // --- dictionary -----------------------------------------------------------------
    void OpenLetterDicts();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void Button11Click();
    void TabSheet2Show();
    void Button9Click();
    void Button10Click();
    void ListView1MouseUp();

    // --- settings and rules ---------------------------------------------------------
    void ReadSettings();  // start-up: key, switches, whether the monthly check is due
    void WriteSettings(); // shutdown: key to the key store, switches to settings.ini
    void TabSheet3Show();
    void Button12Click();
    void Button15Click();
    void Button13Click();
    void ListView2MouseDown(Qt::MouseButton button, const QPoint& globalPos);
    void MenuItem7Click();

    // --- update ---------------------------------------------------------------------
    void Button14Click();
    void TabSheet4Show();
    void Button16Click();
    void Button17Click();
    void Button18Click();
    void httpWorkBegin(glossaro::HttpClient::Direction direction, qint64 expected);
    void httpWork(glossaro::HttpClient::Direction direction, qint64 total);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void buildTranslationPage();
    void buildDictionaryPage();
    void buildSettingsPage();
    void buildUpdatePage();
    void buildMenus();
    void connectHandlers();
    void onPageChanged(int index);

    glossaro::AppConfig m_config;
    TForm1Services m_services;
    glossaro::SentenceListModel* m_lv1Model = nullptr;
    std::atomic<bool> m_closed{false};

    // --- members added by subsystems (each keeps to its own block) ------------------
    // [source]
    // [translate]
    // [dictionary]
    // [settings]
    // [update]
};
