#pragma once

// The translation page's commands on its output file: "Save now", "Save as", "Show translate",
// the question before unsaved lines are dropped, and the save at a close nobody answers. What
// the file holds and how it is written is TranslationOutput's; this class asks and tells.

#include "text/translation_output.h"

namespace glossaro {

class TextIntake;
class TextTranslations;
class TranslationPage;
class WindowContext;

class OutputCommands {
public:
    OutputCommands(WindowContext& window, TranslationPage& page, const TextTranslations& translations,
                   const TextIntake& intake)
        : m_window(window), m_page(page), m_translations(translations), m_intake(intake) {}

    // A translation was set or cleared; a new text.
    void changed() { m_output.changed(); }
    void newText() { m_output.newText(); }
    // Lines are collected that RU_text.txt does not have yet.
    bool unsaved() const;

    // Before the collected lines are dropped: asks whether to save them when they are not
    // saved. False when the user cancels; a failed save leaves by exception.
    bool keepTranslation();
    // "Save now": the collected lines to RU_text.txt, or "No data!".
    void saveNow();
    // The collected lines to RU_text.txt; its earlier content is kept as RU_text.txt.bak first
    // unless the lines only add to it.
    void save();
    // A close nobody can answer: to RU_text.txt, else to a recovery file beside it. Never throws.
    void saveUnasked();
    // At start: a log line for each recovery file an earlier close left.
    void reportRecoveryFiles();
    // "Сохранить перевод как…".
    void saveAs();
    // "Show translate": RU_text.txt in the desktop's program for it.
    void showFile();

private:
    WindowContext& m_window;
    TranslationPage& m_page;
    const TextTranslations& m_translations;
    const TextIntake& m_intake;
    TranslationOutput m_output;
};

} // namespace glossaro
