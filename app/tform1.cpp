/*
 * Builds the main window in code and routes its signals and mouse events to the TForm1 handlers.
 * The constructor sets up the HTTP client, builds the menus and four pages, connects the handlers,
 * runs FormCreate and only then starts Timer1; each step needs what the previous one made. Every
 * handler runs inside guarded, so an exception becomes an error box instead of reaching Qt's event
 * loop. Pages change only through showPage, whose currentChanged signal runs the page's show
 * handler. Closing runs FormClose at most once, and m_closed then tells background jobs to leave
 * the window alone.
 */
#include "app/tform1.h"

#include "app/dialogs.h"
#include "app/jobs.h"
#include "app/sentence_list_model.h"
#include "dictionary/letter_dicts.h"
#include "platform/ini_store.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Background of the whole window, set as its Window palette role in buildWindow; HintBlue colours
// the two hint texts on the dictionary page.
const QColor WindowColour(0xEC, 0xC8, 0x84);
const QColor HintBlue(0, 128, 255);

// A fixed size policy keeps each button at its size hint, so layouts never stretch it and the left
// alignments in the grids take effect.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return b;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Every line edit is at least 28 pixels high, whatever its font asks for.
QLineEdit* makeEdit(QWidget* parent, const char* name, const QString& text) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMinimumHeight(28);
    // A sentence or its translation is never cut to fit the field.
    e->setMaxLength(std::numeric_limits<int>::max());
    return e;
}

// Builds a read-only table with one column per caption, no rows yet, no row numbers, whole-row
// single selection and a last column that fills the remaining width.
QTableWidget* makeReportList(QWidget* parent, const char* name, const QStringList& columns) {
    auto* t = new QTableWidget(0, int(columns.size()), parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels(columns);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setShowGrid(true);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

} // namespace

// The HTTP callbacks capture this; http is a member, so it never outlives the window it reports
// to.
TForm1::TForm1(glossaro::AppConfig config, TForm1Services services, QWidget* parent)
    : QMainWindow(parent), m_config(std::move(config)), m_services(std::move(services)) {
    glossaro::HttpSettings httpSettings;
    httpSettings.extraCaFile = m_config.extraCaFile;
    http.setSettings(httpSettings);
    // The client gets Job::shuttingDown as its abort check, so a transfer is tied to program
    // shutdown rather than to this window.
    http.setAbortCheck([] { return Job::shuttingDown(); });
    // Progress of a transfer is passed on to httpWorkBegin and httpWork, together with its
    // direction and byte count.
    http.setOnWorkBegin([this](glossaro::HttpClient::Direction d, std::int64_t n) { httpWorkBegin(d, n); });
    http.setOnWork([this](glossaro::HttpClient::Direction d, std::int64_t n) { httpWork(d, n); });

    // buildWindow must come first: connectHandlers dereferences the control pointers, which are
    // null until the pages are built.
    buildWindow();
    connectHandlers();
    // A failure in FormCreate shows an error box, but construction goes on and the window still
    // appears.
    guarded([this] { FormCreate(); });
    // Started last, after ReadSettings inside FormCreate has decided UpdateCheckDue; the first
    // tick comes one interval (1000 ms) later, and Timer1Timer stops the timer on that tick.
    Timer1->start();
}

TForm1::~TForm1() {
    // A window torn down without a normal close writes nothing, but jobs must stop using it.
    m_closed = true;
}

// A std::exception shows its what() text read as UTF-8; anything else shows a fixed text. Nothing
// is rethrown, because Qt's event loop does not carry exceptions.
void TForm1::guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        dialogs().showError(this, QString::fromUtf8(e.what()));
    } catch (...) {
        dialogs().showError(this, u"Unknown error"_s);
    }
}

// Setting the current index again emits no currentChanged, and this check returns early in that
// case too. Example: showPage(1) while page 1 is shown does nothing; from page 0 it emits
// currentChanged(1), and onPageChanged then runs TabSheet2Show.
void TForm1::showPage(int index) {
    if (pc1->currentIndex() == index)
        return;
    pc1->setCurrentIndex(index); // currentChanged runs the page's show event
}

