/*
 * Keeps one optional translation per sentence of the loaded text and mirrors each change into a
 * TranslationMemory. The memory is created at start-up when its file exists, or else with the
 * first text that has sentences. Every memory call goes through withMemory, which catches
 * std::exception, reports only the first through Reports::failed and leaves the slots as they are.
 * load must come first: set, setPosition and beginBatch reach the memory only once m_text holds
 * the record openText returned. set keeps m_count in step with the slots, and load recounts it.
 */
#include "memory/text_translations.h"

#include "memory/translation_export.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace glossaro {

TextTranslations::TextTranslations(QString memoryPath, Reports reports)
    : m_path(std::move(memoryPath)), m_reports(std::move(reports)) {}

TextTranslations::~TextTranslations() = default;

void TextTranslations::openMemory() {
    if (!QFileInfo::exists(m_path)) {
        // Remembered so that load creates the file once a real text arrives.
        m_deferred = true;
        return;
    }
    create();
}

void TextTranslations::create() {
    try {
        m_memory = std::make_unique<TranslationMemory>(m_path);
    } catch (const std::exception& e) {
        // A failed creation leaves m_memory null, so every later withMemory call returns at once.
        if (m_reports.failed)
            m_reports.failed(QString::fromUtf8(e.what()));
        // Marks the error as reported, so withMemory does not repeat it.
        m_failed = true;
        return;
    }
    // A file moved aside during construction is still a successful open; the user is only told.
    if (const std::optional<QString> aside = m_memory->setAsideMessage(); aside && m_reports.setAside)
        m_reports.setAside(*aside);
}

// Const because reads such as suggestion use it; m_failed is mutable for that reason.
void TextTranslations::withMemory(const std::function<void()>& use) const {
    if (!m_memory)
        return;
    try {
        // A failure does not reset m_memory, so later calls still try the memory; only their
        // errors after the first go unreported.
        use();
    } catch (const std::exception& e) {
        // The slots keep their copy; the user learns once that the memory no longer follows.
        if (!m_failed && m_reports.failed)
            m_reports.failed(QString::fromUtf8(e.what()));
        m_failed = true;
    }
}

std::optional<QString> TextTranslations::lastFileName() {
    std::optional<QString> file;
    withMemory([&] { file = m_memory->lastFileName(); });
    return file;
}

std::optional<MemoryText> TextTranslations::lastTextInProgress() {
    std::optional<MemoryText> last;
    withMemory([&] { last = m_memory->lastTextInProgress(); });
    return last;
}

void TextTranslations::clear() {
    m_slots.clear();
    m_count = 0;
    m_text.reset();
}

std::optional<MemoryText> TextTranslations::load(const std::string& digest, const QString& name,
                                                 int sentenceCount) {
    clear();
    // The slots exist even with no memory, so editing works on a text the memory never sees; a
    // negative count gives zero slots.
    m_slots.assign(static_cast<std::size_t>(std::max(sentenceCount, 0)), std::nullopt);
    // A text with no sentences never creates the file.
    if (!m_memory && m_deferred && sentenceCount > 0) {
        m_deferred = false;
        create();
    }
    if (!m_memory || sentenceCount <= 0)
        return std::nullopt;
    std::optional<MemoryText> known;
    withMemory([&] {
        // Looked up before openText so the returned record shows the text as it was before this
        // open.
        known = m_memory->findText(digest);
        m_text = m_memory->openText(digest, name, sentenceCount);
        if (known)
            m_slots = m_memory->translations(m_text->id, sentenceCount);
    });
    // Recounted rather than reset, because the memory may have filled some slots; a new text
    // counts 0.
    m_count = static_cast<int>(
        std::count_if(m_slots.begin(), m_slots.end(), [](const auto& t) { return t.has_value(); }));
    return known;
}

std::optional<std::string> TextTranslations::at(int sentence) const {
    if (sentence < 0 || sentence >= size())
        return std::nullopt;
    return m_slots[static_cast<std::size_t>(sentence)];
}

std::vector<std::string> TextTranslations::collectedLines() const {
    return collectedTranslations(m_slots);
}

bool TextTranslations::set(int sentence, std::optional<std::string> text, std::string_view source,
                           int position) {
    if (sentence < 0 || sentence >= size())
        return false;
    std::optional<std::string>& slot = m_slots[static_cast<std::size_t>(sentence)];
    // Counts the change in filled slots: replacing one translation with another adds 1 and removes
    // 1, so 0; clearing a filled slot gives -1.
    m_count += (text ? 1 : 0) - (slot ? 1 : 0);
    slot = std::move(text);
    if (m_text) {
        withMemory([&] {
            if (slot)
                m_memory->setTranslation(m_text->id, sentence, source, *slot, position);
            else
                m_memory->clearTranslation(m_text->id, sentence);
        });
    }
    return true;
}

void TextTranslations::setPosition(int position) {
    if (m_text)
        withMemory([&] { m_memory->setPosition(m_text->id, position); });
}

std::optional<std::string> TextTranslations::suggestion(int sentence, std::string_view source) const {
    std::optional<std::string> kept = at(sentence);
    // The memory is asked only when this sentence has no translation of its own.
    if (!kept)
        withMemory([&] { kept = m_memory->suggestion(source); });
    return kept;
}

void TextTranslations::beginBatch() {
    if (!m_text || m_inBatch)
        return;
    withMemory([&] {
        m_memory->beginBatch();
        // Set inside the call, so a failed begin leaves no batch to end.
        m_inBatch = true;
    });
}

void TextTranslations::endBatch() {
    if (!m_inBatch)
        return;
    // Cleared before the commit, so a failing commit does not leave the batch marked open.
    m_inBatch = false;
    withMemory([&] { m_memory->endBatch(); });
}

} // namespace glossaro
