#include "source/translation_page.h"

#include "memory/translation_export.h"
#include "platform/desktop.h"
#include "platform/save_file.h"
#include "platform/version.h"
#include "source/output_copies.h"
#include "source/output_target.h"
#include "source/sentence_list_model.h"
#include "source/source_text.h"
#include "translate/online_translator.h"
#include "translate/sentence_translator.h"
#include "translate/word_translation.h"
#include "window/dialogs.h"
#include "window/jobs.h"
#include "window/page_widgets.h"
#include "window/window_context.h"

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

constexpr const char* OutputFile = "RU_text.txt";
// The tooltip of a name's word node and of its Cyrillic form.
const QString NameNodeTip = QStringLiteral("Имя, записанное по-русски");

bool isPlainReturn(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Gives Button1 back when a load from a file does not get as far as the split.
class Button1Back {
public:
    explicit Button1Back(QPushButton* button) : m_button(button) {}
    ~Button1Back() {
        if (!started)
            m_button->setEnabled(true);
    }
    Button1Back(const Button1Back&) = delete;
    Button1Back& operator=(const Button1Back&) = delete;
    bool started = false;

private:
    QPushButton* m_button;
};

// The whole text of a word or variant that the tree's column cuts off, as plain text.
void showCutOffText(QTreeWidget* tree, const QPoint& pos, const QPoint& globalPos) {
    const QTreeWidgetItem* item = tree->itemAt(pos);
    if (!item) {
        QToolTip::hideText();
        return;
    }
    const QString text = item->text(0);
    const QRect cell = tree->visualItemRect(item).intersected(tree->viewport()->rect());
    // The item's text keeps this margin on either side, as the style draws it.
    const int margin = tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
    if (tree->fontMetrics().horizontalAdvance(text) <= cell.width() - 2 * margin) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(globalPos, Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap), tree->viewport(),
                       cell);
}

// The tree and the log are drawn once, when the whole sentence is in; also after a failure.
class UpdatesPaused {
public:
    UpdatesPaused(QWidget* a, QWidget* b) : m_a(a), m_b(b) {
        m_a->setUpdatesEnabled(false);
        m_b->setUpdatesEnabled(false);
    }
    ~UpdatesPaused() {
        m_a->setUpdatesEnabled(true);
        m_b->setUpdatesEnabled(true);
    }
    UpdatesPaused(const UpdatesPaused&) = delete;
    UpdatesPaused& operator=(const UpdatesPaused&) = delete;

private:
    QWidget* m_a;
    QWidget* m_b;
};

// While a request runs the window paints and answers the desktop, but takes no input except
// STOP (its button or Esc) and closing.
class InputBlocker final : public QObject {
public:
    InputBlocker(QWidget* stop, QObject* parent) : QObject(parent), m_stop(stop) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A window passes input on to its widgets, where it is judged.
        if (watched && watched->isWindowType())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return !isStop(watched);
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            return static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape && !isStop(watched);
        case QEvent::Shortcut:
            return static_cast<QShortcutEvent*>(event)->key() != QKeySequence(Qt::Key_Escape);
        default:
            return false;
        }
    }

private:
    bool isStop(QObject* watched) const {
        return watched == m_stop || (watched && watched->parent() == m_stop);
    }
    QWidget* m_stop;
};

} // namespace

// A sentence's online step under way: the window keeps the sentence; the job has its own copy
// of the step to fill.
struct OnlineRun {
    PendingSentence pending;
    OnlineStep planned; // as it left the window, without answers
    std::atomic<bool> cancel = false;
};

// Sends a sentence's online step off the window's thread and hands the answers back.
class tonline final : public PageJob<tonline, TranslationPage> {
public:
    tonline(JobRegistry& jobs, TranslationPage& page, std::shared_ptr<OnlineRun> run, HttpClient& http)
        : PageJob(jobs, page), m_run(std::move(run)), m_step(m_run->planned), m_http(http) {}
    static void start(JobRegistry& jobs, TranslationPage& page, std::shared_ptr<OnlineRun> run,
                      HttpClient& http) {
        (new tonline(jobs, page, std::move(run), http))->begin();
    }

protected:
    void Execute() override {
        HttpClient::Hooks hooks;
        hooks.abortCheck = [this] { return m_run->cancel.load() || cancelled(); };
        OnlineTranslator::run(m_step, m_http, hooks);
        if (m_run->cancel.load())
            return;
        RunOnWindowThread([this] {
            m_run->planned = std::move(m_step);
            m_page.onlineDone(m_run);
        });
    }

private:
    std::shared_ptr<OnlineRun> m_run;
    OnlineStep m_step;
    HttpClient& m_http;
};