// Runs in a signal, so each show handler is wrapped in guarded. Any index other than 0 to 3, such
// as -1 from a tab widget with no pages, runs nothing.
void TForm1::onPageChanged(int index) {
    switch (index) {
    case 0:
        guarded([this] { TabSheet1Show(); });
        break;
    case 1:
        guarded([this] { TabSheet2Show(); });
        break;
    case 2:
        guarded([this] { TabSheet3Show(); });
        break;
    case 3:
        guarded([this] { TabSheet4Show(); });
        break;
    default:
        break;
    }
}

// MenuItem1 is the action of the "Load from.." submenu, so switching it off also blocks both load
// items under it. The popup item MenuItem7 is left alone.
void TForm1::setMainMenuEnabled(bool enabled) {
    for (QAction* item : {MenuItem1, MenuItem2, MenuItem3, MenuItem4})
        item->setEnabled(enabled);
}

// The model reports the new count to lv1; lv1 then asks lv1Data only for the rows it paints.
void TForm1::setLv1RowCount(int rows) {
    m_lv1Model->setRowCount(rows);
}

void TForm1::setLv1ColumnCaption(const QString& caption) {
    m_lv1Model->setCaption(caption);
}

void TForm1::MenuItem2Click() {
    showPage(1);
}

void TForm1::MenuItem4Click() {
    showPage(2);
}

// The translation page needs no work when it is shown.
void TForm1::TabSheet1Show() {}

// FormClose sets m_closed first, so a second close event skips it. The event is accepted even when
// FormClose fails, so the window always closes.
void TForm1::closeEvent(QCloseEvent* event) {
    if (!m_closed)
        guarded([this] { FormClose(); });
    event->accept();
}

// Item views receive their mouse events on the viewport, which is why the filters sit there. The
// checks on ListView1 and ListView2 stop a null dereference.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (ListView1 && watched == ListView1->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // A release on ListView1 still goes on to the view through the base class, so its normal
        // selection handling is kept.
        guarded([this] { ListView1MouseUp(); });
    } else if (ListView2 && watched == ListView2->viewport() && event->type() == QEvent::MouseButtonPress) {
        // Button and position are copied into plain values, which the handler lambda captures.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const Qt::MouseButton button = mouse->button();
        const QPoint globalPos = mouse->globalPosition().toPoint();
        // Let the view select the row under the pointer first, as a list view does.
        ListView2->viewport()->removeEventFilter(this);
        QCoreApplication::sendEvent(watched, event);
        ListView2->viewport()->installEventFilter(this);
        guarded([this, button, globalPos] { ListView2MouseDown(button, globalPos); });
        // Returning true stops the press being delivered to the viewport a second time.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------

void TForm1::buildWindow() {
    setObjectName(u"Form1"_s);
    setWindowTitle(u"Glossaro"_s);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, WindowColour);
    setPalette(pal);
    setAutoFillBackground(true);

    buildMenus();

    pc1 = new QTabWidget(this);
    pc1->setObjectName(u"pc1"_s);
    // The tab bar is hidden, so the user cannot switch pages by clicking tabs; only code calling
    // showPage changes the page.
    pc1->tabBar()->hide();
    pc1->setDocumentMode(true);
    setCentralWidget(pc1);

    // The new page is written back through the reference into its member pointer. The order of the
    // addPage calls gives indexes 0 to 3, which showPage and onPageChanged rely on.
    const auto addPage = [this](QWidget*& page, const char* name, const QString& caption) {
        page = new QWidget(pc1);
        page->setObjectName(QString::fromLatin1(name));
        page->setAutoFillBackground(true);
        pc1->addTab(page, caption);
    };
    addPage(TabSheet1, "TabSheet1", u"translate"_s);
    addPage(TabSheet2, "TabSheet2", u"dictionary"_s);
    addPage(TabSheet3, "TabSheet3", u"settings"_s);
    addPage(TabSheet4, "TabSheet4", u"update"_s);

    // The page builders parent their layouts and widgets to the TabSheet pointers, so they must
    // run after addPage.
    buildTranslationPage();
    buildDictionaryPage();
    buildSettingsPage();
    buildUpdatePage();

    // Created stopped; the constructor starts it once FormCreate has run.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    Timer1->setInterval(1000);

    setMinimumSize(680, 500);
    // The menu bar's height is added so that the area below it is 730 by 572 pixels.
    resize(730, 572 + menuBar()->sizeHint().height());
    // Centred on the primary screen's available area, which leaves out taskbars; without a screen
    // the window stays where it was placed.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TForm1::buildMenus() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(u"MainMenu1"_s);
    MenuItem1Menu = MainMenu1->addMenu(u"Load from.."_s);
    MenuItem1Menu->setObjectName(u"MenuItem1Menu"_s);
    // The submenu's own action becomes MenuItem1, so setMainMenuEnabled can switch off the whole
    // submenu through it.
    MenuItem1 = MenuItem1Menu->menuAction();
    MenuItem1->setObjectName(u"MenuItem1"_s);
    MenuItem5 = MenuItem1Menu->addAction(u"load from txt file"_s);
    MenuItem5->setObjectName(u"MenuItem5"_s);
    MenuItem6 = MenuItem1Menu->addAction(u"load from clipboard"_s);
    MenuItem6->setObjectName(u"MenuItem6"_s);
    // These three are plain actions on the bar itself and trigger directly, with no submenu.
    MenuItem2 = MainMenu1->addAction(u"Dictionary"_s);
    MenuItem2->setObjectName(u"MenuItem2"_s);
    MenuItem3 = MainMenu1->addAction(u"Show translate"_s);
    MenuItem3->setObjectName(u"MenuItem3"_s);
    MenuItem4 = MainMenu1->addAction(u"Settings"_s);
    MenuItem4->setObjectName(u"MenuItem4"_s);
}

