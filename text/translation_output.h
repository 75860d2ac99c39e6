#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The output file of a translated text and what may be done to it, apart from the window: the
// collected lines go to RU_text.txt in the working directory, whose earlier content is kept as
// .bak copies unless the lines only add to it; lines not saved yet are tracked, so that a close
// or a new text asks first, and a close nobody answers leaves them in a recovery file beside
// it. "Save as" writes another file by its kind and never the loaded text.
namespace glossaro {

class TranslationOutput {
public:
    static constexpr const char* FileName = "RU_text.txt";

    // A translation was set or cleared that the file does not have yet.
    void changed() { m_unsaved = true; }
    // A new text: nothing of the old one waits to be saved.
    void newText() { m_unsaved = false; }
    bool unsaved() const { return m_unsaved; }

    // RU_text.txt replaced by the lines; true when its earlier content was kept as its .bak
    // copy. Throws std::runtime_error naming the file; the lines then stay unsaved.
    bool save(const std::vector<std::string>& lines);
    // For a close nobody can answer: the lines to a recovery file beside RU_text.txt; its name.
    // Throws std::runtime_error naming the file.
    std::string saveToRecoveryFile(const std::vector<std::string>& lines);
    // Recovery files that earlier closes left, by name.
    static std::vector<std::string> recoveryFiles();

    // The name "Save as" proposes: beside the loaded file, "<name>.ru.txt", or
    // "clipboard.ru.txt" in currentFolder for a text from the clipboard (empty sourcePath).
    static std::string proposedName(const std::string& sourcePath, const std::string& currentFolder);

    // "Save as" to path (absolute): RU_text.txt itself is saved with its copies; ".tsv" and
    // ".tmx" pair every sentence with its translation and leave the lines unsaved in
    // RU_text.txt; any other name takes the lines as RU_text.txt would. A missing folder is
    // made; the loaded text (sourcePath, empty for the clipboard) is refused under any name.
    // Throws std::runtime_error naming the file.
    struct SavedAs {
        bool copyKept = false; // RU_text.txt's earlier content went to its .bak copy
        bool aligned = false;  // a bilingual table or TMX
    };
    SavedAs saveAs(const std::string& path, const std::string& sourcePath,
                   const std::vector<std::string_view>& sentences,
                   const std::vector<std::optional<std::string>>& translations, std::string_view version);

private:
    bool m_unsaved = false;
};

} // namespace glossaro