// Splits a loaded text into sentences.
class tload final : public PageJob<tload, TranslationPage> {
public:
    using PageJob::PageJob;

protected:
    void Execute() override;
};

// One step of the sentence loop. Created on the window's thread, so it may read the page.
class tread final : public PageJob<tread, TranslationPage> {
public:
    tread(JobRegistry& jobs, TranslationPage& page)
        : PageJob(jobs, page), m_generation(page.m_loopGeneration) {}

protected:
    void Execute() override {
        RunOnWindowThread([this] {
            if (m_generation == m_page.m_loopGeneration)
                m_page.readStep();
        });
    }

private:
    const int m_generation;
};

TranslationPage::TranslationPage(WindowContext& window, SentenceTranslator& translator, QWidget* parent)
    : QWidget(parent), m_window(window), m_translator(translator) {
    setObjectName(u"TabSheet1"_s);
    setAutoFillBackground(true);
    build();
    connectClicks<TranslationPage>(m_window, this,
                                   {{Button1, &TranslationPage::Button1Click},
                                    {Button2, &TranslationPage::Button2Click},
                                    {Button3, &TranslationPage::Button3Click},
                                    {Button4, &TranslationPage::Button4Click},
                                    {Button5, &TranslationPage::Button5Click},
                                    {Button19, &TranslationPage::Button19Click},
                                    {Button21, &TranslationPage::Button21Click}});
    addKeys();
    connect(lv1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        m_window.guarded([this, index] { lv1RowChosen(index.row()); });
    });
    connect(tv1, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { m_window.guarded([this, item] { tv1VariantChosen(item); }); });
    lv1->installEventFilter(this); // Return chooses a row
    tv1->installEventFilter(this); // Return chooses a variant
}

// Stepping through a text from the keyboard, with the keys of translation tools: each key
// stands for a button and is live only while that button could be clicked.
void TranslationPage::addKeys() {
    addClickKeys(Button1, {QKeySequence(Qt::CTRL | Qt::Key_N)});
    addClickKeys(Button2, {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    addClickKeys(Button19, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)});
    addClickKeys(Button5, {QKeySequence(Qt::CTRL | Qt::Key_S)});
    addClickKeys(Button4, {QKeySequence(Qt::Key_Escape)});
    // "Show translate" is a menu item: its key works on this page, while the menu is on. Ctrl+O
    // opens a text, as in every desktop program.
    auto* showTranslate = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), this);
    showTranslate->setContext(Qt::WindowShortcut);
    showTranslate->setAutoRepeat(false);
    connect(showTranslate, &QShortcut::activated, this, [this] {
        if (m_window.mainMenuEnabled())
            m_window.guarded([this] { MenuItem3Click(); });
    });
}