void TForm1::buildTranslationPage() {
    auto* page = new QVBoxLayout(TabSheet1);
    page->setContentsMargins(8, 8, 8, 0);
    page->setSpacing(8);

    // The model keeps a reference to the window and calls it for each row's text. It is parented
    // to the window, so it is deleted together with it.
    m_lv1Model = new glossaro::SentenceListModel(*this, this);
    lv1 = new QTableView(TabSheet1);
    lv1->setObjectName(u"lv1"_s);
    lv1->setModel(m_lv1Model);
    lv1->setShowGrid(true);
    lv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv1->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv1->setSelectionMode(QAbstractItemView::SingleSelection);
    lv1->verticalHeader()->hide();
    // Fixed row heights keep a list of 100,000 sentences cheap: no row is measured.
    lv1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font height plus 6 pixels; for example, a 16-pixel font gives 22-pixel
    // rows.
    lv1->verticalHeader()->setDefaultSectionSize(lv1->fontMetrics().height() + 6);
    lv1->horizontalHeader()->setStretchLastSection(true);
    // The list and the fields below keep their heights; the panel stays docked at the bottom.
    lv1->setFixedHeight(172);
    page->addWidget(lv1);

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    Label1 = makeLabel(TabSheet1, "Label1", u"//размер файла"_s);
    cb1 = new QCheckBox(u"auto load and translate"_s, TabSheet1);
    cb1->setObjectName(u"cb1"_s);
    Button4 = makeButton(TabSheet1, "Button4", u"STOP"_s);
    QFont bold = Button4->font();
    bold.setBold(true);
    Button4->setFont(bold);
    ProgressBar1 = new QProgressBar(TabSheet1);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setFixedHeight(20);
    ProgressBar1->setMinimumWidth(120);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    Label2 = makeLabel(TabSheet1, "Label2", u"//всего предложений"_s);
    Button1 = makeButton(TabSheet1, "Button1", u"load next string"_s);
    Label3 = makeLabel(TabSheet1, "Label3", u"//позиция"_s);
    Edit1 = makeEdit(TabSheet1, "Edit1", u"english text"_s);
    Label12 = makeLabel(TabSheet1, "Label12", u"//записано"_s);
    Button2 = makeButton(TabSheet1, "Button2", u"translate"_s);
    Edit2 = makeEdit(TabSheet1, "Edit2", u"русский текст"_s);
    Button5 = makeButton(TabSheet1, "Button5", u"Save now"_s);
    Button19 = makeButton(TabSheet1, "Button19", u"Append"_s);

    grid->addWidget(Label1, 0, 0);
    grid->addWidget(cb1, 0, 1);
    grid->addWidget(Button4, 0, 2, Qt::AlignLeft);
    grid->addWidget(ProgressBar1, 0, 3);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Button1, 1, 1, Qt::AlignLeft);
    grid->addWidget(Label3, 2, 0);
    // Both edits span grid columns 2 and 3. These columns take the spare width in a 1:2 ratio,
    // while columns 0 and 1 keep their minimum widths.
    grid->addWidget(Edit1, 2, 2, 1, 2);
    grid->addWidget(Label12, 3, 0);
    grid->addWidget(Button2, 3, 1, Qt::AlignLeft);
    grid->addWidget(Edit2, 4, 2, 1, 2);
    grid->addWidget(Button5, 4, 0, Qt::AlignLeft);
    grid->addWidget(Button19, 4, 1, Qt::AlignLeft);
    grid->setColumnMinimumWidth(0, 160);
    grid->setColumnMinimumWidth(1, 150);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 2);
    page->addLayout(grid);
    // The stretch sits between the grid and Panel1, so the panel stays at the bottom when the
    // window grows.
    page->addStretch(1);

    Panel1 = new QFrame(TabSheet1);
    Panel1->setObjectName(u"Panel1"_s);
    Panel1->setFixedHeight(212);
    Panel1->setAutoFillBackground(true);
    page->addWidget(Panel1);

    auto* panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(8, 8, 8, 8);
    auto* header = new QHBoxLayout();
    // Draws a heading: a bold caption followed by a sunken horizontal line that fills the rest of
    // its 240-pixel width.
    DividerBevel1 = new QWidget(Panel1);
    DividerBevel1->setObjectName(u"DividerBevel1"_s);
    DividerBevel1->setFixedWidth(240);
    auto* bevel = new QHBoxLayout(DividerBevel1);
    bevel->setContentsMargins(16, 0, 0, 0);
    auto* heading = new QLabel(u"информация"_s, DividerBevel1);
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
    // With children that cannot collapse and a minimum width of 200 on each side, neither the tree
    // nor the log can be dragged below 200 pixels.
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
    // The style sheet fixes each item at 22 pixels; with uniform row heights set, the tree
    // measures only one row.
    tv1->setStyleSheet(u"QTreeView::item { height: 22px; }"_s);
    RichMemo1 = new QTextEdit(Splitter1);
    RichMemo1->setObjectName(u"RichMemo1"_s);
    RichMemo1->setReadOnly(true);
    // Together with NoWrap below, long log lines stay on one line and scroll sideways instead of
    // wrapping.
    RichMemo1->setUndoRedoEnabled(false); // a log has nothing to undo; history would only grow
    RichMemo1->setFrameShape(QFrame::NoFrame);
    RichMemo1->setMinimumWidth(200);
    RichMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    RichMemo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    RichMemo1->setLineWrapMode(QTextEdit::NoWrap);
    Splitter1->addWidget(tv1);
    Splitter1->addWidget(RichMemo1);
    // Starting widths of tree and log; the splitter shares out the real width in about this
    // 282:403 ratio.
    Splitter1->setSizes({282, 403});
    panel->addWidget(Splitter1, 1);
}

