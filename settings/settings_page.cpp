/*
 * Builds the settings page and carries the program's settings through a session: open() reads
 * settings.ini, words.ini, the API key and the switches, and close() writes them back and drops
 * both stores. The key moves from settings.ini into the key store: ReadSettings uses the file's
 * copy when the store has none or fails, and WriteSettings removes that copy only after storeKey
 * has read the key back. m_apiKeyKnown keeps a key the store never gave from overwriting the
 * store's, and m_settingsUnread keeps shown defaults from replacing an unreadable file. Ending
 * rules edited in ListView2 reach words.ini only through Button15Click.
 */
#include "settings/settings_page.h"

#include "platform/app_config.h"
#include "platform/desktop.h"
#include "platform/ini_store.h"
#include "settings/key_store.h"
#include "settings/settings_rules.h"
#include "translate/ending_rules.h"
#include "translate/online_translator.h"
#include "window/dialogs.h"
#include "window/page_widgets.h"
#include "window/window_context.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace glossaro {

namespace {

constexpr const char* ParamSection = "param";
constexpr const char* ApiKeyName = "api-key";
constexpr const char* EndingSection = "ending";

// True once the store holds exactly the key: only then may an older copy elsewhere go.
bool storeKey(KeyStore& store, const std::string& key) {
    // The first read spares a write when the store already holds the key; after a write the key is
    // read back. Example: store empty, key "abc": nullopt differs, "abc" is written and read back,
    // result true. Any KeyStoreError passes to the caller.
    std::optional<std::string> held = store.readKey();
    if (held != key) {
        store.writeKey(key);
        held = store.readKey();
    }
    return held == key;
}

// A cell with no item reads as empty text.
QString cellText(const QTableWidget* list, int row, int column) {
    const QTableWidgetItem* item = list->item(row, column);
    return item ? item->text() : QString();
}

// Adds the row at the end; the table owns the new items.
void appendRow(QTableWidget* list, const QString& ending, const QString& rule) {
    const int row = list->rowCount();
    list->insertRow(row);
    list->setItem(row, 0, new QTableWidgetItem(ending));
    list->setItem(row, 1, new QTableWidgetItem(rule));
}

// First selected row, or -1 when none is selected.
int selectedRow(const QTableWidget* list) {
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

} // namespace

SettingsPage::SettingsPage(WindowContext& window, OnlineTranslator& online, EndingRules& endings,
                           QWidget* parent)
    : QWidget(parent), m_window(window), m_online(online), m_endings(endings) {
    setObjectName(u"TabSheet3"_s);
    setAutoFillBackground(true);
    // build() must run before the connections, which use the controls it creates.
    build();
    connectClicks<SettingsPage>(m_window, this,
                                {{Button12, &SettingsPage::Button12Click},
                                 {Button13, &SettingsPage::Button13Click},
                                 {Button15, &SettingsPage::Button15Click}});
    connectTriggers<SettingsPage>(m_window, this, {{MenuItem7, &SettingsPage::MenuItem7Click}});
    // The translator is switched on or off as soon as cb2 is toggled, not only when settings are
    // saved.
    connect(cb2, &QCheckBox::toggled, this, [this](bool off) { m_online.setSwitchedOff(off); });
}

SettingsPage::~SettingsPage() = default;

void SettingsPage::build() {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 16, 8, 8);
    page->setSpacing(8);

