// The translation page, continued: text intake, the translation memory and the output file.
#include "gui/pages/translation_page.h"

#include "gui/pages/sentence_list_model.h"
#include "gui/pages/translation_jobs.h"
#include "gui/support/dialogs.h"
#include "gui/support/jobs.h"
#include "gui/support/page_widgets.h"
#include "gui/support/window_context.h"
#include "platform/desktop.h"
#include "platform/save_file.h"
#include "platform/version.h"
#include "text/source_text.h"
#include "translate/online_translator.h"
#include "translate/sentence_translator.h"
#include "translate/word_translation.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QShortcutEvent>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <iterator>

using namespace Qt::StringLiterals;

namespace glossaro {

namespace {

// "3 957": grouped by thousands, as a Russian reader writes a number.
QString groupedNumber(qint64 n) {
    QString digits = QString::number(n);
    for (qsizetype at = digits.size() - 3; at > (digits.startsWith(u'-') ? 1 : 0); at -= 3)
        digits.insert(at, u' ');
    return digits;
}

// 1 байт, 2–4 байта, 5–20 байт, 21 байт, 22 байта …
QString bytesCaption(const QString& what, qint64 bytes) {
    const qint64 lastTwo = bytes % 100, last = bytes % 10;
    const bool few = last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14);
    return what + u": "_s + groupedNumber(bytes) + (few ? u" байта"_s : u" байт"_s);
}

QString sentenceCountCaption(qint64 n) {
    return u"Всего предложений: "_s + groupedNumber(n);
}

} // namespace

void TranslationPage::MenuItem5Click() {
    if (m_loading)
        return; // one load at a time
    Button1->setEnabled(false);
    ButtonBackUnlessStarted back(Button1);
    // The folder the last text came from, else the home folder: never the data folder, whose
    // own files are no texts to translate.
    const QString folder = m_sourcePath.isEmpty() ? m_lastFolder : QFileInfo(m_sourcePath).absolutePath();
    const std::optional<QString> chosen = m_window.dialogs().chooseTextFile(
        m_window.dialogParent(), QFileInfo(folder).isDir() ? folder : QDir::homePath());
    if (!chosen)
        return;
    back.started = loadChosenFile(*chosen);
}

void TranslationPage::loadTextFile(const QString& path) {
    if (m_loading)
        return;
    Button1->setEnabled(false);
    ButtonBackUnlessStarted back(Button1);
    back.started = loadChosenFile(path);
}

bool TranslationPage::loadChosenFile(const QString& chosen) {
    const QString path = QFileInfo(chosen).absoluteFilePath();
    // Read before anything changes: a file that cannot be read leaves the old text as it was.
    const SplitMode mode = m_splitMode;
    // A pipe or a device is refused unread (the read would block the window), a program or an
    // archive once read.
    const std::string bytes = readWholeFile(path.toStdString());
    requireTextFile(bytes, path.toStdString());
    std::vector<std::string> lines = fileTextLines(bytes, mode);
    if (!keepTranslation())
        return false;
    dropLoop();
    startNewText(path);
    SentenceIndex = 0;
    showPosition();
    setLv1ColumnCaption(path);
    m_sourceMode = mode;
    SourceLines = std::move(lines);
    Label1->setText(bytesCaption(u"Размер файла"_s, static_cast<qint64>(bytes.size())));
    showWritten();
    startSplit();
    return true;
}

void TranslationPage::startNewText(const QString& sourcePath) {
    if (!m_sourcePath.isEmpty())
        m_lastFolder = QFileInfo(m_sourcePath).absolutePath();
    Translations.clear();
    m_translatedCount = 0;
    m_text.reset();
    m_current = -1;
    m_suggested = -1;
    // Nothing of the old text may be translated or collected as if it were the new one's.
    Edit1->clear();
    Edit2->clear();
    m_sourcePath = sourcePath;
    m_output.newText();
    m_loop.forgetResume();
}

bool TranslationPage::keepTranslation() {
    if (!unsavedTranslation())
        return true;
    switch (m_window.dialogs().askSave(m_window.dialogParent(), u"Сохранить перевод?"_s)) {
    case Dialogs::SaveAnswer::Save:
        saveOutput();
        m_window.addLogLine(u"Show \"RU_text.txt\" file"_s, false);
        return true;
    case Dialogs::SaveAnswer::Discard:
        return true;
    case Dialogs::SaveAnswer::Cancel:
        break;
    }
    return false;
}

