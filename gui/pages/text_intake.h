#pragma once

// Where the translation page's texts come from: the Open dialog, a dropped file, the text the
// last sitting left unfinished, the clipboard. A file is read and checked before anything of
// the old text changes; the lines are then split into sentences off the window's thread
// (tload), and a text the memory knows may go on where it was left.

#include "text/sentence_list.h"
#include "text/split_mode.h"

#include <QString>

#include <string>

namespace glossaro {

class TranslationPage;
class TextTranslations;
class WindowContext;

class TextIntake {
public:
    TextIntake(WindowContext& window, TranslationPage& page, TextTranslations& translations)
        : m_window(window), m_page(page), m_translations(translations) {}

    // "load from txt file": the Open dialog, in the folder the last text came from.
    void chooseFile();
    // A file loaded as after the dialog (a dropped file, the text offered at start).
    void loadFile(const QString& path);
    // "load from clipboard".
    void loadClipboard();
    // Start-up, after the memory is open: the Open dialog's folder, and the text the last
    // sitting left unfinished, offered to be reopened.
    void offerTextInProgress();

    // A text is being split.
    bool loading() const { return m_loading; }
    // How the next load is split into sentences.
    void setSplitMode(SplitMode mode) { m_splitMode = mode; }
    SplitMode splitMode() const { return m_splitMode; }
    // The loaded file; empty for the clipboard.
    const QString& sourcePath() const { return m_sourcePath; }

private:
    friend class tload;

    // Reads the file, asks about the unsaved translation, then starts the load; false when
    // nothing was loaded.
    bool loadChosenFile(const QString& chosen);
    // The old text goes, the new one's lines are taken and the split starts.
    void begin(const QString& sourcePath, const QString& caption, const QString& sizeCaption);
    // The split is in: the page shows it, the memory is told of the text, and what it knows of
    // it comes back.
    void textSplit(SentenceList sentences, const std::string& digest);

    WindowContext& m_window;
    TranslationPage& m_page;
    TextTranslations& m_translations;
    bool m_loading = false;
    SplitMode m_splitMode = SplitMode::Prose;
    SplitMode m_sourceMode = SplitMode::Prose; // the form SourceLines were taken in
    QString m_sourcePath;
    QString m_lastFolder; // where the last file came from, while the clipboard's text is loaded
    // The text the user chose to reopen at start-up: its load resumes without asking again.
    std::string m_reopenDigest;
};

} // namespace glossaro
