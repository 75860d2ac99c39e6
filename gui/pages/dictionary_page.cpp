/*
 * A page for looking up, saving and deleting one word's translation in the letter dictionaries,
 * and for listing either the new words or the personal dictionary kept in new.ini. open() creates
 * NewWordsIni and LetterDicts, and the button handlers use both without a null check, so open()
 * must run before any click; close() releases them. Lines typed in Edit3 become its key, Edit4
 * holds the translation, and a mouse release on the list copies the selected row into both fields.
 * A list fill runs as a tdict job that takes keys from NewWordList one at a time on the window
 * thread. m_fillsStarted and m_fillsClaimed number the fills, so a newer start stops an older fill
 * at its next row.
 */
#include "gui/pages/dictionary_page.h"

#include "dictionary/letter_dicts.h"
#include "dictionary/word_checks.h"
#include "gui/support/dialogs.h"
#include "gui/support/jobs.h"
#include "gui/support/page_widgets.h"
#include "gui/support/window_context.h"
#include "platform/ini_store.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace glossaro {

namespace {

// Section of new.ini listed when the page is shown; Button10 erases it when the personal
// dictionary is not listed.
constexpr const char* WordsSection = "words";
// Section of new.ini that gets every word Button7 saves; Button9 lists it.
constexpr const char* MyDictSection = "my_dict";
// Shortest time between two repaints of the list during a fill, about ten a second.
constexpr qint64 PaintIntervalMs = 100;

} // namespace

// Fills the list of new words or of the personal dictionary.
class tdict final : public PageJob<tdict, DictionaryPage> {
public:
    using PageJob::PageJob;

protected:
    // Touches the page only inside RunOnWindowThread calls: once to claim the fill, then once per
    // row.
    void Execute() override;
};

// build() runs first because connectClicks and the Return connection need Button6 to Button11 and
// Edit3 to exist.
DictionaryPage::DictionaryPage(WindowContext& window, QWidget* parent) : QWidget(parent), m_window(window) {
    setObjectName(u"TabSheet2"_s);
    setAutoFillBackground(true);
    build();
    connectClicks<DictionaryPage>(m_window, this,
                                  {{Button6, &DictionaryPage::Button6Click},
                                   {Button7, &DictionaryPage::Button7Click},
                                   {Button8, &DictionaryPage::Button8Click},
                                   {Button9, &DictionaryPage::Button9Click},
                                   {Button10, &DictionaryPage::Button10Click},
                                   {Button11, &DictionaryPage::Button11Click}});
    // Return in the word field looks the word up, as the button would.
    connect(Edit3, &QLineEdit::returnPressed, Button6, &QAbstractButton::click);
}

DictionaryPage::~DictionaryPage() = default;