void TForm1::buildDictionaryPage() {
    auto* page = new QVBoxLayout(TabSheet2);
    page->setContentsMargins(8, 16, 8, 8);
    page->setSpacing(8);

    Edit3 = makeEdit(TabSheet2, "Edit3", u"english"_s);
    // Edit3 shows and yields small letters only, whether typed or set.
    connect(Edit3, &QLineEdit::textChanged, Edit3, [this](const QString& text) {
        const QString lower = text.toLower();
        // setText emits textChanged again, but on that pass the text is already lower case, so the
        // check ends the loop. Example: typing "A" between "a" and "b" gives "aAb" with the cursor
        // at 2; it becomes "aab" and the cursor goes back to 2, where setText alone would have put
        // it at the end.
        if (lower != text) {
            const int cursor = Edit3->cursorPosition();
            Edit3->setText(lower);
            Edit3->setCursorPosition(cursor);
        }
    });
    Button6 = makeButton(TabSheet2, "Button6", u"Search in dictionary"_s);
    Edit4 = makeEdit(TabSheet2, "Edit4", u"Варианты (через запятую)"_s);
    Button7 = makeButton(TabSheet2, "Button7", u"Save"_s);
    Button8 = makeButton(TabSheet2, "Button8", u"Delete"_s);
    Label4 = makeLabel(TabSheet2, "Label4", u"< Если редактировал нажми \"Save\", чтобы внести изменения"_s);
    // Each label gets its own copy of the palette, so the colour changes only that label.
    QPalette blue = Label4->palette();
    blue.setColor(QPalette::WindowText, HintBlue);
    Label4->setPalette(blue);
    Label5 = makeLabel(TabSheet2, "Label5", u"//Состояние"_s);
    QPalette green = Label5->palette();
    green.setColor(QPalette::WindowText, QColor(0, 128, 0));
    Label5->setPalette(green);
    Button9 = makeButton(TabSheet2, "Button9", u"load my dict to list"_s);
    StaticText1 =
        makeLabel(TabSheet2, "StaticText1",
                  u"При редактировании (Save) новые слова заносятся в основной и личный словарь. \n"
                  u"Поэтому после обновления прогр. его нужно подгружать в основной (новый) словарь."_s);
    StaticText1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StaticText1->setAutoFillBackground(true);
    QPalette hint = StaticText1->palette();
    hint.setColor(QPalette::Window, Qt::white);
    hint.setColor(QPalette::WindowText, HintBlue);
    StaticText1->setPalette(hint);
    QFont serif(u"Times New Roman"_s);
    serif.setStyleHint(QFont::Serif);
    serif.setItalic(true);
    serif.setPixelSize(13);
    StaticText1->setFont(serif);
    StaticText1->setMinimumHeight(48);
    StaticText1->setWordWrap(true);
    Label6 = makeLabel(TabSheet2, "Label6", u"Новые слова (выдели элемент для редактирования)"_s);
    ListView1 = makeReportList(TabSheet2, "ListView1", {u"слово"_s, u"перевод"_s});
    ListView1->setColumnWidth(0, 300);
    // Mouse releases on this list reach eventFilter, which runs ListView1MouseUp.
    ListView1->viewport()->installEventFilter(this);
    Button10 = makeButton(TabSheet2, "Button10", u"clear list"_s);
    Button11 = makeButton(TabSheet2, "Button11", u"Close dictionary page"_s);

    page->addWidget(Edit3);
    auto* searchRow = new QHBoxLayout();
    searchRow->addWidget(Button6);
    searchRow->addStretch(1);
    page->addLayout(searchRow);
    page->addWidget(Edit4);
    auto* saveRow = new QHBoxLayout();
    saveRow->addWidget(Button7);
    saveRow->addWidget(Button8);
    saveRow->addSpacing(12);
    saveRow->addWidget(Label4, 1);
    page->addLayout(saveRow);
    page->addWidget(Label5);
    auto* myDictRow = new QHBoxLayout();
    myDictRow->addWidget(Button9, 0, Qt::AlignTop);
    myDictRow->addSpacing(12);
    myDictRow->addWidget(StaticText1, 1);
    page->addLayout(myDictRow);
    page->addWidget(Label6);
    page->addWidget(ListView1, 1);
    auto* bottomRow = new QHBoxLayout();
    bottomRow->addWidget(Button10);
    bottomRow->addSpacing(8);
    bottomRow->addWidget(Button11);
    bottomRow->addStretch(1);
    page->addLayout(bottomRow);
}