void TranslationPage::MenuItem6Click() {
    if (m_loading)
        return; // one load at a time
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty()) {
        m_window.dialogs().showMessage(m_window.dialogParent(), u"Буфер обмена пуст!"_s);
        return;
    }
    if (!keepTranslation())
        return;
    dropLoop();
    startNewText(QString());
    setLv1ColumnCaption(u"clipboard"_s);
    m_sourceMode = m_splitMode;
    const std::string utf8 = text.toStdString();
    SourceLines = unicodeTextLines(utf8, m_sourceMode);
    Label1->setText(bytesCaption(u"Размер текста"_s, static_cast<qint64>(utf8.size())));
    SentenceIndex = 0;
    showPosition();
    showWritten();
    startSplit();
}

void TranslationPage::showPosition() {
    Label3->setText(u"Позиция: "_s + groupedNumber(SentenceIndex));
}

void TranslationPage::showWritten() {
    Label12->setText(u"Записано: "_s + groupedNumber(m_translatedCount));
}

void TranslationPage::startSplit() {
    // Off from here, so that a second load cannot start before the split has taken the lines.
    m_window.setMainMenuEnabled(false);
    m_loading = true;
    tload::Create(m_window.jobs(), *this);
}

void TranslationPage::dropLoop() {
    if (!m_loop.dropText())
        return;
    // The dropped step would have run STOP; what it would have given back comes back now. The
    // load decides about Button1 and the menus itself.
    m_window.holdLog(false);
    Panel1->setEnabled(true);
    Button2->setEnabled(true);
    Button19->setEnabled(true);
}

void tload::Execute() {
    std::vector<std::string> lines;
    SplitMode mode = SplitMode::Lines;
    RunOnWindowThread([&] {
        m_page.m_window.setMainMenuEnabled(false);
        m_page.setLv1RowCount(0);
        m_page.Sentences = {};
        lines.swap(m_page.SourceLines);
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
        TranslationPage& p = m_page;
        p.m_loading = false;
        // A new text: which words it writes in small letters is learnt afresh as it is translated.
        p.m_translator.forgetText();
        p.Sentences = std::move(sentences);
        const int n = static_cast<int>(p.Sentences.size());
        p.setLv1RowCount(n);
        p.Label2->setText(sentenceCountCaption(static_cast<qint64>(n)));
        // A range of 0..0 would turn the bar into a busy indicator; an empty text shows an
        // empty bar instead.
        p.ProgressBar1->setRange(0, n > 0 ? n : 1);
        p.ProgressBar1->setValue(0);
        p.Button1->setEnabled(true);
        p.m_window.setMainMenuEnabled(true);
        p.textLoaded(digest);
    });
}

void TranslationPage::textLoaded(const std::string& digest) {
    const int n = static_cast<int>(Sentences.size());
    Translations.assign(static_cast<std::size_t>(n), std::nullopt);
    m_translatedCount = 0;
    if (!m_memory && m_memoryDeferred && n > 0) {
        m_memoryDeferred = false;
        createMemory();
    }
    if (!m_memory || n == 0)
        return;
    std::optional<MemoryText> known;
    remember([&] {
        known = m_memory->findText(digest);
        m_text = m_memory->openText(digest, m_sourcePath.isEmpty() ? u"clipboard"_s : m_sourcePath, n);
        if (known)
            Translations = m_memory->translations(m_text->id, n);
    });
    m_translatedCount = static_cast<int>(
        std::count_if(Translations.begin(), Translations.end(), [](const auto& t) { return t.has_value(); }));
    showWritten();
    m_lv1Model->refreshAll();
    const bool reopened = m_reopenDigest == digest;
    m_reopenDigest.clear();
    if (!known || known->position <= 0 || known->position >= n)
        return;
    if (!reopened && !m_window.dialogs().confirm(m_window.dialogParent(),
                                                 u"Продолжить с предложения %1?"_s.arg(known->position + 1)))
        return;
    SentenceIndex = known->position;
    showPosition();
    ProgressBar1->setValue(SentenceIndex);
    const QModelIndex row = m_lv1Model->index(SentenceIndex, 0);
    lv1->setCurrentIndex(row);
    lv1->scrollTo(row);
}

void TranslationPage::remember(const std::function<void()>& write) {
    if (!m_memory)
        return;
    try {
        write();
    } catch (const std::exception& e) {
        // The page keeps its copy; the user learns once that the memory no longer follows.
        if (!m_memoryFailed)
            m_window.addLogLine(QString::fromUtf8(e.what()), true);
        m_memoryFailed = true;
    }
}

void TranslationPage::createMemory() {
    try {
        m_memory = std::make_unique<TranslationMemory>(u"memory.sqlite"_s);
    } catch (const std::exception& e) {
        m_window.addLogLine(QString::fromUtf8(e.what()), true);
        return;
    }
    if (const std::optional<QString> aside = m_memory->setAsideMessage())
        m_window.dialogs().showMessage(m_window.dialogParent(), *aside);
}