bool TranslationPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lv1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const int row = lv1->currentIndex().isValid() ? lv1->currentIndex().row() : -1;
        if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier) {
            m_window.guarded([this, row] { editTranslation(row); });
            return true;
        }
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            m_window.guarded([this, row] {
                if (row >= 0 && !m_loading && !m_stepQueued && Button1->isEnabled())
                    setTranslation(row, std::nullopt);
            });
            return true;
        }
    }
    if (watched == lv1 && isPlainReturn(event)) {
        const int row = lv1->currentIndex().isValid() ? lv1->currentIndex().row() : -1;
        m_window.guarded([this, row] { lv1RowChosen(row); });
        return true;
    }
    if (watched == tv1 && isPlainReturn(event)) {
        QTreeWidgetItem* item = tv1->currentItem();
        m_window.guarded([this, item] { tv1VariantChosen(item); });
        return true;
    }
    if (tv1 && watched == tv1->viewport() && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        showCutOffText(tv1, help->pos(), help->globalPos());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TranslationPage::build() {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 0);
    page->setSpacing(8);

    m_lv1Model = new SentenceListModel(
        [this](int row) { return lv1Data(row); }, [this](int row) { return lv1Translation(row); },
        [this](int row, const QString& text) {
            // An emptied translation is no translation: the sentence is left out of the file.
            m_window.guarded([&] {
                setTranslation(row, text.isEmpty() ? std::nullopt
                                                   : std::optional<std::string>(text.toStdString()));
            });
        },
        this);
    lv1 = new QTableView(this);
    lv1->setObjectName(u"lv1"_s);
    lv1->setModel(m_lv1Model);
    lv1->setShowGrid(true);
    lv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv1->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv1->setSelectionMode(QAbstractItemView::SingleSelection);
    lv1->verticalHeader()->hide();
    // Fixed row heights keep a list of 100,000 sentences cheap: no row is measured.
    lv1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    lv1->verticalHeader()->setDefaultSectionSize(lv1->fontMetrics().height() + 4); // one text line
    lv1->horizontalHeader()->setStretchLastSection(true);
    lv1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    lv1->horizontalHeader()->resizeSection(0, 420);
    // Tab leaves the list for the next control instead of walking its rows.
    lv1->setTabKeyNavigation(false);
    // Extra height goes to the list and to the panel's tree and log; the fields keep theirs.
    // In a window too short for all of them the list gives way (down to a few rows), so that
    // the panel and the newest log lines stay whole.
    lv1->setMinimumHeight(lv1->horizontalHeader()->sizeHint().height() +
                          2 * lv1->verticalHeader()->defaultSectionSize() + 2 * lv1->frameWidth());
    page->addWidget(lv1, 3);

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    Label1 = makeLabel(this, "Label1", u"//размер файла"_s);
    cb1 = new QCheckBox(u"auto load and translate"_s, this);
    cb1->setObjectName(u"cb1"_s);
    Button4 = makeButton(this, "Button4", u"STOP"_s);
    QFont bold = Button4->font();
    bold.setBold(true);
    Button4->setFont(bold);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setFixedHeight(20);
    ProgressBar1->setMinimumWidth(120);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    Label2 = makeLabel(this, "Label2", u"//всего предложений"_s);
    Button1 = makeButton(this, "Button1", u"load next string"_s);
    Label3 = makeLabel(this, "Label3", u"//позиция"_s);
    Edit1 = makeEdit(this, "Edit1", u"english text"_s);
    Label12 = makeLabel(this, "Label12", u"//записано"_s);
    Button2 = makeButton(this, "Button2", u"translate"_s);
    Edit2 = makeEdit(this, "Edit2", u"русский текст"_s);
    Edit7 = makeEdit(this, "Edit7", QString());
    Edit7->setReadOnly(true);
    Edit7->setAccessibleName(u"Машинный перевод"_s);
    Edit7->setPlaceholderText(u"машинный перевод предложения"_s);
    Button21 = makeButton(this, "Button21", u"Взять машинный перевод"_s);
    Button21->setEnabled(false);
    Button5 = makeButton(this, "Button5", u"Save now"_s);
    Button19 = makeButton(this, "Button19", u"Append"_s);

    grid->addWidget(Label1, 0, 0);
    grid->addWidget(cb1, 0, 1);
    grid->addWidget(Button4, 0, 2, Qt::AlignLeft);
    grid->addWidget(ProgressBar1, 0, 3);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Button1, 1, 1, Qt::AlignLeft);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(Edit1, 2, 2, 1, 2);
    grid->addWidget(Label12, 3, 0);
    grid->addWidget(Button2, 3, 1, Qt::AlignLeft);
    grid->addWidget(Edit2, 4, 2, 1, 2);
    grid->addWidget(Button5, 4, 0, Qt::AlignLeft);
    grid->addWidget(Button19, 4, 1, Qt::AlignLeft);
    grid->addWidget(Button21, 5, 1, Qt::AlignLeft);
    grid->addWidget(Edit7, 5, 2, 1, 2);
    grid->setColumnMinimumWidth(0, 160);
    grid->setColumnMinimumWidth(1, 150);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 2);
    page->addLayout(grid);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(u"Panel1"_s);
    Panel1->setMinimumHeight(212);
    Panel1->setAutoFillBackground(true);
    page->addWidget(Panel1, 2);

    auto* panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(8, 8, 8, 8);
    auto* header = new QHBoxLayout();
    DividerBevel1 = new QWidget(Panel1);
    DividerBevel1->setObjectName(u"DividerBevel1"_s);
    DividerBevel1->setFixedWidth(240);
    auto* bevel = new QHBoxLayout(DividerBevel1);
    bevel->setContentsMargins(16, 0, 0, 0);
    auto* heading = new QLabel(u"информация"_s, DividerBevel1);
    heading->setTextFormat(Qt::PlainText);
    heading->setObjectName(u"DividerBevel1Caption"_s);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);
    auto* line = new QFrame(DividerBevel1);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    bevel->addWidget(heading);
    bevel->addWidget(line, 1);
    Button3 = makeButton(Panel1, "Button3", u"clear"_s);
    header->addWidget(DividerBevel1);
    header->addStretch(1);
    header->addWidget(Button3);
    panel->addLayout(header);

    Splitter1 = new QSplitter(Qt::Horizontal, Panel1);
    Splitter1->setObjectName(u"Splitter1"_s);
    Splitter1->setHandleWidth(8);
    Splitter1->setChildrenCollapsible(false);
    tv1 = new QTreeWidget(Splitter1);
    tv1->setObjectName(u"tv1"_s);
    tv1->setHeaderHidden(true);
    tv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tv1->setSelectionBehavior(QAbstractItemView::SelectRows);
    tv1->setRootIsDecorated(true);
    tv1->setItemsExpandable(true);
    tv1->setUniformRowHeights(true);
    tv1->setMinimumWidth(200);
    tv1->setStyleSheet(u"QTreeView::item { height: 22px; }"_s);
    tv1->viewport()->installEventFilter(this); // tooltips with the text of cut-off items
    RichMemo1 = new QTextEdit(Splitter1);
    RichMemo1->setObjectName(u"RichMemo1"_s);
    RichMemo1->setReadOnly(true);
    RichMemo1->setUndoRedoEnabled(false); // a log has nothing to undo; history would only grow
    RichMemo1->setFrameShape(QFrame::NoFrame);
    RichMemo1->setMinimumWidth(200);
    RichMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    RichMemo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    RichMemo1->setLineWrapMode(QTextEdit::NoWrap);
    RichMemo1->setTabChangesFocus(true);
    Splitter1->addWidget(tv1);
    Splitter1->addWidget(RichMemo1);
    Splitter1->setSizes({282, 403});

    // Tab follows the layout: row by row, left to right, then the panel.
    QWidget* order[] = {lv1,     cb1,      Button4, Button1, Edit1, Button2,
                        Button5, Button19, Edit2,   Button3, tv1,   RichMemo1};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    panel->addWidget(Splitter1, 1);
}