void TForm1::buildSettingsPage() {
    auto* page = new QVBoxLayout(TabSheet3);
    page->setContentsMargins(8, 16, 8, 8);
    page->setSpacing(8);

    Label7 = makeLabel(TabSheet3, "Label7", u"api для яндекс переводчика"_s);
    Edit5 = makeEdit(TabSheet3, "Edit5", QString());
    // Password echo keeps the API key hidden on screen while it can still be edited.
    Edit5->setEchoMode(QLineEdit::Password);
    Button12 = makeButton(TabSheet3, "Button12", u"yandex translate web site"_s);
    cb2 = new QCheckBox(u"Не использовать онлаин перевод"_s, TabSheet3);
    cb2->setObjectName(u"cb2"_s);
    Label8 = makeLabel(TabSheet3, "Label8", u"Правила частичного перевода"_s);
    ListView2 = makeReportList(TabSheet3, "ListView2", {u"окончание"_s, u"правило"_s});
    ListView2->setColumnWidth(0, 120);
    // Mouse presses on this list reach eventFilter, which lets the row be selected first and then
    // runs ListView2MouseDown.
    ListView2->viewport()->installEventFilter(this);
    auto* le1Label = makeLabel(TabSheet3, "le1Label", u"окончание: "_s);
    le1 = makeEdit(TabSheet3, "le1", QString());
    // An ending is at most 4 characters and a rule at most 40; this replaces the unlimited length
    // makeEdit sets.
    le1->setMaxLength(4);
    le1->setFixedWidth(80);
    le1Label->setBuddy(le1);
    auto* le2Label = makeLabel(TabSheet3, "le2Label", u"правило: "_s);
    le2 = makeEdit(TabSheet3, "le2", QString());
    le2->setMaxLength(40);
    le2Label->setBuddy(le2);
    Button13 = makeButton(TabSheet3, "Button13", u"Добавить правило"_s);
    Button14 = makeButton(TabSheet3, "Button14", u"Проверить обновление программы"_s);
    cb3 = new QCheckBox(u"Проверять авт. один раз в мес."_s, TabSheet3);
    cb3->setObjectName(u"cb3"_s);
    Button15 = makeButton(TabSheet3, "Button15", u"Save and Close settings"_s);

    // The popup is parented to the window but not shown here; its only item, MenuItem7, is
    // connected in connectHandlers.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    MenuItem7 = PopupMenu1->addAction(u"Удалить правило"_s);
    MenuItem7->setObjectName(u"MenuItem7"_s);

    page->addWidget(Label7);
    page->addWidget(Edit5);
    auto* keyRow = new QHBoxLayout();
    keyRow->addWidget(Button12);
    keyRow->addSpacing(12);
    keyRow->addWidget(cb2);
    keyRow->addStretch(1);
    page->addLayout(keyRow);
    page->addSpacing(8);
    page->addWidget(Label8);
    page->addWidget(ListView2, 1);
    auto* ruleRow = new QHBoxLayout();
    ruleRow->addWidget(le1Label);
    ruleRow->addWidget(le1);
    ruleRow->addSpacing(8);
    ruleRow->addWidget(le2Label);
    ruleRow->addWidget(le2, 1);
    ruleRow->addWidget(Button13);
    page->addLayout(ruleRow);
    page->addSpacing(8);
    auto* updateRow = new QHBoxLayout();
    updateRow->addWidget(Button14);
    updateRow->addSpacing(12);
    updateRow->addWidget(cb3);
    updateRow->addStretch(1);
    page->addLayout(updateRow);
    auto* closeRow = new QHBoxLayout();
    closeRow->addWidget(Button15);
    closeRow->addStretch(1);
    page->addLayout(closeRow);
}