    Label7 = makeLabel(this, "Label7", u"api для яндекс переводчика"_s);
    Edit5 = makeEdit(this, "Edit5", QString());
    // The key is masked on screen.
    Edit5->setEchoMode(QLineEdit::Password);
    Button12 = makeButton(this, "Button12", u"yandex translate web site"_s);
    cb2 = new QCheckBox(u"Не использовать онлаин перевод"_s, this);
    cb2->setObjectName(u"cb2"_s);
    Label8 = makeLabel(this, "Label8", u"Правила частичного перевода"_s);
    ListView2 = makeReportList(this, "ListView2", {u"окончание"_s, u"правило"_s});
    ListView2->setColumnWidth(0, 120);
    // Mouse presses reach the table's viewport, not the table itself, so the filter goes there.
    ListView2->viewport()->installEventFilter(this);
    auto* le1Label = makeLabel(this, "le1Label", u"окончание: "_s);
    le1 = makeEdit(this, "le1", QString());
    // The limit counts characters, while endingRefusal counts bytes, so a non-ASCII character that
    // fits here can still be refused.
    le1->setMaxLength(4);
    le1->setFixedWidth(80);
    le1Label->setBuddy(le1);
    auto* le2Label = makeLabel(this, "le2Label", u"правило: "_s);
    le2 = makeEdit(this, "le2", QString());
    le2->setMaxLength(40);
    le2Label->setBuddy(le2);
    Button13 = makeButton(this, "Button13", u"Добавить правило"_s);
    Button14 = makeButton(this, "Button14", u"Проверить обновление программы"_s);
    cb3 = new QCheckBox(u"Проверять авт. один раз в мес."_s, this);
    cb3->setObjectName(u"cb3"_s);
    Button15 = makeButton(this, "Button15", u"Save and Close settings"_s);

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

bool SettingsPage::eventFilter(QObject* watched, QEvent* event) {
    // The ListView2 check guards against events that arrive before build() has created the table.
    if (ListView2 && watched == ListView2->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const Qt::MouseButton button = mouse->button();
        const QPoint globalPos = mouse->globalPosition().toPoint();
        // Let the view select the row under the pointer first, as a list view does.
        ListView2->viewport()->removeEventFilter(this);
        QCoreApplication::sendEvent(watched, event);
        ListView2->viewport()->installEventFilter(this);
        m_window.guarded([this, button, globalPos] { ListView2MouseDown(button, globalPos); });
        // Returning true stops the press from being delivered a second time.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- start-up and shutdown ---------------------------------------------------------------

bool SettingsPage::open() {
    // openStore sets m_settingsUnread when settings.ini could not be read; WriteSettings and close
    // both test it.
    SettingsIni = openStore(m_window, "settings.ini", &m_settingsUnread);
    if (m_settingsUnread)
        m_window.addLogLine(u"Настройки не будут записаны в settings.ini при закрытии программы"_s, true);
    WordsIni = openStore(m_window, "words.ini");
    // The ending rules read and write through words.ini from here on.
    m_endings.setStore(WordsIni.get());
    // ReadSettings runs before ReadEndings; its result says whether the monthly update check is
    // due.
    const bool due = ReadSettings();
    m_endings.ReadEndings();
    return due;
}

void SettingsPage::close(const std::function<void(IniStore&)>& writeMore) {
    // The key and switches are written before writeMore, which is skipped when settings.ini was
    // unread, so defaults never reach it.
    m_window.guarded([this] { WriteSettings(); });
    if (writeMore && !m_settingsUnread)
        m_window.guarded([this, &writeMore] { writeMore(*SettingsIni); });
    m_endings.Endings.clear();
    // The store is detached from the ending rules before WordsIni is destroyed, so they keep no
    // pointer to a deleted store.
    m_endings.setStore(nullptr);
    SettingsIni.reset();
    WordsIni.reset();
}

bool SettingsPage::ReadSettings() {
    std::optional<std::string> stored;
    try {
        stored = m_window.keyStore().readKey();
        // Set only when readKey returns without throwing, even if the store has no entry.
        m_apiKeyKnown = true;
    } catch (const KeyStoreError& e) {
        m_window.addLogLine(
            u"Защищённое хранилище ключей недоступно: API-ключ действует только до закрытия программы ("_s +
                QString::fromUtf8(e.what()) + u")"_s,
            true);
    }
    // An earlier installation kept the key in settings.ini; it stays there until the store
    // has verifiably taken it over.
    m_online.setApiKey(stored ? *stored : SettingsIni->readString(ParamSection, ApiKeyName, ""));
    cb2->setChecked(SettingsIni->readBool(ParamSection, "online", false));
    m_online.setSwitchedOff(cb2->isChecked());
    cb3->setChecked(SettingsIni->readBool(ParamSection, "update", false));
    // Only the month number is compared. The default 0 matches no month, so the first start with
    // cb3 checked is due.
    return cb3->isChecked() &&
           QDate::currentDate().month() != SettingsIni->readInteger(ParamSection, "month", 0);
}

void SettingsPage::WriteSettings() {
    bool keyStored = false;
    try {
        // A key the store never gave us may be stale or empty: it must not replace the one
        // the store holds (a keyring still locked or starting at start-up answers by now).
        if (m_apiKeyKnown)
            keyStored = storeKey(m_window.keyStore(), m_online.apiKey());
    } catch (const KeyStoreError&) {
        // Told at start-up; without a store the key lives for this session only.
    }
    // The switches shown are defaults, not the file's values: writing them would replace the
    // user's settings once the file can be read again.
    if (m_settingsUnread)
        return;
    // The file's copy goes only after the store has verifiably taken the key.
    if (keyStored && SettingsIni->valueExists(ParamSection, ApiKeyName))
        SettingsIni->deleteKey(ParamSection, ApiKeyName);
    SettingsIni->writeBool(ParamSection, "online", cb2->isChecked());
    SettingsIni->writeBool(ParamSection, "update", cb3->isChecked());
}

void SettingsPage::rememberCheckMonth() {
    // Stores the month as 1 to 12, which ReadSettings compares at the next start.
    SettingsIni->writeInteger(ParamSection, "month", QDate::currentDate().month());
}

// --- the page ----------------------------------------------------------------------------

void SettingsPage::TabSheet3Show() {
    // Each time the tab is shown, the key and the rules are reloaded, dropping unsaved table rows.
    Edit5->setText(QString::fromStdString(m_online.apiKey()));
    refillRulesList();
}

void SettingsPage::Button12Click() {
    m_window.desktop().openUrl(QString::fromStdString(m_window.config().apiKeyPageUrl));
}

void SettingsPage::Button15Click() {
    // The key is taken as typed, even empty. Setting m_apiKeyKnown lets close() write it to the
    // store even if the store failed at start-up.
    m_online.setApiKey(Edit5->text().toStdString());
    m_apiKeyKnown = true;
    // The rules are written now; the key and switches are written only at close().
    saveRulesList();
    m_window.showPage(TranslationPageIndex);
}

// --- ending rules ------------------------------------------------------------------------

void SettingsPage::refillRulesList() {
    // Unsaved rows are dropped; an ending without a rule in words.ini shows an empty rule.
    ListView2->setRowCount(0);
    for (const std::string& ending : m_endings.Endings)
        appendRow(ListView2, QString::fromStdString(ending),
                  QString::fromStdString(WordsIni->readString(EndingSection, ending, "")));
}

void SettingsPage::saveRulesList() {
    m_endings.Endings.clear();
    // The section is erased first, so rows removed in the table leave the file; ReadEndings
    // rebuilds the endings from what was written.
    WordsIni->eraseSection(EndingSection);
    for (int row = 0; row < ListView2->rowCount(); ++row)
        WordsIni->writeString(EndingSection, cellText(ListView2, row, 0).toStdString(),
                              cellText(ListView2, row, 1).toStdString());
    m_endings.ReadEndings();
}

// A refused ending is explained; the fields keep their text for the user to correct.
void SettingsPage::Button13Click() {
    const std::string typed = le1->text().toStdString();
    if (const std::optional<std::string> refusal = endingRefusal(typed)) {
        m_window.dialogs().showMessage(m_window.dialogParent(), QString::fromStdString(*refusal));
        return;
    }
    // value_or never takes effect here: no refusal means acceptedEnding has a value.
    const QString caption = QString::fromStdString(acceptedEnding(typed).value_or(std::string()));
    // Duplicates are found by exact match against the trimmed ending.
    for (int row = 0; row < ListView2->rowCount(); ++row) {
        if (cellText(ListView2, row, 0) == caption) {
            m_window.dialogs().showMessage(m_window.dialogParent(),
                                           u"Правило для окончания \""_s + caption + u"\" уже есть!"_s);
            return;
        }
    }
    // The rule text is not checked and may be empty.
    appendRow(ListView2, caption, le2->text());
}

void SettingsPage::ListView2MouseDown(Qt::MouseButton button, const QPoint& globalPos) {
    // The menu opens only over a selected row, so MenuItem7Click has a row to remove.
    if (button == Qt::RightButton && selectedRow(ListView2) >= 0)
        PopupMenu1->popup(globalPos);
}

void SettingsPage::MenuItem7Click() {
    const int row = selectedRow(ListView2);
    if (row >= 0)
        ListView2->removeRow(row);
}

} // namespace glossaro
