#pragma once

#include "memory/translation_memory.h"
#include "text/sentence_loop.h"
#include "text/split_mode.h"
#include "text/translation_output.h"
#include "translate/sentence_translator.h"

#include <QElapsedTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTableView;
class QTextEdit;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace glossaro {

class SentenceListModel;
class SentenceTranslator;
class WindowContext;
struct OnlineOutcome;
struct OnlineRun;
struct OnlineStep;
struct PendingSentence;

// The controls of the translation page, under their designer names.
struct TranslationControls {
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
    QLineEdit* MachineTranslationEdit =
        nullptr; // "Машинный перевод": the service's translation of the sentence
    QPushButton* TakeMachineTranslationButton =
        nullptr; // "Взять машинный перевод": MachineTranslationEdit into Edit2
    QPushButton* Button5 = nullptr;
    QPushButton* Button19 = nullptr;
    QFrame* Panel1 = nullptr;
    QWidget* DividerBevel1 = nullptr;
    QPushButton* Button3 = nullptr;
    QTreeWidget* tv1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QTextEdit* RichMemo1 = nullptr; // the event log
};

// Page 0 of pc1: text intake, the sentence list, the sentence loop with its automatic mode,
// the translation of one sentence, the output file, and the panel with the word tree and the
// event log.
class TranslationPage final : public QWidget, public TranslationControls {
    Q_OBJECT

public:
    TranslationPage(WindowContext& window, SentenceTranslator& translator, QWidget* parent = nullptr);

    // --- state ----------------------------------------------------------------------
    std::vector<std::string> SourceLines; // the loaded text's lines in the 8-bit code page
    SentenceList Sentences;
    // One slot per sentence: the translation kept for it, if any. Mirrors the memory's.
    std::vector<std::optional<std::string>> Translations;
    int SentenceIndex = 0;
    // The sentences with a translation, and their translations in sentence order (what
    // RU_text.txt holds).
    int translatedCount() const { return m_translatedCount; }
    std::vector<std::string> collectedLines() const;
    // The sentence in Edit1, from 0; -1 when Edit1 holds none of this text's.
    int currentSentence() const { return m_current; }
    // Sets (or, with nullopt, clears) a sentence's translation, here and in the memory.
    void setTranslation(int sentence, std::optional<std::string> text);

    // --- handlers -------------------------------------------------------------------
    void MenuItem5Click();
    void MenuItem6Click();
    void MenuItem3Click();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button19Click();
    void TakeMachineTranslationClick();
    void TabSheet1Show() {}
    void TranslateSentence();
    QString lv1Data(int row) const;
    // The translation column of lv1: the sentence's kept translation, empty for none.
    QString lv1Translation(int row) const;
    // lv1 is virtual: it shows as many rows as it is told and asks lv1Data for each.
    void setLv1RowCount(int rows);
    void setLv1ColumnCaption(const QString& caption);

    // How the next load is split into sentences (the settings page's switch).
    void setSplitMode(SplitMode mode) { m_splitMode = mode; }
    SplitMode splitMode() const { return m_splitMode; }

    // Start-up: opens the translation memory in the working directory; a file that was set
    // aside is reported, and a text left in progress is offered to be reopened.
    void openMemory();
    void createMemory();
    TranslationMemory* memory() const { return m_memory.get(); }

    // Shutdown: a request under way is cancelled, the lists go.
    void close();

    // True while a sentence waits for the translation service.
    bool onlineRequestRunning() const { return m_online != nullptr; }
    // The answers of a sentence's online step are back (on the window's thread).
    void onlineDone(const std::shared_ptr<OnlineRun>& run);

    // A word or variant node of tv1 shows at most this many characters, and "…" after them: a
    // token of a whole megabyte would make every repaint of the tree take most of a second.
    static constexpr qsizetype MaxNodeChars = 2000;
    static QString nodeText(const std::string& text);