void TranslationPage::close() {
    if (m_online) {
        m_online->cancel = true;
        m_online.reset();
        endBusy();
    }
    m_shown = {};
    Translations.clear();
    m_translatedCount = 0;
    Sentences = {};
    SourceLines.clear();
}

// --- text intake -------------------------------------------------------------------------

void TranslationPage::MenuItem5Click() {
    if (m_loading)
        return; // one load at a time
    Button1->setEnabled(false);
    Button1Back back(Button1);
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
    Button1Back back(Button1);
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
    Label3->setText(u"0"_s);
    setLv1ColumnCaption(path);
    m_sourceMode = mode;
    SourceLines = std::move(lines);
    Label1->setText(QString::number(textSize(SourceLines, m_sourceMode)));
    Label12->setText(QString::number(m_translatedCount));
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
    m_unsaved = false;
    m_resumeSentence = false;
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
    SourceLines = unicodeTextLines(text.toStdString(), m_sourceMode);
    Label1->setText(QString::number(textSize(SourceLines, m_sourceMode)));
    SentenceIndex = 0;
    Label3->setText(u"0"_s);
    Label12->setText(QString::number(m_translatedCount));
    startSplit();
}

void TranslationPage::startSplit() {
    // Off from here, so that a second load cannot start before the split has taken the lines.
    m_window.setMainMenuEnabled(false);
    m_loading = true;
    tload::Create(m_window.jobs(), *this);
}

void TranslationPage::dropLoop() {
    ++m_loopGeneration;
    if (!m_stepQueued)
        return;
    // The dropped step would have run STOP; what it would have given back comes back now. The
    // load decides about Button1 and the menus itself.
    m_stepQueued = false;
    m_continuation = false;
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
        p.Label2->setText(QString::number(n));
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
    Label12->setText(QString::number(m_translatedCount));
    m_lv1Model->refreshAll();
    const bool reopened = m_reopenDigest == digest;
    m_reopenDigest.clear();
    if (!known || known->position <= 0 || known->position >= n)
        return;
    if (!reopened && !m_window.dialogs().confirm(m_window.dialogParent(),
                                                 u"Продолжить с предложения %1?"_s.arg(known->position + 1)))
        return;
    SentenceIndex = known->position;
    Label3->setText(QString::number(SentenceIndex));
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
    remember([&] { last = m_memory->lastTextInProgress(); });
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
    m_unsaved = true;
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
        Label12->setText(QString::number(m_translatedCount));
}

QString TranslationPage::lv1Translation(int row) const {
    if (row < 0 || row >= static_cast<int>(Translations.size()) ||
        !Translations[static_cast<std::size_t>(row)])
        return {};
    return QString::fromStdString(*Translations[static_cast<std::size_t>(row)]);
}

