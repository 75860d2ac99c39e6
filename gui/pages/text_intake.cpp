#include "gui/pages/text_intake.h"

#include "gui/pages/translation_page.h"
#include "gui/support/counter_captions.h"
#include "gui/support/dialogs.h"
#include "gui/support/jobs.h"
#include "gui/support/page_widgets.h"
#include "gui/support/window_context.h"
#include "memory/text_translations.h"
#include "platform/save_file.h"
#include "text/source_text.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace glossaro {

// Splits the loaded lines into sentences.
class tload final : public PageJob<tload, TextIntake> {
public:
    using PageJob::PageJob;

protected:
    void Execute() override {
        std::vector<std::string> lines;
        SplitMode mode = SplitMode::Lines;
        TranslationPage& page = m_page.m_page;
        RunOnWindowThread([&] {
            m_page.m_window.setMainMenuEnabled(false);
            page.setLv1RowCount(0);
            page.Sentences = {};
            lines.swap(page.SourceLines);
            mode = m_page.m_sourceMode;
        });

        SentenceList sentences;
        bool done = false;
        try {
            done = splitText(lines, mode, sentences, [this] { return cancelled(); });
        } catch (const std::exception&) {
            // The job ends here; STOP must still be able to give the menus back.
            RunOnWindowThread([this] { m_page.m_loading = false; });
            throw;
        }
        if (!done)
            return;
        std::vector<std::string>().swap(lines);
        std::vector<std::string_view> views(sentences.begin(), sentences.end());
        const std::string digest = TranslationMemory::textDigest(views);
        std::vector<std::string_view>().swap(views);

        RunOnWindowThread([&] {
            m_page.m_loading = false;
            m_page.textSplit(std::move(sentences), digest);
        });
    }
};

void TextIntake::chooseFile() {
    if (m_loading)
        return; // one load at a time
    m_page.Button1->setEnabled(false);
    ButtonBackUnlessStarted back(m_page.Button1);
    // The folder the last text came from, else the home folder: never the data folder, whose
    // own files are no texts to translate.
    const QString folder = m_sourcePath.isEmpty() ? m_lastFolder : QFileInfo(m_sourcePath).absolutePath();
    const std::optional<QString> chosen = m_window.dialogs().chooseTextFile(
        m_window.dialogParent(), QFileInfo(folder).isDir() ? folder : QDir::homePath());
    if (!chosen)
        return;
    back.started = loadChosenFile(*chosen);
}

void TextIntake::loadFile(const QString& path) {
    if (m_loading)
        return;
    m_page.Button1->setEnabled(false);
    ButtonBackUnlessStarted back(m_page.Button1);
    back.started = loadChosenFile(path);
}

bool TextIntake::loadChosenFile(const QString& chosen) {
    const QString path = QFileInfo(chosen).absoluteFilePath();
    // Read before anything changes: a file that cannot be read leaves the old text as it was.
    const SplitMode mode = m_splitMode;
    // A pipe or a device is refused unread (the read would block the window), a program or an
    // archive once read.
    const std::string bytes = readWholeFile(path.toStdString());
    requireTextFile(bytes, path.toStdString());
    std::vector<std::string> lines = fileTextLines(bytes, mode);
    if (!m_page.keepTranslation())
        return false;
    m_sourceMode = mode;
    m_page.SourceLines = std::move(lines);
    begin(path, path, bytesCaption(u"Размер файла"_s, static_cast<qint64>(bytes.size())));
    return true;
}

void TextIntake::loadClipboard() {
    if (m_loading)
        return; // one load at a time
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty()) {
        m_window.dialogs().showMessage(m_window.dialogParent(), u"Буфер обмена пуст!"_s);
        return;
    }
    if (!m_page.keepTranslation())
        return;
    const std::string utf8 = text.toStdString();
    m_sourceMode = m_splitMode;
    m_page.SourceLines = unicodeTextLines(utf8, m_sourceMode);
    begin(QString(), u"clipboard"_s, bytesCaption(u"Размер текста"_s, static_cast<qint64>(utf8.size())));
}

void TextIntake::begin(const QString& sourcePath, const QString& caption, const QString& sizeCaption) {
    if (!m_sourcePath.isEmpty())
        m_lastFolder = QFileInfo(m_sourcePath).absolutePath();
    m_sourcePath = sourcePath;
    m_page.beginText(caption);
    m_page.Label1->setText(sizeCaption);
    // Off from here, so that a second load cannot start before the split has taken the lines.
    m_window.setMainMenuEnabled(false);
    m_loading = true;
    tload::Create(m_window.jobs(), *this);
}

void TextIntake::textSplit(SentenceList sentences, const std::string& digest) {
    m_page.showText(std::move(sentences));
    const int n = static_cast<int>(m_page.Sentences.size());
    const std::optional<MemoryText> known =
        m_translations.load(digest, m_sourcePath.isEmpty() ? u"clipboard"_s : m_sourcePath, n);
    m_page.showTranslations();
    const bool reopened = m_reopenDigest == digest;
    m_reopenDigest.clear();
    if (!known || known->position <= 0 || known->position >= n)
        return;
    if (!reopened && !m_window.dialogs().confirm(m_window.dialogParent(),
                                                 u"Продолжить с предложения %1?"_s.arg(known->position + 1)))
        return;
    m_page.resumeAt(known->position);
}

void TextIntake::offerTextInProgress() {
    // The Open dialog starts where the last sitting's text came from.
    if (const std::optional<QString> file = m_translations.lastFileName())
        m_lastFolder = QFileInfo(*file).absolutePath();
    const std::optional<MemoryText> last = m_translations.lastTextInProgress();
    if (!last || !QFileInfo(last->name).isAbsolute() || !QFileInfo(last->name).isFile())
        return;
    if (!m_window.dialogs().confirm(
            m_window.dialogParent(),
            u"Продолжить перевод \"%1\" с предложения %2?"_s.arg(last->name).arg(last->position + 1)))
        return;
    m_reopenDigest = last->digest;
    loadFile(last->name);
}

} // namespace glossaro