    // Before the collected translation is dropped (a close, a new text): asks whether to save it
    // when it is not saved. False when the user cancels; a failed save leaves by exception.
    bool keepTranslation();
    bool unsavedTranslation() const { return m_output.unsaved() && m_translatedCount > 0; }
    // A close nobody can answer (the session ends): unsaved lines go to RU_text.txt, else to a
    // recovery file beside it. Never throws.
    void saveUnasked();
    // At start: a log line for each recovery file an earlier close left.
    void reportRecoveryFiles();
    // Loads a text file as "load from txt file" does after its dialog (a dropped file).
    void loadTextFile(const QString& path);
    // "Сохранить перевод как…": the collected lines to a file the user names.
    void saveTranslationAs();
    // A row of lv1 chosen (double-click, Return): it becomes the current sentence.
    void lv1RowChosen(int row);
    // A variant of tv1 chosen: it becomes its word's first choice and Edit2 is rebuilt.
    void tv1VariantChosen(QTreeWidgetItem* item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class tload;
    friend class tread;
    friend class tonline;

    void build();
    void addKeys();
    // The split is in: the memory is told of the text, and what it knows of it comes back.
    void textLoaded(const std::string& digest);
    // A memory write that fails is logged once and the work goes on without it.
    void remember(const std::function<void()>& write);
    // The translation column of lv1 from the keyboard: F2 edits, Delete clears.
    void editTranslation(int row);
    QString sentenceText(std::size_t index) const;
    // Reads the file, asks about the unsaved translation, then starts the load; false when
    // nothing was loaded.
    bool loadChosenFile(const QString& chosen);
    // The collected lines to RU_text.txt; the file's earlier content is kept as RU_text.txt.bak
    // first unless the lines only add to it.
    void saveOutput();
    // A new text: nothing of the old one's output or pending sentence is left.
    void startNewText(const QString& sourcePath);
    void showCurrentRow();
    void startSplit();
    void readStep();
    void endOfText();
    // Translates a sentence as "translate" does with it in Edit1.
    void translateText(std::string text);
    // Edit2, the word tree (and during an automatic run Edit1, the position and the counters)
    // show the latest sentence.
    void showSentence(bool automatic);
    // Off from the start of a step of the sentence loop until STOP.
    void loopControlsOff();
    // Queues the next step of the loop, unless one is queued already: one chain at a time.
    void startStep();
    // The next burst of an automatic run, queued on the window's thread.
    void continueRun();
    // A new text: the queued step of the old one must not run on it.
    void dropLoop();
    // The counters' captions: their words, then the number.
    void showPosition();
    void showWritten();
    // The sentence's end: the answers put in, the tree, Edit2 and MachineTranslationEdit written,
    // then the automatic loop goes on or "translate" is given back.
    void completeSentence(PendingSentence pending, const OnlineOutcome& outcome);
    void startOnline(PendingSentence pending, OnlineStep step);
    // STOP or closing: the request is dropped; the sentence ends without its answers.
    void cancelOnline();
    void endBusy();

    WindowContext& m_window;
    SentenceTranslator& m_translator;
    SentenceListModel* m_lv1Model = nullptr;
    SentenceLoop m_loop;
    bool m_loading = false; // a text is being split
    SplitMode m_splitMode = SplitMode::Prose;
    SplitMode m_sourceMode = SplitMode::Prose; // the form SourceLines were taken in
    std::shared_ptr<OnlineRun> m_online;       // the request under way
    QObject* m_inputBlocker = nullptr;
    int m_barMaximum = 100;
    int m_barValue = 0;
    TranslationOutput m_output; // RU_text.txt and the lines it does not have yet
    QString m_sourcePath;       // the loaded file; empty for the clipboard
    QString m_lastFolder;       // where the last file came from, while the clipboard's text is loaded
    // The translated sentence behind tv1, so that a chosen variant can rebuild Edit2.
    SentenceTranslation m_shown;
    std::unique_ptr<TranslationMemory> m_memory;
    std::optional<MemoryText> m_text; // the loaded text as the memory knows it
    bool m_memoryFailed = false;
    bool m_memoryDeferred = false; // no memory.sqlite at start: made when a text is loaded
    int m_translatedCount = 0;
    int m_current = -1;
    // The sentence whose Edit2 came from the memory: "translate" on it again gives the
    // word-by-word one.
    int m_suggested = -1;
    // The text the user chose to reopen at start-up: its load resumes without asking again.
    std::string m_reopenDigest;
    std::string m_translating; // the sentence under translation
    std::string m_shownText;   // its translation, as Edit2 shows it
    // An automatic run: sentences translated in one go, and how often the window shows one.
    static constexpr int BurstMs = 8;
    static constexpr int DisplayIntervalMs = 33;
    bool m_inBurst = false;
    QTimer* m_runTimer = nullptr;
    bool m_continueBurst = false;
    bool m_displayPending = false;
    QElapsedTimer m_lastDisplay;
};

} // namespace glossaro
