#include "gui/pages/translation_page.h"

#include "gui/pages/translation_jobs.h"

#include "gui/pages/sentence_list_model.h"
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

TranslationPage::TranslationPage(WindowContext& window, SentenceTranslator& translator, QWidget* parent)
    : QWidget(parent), m_window(window), m_translator(translator) {
    setObjectName(u"TabSheet1"_s);
    setAutoFillBackground(true);
    build();
    connectClicks<TranslationPage>(
        m_window, this,
        {{Button1, &TranslationPage::Button1Click},
         {Button2, &TranslationPage::Button2Click},
         {Button3, &TranslationPage::Button3Click},
         {Button4, &TranslationPage::Button4Click},
         {Button5, &TranslationPage::Button5Click},
         {Button19, &TranslationPage::Button19Click},
         {TakeMachineTranslationButton, &TranslationPage::TakeMachineTranslationClick}});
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
                if (row >= 0 && !m_loading && !m_loop.queued() && Button1->isEnabled())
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
    MachineTranslationEdit = makeEdit(this, "MachineTranslationEdit", QString());
    MachineTranslationEdit->setReadOnly(true);
    MachineTranslationEdit->setAccessibleName(u"Машинный перевод"_s);
    MachineTranslationEdit->setPlaceholderText(u"машинный перевод предложения"_s);
    TakeMachineTranslationButton =
        makeButton(this, "TakeMachineTranslationButton", u"Взять машинный перевод"_s);
    TakeMachineTranslationButton->setEnabled(false);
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
    grid->addWidget(TakeMachineTranslationButton, 5, 1, Qt::AlignLeft);
    grid->addWidget(MachineTranslationEdit, 5, 2, 1, 2);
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

QString TranslationPage::lv1Translation(int row) const {
    if (row < 0 || row >= static_cast<int>(Translations.size()) ||
        !Translations[static_cast<std::size_t>(row)])
        return {};
    return QString::fromStdString(*Translations[static_cast<std::size_t>(row)]);
}

void TranslationPage::editTranslation(int row) {
    if (row < 0 || row >= static_cast<int>(Sentences.size()) || m_loading || m_loop.queued() ||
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