void TranslationPage::editTranslation(int row) {
    if (row < 0 || row >= static_cast<int>(Sentences.size()) || m_loading || m_stepQueued ||
        !Button1->isEnabled())
        return;
    const QModelIndex cell = m_lv1Model->index(row, 1);
    lv1->setCurrentIndex(cell);
    lv1->edit(cell);
}

QString TranslationPage::sentenceText(std::size_t index) const {
    const std::string_view s = Sentences[index];
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString TranslationPage::lv1Data(int row) const {
    if (row < 0 || row >= static_cast<int>(Sentences.size()))
        return {};
    return sentenceText(static_cast<std::size_t>(row));
}

void TranslationPage::setLv1RowCount(int rows) {
    m_lv1Model->setRowCount(rows);
}

void TranslationPage::setLv1ColumnCaption(const QString& caption) {
    m_lv1Model->setCaption(caption);
}

// --- sentence loop -----------------------------------------------------------------------

void TranslationPage::Button1Click() {
    // During a split the old sentences are on their way out; a queued step is a chain already.
    if (Sentences.empty() || m_loading || m_stepQueued)
        return;
    // The sentence that STOP left loaded but untranslated comes first.
    if (m_resumeSentence && cb1->isChecked() && SentenceIndex > 0)
        --SentenceIndex;
    m_resumeSentence = false;
    loopControlsOff();
    Edit2->clear();
    startStep();
}

void TranslationPage::loopControlsOff() {
    Panel1->setEnabled(false);
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    Button19->setEnabled(false);
    m_window.setMainMenuEnabled(false);
}

void TranslationPage::startStep() {
    if (m_stepQueued)
        return;
    m_stepQueued = true;
    m_stepAuto = cb1->isChecked();
    tread::Create(m_window.jobs(), *this);
}

void TranslationPage::continueRun() {
    if (m_stepQueued)
        return;
    m_stepQueued = true;
    m_stepAuto = true;
    m_continuation = true;
    m_runGeneration = m_loopGeneration;
    // The next burst is a zero timer, not a posted call: it comes after the input and painting
    // that wait, and beside the window's other timers, which a stream of posted calls would
    // starve. No thread per burst: a hand-over costs more than a burst on a busy machine.
    if (!m_runTimer) {
        m_runTimer = new QTimer(this);
        m_runTimer->setSingleShot(true);
        m_runTimer->setInterval(0);
        connect(m_runTimer, &QTimer::timeout, this, [this] {
            if (!m_continuation || m_runGeneration != m_loopGeneration || m_window.jobs().closed())
                return;
            m_continuation = false;
            m_window.guarded([this] { readStep(); });
        });
    }
    m_runTimer->start();
}

void TranslationPage::readStep() {
    m_stepQueued = false;
    if (SentenceIndex >= static_cast<int>(Sentences.size())) {
        endOfText();
        return;
    }
    // An automatic run translates a burst of sentences between two looks at the event queue:
    // as fast as the engine goes, while STOP, Esc and painting wait a few milliseconds at most.
    QElapsedTimer burst;
    burst.start();
    const bool batch = m_memory && m_text && cb1->isChecked();
    if (batch)
        remember([&] { m_memory->beginBatch(); });
    if (cb1->isChecked())
        m_window.holdLog(true); // the burst's log lines reach the log with its next showing
    for (;;) {
        m_current = SentenceIndex;
        ++SentenceIndex;
        if (!cb1->isChecked()) {
            Edit1->setText(sentenceText(static_cast<std::size_t>(m_current)));
            showCurrentRow();
            if (m_text)
                remember([&] { m_memory->setPosition(m_text->id, SentenceIndex); });
            m_resumeSentence = m_stepAuto;
            Button4Click();
            ProgressBar1->setValue(SentenceIndex);
            break;
        }
        m_inBurst = true;
        m_continueBurst = false;
        translateText(sentenceFieldText(Sentences[static_cast<std::size_t>(m_current)]));
        m_inBurst = false;
        if (!m_continueBurst) // the sentence waits for the service
            break;
        if (burst.hasExpired(BurstMs) || SentenceIndex >= static_cast<int>(Sentences.size())) {
            continueRun();
            break;
        }
    }
    if (batch)
        remember([&] { m_memory->endBatch(); });
    if (!m_stepQueued || m_lastDisplay.hasExpired(DisplayIntervalMs))
        m_window.holdLog(false);
}

void TranslationPage::endOfText() {
    Button4Click();
    // The memory keeps the text as finished; the page starts again at the first sentence.
    if (m_text)
        remember([&] { m_memory->setPosition(m_text->id, SentenceIndex); });
    SentenceIndex = 0;
    if (m_translatedCount > 0) {
        saveOutput();
        m_window.addLogLine(u"Please, \"Show translate\" press"_s, false);
    }
    m_window.addLogLine(u"End!"_s, false);
}

void TranslationPage::Button4Click() {
    cb1->setChecked(false);
    if (m_continuation) {
        // The run's next step is queued: it runs now, loads the next sentence without
        // translating it and stops, so that STOP is over when the click returns.
        m_continuation = false;
        readStep();
        return;
    }
    cancelOnline();
    if (m_displayPending)
        showSentence(true); // the run's last sentence, which no tick showed yet
    m_window.holdLog(false);
    Panel1->setEnabled(true);
    // A split still running keeps them off: a second load beside it would mix two texts.
    m_window.setMainMenuEnabled(!m_loading);
    Button1->setEnabled(true);
    Button2->setEnabled(true);
    Button19->setEnabled(true);
    Label3->setText(QString::number(SentenceIndex));
    Label12->setText(QString::number(m_translatedCount));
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
    // Lines from another text, another session or an earlier pass are never replaced without a
    // copy; a file this text only adds to needs none.
    if (saveOutputKeepingCopies(OutputFile, outputFileText(collectedLines())))
        m_window.addLogLine(u"The earlier \"RU_text.txt\" is kept as \"RU_text.txt.bak\""_s, false);
    m_unsaved = false;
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
        const std::string name = writeRecoveryFile(OutputFile, outputFileText(collectedLines()));
        m_unsaved = false;
        qWarning("The collected translations are kept in %s", name.c_str());
    } catch (const std::exception& e) {
        qWarning("The collected translations are lost: %s", e.what());
    }
}

