/*
 * Carries out the translation page's commands on its output file by asking TranslationOutput to
 * write and asking the window to question or tell the user. unsaved() gates both the question in
 * keepTranslation and the unattended save at close, and it needs collected lines besides the
 * output's own change flag. save() is the one write path for the plain file. saveAs hands the
 * page's sentences and the translation slots over for a file the user picks, and showFile opens
 * the plain file in the desktop's program. Recovery files written by saveUnasked are listed in the
 * log by reportRecoveryFiles at the next start.
 */
#include "gui/pages/output_commands.h"

#include "gui/pages/text_intake.h"
#include "gui/pages/translation_page.h"
#include "gui/support/dialogs.h"
#include "gui/support/window_context.h"
#include "memory/text_translations.h"
#include "platform/desktop.h"
#include "platform/version.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace glossaro {

bool OutputCommands::unsaved() const {
    // Both must hold: with no collected line there is nothing to lose, even when the output was
    // marked changed.
    return m_output.unsaved() && m_translations.count() > 0;
}

bool OutputCommands::keepTranslation() {
    if (!unsaved())
        return true;
    // Save writes, reports the file in the log and lets the caller go on. Discard goes on without
    // writing. Cancel leaves the switch and returns false, so the caller keeps the lines. An
    // exception from save() passes through to the caller.
    switch (m_window.dialogs().askSave(m_window.dialogParent(), u"Сохранить перевод?"_s)) {
    case Dialogs::SaveAnswer::Save:
        save();
        m_window.addLogLine(u"Show \"RU_text.txt\" file"_s, false);
        return true;
    case Dialogs::SaveAnswer::Discard:
        return true;
    case Dialogs::SaveAnswer::Cancel:
        break;
    }
    return false;
}

void OutputCommands::saveNow() {
    if (m_translations.count() == 0) {
        m_window.dialogs().showMessage(m_window.dialogParent(), u"No data!"_s);
        return;
    }
    save();
    m_window.addLogLine(u"Show \"RU_text.txt\" file"_s, false);
}

void OutputCommands::save() {
    // The log line appears only when save() returns true, the case in which the earlier content
    // was kept as the .bak file.
    if (m_output.save(m_translations.collectedLines()))
        m_window.addLogLine(u"The earlier \"RU_text.txt\" is kept as \"RU_text.txt.bak\""_s, false);
}

void OutputCommands::saveUnasked() {
    if (!unsaved())
        return;
    // The normal file is tried first; on an exception the warning is logged and control falls
    // through to the recovery file.
    try {
        save();
        return;
    } catch (const std::exception& e) {
        qWarning("%s", e.what());
    }
    // Nobody is there to see an error box: the lines go where the next start points to them.
    try {
        // saveToRecoveryFile returns the name it wrote, and the warning gives that name.
        const std::string name = m_output.saveToRecoveryFile(m_translations.collectedLines());
        qWarning("The collected translations are kept in %s", name.c_str());
    } catch (const std::exception& e) {
        qWarning("The collected translations are lost: %s", e.what());
    }
}

void OutputCommands::reportRecoveryFiles() {
    // Each name is shown as an absolute path with the platform's separators, and the true flag
    // logs it as an error line.
    for (const std::string& name : TranslationOutput::recoveryFiles())
        m_window.addLogLine(
            u"Translations that could not be saved at a close are kept in \""_s +
                QDir::toNativeSeparators(QFileInfo(QString::fromStdString(name)).absoluteFilePath()) + u'"',
            true);
}

void OutputCommands::saveAs() {
    if (m_translations.count() == 0) {
        m_window.dialogs().showMessage(m_window.dialogParent(), u"No data!"_s);
        return;
    }
    // The source path feeds both the proposed file name and the saved file itself.
    const std::string sourcePath = m_intake.sourcePath().toStdString();
    const QString proposed = QString::fromStdString(
        TranslationOutput::proposedName(sourcePath, QDir::currentPath().toStdString()));
    const std::optional<QString> chosen =
        m_window.dialogs().chooseSaveFile(m_window.dialogParent(), proposed);
    if (!chosen)
        return;
    const QString path = QFileInfo(*chosen).absoluteFilePath();
    // The views point into m_page.Sentences, so the page's sentences must not change before saveAs
    // returns.
    const std::vector<std::string_view> sources(m_page.Sentences.begin(), m_page.Sentences.end());
    const TranslationOutput::SavedAs saved =
        m_output.saveAs(path.toStdString(), sourcePath, sources, m_translations.slots(), ProgramVersion);
    if (saved.copyKept)
        m_window.addLogLine(u"The earlier \"RU_text.txt\" is kept as \"RU_text.txt.bak\""_s, false);
    m_window.addLogLine(u"Saved to \""_s + path + u'"', false);
}

void OutputCommands::showFile() {
    // The plain output name resolves against the current directory; when no such file exists the
    // command does nothing.
    const QFileInfo file(QString::fromLatin1(TranslationOutput::FileName));
    if (!file.isFile())
        return;
    bool opened = false;
    // An exception from the desktop call counts as not opened, so the user sees the message box
    // instead of an error.
    try {
        opened = m_window.desktop().openFile(file.absoluteFilePath());
    } catch (...) {
        opened = false;
    }
    if (!opened)
        m_window.dialogs().showMessage(m_window.dialogParent(),
                                       u"Нет программы, которая открыла бы файл перевода:\n"_s +
                                           file.absoluteFilePath());
}

} // namespace glossaro
