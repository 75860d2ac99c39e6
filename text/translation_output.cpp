#include "text/translation_output.h"

#include "memory/translation_export.h"
#include "text/output_copies.h"
#include "text/output_target.h"
#include "text/source_text.h"

#include <QDir>
#include <QFileInfo>

namespace glossaro {

bool TranslationOutput::save(const std::vector<std::string>& lines) {
    // Lines from another text, another session or an earlier pass are never replaced without a
    // copy; a file this text only adds to needs none.
    const bool copied = saveOutputKeepingCopies(FileName, outputFileText(lines));
    m_unsaved = false;
    return copied;
}

std::string TranslationOutput::saveToRecoveryFile(const std::vector<std::string>& lines) {
    std::string name = writeRecoveryFile(FileName, outputFileText(lines));
    m_unsaved = false;
    return name;
}

std::vector<std::string> TranslationOutput::recoveryFiles() {
    return glossaro::recoveryFiles(FileName);
}

std::string TranslationOutput::proposedName(const std::string& sourcePath, const std::string& currentFolder) {
    if (sourcePath.empty())
        return QDir(QString::fromStdString(currentFolder))
            .absoluteFilePath(QStringLiteral("clipboard.ru.txt"))
            .toStdString();
    const QFileInfo source(QString::fromStdString(sourcePath));
    return source.dir().absoluteFilePath(source.completeBaseName() + QStringLiteral(".ru.txt")).toStdString();
}

TranslationOutput::SavedAs TranslationOutput::saveAs(
    const std::string& path, const std::string& sourcePath, const std::vector<std::string_view>& sentences,
    const std::vector<std::optional<std::string>>& translations, std::string_view version) {
    // The window must not wait for a pipe's reader; the loaded text is never written over.
    OutputRules rules;
    rules.source = sourcePath.empty() ? FileIdentity{} : fileIdentity(sourcePath);
    rules.createFolder = true;
    rules.waitForReader = false;
    refuseSourceFile(path, rules.source);
    SavedAs saved;
    const QString name = QString::fromStdString(path);
    if (name == QFileInfo(QString::fromLatin1(FileName)).absoluteFilePath()) {
        // The usual output file keeps its copy of other texts' lines.
        saved.copyKept = save(collectedTranslations(translations));
        return saved;
    }
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == QStringLiteral("tsv") || suffix == QStringLiteral("tmx")) {
        // The exchange forms pair every sentence with its translation; RU_text.txt stays what
        // it was, so the work is still unsaved there.
        const AlignedText aligned{sentences, &translations};
        writeOutputFile(
            path, suffix == QStringLiteral("tsv") ? bilingualTsv(aligned) : tmxDocument(aligned, version),
            rules);
        saved.aligned = true;
        return saved;
    }
    writeOutputFile(path, outputFileText(collectedTranslations(translations)), rules);
    m_unsaved = false;
    return saved;
}

} // namespace glossaro
