#pragma once

#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace glossaro {

class IniStore;
class LetterDicts;
class WindowContext;

// The controls of the dictionary page, under their designer names.
struct DictionaryControls {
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
};

// Page 1 of pc1: look a word up, save or delete it in its letter dictionary (and the
// personal one), and list the new words or the personal dictionary. Holds the letter
// dictionaries and new.ini, which translation shares.
class DictionaryPage final : public QWidget, public DictionaryControls {
    Q_OBJECT

public:
    explicit DictionaryPage(WindowContext& window, QWidget* parent = nullptr);
    ~DictionaryPage() override;

    // --- state ----------------------------------------------------------------------
    std::unique_ptr<IniStore> NewWordsIni;
    std::unique_ptr<glossaro::LetterDicts> LetterDicts;
    // The keys still to be listed, last first, so that each piece takes its key from the
    // back in constant time however long the list is.
    std::vector<std::string> NewWordList;
    bool MyDictListed = false;

    // Start-up: new.ini, then the letter dictionaries with their count in the log.
    void open();
    // Shutdown: the stores and the list go.
    void close();

    // --- handlers -------------------------------------------------------------------
    void OpenLetterDicts();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void Button9Click();
    void Button10Click();
    void Button11Click();
    void TabSheet2Show();
    void ListView1MouseUp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class tdict;

    void build();
    bool loadKeys(const char* section);
    void startFill();
    int selectedRow() const; // -1: none

    WindowContext& m_window;
    // Tells the current filling of the list from the ones it replaced. Every start counts up
    // m_fillsStarted; the first piece of every job takes the next m_fillsClaimed number, and
    // a job works only while its number equals m_fillsStarted. A job overtaken by a refill
    // thus stops before it can take a key of the new filling, and one whose first piece runs
    // late finds itself outdated before it touches anything.
    quint64 m_fillsStarted = 0;
    quint64 m_fillsClaimed = 0;
    // The selected row when a button last went down over the list.
    std::optional<int> m_rowAtPress;
};

} // namespace glossaro