void TranslationPage::reportRecoveryFiles() {
    for (const std::string& name : recoveryFiles(OutputFile))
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
    const QFileInfo source(m_sourcePath);
    const QString proposed = m_sourcePath.isEmpty()
                                 ? QDir::current().absoluteFilePath(u"clipboard.ru.txt"_s)
                                 : source.dir().absoluteFilePath(source.completeBaseName() + u".ru.txt"_s);
    const std::optional<QString> chosen =
        m_window.dialogs().chooseSaveFile(m_window.dialogParent(), proposed);
    if (!chosen)
        return;
    const QString path = QFileInfo(*chosen).absoluteFilePath();
    // The window must not wait for a pipe's reader; the loaded text is never written over.
    OutputRules rules;
    rules.source = m_sourcePath.isEmpty() ? FileIdentity{} : fileIdentity(m_sourcePath.toStdString());
    rules.createFolder = true;
    rules.waitForReader = false;
    refuseSourceFile(path.toStdString(), rules.source);
    if (path == QFileInfo(QString::fromLatin1(OutputFile)).absoluteFilePath()) {
        saveOutput(); // the usual output file keeps its copy of other texts' lines
    } else {
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (suffix == u"tsv"_s || suffix == u"tmx"_s) {
            // The exchange forms pair every sentence with its translation; RU_text.txt stays
            // what it was, so the work is still unsaved there.
            const std::vector<std::string_view> sources(Sentences.begin(), Sentences.end());
            const AlignedText aligned{sources, &Translations};
            writeOutputFile(path.toStdString(),
                            suffix == u"tsv"_s ? bilingualTsv(aligned) : tmxDocument(aligned, ProgramVersion),
                            rules);
        } else {
            writeOutputFile(path.toStdString(), outputFileText(collectedLines()), rules);
            m_unsaved = false;
        }
    }
    m_window.addLogLine(u"Saved to \""_s + path + u'"', false);
}

void TranslationPage::showCurrentRow() {
    const QModelIndex index = m_lv1Model->index(SentenceIndex - 1, 0);
    if (!index.isValid())
        return;
    lv1->setCurrentIndex(index);
    lv1->scrollTo(index);
}

void TranslationPage::lv1RowChosen(int row) {
    // Only between steps: a running loop or split owns the position.
    if (row < 0 || row >= static_cast<int>(Sentences.size()) || m_loading || m_stepQueued ||
        !Button1->isEnabled())
        return;
    m_resumeSentence = false;
    Edit1->setText(sentenceText(static_cast<std::size_t>(row)));
    // A sentence translated before shows its translation, to be corrected and appended again.
    Edit2->setText(lv1Translation(row));
    m_current = row;
    SentenceIndex = row + 1;
    if (m_text)
        remember([&] { m_memory->setPosition(m_text->id, SentenceIndex); });
    Label3->setText(QString::number(SentenceIndex));
    ProgressBar1->setValue(SentenceIndex);
    showCurrentRow();
}