void TForm1::buildUpdatePage() {
    auto* page = new QVBoxLayout(TabSheet4);
    page->setContentsMargins(24, 24, 24, 24);
    page->setSpacing(12);

    Label9 = makeLabel(TabSheet4, "Label9", u"Доступна новая версия программы"_s);
    QFont big = Label9->font();
    big.setBold(true);
    // The heading is 1.3 times the default point size; for example, 9 pt becomes 11.7 pt.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    Label9->setFont(big);
    Label11 = makeLabel(TabSheet4, "Label11", u"Версия:"_s);
    Label10 = makeLabel(TabSheet4, "Label10", u"version"_s);
    Button16 = makeButton(TabSheet4, "Button16", u"Скачать"_s);
    pb1 = new QProgressBar(TabSheet4);
    pb1->setObjectName(u"pb1"_s);
    pb1->setRange(0, 100);
    pb1->setValue(0);
    Button17 = makeButton(TabSheet4, "Button17", u"Обновить"_s);
    Button18 = makeButton(TabSheet4, "Button18", u"Отмена"_s);

    page->addWidget(Label9);
    auto* versionRow = new QHBoxLayout();
    versionRow->addWidget(Label11);
    versionRow->addWidget(Label10);
    versionRow->addStretch(1);
    page->addLayout(versionRow);
    auto* downloadRow = new QHBoxLayout();
    downloadRow->addWidget(Button16);
    downloadRow->addWidget(pb1, 1);
    page->addLayout(downloadRow);
    auto* installRow = new QHBoxLayout();
    installRow->addWidget(Button17);
    installRow->addWidget(Button18);
    installRow->addStretch(1);
    page->addLayout(installRow);
    page->addStretch(1);
}