void DictionaryPage::build() {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 16, 8, 8);
    page->setSpacing(8);

    Edit3 = makeEdit(this, "Edit3", u"english"_s);
    // Edit3 shows and yields small letters only, whether typed or set.
    connect(Edit3, &QLineEdit::textChanged, Edit3, [this](const QString& text) {
        // Rewriting only when the text changes ends the loop: setText fires textChanged again, and
        // the second call finds nothing to change.
        const QString lower = text.toLower();
        if (lower != text) {
            // setText moves the cursor to the end, so it is put back and typing in the middle goes
            // on in place.
            const int cursor = Edit3->cursorPosition();
            Edit3->setText(lower);
            Edit3->setCursorPosition(cursor);
        }
    });
    Button6 = makeButton(this, "Button6", u"Search in dictionary"_s);
    Edit4 = makeEdit(this, "Edit4", u"Варианты (через запятую)"_s);
    Button7 = makeButton(this, "Button7", u"Save"_s);
    Button8 = makeButton(this, "Button8", u"Delete"_s);
    Label4 = makeLabel(this, "Label4", u"< Если редактировал нажми \"Save\", чтобы внести изменения"_s);
    QPalette blue = Label4->palette();
    blue.setColor(QPalette::WindowText, HintBlue);
    Label4->setPalette(blue);
    Label5 = makeLabel(this, "Label5", u"//Состояние"_s);
    QPalette green = Label5->palette();
    green.setColor(QPalette::WindowText, QColor(0, 128, 0));
    Label5->setPalette(green);
    Button9 = makeButton(this, "Button9", u"load my dict to list"_s);
    StaticText1 =
        makeLabel(this, "StaticText1",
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
    Label6 = makeLabel(this, "Label6", u"Новые слова (выдели элемент для редактирования)"_s);
    ListView1 = makeReportList(this, "ListView1", {u"слово"_s, u"перевод"_s});
    ListView1->setColumnWidth(0, 300);
    // Both columns take the width of their contents (set as the list fills): no word is cut.
    ListView1->horizontalHeader()->setStretchLastSection(false);
    // The filter sees presses and releases on the rows, the header and both scroll bars, so
    // eventFilter can tell where a click ended.
    for (QWidget* part : {ListView1->viewport(), ListView1->horizontalHeader()->viewport(),
                          static_cast<QWidget*>(ListView1->verticalScrollBar()),
                          static_cast<QWidget*>(ListView1->horizontalScrollBar())})
        part->installEventFilter(this);
    Button10 = makeButton(this, "Button10", u"clear list"_s);
    Button11 = makeButton(this, "Button11", u"Close dictionary page"_s);

    // From top to bottom: word field, search row, translation field, save row, status,
    // personal-dictionary row, caption, the list (which takes the spare height), then the bottom
    // buttons.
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

bool DictionaryPage::eventFilter(QObject* watched, QEvent* event) {
    // Watches only the list's parts (rows, header, scroll bars).
    switch (event->type()) {
    // The selection before the click is handled, so the release can tell whether the click changed
    // it.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        m_rowAtPress = selectedRow();
        break;
    case QEvent::MouseButtonRelease: {
        // A release on the rows always loads the fields. On the header or a scroll bar it does
        // only when the click changed the selected row: scrolling keeps a translation being typed.
        const bool onRows = watched == ListView1->viewport();
        // A release with no recorded press counts as no change. Example: press with row 3
        // selected, release on a scroll bar with row 3 still selected, so nothing loads; nothing
        // selected at the press (-1) and row 0 after it, so the fields load.
        const bool rowChanged = m_rowAtPress && *m_rowAtPress != selectedRow();
        // Cleared so that the next release is judged only against its own press.
        m_rowAtPress.reset();
        if (onRows || rowChanged)
            m_window.guarded([this] { ListView1MouseUp(); });
        break;
    }
    default:
        break;
    }
    // The event is never consumed, so the list still handles every click.
    return QWidget::eventFilter(watched, event);
}

// The row of the first selected item, or -1 when nothing is selected.
int DictionaryPage::selectedRow() const {
    const QList<QTableWidgetItem*> selected = ListView1->selectedItems();
    return selected.isEmpty() ? -1 : selected.constFirst()->row();
}

void DictionaryPage::open() {
    // The key list is emptied and the store and dictionaries are reopened each time the page is
    // opened.
    NewWordList.clear();
    NewWordsIni = openStore(m_window, "new.ini");
    OpenLetterDicts();
}

void DictionaryPage::close() {
    // After this, the handlers that use LetterDicts or NewWordsIni must not run until open() is
    // called again.
    LetterDicts.reset();
    NewWordsIni.reset();
    NewWordList.clear();
}

void DictionaryPage::OpenLetterDicts() {
    // Replaces any dictionaries already loaded.
    LetterDicts = std::make_unique<glossaro::LetterDicts>("Dictionary");
    for (const std::string& error : LetterDicts->unreadable())
        m_window.addLogLine(QString::fromUtf8(error), true);
    m_window.addLogLine(u"Всего слов в словаре: "_s + QString::number(LetterDicts->totalWords()), false);
}

// --- one word ----------------------------------------------------------------------------

void DictionaryPage::Button6Click() {
    const std::string w = Edit3->text().toStdString();
    if (w.empty())
        return;
    // The section and the letter file both follow from the word; a word with no letter file leaves
    // Edit4 unchanged.
    const std::string section = glossaro::LetterDicts::dictSection(w);
    const IniStore* store = LetterDicts->storeFor(w);
    if (!store)
        return;
    // A missing word shows NotFoundMarker, which saveCheckFailure refuses, so a search result
    // cannot be saved back as its own translation.
    Edit4->setText(QString::fromStdString(store->readString(section, w, NotFoundMarker)));
}

void DictionaryPage::Button7Click() {
    const std::string w = Edit3->text().toStdString();
    if (w.empty())
        return;
    const std::string translation = Edit4->text().toStdString();
    // An empty field holds no translation, only the grey hint of one.
    if (translation.empty())
        return;
    // Stops at the first check that fails and shows its message. Example: "two words" fails on the
    // space.
    if (const auto failure = saveCheckFailure(w, translation)) {
        m_window.dialogs().showMessage(m_window.dialogParent(), QString::fromStdString(*failure));
        return;
    }
    const std::string section = glossaro::LetterDicts::dictSection(w);
    IniStore* store = LetterDicts->storeFor(w);
    if (!store)
        return;
    // A failed write of the letter file leaves by exception here, so the personal dictionary
    // never holds an entry that the main one did not take.
    store->writeString(section, w, translation);
    // Every saved word also goes into my_dict, so Button9 can list it later.
    NewWordsIni->writeString(MyDictSection, w, translation);
    Label5->setText(QString::fromStdString(w) + u" Записано в основной и в личный словарь!"_s);
}

void DictionaryPage::Button8Click() {
    const std::string w = Edit3->text().toStdString();
    // Words shorter than two bytes are never deleted; "a" returns here.
    if (w.size() < 2)
        return;
    const std::string section = glossaro::LetterDicts::dictSection(w);
    IniStore* store = LetterDicts->storeFor(w);
    if (!store)
        return;
    // Decided on the file as it is now, which another program may have changed since start-up.
    store->refresh();
    // A word that is not in the file asks no question and changes nothing.
    if (!store->valueExists(section, w))
        return;
    if (!m_window.dialogs().confirm(m_window.dialogParent(),
                                    u"Удалить \""_s + QString::fromStdString(w) + u"\" из словаря?"_s))
        return;
    // The status line changes only when deleteKey reports success.
    if (!store->deleteKey(section, w))
        return;
    Label5->setText(QString::fromStdString(w) + u" удалено из словаря!"_s);
}

void DictionaryPage::Button11Click() {
    // Only switches pages; nothing here closes the stores.
    m_window.showPage(TranslationPageIndex);
}

// --- new words and the personal dictionary -----------------------------------------------

bool DictionaryPage::loadKeys(const char* section) {
    // The keys are reversed because the fill takes them from the back. Example: keys a, b, c are
    // stored as c, b, a and listed as a, b, c. Returns false when the section has no keys.
    NewWordList = NewWordsIni->readSection(section);
    std::reverse(NewWordList.begin(), NewWordList.end());
    return !NewWordList.empty();
}

void DictionaryPage::startFill() {
    // The start is counted before the job exists, so the job can compare its claimed number with
    // the latest start.
    ++m_fillsStarted;
    tdict::Create(m_window.jobs(), *this);
}

void DictionaryPage::TabSheet2Show() {
    // Showing the page always lists new words, so a later Button10 erases the words section, not
    // my_dict.
    MyDictListed = false;
    loadKeys(WordsSection);
    startFill();
}

void DictionaryPage::Button9Click() {
    // An empty my_dict leaves both the list and MyDictListed as they were.
    if (!loadKeys(MyDictSection)) {
        m_window.dialogs().showMessage(m_window.dialogParent(), u"no data!"_s);
        return;
    }
    // Set before the fill starts, because the job reads it to choose the section for each row.
    MyDictListed = true;
    startFill();
}

void DictionaryPage::Button10Click() {
    // The question and the erased section both follow MyDictListed, which records what the last
    // fill listed.
    const QString question =
        MyDictListed ? u"Очистить список? Весь личный словарь (раздел \"my_dict\" в new.ini) будет удалён."_s
                     : u"Очистить список? Все новые слова (раздел \"words\" в new.ini) будут удалены."_s;
    if (!m_window.dialogs().confirm(m_window.dialogParent(), question))
        return;
    ListView1->setRowCount(0);
    NewWordsIni->eraseSection(MyDictListed ? MyDictSection : WordsSection);
}

void DictionaryPage::ListView1MouseUp() {
    // Both fields are cleared first, so a click that leaves nothing selected empties them.
    Edit3->clear();
    Edit4->clear();
    const QList<QTableWidgetItem*> selected = ListView1->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = selected.constFirst()->row();
    const auto textAt = [this, row](int column) {
        // A cell may have no item; it reads as empty text.
        const QTableWidgetItem* item = ListView1->item(row, column);
        return item ? item->text() : QString();
    };
    // Setting Edit3 runs its lower-case filter, so a stored word with capitals shows in small
    // letters.
    Edit3->setText(textAt(0));
    Edit4->setText(textAt(1));
}

void tdict::Execute() {
    quint64 generation = 0;
    bool more = false;
    QElapsedTimer sincePainted;
    DictionaryPage& p = m_page;
    RunOnWindowThread([&] {
        // Only the job whose claim equals the latest start fills the list. Example: two starts
        // made before either job claims leave m_fillsStarted at 2; whichever job claims 1 stops,
        // and the one that claims 2 fills.
        generation = ++p.m_fillsClaimed;
        more = generation == p.m_fillsStarted;
        if (!more)
            return;
        p.Label5->setText(u"Loading.."_s);
        // Pages stay disabled until a fill reaches the end of NewWordList.
        p.m_window.setPagesEnabled(false);
        p.ListView1->setRowCount(0);
        // Painting the list after each of tens of thousands of rows would make the filling
        // many times slower; it is painted a few times a second instead.
        p.ListView1->setUpdatesEnabled(false);
        sincePainted.start();
    });
    // One key per hand-over, so the window handles its other events between two rows.
    while (more) {
        // Each pass checks the generation first, so a newer start ends this fill before it adds
        // another row, and the newer fill clears the list itself.
        RunOnWindowThread([&] {
            if (p.m_fillsStarted != generation) {
                more = false;
                return;
            }
            QTableWidget& list = *p.ListView1;
            // When the keys run out: the columns are sized a last time, painting and the pages
            // come back on, and the status is cleared.
            if (p.NewWordList.empty()) {
                list.resizeColumnsToContents();
                list.setUpdatesEnabled(true);
                p.m_window.setPagesEnabled(true);
                p.Label5->setText(QString());
                more = false;
                return;
            }
            // Moved out and then popped; the back holds the next key in section order.
            const std::string key = std::move(p.NewWordList.back());
            p.NewWordList.pop_back();
            const std::string value =
                p.NewWordsIni->readString(p.MyDictListed ? MyDictSection : WordsSection, key, {});
            const int row = list.rowCount();
            list.insertRow(row);
            list.setItem(row, 0, new QTableWidgetItem(QString::fromStdString(key)));
            list.setItem(row, 1, new QTableWidgetItem(QString::fromStdString(value)));
            // Example: rows added at 0, 40 and 105 ms after the start; the list is measured and
            // painted at the 105 ms row, then the timer restarts.
            if (sincePainted.elapsed() >= PaintIntervalMs) {
                // Measures the rows in view and a bounded number around them, not the whole list.
                list.resizeColumnsToContents();
                list.setUpdatesEnabled(true);
                // repaint draws at once, while updates are briefly on, before they are turned off
                // again.
                list.repaint();
                list.setUpdatesEnabled(false);
                sincePainted.restart();
            }
        });
    }
}

} // namespace glossaro