void TranslationPage::tv1VariantChosen(QTreeWidgetItem* item) {
    if (!item || !item->parent())
        return; // a word node: its variants are chosen, not the word
    QTreeWidgetItem* word = item->parent();
    const int w = tv1->indexOfTopLevelItem(word);
    const int v = word->indexOfChild(item);
    if (w < 0 || w >= static_cast<int>(m_shown.tokens.size()))
        return;
    TranslatedToken& picked = m_shown.tokens[static_cast<std::size_t>(w)];
    std::vector<std::string>& variants = picked.variants;
    if (v < 0 || v >= static_cast<int>(variants.size()))
        return;
    std::rotate(variants.begin(), variants.begin() + v, variants.begin() + v + 1);
    picked.picked = true;
    word->insertChild(0, word->takeChild(v));
    tv1->setCurrentItem(item);
    // Every word back to its chosen variant, then agreed again around the new choice.
    for (TranslatedToken& token : m_shown.tokens)
        token.output = tokenOutput(token.token, token.variants);
    m_translator.completeSentence(m_shown);
    // Replaced as an edit of the field, so that Ctrl+Z brings back the text before the choice.
    Edit2->selectAll();
    Edit2->insert(QString::fromStdString(m_shown.sentence));
}

void TranslationPage::Button19Click() {
    m_resumeSentence = false;
    if (m_current < 0) {
        m_window.dialogs().showMessage(
            m_window.dialogParent(),
            u"Нет предложения, к которому относится перевод: загрузите следующее предложение."_s);
        return;
    }
    // One translation per sentence: appending again replaces it.
    setTranslation(m_current, Edit2->text().toStdString());
}