void TranslationPage::openMemory() {
    // Start-up writes nothing: a memory that does not exist yet is made with the first text.
    if (!QFileInfo::exists(u"memory.sqlite"_s)) {
        m_memoryDeferred = true;
        return;
    }
    createMemory();
    if (!m_memory)
        return;
    std::optional<MemoryText> last;
    remember([&] {
        // The Open dialog starts where the last sitting's text came from.
        if (const std::optional<QString> file = m_memory->lastFileName())
            m_lastFolder = QFileInfo(*file).absolutePath();
        last = m_memory->lastTextInProgress();
    });
    if (!last || !QFileInfo(last->name).isAbsolute() || !QFileInfo(last->name).isFile())
        return;
    if (!m_window.dialogs().confirm(
            m_window.dialogParent(),
            u"Продолжить перевод \"%1\" с предложения %2?"_s.arg(last->name).arg(last->position + 1)))
        return;
    m_reopenDigest = last->digest;
    loadTextFile(last->name);
}

std::vector<std::string> TranslationPage::collectedLines() const {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(m_translatedCount));
    for (const std::optional<std::string>& t : Translations)
        if (t)
            lines.push_back(*t);
    return lines;
}

void TranslationPage::setTranslation(int sentence, std::optional<std::string> text) {
    if (sentence < 0 || sentence >= static_cast<int>(Translations.size()))
        return;
    std::optional<std::string>& slot = Translations[static_cast<std::size_t>(sentence)];
    m_translatedCount += (text ? 1 : 0) - (slot ? 1 : 0);
    slot = std::move(text);
    m_output.changed();
    if (m_text) {
        remember([&] {
            if (slot)
                m_memory->setTranslation(m_text->id, sentence, Sentences[static_cast<std::size_t>(sentence)],
                                         *slot, SentenceIndex);
            else
                m_memory->clearTranslation(m_text->id, sentence);
        });
    }
    m_lv1Model->refreshRow(sentence);
    if (!m_inBurst) // a burst shows its counters with its sentence
        showWritten();
}

void TranslationPage::Button5Click() {
    if (m_translatedCount == 0) {
        m_window.dialogs().showMessage(m_window.dialogParent(), u"No data!"_s);
        return;
    }
    saveOutput();
    m_window.addLogLine(u"Show \"RU_text.txt\" file"_s, false);
}

void TranslationPage::saveOutput() {
    if (m_output.save(collectedLines()))
        m_window.addLogLine(u"The earlier \"RU_text.txt\" is kept as \"RU_text.txt.bak\""_s, false);
}

void TranslationPage::saveUnasked() {
    if (!unsavedTranslation())
        return;
    try {
        saveOutput();
        return;
    } catch (const std::exception& e) {
        qWarning("%s", e.what());
    }
    // Nobody is there to see an error box: the lines go where the next start points to them.
    try {
        const std::string name = m_output.saveToRecoveryFile(collectedLines());
        qWarning("The collected translations are kept in %s", name.c_str());
    } catch (const std::exception& e) {
        qWarning("The collected translations are lost: %s", e.what());
    }
}

void TranslationPage::reportRecoveryFiles() {
    for (const std::string& name : TranslationOutput::recoveryFiles())
        m_window.addLogLine(
            u"Translations that could not be saved at a close are kept in \""_s +
                QDir::toNativeSeparators(QFileInfo(QString::fromStdString(name)).absoluteFilePath()) + u'"',
            true);
}

void TranslationPage::saveTranslationAs() {
    if (m_translatedCount == 0) {
        m_window.dialogs().showMessage(m_window.dialogParent(), u"No data!"_s);
        return;
    }
    const QString proposed = QString::fromStdString(
        TranslationOutput::proposedName(m_sourcePath.toStdString(), QDir::currentPath().toStdString()));
    const std::optional<QString> chosen =
        m_window.dialogs().chooseSaveFile(m_window.dialogParent(), proposed);
    if (!chosen)
        return;
    const QString path = QFileInfo(*chosen).absoluteFilePath();
    const std::vector<std::string_view> sources(Sentences.begin(), Sentences.end());
    const TranslationOutput::SavedAs saved = m_output.saveAs(path.toStdString(), m_sourcePath.toStdString(),
                                                             sources, Translations, ProgramVersion);
    if (saved.copyKept)
        m_window.addLogLine(u"The earlier \"RU_text.txt\" is kept as \"RU_text.txt.bak\""_s, false);
    m_window.addLogLine(u"Saved to \""_s + path + u'"', false);
}

} // namespace glossaro
