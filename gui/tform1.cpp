/*
 * The main window's implementation: it builds the menu bar and a stack of four pages, copies each
 * page's control pointers into its own base parts, and forwards every handler to the page or
 * engine part that owns it. Start-up runs in FormCreate after the window is built, and shutdown
 * runs in FormClose from closeEvent, so stores open and close in a fixed order around the engine.
 * Each handler that may throw runs through guarded, which turns the failure into an error box. Log
 * lines can be held and later appended in one batch, and a single dropped local file loads as
 * text.
 */
#include "gui/tform1.h"

#include "dictionary/letter_dicts.h"
#include "gui/support/dialogs.h"
#include "gui/support/jobs.h"
#include "gui/support/log_panel.h"
#include "platform/ini_store.h"
#include "platform/version.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
const QColor WindowColour(0xEC, 0xC8, 0x84);
constexpr const char* WindowSection = "window";

// Reads a comma-separated list of positive ints; any part that is not an int or is zero or less
// empties the whole list, so the count check in restoreWindowPlacement rejects it. For example
// "300,200" gives {300, 200}, while "300,,200" and "" both give {} because an empty part fails
// toInt.
QList<int> parseSizes(const std::string& text) {
    QList<int> sizes;
    for (const QString& part : QString::fromStdString(text).split(u',')) {
        bool ok = false;
        const int size = part.trimmed().toInt(&ok);
        if (!ok || size <= 0)
            return {};
        sizes << size;
    }
    return sizes;
}
} // namespace

// The engine keeps a lambda that reaches m_update, which stays null until buildWindow, so the
// request hooks may only be asked for after the window is built.
TForm1::TForm1(glossaro::AppConfig config, TForm1Services services, QWidget* parent)
    : QMainWindow(parent), m_config(std::move(config)), m_services(std::move(services)),
      m_jobs(std::make_unique<glossaro::JobRegistry>()),
      m_engine(m_config, m_log, glossaro::makeCurlTransport(), [this] { return windowRequestHooks(); }) {
    // A dead service is left alone for a while; pressing "translate" asks it again at once.
    m_engine.online().setSkipPause(std::chrono::minutes(5));

    // The order matters: connectHandlers needs the controls buildWindow creates, and FormCreate
    // needs both. A failing FormCreate shows a box but still leaves a constructed window with its
    // timer running.
    buildWindow();
    connectHandlers();
    guarded([this] { FormCreate(); });
    Timer1->start();
}

// The jobs are closed and waited for in the body, so they have ended before any member they use is
// destroyed.
TForm1::~TForm1() {
    // A window torn down without a normal close writes nothing, but its jobs end first.
    m_jobs->close();
    m_jobs->waitForAll(-1);
}

void TForm1::Log::addLog(const std::string& text, bool isError) {
    m_form.AddLog(QString::fromStdString(text), isError);
}

// Nothing a handler throws reaches the Qt event loop: std::exception shows its message, anything
// else a fixed text, both through the dialogs service with the window as parent.
void TForm1::guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        dialogs().showError(this, QString::fromUtf8(e.what()));
    } catch (...) {
        dialogs().showError(this, u"Unknown error"_s);
    }
}

// Becomes true once m_jobs->close() has run, which FormClose does first.
bool TForm1::isClosed() const {
    return m_jobs->closed();
}

glossaro::HttpClient::Hooks TForm1::windowRequestHooks() {
    return m_update->windowRequestHooks();
}

// QStackedWidget emits currentChanged only for a new index, so asking for the current page runs no
// show handler again.
void TForm1::showPage(int index) {
    if (pc1->currentIndex() == index)
        return;
    pc1->setCurrentIndex(index); // currentChanged runs the page's show event
}

void TForm1::onPageChanged(int index) {
    // Maps a stack index to that page's show handler; any other index, such as -1 for an empty
    // stack, does nothing.
    switch (index) {
    case glossaro::TranslationPageIndex:
        guarded([this] { TabSheet1Show(); });
        break;
    case glossaro::DictionaryPageIndex:
        guarded([this] { TabSheet2Show(); });
        break;
    case glossaro::SettingsPageIndex:
        guarded([this] { TabSheet3Show(); });
        break;
    case glossaro::UpdatePageIndex:
        guarded([this] { TabSheet4Show(); });
        break;
    default:
        break;
    }
}

