#pragma once

// Page 0 of pc1: the sentence list, the sentence loop with its automatic mode, the translation
// of one sentence, and the panel with the word tree and the event log. Where texts come from
// (TextIntake), the output file's commands (OutputCommands), a sentence waiting for the
// translation service (ServiceWait) and the translations with their memory
// (TextTranslations) are classes of their own; the page builds the controls and wires them.

#include "gui/pages/output_commands.h"
#include "gui/pages/sentence_list_model.h"
#include "gui/pages/service_wait.h"
#include "gui/pages/text_intake.h"
#include "gui/pages/translation_controls.h"
#include "memory/text_translations.h"
#include "text/sentence_list.h"
#include "text/sentence_loop.h"
#include "text/split_mode.h"
#include "translate/sentence_translator.h"

#include <QElapsedTimer>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace glossaro {

class WindowContext;

class TranslationPage final : public QWidget, public TranslationControls {
    Q_OBJECT

public:
    TranslationPage(WindowContext& window, SentenceTranslator& translator, QWidget* parent = nullptr);
    ~TranslationPage() override;

    // --- state ----------------------------------------------------------------------
    std::vector<std::string> SourceLines; // the loaded text's lines in the 8-bit code page
    SentenceList Sentences;
    int SentenceIndex = 0;
    // The sentences with a translation, and their translations in sentence order (what
    // RU_text.txt holds).
    int translatedCount() const { return m_translations.count(); }
    std::vector<std::string> collectedLines() const { return m_translations.collectedLines(); }
    // The sentence in Edit1, from 0; -1 when Edit1 holds none of this text's.
    int currentSentence() const { return m_current; }
    // Sets (or, with nullopt, clears) a sentence's translation, here and in the memory.
    void setTranslation(int sentence, std::optional<std::string> text);

    // --- handlers -------------------------------------------------------------------
    void MenuItem5Click() { m_intake.chooseFile(); }
    void MenuItem6Click() { m_intake.loadClipboard(); }
    void MenuItem3Click() { m_output.showFile(); }
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click() { m_output.saveNow(); }
    void Button19Click();
    void TakeMachineTranslationClick();
    void TabSheet1Show() {}
    void TranslateSentence();
    QString lv1Data(int row) const;
    // The translation column of lv1: the sentence's kept translation, empty for none.
    QString lv1Translation(int row) const;
    // lv1 is virtual: it shows as many rows as it is told and asks lv1Data for each.
    void setLv1RowCount(int rows) { m_lv1Model->setRowCount(rows); }
    void setLv1ColumnCaption(const QString& caption) { m_lv1Model->setCaption(caption); }

    // How the next load is split into sentences (the settings page's switch).
    void setSplitMode(SplitMode mode) { m_intake.setSplitMode(mode); }
    SplitMode splitMode() const { return m_intake.splitMode(); }
    // Loads a text file as "load from txt file" does after its dialog (a dropped file).
    void loadTextFile(const QString& path) { m_intake.loadFile(path); }

    // Start-up: opens the translation memory in the working directory; a file that was set
    // aside is reported, and a text left in progress is offered to be reopened.
    void openMemory();
    TranslationMemory* memory() const { return m_translations.memory(); }

    // Shutdown: a request under way is cancelled, the lists go.
    void close();

    // True while a sentence waits for the translation service.
    bool onlineRequestRunning() const { return m_service.running(); }

    // Before the collected translation is dropped (a close, a new text): asks whether to save it
    // when it is not saved. False when the user cancels; a failed save leaves by exception.
    bool keepTranslation() { return m_output.keepTranslation(); }
    bool unsavedTranslation() const { return m_output.unsaved(); }
    // A close nobody can answer (the session ends): unsaved lines go to RU_text.txt, else to a
    // recovery file beside it. Never throws.
    void saveUnasked() { m_output.saveUnasked(); }
    // At start: a log line for each recovery file an earlier close left.
    void reportRecoveryFiles() { m_output.reportRecoveryFiles(); }
    // "Сохранить перевод как…": the collected lines to a file the user names.
    void saveTranslationAs() { m_output.saveAs(); }
    // A row of lv1 chosen (double-click, Return): it becomes the current sentence.
    void lv1RowChosen(int row);
    // A variant of tv1 chosen: it becomes its word's first choice and Edit2 is rebuilt.
    void tv1VariantChosen(QTreeWidgetItem* item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TextIntake;
    friend class ServiceWait;
    friend class tread;

    // The translation column of lv1 from the keyboard: F2 edits, Delete clears.
    void editTranslation(int row);
    // Between steps, with no text on its way in: the user may change the position or a line.
    bool idle() const;

    // --- for the text intake ---
    // A new text is on its way in: nothing of the old one's loop, translations or pending
    // sentence is left; lv1's column shows `caption`.
    void beginText(const QString& caption);
    // The split is in: the list, its count and the bar show it.
    void showText(SentenceList sentences);
    // The memory gave back what it kept of the text: the list and the counter show it.
    void showTranslations();
    // The user goes on where the text was left.
    void resumeAt(int sentence);

    void showCurrentRow();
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

    WindowContext& m_window;
    SentenceTranslator& m_translator;
    SentenceListModel* m_lv1Model = nullptr;
    SentenceLoop m_loop;
    TextTranslations m_translations;
    TextIntake m_intake;
    OutputCommands m_output;
    ServiceWait m_service;
    // The translated sentence behind tv1, so that a chosen variant can rebuild Edit2.
    SentenceTranslation m_shown;
    int m_current = -1;
    // The sentence whose Edit2 came from the memory: "translate" on it again gives the
    // word-by-word one.
    int m_suggested = -1;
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
