#pragma once

// The translation memory: every text the user has worked on (its name, a digest of its
// sentences, the position reached) and, for each of its sentences, the one translation the
// user kept, with the time it was set. An SQLite file in WAL mode; every change is one
// transaction, so a process killed at any moment loses at most the change under way and the
// file always opens. A file that is not such a store, or is damaged, is set aside under a new
// name and a fresh store starts in its place; setAsideMessage() says so.

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace glossaro {

class MemoryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text the memory knows.
struct MemoryText {
    std::int64_t id = 0;
    std::string digest; // of its sentences, in order (see textDigest)
    QString name;       // where it was last loaded from; "clipboard" for the clipboard
    int sentenceCount = 0;
    int position = 0;   // sentences loaded so far: the next one to load, from 0
    int translated = 0; // sentences with a translation
};

class TranslationMemory {
public:
    // Opens the store at path, creating it when there is none. Throws MemoryError naming the
    // file when neither it nor a fresh store can be opened.
    explicit TranslationMemory(const QString& path);
    ~TranslationMemory();
    TranslationMemory(const TranslationMemory&) = delete;
    TranslationMemory& operator=(const TranslationMemory&) = delete;

    QString path() const { return m_path; }
    // Set when the file found at opening was not a usable store and was moved aside.
    std::optional<QString> setAsideMessage() const { return m_setAside; }

    // Hex SHA-256 over the sentences, each preceded by its length: the same sentences give the
    // same digest wherever the file lies, and a changed, added or removed sentence changes it.
    static std::string textDigest(const std::vector<std::string_view>& sentences);

    // The text with this digest, if the memory knows it.
    std::optional<MemoryText> findText(const std::string& digest) const;
    // Records a text as the one in hand (new or known, under its current name) and returns it.
    MemoryText openText(const std::string& digest, const QString& name, int sentenceCount);
    // The text worked on last, if it is not finished: its position is short of its end.
    std::optional<MemoryText> lastTextInProgress() const;

    void setPosition(std::int64_t textId, int position);
    // The changes between these two are one transaction: a burst of an automatic run, where a
    // kill loses that burst at most. endBatch commits; a batch left open is rolled back when
    // the memory closes.
    void beginBatch();
    void endBatch();
    // Sets (or replaces) the translation of sentence `sentence` (from 0) of a text; with a
    // position, the text's position changes in the same transaction.
    void setTranslation(std::int64_t textId, int sentence, std::string_view source,
                        std::string_view translation, std::optional<int> position = std::nullopt);
    void clearTranslation(std::int64_t textId, int sentence);
    // A text's translations, one slot per sentence (sentenceCount slots); empty slots for the
    // sentences without one.
    std::vector<std::optional<std::string>> translations(std::int64_t textId, int sentenceCount) const;
    // The translation kept last for this exact English sentence, in any text.
    std::optional<std::string> suggestion(std::string_view source) const;

private:
    void open();
    bool usable();
    void createSchema();
    void setAside();
    void exec(const QString& sql) const;

    QString m_path;
    QString m_connection;
    bool m_batch = false;
    std::optional<QString> m_setAside;
};

} // namespace glossaro