void TForm1::setMainMenuEnabled(bool enabled) {
    for (QAction* item : {MenuItem1, MenuItem2, MenuItem3, MenuItem4})
        item->setEnabled(enabled);
}

bool TForm1::mainMenuEnabled() const {
    // Reads only MenuItem3; this holds because setMainMenuEnabled always sets all four together.
    return MenuItem3->isEnabled();
}

void TForm1::setPagesEnabled(bool enabled) {
    pc1->setEnabled(enabled);
}

bool TForm1::pagesEnabled() const {
    return pc1->isEnabled();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // After FormClose has run, a further close event is simply accepted, so the close work never
    // runs twice.
    if (!isClosed()) {
        if (property("closingForTermination").toBool()) {
            // No one can answer now; the collected lines go to a file instead of away.
            m_translation->saveUnasked();
        } else {
            bool proceed = false;
            // If keepTranslation throws, guarded shows the error and proceed stays false, so a
            // failure cancels the close rather than losing work.
            guarded([&] { proceed = m_translation->keepTranslation(); });
            if (!proceed) {
                event->ignore();
                return;
            }
        }
        // Off the screen first: the close may wait seconds on a key store that does not answer,
        // and a window that no longer reacts would look hung.
        hide();
        // The event is accepted even when FormClose throws, so the window still closes.
        guarded([this] { FormClose(); });
    }
    event->accept();
}

// --- start-up and shutdown ---------------------------------------------------------------

void TForm1::FormCreate() {
    // The order is fixed: the dictionary and settings stores must be open before setStores hands
    // them to the engine, and the settings must be open before restoreWindowPlacement reads
    // SettingsIni.
    showPage(glossaro::TranslationPageIndex);
    m_dictionary->open();
    m_translation->reportRecoveryFiles();
    // A non-empty text names why the grammar stage is off; start-up goes on without it and logs it
    // as an error line.
    const std::string grammarOff = m_engine.openGrammar();
    if (!grammarOff.empty())
        AddLog(u"Согласование слов выключено: "_s + QString::fromStdString(grammarOff), true);
    setWindowTitle(windowTitle() + u" ("_s + QString::fromLatin1(glossaro::ProgramVersion) + u")"_s);
    m_update->Downloading = false;
    // open returns whether an update check is due; Timer1Timer reads this on its first tick.
    m_update->UpdateCheckDue = m_settings->open();
    m_engine.setStores(m_dictionary->LetterDicts.get(), m_settings->WordsIni.get(),
                       m_dictionary->NewWordsIni.get());
    restoreWindowPlacement();
    m_translation->openMemory();
}

void TForm1::FormClose() {
    // From here on a job's hand-over no longer reaches the window, and running work stops.
    m_jobs->close();
    // Stopped so that no update check starts during shutdown.
    Timer1->stop();
    // Detached before the pages close their stores, so the engine never holds pointers to closed
    // stores.
    m_engine.setStores(nullptr, nullptr, nullptr);
    m_dictionary->close();
    m_translation->close();
    // Settings close last, and the window placement is written into the settings file through this
    // callback.
    m_settings->close([this](glossaro::IniStore& ini) { saveWindowPlacement(ini); });
}

void TForm1::UniqueInstance1OtherInstance(int /*paramCount*/, const QStringList& /*params*/) {
    // The other instance's parameters are ignored; only a notice is shown.
    dialogs().showMessage(this, u"Double running!"_s);
}

void TForm1::Timer1Timer() {
    // Off first: a check that shows a box must not let the timer tick again meanwhile.
    Timer1->stop();
    // The timer is never restarted here, so the check runs at most once, about a second after
    // construction.
    if (m_update->UpdateCheckDue)
        Button14Click();
}

void TForm1::MenuItem2Click() {
    showPage(glossaro::DictionaryPageIndex);
}

void TForm1::MenuItem4Click() {
    showPage(glossaro::SettingsPageIndex);
}

void TForm1::SaveAsItemClick() {
    m_translation->saveTranslationAs();
}