void TForm1::connectHandlers() {
    // Each connection uses this as its context object, so it is dropped when the window is
    // destroyed. The member-function pointer is called inside guarded, so a failing handler shows
    // an error box.
    const auto onClick = [this](QPushButton* button, void (TForm1::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    const auto onTrigger = [this](QAction* action, void (TForm1::*handler)()) {
        connect(action, &QAction::triggered, this,
                [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    onTrigger(MenuItem5, &TForm1::MenuItem5Click);
    onTrigger(MenuItem6, &TForm1::MenuItem6Click);
    onTrigger(MenuItem2, &TForm1::MenuItem2Click);
    onTrigger(MenuItem3, &TForm1::MenuItem3Click);
    onTrigger(MenuItem4, &TForm1::MenuItem4Click);
    onTrigger(MenuItem7, &TForm1::MenuItem7Click);
    onClick(Button1, &TForm1::Button1Click);
    onClick(Button2, &TForm1::Button2Click);
    onClick(Button3, &TForm1::Button3Click);
    onClick(Button4, &TForm1::Button4Click);
    onClick(Button5, &TForm1::Button5Click);
    onClick(Button19, &TForm1::Button19Click);
    onClick(Button6, &TForm1::Button6Click);
    onClick(Button7, &TForm1::Button7Click);
    onClick(Button8, &TForm1::Button8Click);
    onClick(Button9, &TForm1::Button9Click);
    onClick(Button10, &TForm1::Button10Click);
    onClick(Button11, &TForm1::Button11Click);
    onClick(Button12, &TForm1::Button12Click);
    onClick(Button13, &TForm1::Button13Click);
    onClick(Button14, &TForm1::Button14Click);
    onClick(Button15, &TForm1::Button15Click);
    onClick(Button16, &TForm1::Button16Click);
    onClick(Button17, &TForm1::Button17Click);
    onClick(Button18, &TForm1::Button18Click);
    // Connected after the pages exist and without guarded, because onPageChanged already guards
    // each show handler.
    connect(pc1, &QTabWidget::currentChanged, this, &TForm1::onPageChanged);
    // Each tick runs Timer1Timer inside guarded, like the button handlers.
    connect(Timer1, &QTimer::timeout, this, [this] { guarded([this] { Timer1Timer(); }); });
}