void TranslationPage::MenuItem3Click() {
    const QFileInfo file(QString::fromLatin1(OutputFile));
    if (!file.isFile())
        return;
    bool opened = false;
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

// --- translation -------------------------------------------------------------------------

void TranslationPage::Button2Click() {
    // With cb1 checked this starts the automatic loop: everything a step of it turns off is off
    // from here, as after "load next string".
    m_resumeSentence = false; // the sentence in Edit1 is translated now
    // The user asks for this sentence: a service skipped after failing is asked again.
    m_translator.online().resumeOnline();
    if (cb1->isChecked())
        loopControlsOff();
    else
        Button2->setEnabled(false);
    TranslateSentence();
}

void TranslationPage::TranslateSentence() {
    translateText(Edit1->text().toStdString());
}

void TranslationPage::translateText(std::string text) {
    if (!Edit7->text().isEmpty())
        Edit7->clear();
    Button21->setEnabled(false);
    m_translating = std::move(text);
    PendingSentence pending = m_translator.beginSentence(m_translating, SentenceIndex);
    OnlineTranslator& online = m_translator.online();
    OnlineStep step = online.begin(pending.online, pending.text);
    if (step.send) {
        startOnline(std::move(pending), std::move(step));
        return;
    }
    completeSentence(std::move(pending), online.finish(step));
}

void TranslationPage::startOnline(PendingSentence pending, OnlineStep step) {
    auto run = std::make_shared<OnlineRun>();
    run->pending = std::move(pending);
    run->planned = std::move(step);
    m_online = run;
    m_window.holdLog(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_barMaximum = ProgressBar1->maximum();
    m_barValue = ProgressBar1->value();
    ProgressBar1->setRange(0, 0);
    m_inputBlocker = new InputBlocker(Button4, this);
    qApp->installEventFilter(m_inputBlocker);
    tonline::start(m_window.jobs(), *this, std::move(run), m_window.httpClient());
}

void TranslationPage::endBusy() {
    if (m_inputBlocker) {
        qApp->removeEventFilter(m_inputBlocker);
        delete m_inputBlocker;
        m_inputBlocker = nullptr;
        QApplication::restoreOverrideCursor();
        ProgressBar1->setRange(0, m_barMaximum);
        // The loop may have stepped on meanwhile; the bar follows the sentence index.
        ProgressBar1->setValue(std::min(std::max(m_barValue, SentenceIndex), m_barMaximum));
    }
}

void TranslationPage::onlineDone(const std::shared_ptr<OnlineRun>& run) {
    if (run != m_online)
        return; // cancelled meanwhile; the sentence has ended already
    m_online.reset();
    endBusy();
    completeSentence(std::move(run->pending), m_translator.online().finish(run->planned));
}

void TranslationPage::cancelOnline() {
    if (!m_online)
        return;
    const std::shared_ptr<OnlineRun> run = std::move(m_online);
    run->cancel = true;
    endBusy();
    OnlineStep& step = run->planned;
    step.answers.assign(step.words.size(), std::nullopt);
    step.failure = "cancelled";
    step.failedAt = 0;
    completeSentence(std::move(run->pending), m_translator.online().finish(step));
}

void TranslationPage::completeSentence(PendingSentence pending, const OnlineOutcome& outcome) {
    const bool automatic = cb1->isChecked();
    SentenceTranslation result = m_translator.finishSentence(std::move(pending), outcome);
    // A sentence the memory knows gets its kept translation (its own in this text, else the
    // latest of any text), unless "translate" is pressed on it a second time.
    std::optional<std::string> kept;
    const bool ofText = m_current >= 0 && m_current < static_cast<int>(Sentences.size()) &&
                        m_current < static_cast<int>(Translations.size()) &&
                        sentenceFieldText(Sentences[static_cast<std::size_t>(m_current)]) == m_translating;
    if (!(ofText && m_current == m_suggested)) {
        if (ofText)
            kept = Translations[static_cast<std::size_t>(m_current)];
        if (!kept && m_memory)
            remember([&] { kept = m_memory->suggestion(m_translating); });
    }
    m_suggested = kept && ofText ? m_current : -1;
    m_shownText = kept ? *kept : result.sentence;
    if (kept && !automatic)
        m_window.addLogLine(u"Перевод из памяти переводов; \"translate\" ещё раз даст перевод по словам"_s,
                            false);
    m_shown = std::move(result);
    // An automatic run shows its latest sentence about 30 times a second, not every one.
    if (!automatic || !m_inBurst || !m_lastDisplay.isValid() || m_lastDisplay.hasExpired(DisplayIntervalMs))
        showSentence(automatic);
    else
        m_displayPending = true;
    if (outcome.sentenceTranslation) {
        Edit7->setText(QString::fromStdString(*outcome.sentenceTranslation));
        Edit7->setCursorPosition(0);
        Button21->setEnabled(true);
    }
    if (automatic) {
        // What the field would give back, shown or not.
        setTranslation(m_current, sentenceFieldText(m_shownText));
        loopControlsOff();
        if (m_inBurst)
            m_continueBurst = true;
        else
            startStep();
    } else {
        Button2->setEnabled(true);
    }
}

void TranslationPage::showSentence(bool automatic) {
    m_displayPending = false;
    m_lastDisplay.start();
    if (m_inBurst) {
        m_window.holdLog(false);
        m_window.holdLog(true);
    }
    UpdatesPaused paused(tv1, RichMemo1);
    tv1->clear();
    QList<QTreeWidgetItem*> nodes;
    nodes.reserve(static_cast<qsizetype>(m_shown.tokens.size()));
    for (const TranslatedToken& token : m_shown.tokens) {
        auto* node = new QTreeWidgetItem(QStringList{nodeText(token.token)});
        for (const std::string& variant : token.variants)
            new QTreeWidgetItem(node, QStringList{nodeText(variant)});
        if (token.isName && node->childCount() > 0) {
            // A name is marked, so that the reader knows it was written out, not translated.
            node->setToolTip(0, NameNodeTip);
            QTreeWidgetItem* form = node->child(0);
            form->setToolTip(0, NameNodeTip);
            QFont italic = form->font(0);
            italic.setItalic(true);
            form->setFont(0, italic);
        }
        nodes.append(node);
    }
    tv1->addTopLevelItems(nodes);
    if (automatic && m_current >= 0 && m_current < static_cast<int>(Sentences.size())) {
        Edit1->setText(sentenceText(static_cast<std::size_t>(m_current)));
        showCurrentRow();
    }
    // Set once: each rewrite lays out the whole field again.
    Edit2->setText(QString::fromStdString(m_shownText));
    tv1->expandAll();
    if (automatic) {
        Label3->setText(QString::number(SentenceIndex));
        Label12->setText(QString::number(m_translatedCount));
        ProgressBar1->setValue(SentenceIndex);
    }
}

void TranslationPage::Button21Click() {
    Edit2->setText(Edit7->text());
}

QString TranslationPage::nodeText(const std::string& text) {
    QString shown = QString::fromStdString(text);
    if (shown.size() <= MaxNodeChars)
        return shown;
    qsizetype keep = MaxNodeChars;
    if (shown.at(keep - 1).isHighSurrogate())
        --keep; // never half a character
    shown.truncate(keep);
    shown += u'…';
    return shown;
}

void TranslationPage::Button3Click() {
    RichMemo1->clear();
}

} // namespace glossaro