QString TForm1::aboutText() const {
    // The count is 0 while no letter dictionaries are loaded.
    const qint64 words = m_dictionary->LetterDicts ? m_dictionary->LetterDicts->totalWords() : 0;
    return u"Glossaro "_s + QString::fromLatin1(glossaro::ProgramVersion) +
           u"\nПеревод английского текста на русский, предложение за предложением, слово за словом.\n\n"_s
           u"Лицензия: GNU General Public License, версия 3 или более поздняя.\n"_s
           u"Морфология русского языка: словарь OpenCorpora (opencorpora.org), лицензия CC BY-SA 3.0.\n"_s
           u"Папка данных: "_s +
           QDir::toNativeSeparators(QDir::currentPath()) + u"\nСлов в словаре: "_s + QString::number(words);
}

void TForm1::AboutItemClick() {
    dialogs().showAbout(this, u"О программе"_s, aboutText());
}

void TForm1::restoreWindowPlacement() {
    const glossaro::IniStore& ini = *m_settings->SettingsIni;
    // Any int may stand in the file: the sums below are made in 64 bits, and what reaches the
    // window is cut to a range where its right and bottom edges still fit an int.
    qint64 width = ini.readInteger(WindowSection, "width", 0);
    qint64 height = ini.readInteger(WindowSection, "height", 0);
    // Placement is restored only when both saved sizes are positive; otherwise the centred default
    // from buildWindow stays. Left and top default to the current position.
    if (width > 0 && height > 0) {
        qint64 left = ini.readInteger(WindowSection, "left", x());
        qint64 top = ini.readInteger(WindowSection, "top", y());
        const auto inRange = [](qint64 v) {
            return static_cast<int>(std::clamp<qint64>(v, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        };
        // The screen is chosen by the window's saved centre, falling back to the primary screen
        // when that point is on none.
        const QScreen* screen =
            QGuiApplication::screenAt(QPoint(inRange(left + width / 2), inRange(top + height / 2)));
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            // A screen that is gone or smaller now must not leave the window out of reach.
            const QRect area = screen->availableGeometry();
            // Example: on an available area of 0,0 1920x1080, a saved 2500x900 at 1800,100 becomes
            // 1920x900; left is clamped to at most 1919+1-1920 = 0, and top to at most 1080-900 =
            // 180, so it stays 100.
            width = std::max<qint64>(std::min<qint64>(width, area.width()), minimumWidth());
            height = std::max<qint64>(std::min<qint64>(height, area.height()), minimumHeight());
            // The outer max keeps the upper bound at least the lower one when the window is wider
            // than the area, for example after the minimum width wins, since std::clamp needs lo
            // <= hi.
            left = std::clamp<qint64>(left, area.left(),
                                      std::max<qint64>(area.left(), qint64(area.right()) + 1 - width));
            top = std::clamp<qint64>(top, area.top(),
                                     std::max<qint64>(area.top(), qint64(area.bottom()) + 1 - height));
        }
        setGeometry(inRange(left), inRange(top), inRange(width), inRange(height));
    }
    const QList<int> sizes = parseSizes(ini.readString(WindowSection, "splitter", ""));
    // A saved list whose count differs from the splitter's panes leaves the built sizes in place.
    if (sizes.size() == Splitter1->count())
        Splitter1->setSizes(sizes);
    // Maximizing comes after setGeometry, so the restored rectangle is the normal geometry behind
    // the maximized state.
    if (ini.readBool(WindowSection, "maximized", false))
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TForm1::saveWindowPlacement(glossaro::IniStore& ini) const {
    // While maximized the normal geometry is written, so the next session restores the unmaximized
    // rectangle and maximizes on top of it.
    const QRect g = isMaximized() ? normalGeometry() : geometry();
    QStringList sizes;
    for (int size : Splitter1->sizes())
        sizes << QString::number(size);
    ini.writeInteger(WindowSection, "left", g.left());
    ini.writeInteger(WindowSection, "top", g.top());
    ini.writeInteger(WindowSection, "width", g.width());
    ini.writeInteger(WindowSection, "height", g.height());
    ini.writeBool(WindowSection, "maximized", isMaximized());
    ini.writeString(WindowSection, "splitter", sizes.join(u',').toStdString());
}

QString TForm1::droppableTextFile(const QMimeData* data) const {
    // Exactly one URL is accepted, and only while the "Load from.." menu is on, the same gate the
    // Ctrl+O key uses.
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !MenuItem1->isEnabled())
        return {};
    const QUrl url = data->urls().constFirst();
    if (!url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    // Any name: README, NEWS or notes.md are texts as much as a .txt file; the intake judges
    // what is inside.
    if (!QFileInfo(path).isFile())
        return {};
    return path;
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    // Enter and move run the same test, so the drop cursor follows the menu's current state while
    // the drag goes on.
    if (!droppableTextFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
    if (!droppableTextFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    // Tested again at the drop itself, since the menu may have been turned off after the last
    // move.
    const QString path = droppableTextFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    guarded([this, path] { m_translation->loadTextFile(path); });
}

void TForm1::AddLog(const QString& text, bool isError) {
    // While held, lines queue in order with their error flag until holdLog(false).
    if (m_logHeld) {
        m_heldLog.append({text, isError});
        return;
    }
    glossaro::appendLogLine(*RichMemo1, text, isError);
}

// Holding is not counted: a single holdLog(false) releases the log however many times it was held.
void TForm1::holdLog(bool hold) {
    m_logHeld = hold;
    if (hold || m_heldLog.isEmpty())
        return;
    QList<QPair<QString, bool>> lines;
    // The swap leaves m_heldLog empty before the lines are appended.
    lines.swap(m_heldLog);
    glossaro::appendLogLines(*RichMemo1, lines);
}

// --- building ----------------------------------------------------------------------------

void TForm1::buildWindow() {
    setObjectName(u"Form1"_s);
    setWindowTitle(u"Glossaro"_s);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, WindowColour);
    setPalette(pal);
    setAutoFillBackground(true);

    buildMenus();

    // A stack, not tabs: pages are reached only through the menu and the named buttons.
    pc1 = new QStackedWidget(this);
    pc1->setObjectName(u"pc1"_s);
    setCentralWidget(pc1);
    // The pages get the window as their context and share the engine's parts, so all of them work
    // on the same translator and services.
    m_translation = new glossaro::TranslationPage(*this, m_engine.translator(), pc1);
    m_dictionary = new glossaro::DictionaryPage(*this, pc1);
    // The settings page hands its switches over; the window applies them to the engine.
    m_settings = new glossaro::SettingsPage(
        *this, m_engine.online(), m_engine.endings(),
        [this](const glossaro::AppSettings& settings) {
            m_engine.apply(settings);
            m_translation->setSplitMode(glossaro::splitModeOf(settings));
        },
        pc1);
    m_update = new glossaro::UpdatePage(*this, pc1);
    // The order of addition sets each page's stack index, which showPage and onPageChanged name
    // through the page index constants.
    for (QWidget* page : std::initializer_list<QWidget*>{m_translation, m_dictionary, m_settings, m_update})
        pc1->addWidget(page);
    // Must run after every page has built its controls and before connectHandlers, which uses
    // inherited pointers such as Button14.
    takeControls();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    // Started at the end of the constructor, so the first tick comes one second after the window
    // is built.
    Timer1->setInterval(1000);

    setAcceptDrops(true); // a .txt file dropped on the window loads
    QuitAction = new QAction(this);
    QuitAction->setObjectName(u"QuitAction"_s);
    QuitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Added to the window, not to a menu, so Ctrl+Q needs no menu entry and goes through
    // closeEvent like the close box.
    addAction(QuitAction);
    // The menu item is unreachable while its menu is off; so is its key.
    OpenFileKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
    OpenFileKey->setContext(Qt::WindowShortcut);
    // Without auto-repeat, a held key starts one load rather than several.
    OpenFileKey->setAutoRepeat(false);

    setMinimumSize(680, 500);
    // Tall enough for the machine translation row under Edit2 with the list at its full height.
    resize(730, 610 + menuBar()->sizeHint().height());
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
    // The submenu's own action: turning it off turns off the whole "Load from.." menu, and
    // setMainMenuEnabled includes it for that reason.
    MenuItem1 = MenuItem1Menu->menuAction();
    MenuItem1->setObjectName(u"MenuItem1"_s);
    MenuItem5 = MenuItem1Menu->addAction(u"load from txt file"_s);
    MenuItem5->setObjectName(u"MenuItem5"_s);
    MenuItem6 = MenuItem1Menu->addAction(u"load from clipboard"_s);
    MenuItem6->setObjectName(u"MenuItem6"_s);
    // Shown beside the item; the window's own shortcut does the work, and only while the menu
    // is on.
    MenuItem5->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    MenuItem5->setShortcutContext(Qt::WidgetShortcut);
    MenuItem1Menu->addSeparator();
    SaveAsItem = MenuItem1Menu->addAction(u"Сохранить перевод как…"_s);
    SaveAsItem->setObjectName(u"SaveAsItem"_s);
    SaveAsItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    addAction(SaveAsItem); // its key works while the menu is off, as "Save now" does
    MenuItem2 = MainMenu1->addAction(u"Dictionary"_s);
    MenuItem2->setObjectName(u"MenuItem2"_s);
    MenuItem3 = MainMenu1->addAction(u"Show translate"_s);
    MenuItem3->setObjectName(u"MenuItem3"_s);
    MenuItem4 = MainMenu1->addAction(u"Settings"_s);
    MenuItem4->setObjectName(u"MenuItem4"_s);
    MenuItem3->setToolTip(u"Show translate (Ctrl+Shift+O)"_s);
    MenuItem5->setToolTip(u"load from txt file (Ctrl+O)"_s);
    HelpMenu = MainMenu1->addMenu(u"Справка"_s);
    HelpMenu->setObjectName(u"HelpMenu"_s);
    AboutItem = HelpMenu->addAction(u"О программе"_s);
    AboutItem->setObjectName(u"AboutItem"_s);
}

void TForm1::takeControls() {
    TabSheet1 = m_translation;
    TabSheet2 = m_dictionary;
    TabSheet3 = m_settings;
    TabSheet4 = m_update;

    // Each assignment copies only the page's control pointers into the matching base part of the
    // window, a copy taken at this moment.
    static_cast<glossaro::TranslationControls&>(*this) = *m_translation;
    static_cast<glossaro::DictionaryControls&>(*this) = *m_dictionary;
    static_cast<glossaro::SettingsControls&>(*this) = *m_settings;
    static_cast<glossaro::UpdateControls&>(*this) = *m_update;
}

void TForm1::connectHandlers() {
    glossaro::connectTriggers<TForm1>(*this, this,
                                      {{MenuItem5, &TForm1::MenuItem5Click},
                                       {MenuItem6, &TForm1::MenuItem6Click},
                                       {MenuItem2, &TForm1::MenuItem2Click},
                                       {MenuItem3, &TForm1::MenuItem3Click},
                                       {MenuItem4, &TForm1::MenuItem4Click},
                                       {SaveAsItem, &TForm1::SaveAsItemClick},
                                       {AboutItem, &TForm1::AboutItemClick}});
    // Ctrl+Q takes the normal close path, including the question about unsaved work.
    connect(QuitAction, &QAction::triggered, this, &QWidget::close);
    connect(OpenFileKey, &QShortcut::activated, this, [this] {
        // The menu's state is checked when the key is pressed, not when it was connected.
        if (MenuItem1->isEnabled())
            guarded([this] { MenuItem5Click(); });
    });
    glossaro::connectClicks<TForm1>(*this, this, {{Button14, &TForm1::Button14Click}});
    // The update check lives with the update page; its button stands on the settings page.
    connect(m_update, &glossaro::UpdatePage::checkRunning, Button14,
            [this](bool running) { Button14->setEnabled(!running); });
    m_update->setOnNewVersion([this] { m_settings->rememberCheckMonth(); });
    connect(pc1, &QStackedWidget::currentChanged, this, &TForm1::onPageChanged);
    // Each timer tick runs guarded, like the other handlers.
    connect(Timer1, &QTimer::timeout, this, [this] { guarded([this] { Timer1Timer(); }); });
}

// --- forwarders --------------------------------------------------------------------------

void TForm1::TabSheet1Show() {
    // Each forwarder below passes the call straight to the page or engine part that owns the work;
    // only TranslateOnline adds arguments of its own.
    m_translation->TabSheet1Show();
}
void TForm1::Button3Click() {
    m_translation->Button3Click();
}
void TForm1::MenuItem5Click() {
    m_translation->MenuItem5Click();
}
void TForm1::MenuItem6Click() {
    m_translation->MenuItem6Click();
}
void TForm1::Button1Click() {
    m_translation->Button1Click();
}
void TForm1::Button4Click() {
    m_translation->Button4Click();
}
void TForm1::Button5Click() {
    m_translation->Button5Click();
}
void TForm1::Button19Click() {
    m_translation->Button19Click();
}
void TForm1::MenuItem3Click() {
    m_translation->MenuItem3Click();
}
QString TForm1::lv1Data(int row) const {
    return m_translation->lv1Data(row);
}
void TForm1::setLv1RowCount(int rows) {
    m_translation->setLv1RowCount(rows);
}
void TForm1::setLv1ColumnCaption(const QString& caption) {
    m_translation->setLv1ColumnCaption(caption);
}
void TForm1::Button2Click() {
    m_translation->Button2Click();
}
void TForm1::TranslateSentence() {
    m_translation->TranslateSentence();
}
std::string TForm1::ApplyEndingRule(const std::string& ending) {
    return m_engine.endings().ApplyEndingRule(ending);
}
void TForm1::ReadEndings() {
    m_engine.endings().ReadEndings();
}
std::string TForm1::TranslateOnline(const std::string& key) {
    // The current sentence index comes from the translation page, and the current token and word
    // from the translator, so the online request is tied to the word being translated now.
    return m_engine.online().TranslateOnline(key, m_translation->SentenceIndex,
                                             m_engine.translator().InputToken,
                                             m_engine.translator().WordToTranslate);
}

void TForm1::OpenLetterDicts() {
    m_dictionary->OpenLetterDicts();
}
void TForm1::Button6Click() {
    m_dictionary->Button6Click();
}
void TForm1::Button7Click() {
    m_dictionary->Button7Click();
}
void TForm1::Button8Click() {
    m_dictionary->Button8Click();
}
void TForm1::Button11Click() {
    m_dictionary->Button11Click();
}
void TForm1::TabSheet2Show() {
    m_dictionary->TabSheet2Show();
}
void TForm1::Button9Click() {
    m_dictionary->Button9Click();
}
void TForm1::Button10Click() {
    m_dictionary->Button10Click();
}
void TForm1::ListView1MouseUp() {
    m_dictionary->ListView1MouseUp();
}

bool TForm1::ReadSettings() {
    return m_settings->ReadSettings();
}
void TForm1::WriteSettings() {
    m_settings->WriteSettings();
}
void TForm1::TabSheet3Show() {
    m_settings->TabSheet3Show();
}
void TForm1::Button12Click() {
    m_settings->Button12Click();
}
void TForm1::Button15Click() {
    m_settings->Button15Click();
}
void TForm1::Button13Click() {
    m_settings->Button13Click();
}
void TForm1::ListView2MouseDown(Qt::MouseButton button, const QPoint& globalPos) {
    m_settings->ListView2MouseDown(button, globalPos);
}
void TForm1::MenuItem7Click() {
    m_settings->MenuItem7Click();
}

void TForm1::Button14Click() {
    m_update->Button14Click();
}
void TForm1::TabSheet4Show() {
    m_update->TabSheet4Show();
}
void TForm1::Button16Click() {
    m_update->Button16Click();
}
void TForm1::Button17Click() {
    m_update->Button17Click();
}
void TForm1::Button18Click() {
    m_update->Button18Click();
}
void TForm1::httpWorkBegin(glossaro::HttpClient::Direction direction, qint64 expected) {
    // HTTP progress is shown on the update page, which owns the download state.
    m_update->httpWorkBegin(direction, expected);
}
void TForm1::httpWork(glossaro::HttpClient::Direction direction, qint64 total) {
    m_update->httpWork(direction, total);
}
