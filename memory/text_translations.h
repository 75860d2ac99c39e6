#pragma once

// The loaded text's translations, one slot per sentence, kept in step with the translation
// memory: every change to a slot goes to the memory as well, and a text the memory knows comes
// back with the translations it kept. The memory file is made with the first text, so a start
// writes nothing. A memory that cannot be opened or written is reported once and the slots go
// on alone: a failing disk never stops the work in hand.

#include "memory/translation_memory.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glossaro {

class TextTranslations {
public:
    struct Reports {
        std::function<void(const QString&)> failed;   // a memory error; said once
        std::function<void(const QString&)> setAside; // a damaged memory file was moved aside
    };
    TextTranslations(QString memoryPath, Reports reports);
    ~TextTranslations();
    TextTranslations(const TextTranslations&) = delete;
    TextTranslations& operator=(const TextTranslations&) = delete;

    // Start-up: opens the memory if its file exists, else leaves it to the first text.
    void openMemory();
    TranslationMemory* memory() const { return m_memory.get(); }
    // What the last sitting left: the file opened last, and the text it left unfinished.
    std::optional<QString> lastFileName();
    std::optional<MemoryText> lastTextInProgress();

    // A new text is on its way: no slots, no text.
    void clear();
    // The new text is split: `sentenceCount` empty slots, filled with what the memory kept of
    // the text with this digest, which is recorded under `name`. Returns the memory's record of
    // the text as it was before, when it knew it.
    std::optional<MemoryText> load(const std::string& digest, const QString& name, int sentenceCount);

    int size() const { return static_cast<int>(m_slots.size()); }
    // The sentences with a translation.
    int count() const { return m_count; }
    // The sentence's translation; nullopt for none or out of range.
    std::optional<std::string> at(int sentence) const;
    const std::vector<std::optional<std::string>>& slots() const { return m_slots; }
    // The translations in sentence order: what RU_text.txt holds.
    std::vector<std::string> collectedLines() const;

    // Sets (or, with nullopt, clears) a sentence's translation; `source` is the sentence and
    // `position` the text's position, both for the memory. False when out of range.
    bool set(int sentence, std::optional<std::string> text, std::string_view source, int position);
    void setPosition(int position);
    // The translation to offer for `source`: the sentence's own, else the one kept last for the
    // same English in any text.
    std::optional<std::string> suggestion(int sentence, std::string_view source) const;

    // The writes between these two are one transaction (a burst of an automatic run).
    void beginBatch();
    void endBatch();

private:
    void create();
    // Runs a read or a write of the memory, when there is one; its first error is reported.
    void withMemory(const std::function<void()>& use) const;

    QString m_path;
    Reports m_reports;
    std::unique_ptr<TranslationMemory> m_memory;
    bool m_deferred = false;       // no file at start: made with the first text
    mutable bool m_failed = false; // an error was reported
    std::optional<MemoryText> m_text;
    bool m_inBatch = false;
    std::vector<std::optional<std::string>> m_slots;
    int m_count = 0;
};

} // namespace glossaro
