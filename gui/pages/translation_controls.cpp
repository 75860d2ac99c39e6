/*
 * Builds the translation page's widgets on the given page and arranges them in one vertical
 * layout. The sentence table sits on top, then a grid of captions, fields, buttons and the
 * progress bar, then a framed panel whose splitter holds the word tree and the read-only log. The
 * table and the panel share extra height by their stretch factors, while the grid keeps its size.
 * The member pointers stay null until setupUi has run, and from then on each widget is owned by
 * its Qt parent. Afterwards setupUi sets the tab order and the buttons' keyboard keys.
 */
#include "gui/pages/translation_controls.h"

#include "gui/support/page_widgets.h"

#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <iterator>

using namespace Qt::StringLiterals;

namespace glossaro {

// setModel does not take ownership, so `sentences` must outlive the table; the page passes its own
// model, parented to itself.
void TranslationControls::setupUi(QWidget* page, QAbstractItemModel* sentences) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 8, 0);
    layout->setSpacing(8);

    lv1 = new QTableView(page);
    lv1->setObjectName(u"lv1"_s);
    lv1->setModel(sentences);
    lv1->setShowGrid(true);
    lv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv1->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv1->setSelectionMode(QAbstractItemView::SingleSelection);
    lv1->verticalHeader()->hide();
    // Fixed row heights keep a list of 100,000 sentences cheap: no row is measured.
    lv1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    lv1->verticalHeader()->setDefaultSectionSize(lv1->fontMetrics().height() + 4); // one text line
    lv1->horizontalHeader()->setStretchLastSection(true);
    // Column 0 starts at 420 px and can be dragged; the last column (the translation) stretches to
    // fill whatever width is left.
    lv1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    lv1->horizontalHeader()->resizeSection(0, 420);
    // Tab leaves the list for the next control instead of walking its rows.
    lv1->setTabKeyNavigation(false);
    // Extra height goes to the list and to the panel's tree and log; the fields keep theirs.
    // In a window too short for all of them the list gives way (down to a few rows), so that
    // the panel and the newest log lines stay whole.
    lv1->setMinimumHeight(lv1->horizontalHeader()->sizeHint().height() +
                          2 * lv1->verticalHeader()->defaultSectionSize() + 2 * lv1->frameWidth());
    // Stretch 3 here against the panel's 2 splits spare height 3:2, so 100 spare pixels give the
    // list 60 and the panel 40.
    layout->addWidget(lv1, 3);

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    Label1 = makeLabel(page, "Label1", u"//размер файла"_s);
    cb1 = new QCheckBox(u"auto load and translate"_s, page);
    cb1->setObjectName(u"cb1"_s);
    Button4 = makeButton(page, "Button4", u"STOP"_s);
    QFont bold = Button4->font();
    bold.setBold(true);
    Button4->setFont(bold);
    ProgressBar1 = new QProgressBar(page);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setFixedHeight(20);
    ProgressBar1->setMinimumWidth(120);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 0);
    // The 0..100 range holds only until a text is shown; showText then sets 0..n, or 0..1 for an
    // empty text.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    // Captions that start with "//" are placeholders: the page replaces Label2, Label3 and Label12
    // with its counters on load and on each step.
    Label2 = makeLabel(page, "Label2", u"//всего предложений"_s);
    Button1 = makeButton(page, "Button1", u"load next string"_s);
    Label3 = makeLabel(page, "Label3", u"//позиция"_s);
    Edit1 = makeEdit(page, "Edit1", u"english text"_s);
    Label12 = makeLabel(page, "Label12", u"//записано"_s);
    Button2 = makeButton(page, "Button2", u"translate"_s);
    Edit2 = makeEdit(page, "Edit2", u"русский текст"_s);
    MachineTranslationEdit = makeEdit(page, "MachineTranslationEdit", QString());
    // The field only displays the service's sentence translation; the button stays off until
    // completeSentence fills the field, and translateText turns it off again for the next
    // sentence.
    MachineTranslationEdit->setReadOnly(true);
    MachineTranslationEdit->setAccessibleName(u"Машинный перевод"_s);
    MachineTranslationEdit->setPlaceholderText(u"машинный перевод предложения"_s);
    TakeMachineTranslationButton =
        makeButton(page, "TakeMachineTranslationButton", u"Взять машинный перевод"_s);
    TakeMachineTranslationButton->setEnabled(false);
    Button5 = makeButton(page, "Button5", u"Save now"_s);
    Button19 = makeButton(page, "Button19", u"Append"_s);

    grid->addWidget(Label1, 0, 0);
    grid->addWidget(cb1, 0, 1);
    grid->addWidget(Button4, 0, 2, Qt::AlignLeft);
    grid->addWidget(ProgressBar1, 0, 3);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Button1, 1, 1, Qt::AlignLeft);
    grid->addWidget(Label3, 2, 0);
    // Edit1 and Edit2 span columns 2 and 3, whose stretches 1 and 2 give column 3 twice column 2's
    // share of extra width.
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
    layout->addLayout(grid);

    Panel1 = new QFrame(page);
    Panel1->setObjectName(u"Panel1"_s);
    // The panel's fixed minimum is why the list, not the panel, gives way in a short window.
    Panel1->setMinimumHeight(212);
    Panel1->setAutoFillBackground(true);
    layout->addWidget(Panel1, 2);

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
    // With collapsing off and a 200 px minimum width on each side, neither the tree nor the log
    // can be dragged shut.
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
    // The stylesheet fixes each item at 22 px, which matches the uniform row heights set above, so
    // rows are never measured one by one.
    tv1->setStyleSheet(u"QTreeView::item { height: 22px; }"_s);
    RichMemo1 = new QTextEdit(Splitter1);
    RichMemo1->setObjectName(u"RichMemo1"_s);
    RichMemo1->setReadOnly(true);
    RichMemo1->setUndoRedoEnabled(false); // a log has nothing to undo; history would only grow
    RichMemo1->setFrameShape(QFrame::NoFrame);
    RichMemo1->setMinimumWidth(200);
    RichMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    RichMemo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Without wrapping, each log line stays on one row and long lines scroll sideways instead.
    RichMemo1->setLineWrapMode(QTextEdit::NoWrap);
    // Tab moves focus on rather than typing into the log, so the tab chain below passes through
    // it.
    RichMemo1->setTabChangesFocus(true);
    Splitter1->addWidget(tv1);
    Splitter1->addWidget(RichMemo1);
    Splitter1->setSizes({282, 403});

    // Tab follows the layout: row by row, left to right, then the panel.
    QWidget* order[] = {lv1,     cb1,      Button4, Button1, Edit1, Button2,
                        Button5, Button19, Edit2,   Button3, tv1,   RichMemo1};
    // Each pass links one widget to the next, so the 12 widgets of the array need 11 links,
    // starting at lv1 and ending at RichMemo1.
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // Stretch 1 gives the splitter all of the panel's spare height; the header row keeps its own.
    panel->addWidget(Splitter1, 1);
    // Stepping through a text from the keyboard, with the keys of translation tools: each key
    // stands for a button and is live only while that button could be clicked.
    addClickKeys(Button1, {QKeySequence(Qt::CTRL | Qt::Key_N)});
    // Ctrl with either Return or the keypad's Enter translates, since the two keys send different
    // key codes.
    addClickKeys(Button2, {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    addClickKeys(Button19, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)});
    addClickKeys(Button5, {QKeySequence(Qt::CTRL | Qt::Key_S)});
    addClickKeys(Button4, {QKeySequence(Qt::Key_Escape)});
}

} // namespace glossaro
