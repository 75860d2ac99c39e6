/*
 * Builds the settings tab and moves its values between settings.ini, words.ini, the key store, the
 * online translator and the ending rules. open() reads both files and hands the settings over once
 * through m_handOver. Each check box hands them over again when it is toggled, and Button15 hands
 * over the service, the URL and the changed keys before saving the rules list and returning to the
 * translation page. While the page is shown, API keys are kept per service in m_typedKeys,
 * m_shownKeys and m_editedKeys. At close only keys the store answered for, or that the user set,
 * are written back. close() writes the settings and then releases the stores, so nothing may read
 * them afterwards.
 */
#include "gui/pages/settings_page.h"

#include "gui/support/dialogs.h"
#include "gui/support/jobs.h"
#include "gui/support/page_widgets.h"
#include "gui/support/window_context.h"
#include "platform/app_config.h"
#include "platform/desktop.h"
#include "platform/ini_store.h"
#include "settings/key_store.h"
#include "settings/settings_rules.h"
#include "translate/ending_rules.h"
#include "translate/online_translator.h"
#include "translate/translation_engine.h"
#include "translate/word_translation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace glossaro {

namespace {

constexpr const char* EndingSection = "ending";

// True once the store holds exactly the key: only then may an older copy elsewhere go.
bool storeKey(KeyStore& store, const std::string& entry, const std::string& key) {
    // Reads first and writes only when the value differs, then reads again, so the result tells
    // what the store really holds rather than what was asked. If the write quietly fails, the
    // second read still differs, the result is false and the older copy is kept.
    std::optional<std::string> held = store.readKey(entry);
    if (held != key) {
        store.writeKey(entry, key);
        held = store.readKey(entry);
    }
    return held == key;
}

} // namespace

// "Проверить": one request off the window's thread; the answer comes back as a log line.
class tcheck final : public PageJob<tcheck, SettingsPage> {
public:
    tcheck(JobRegistry& jobs, SettingsPage& page, OnlineStep step, HttpClient& http)
        : PageJob(jobs, page), m_step(std::move(step)), m_http(http) {}
    static void start(JobRegistry& jobs, SettingsPage& page, OnlineStep step, HttpClient& http) {
        (new tcheck(jobs, page, std::move(step), http))->begin();
    }

protected:
    void Execute() override {
        HttpClient::Hooks hooks;
        // Only the job registry's cancel stops this request; the STOP path of ServiceWait does not
        // reach a check.
        hooks.abortCheck = [this] { return cancelled(); };
        OnlineTranslator::run(m_step, m_http, hooks);
        const LogLine line = OnlineTranslator::checkLine(m_step);
        // The result goes to checkDone on the window's thread, which logs it, shows it under the
        // field and enables the button again.
        RunOnWindowThread([this, &line] { m_page.checkDone(line.text, line.isError); });
    }

private:
    OnlineStep m_step;
    HttpClient& m_http;
};

namespace {

QString cellText(const QTableWidget* list, int row, int column) {
    const QTableWidgetItem* item = list->item(row, column);
    // A cell that was never set gives an empty string.
    return item ? item->text() : QString();
}

void appendRow(QTableWidget* list, const QString& ending, const QString& rule) {
    const int row = list->rowCount();
    list->insertRow(row);
    list->setItem(row, 0, new QTableWidgetItem(ending));
    list->setItem(row, 1, new QTableWidgetItem(rule));
}

int selectedRow(const QTableWidget* list) {
    // Only the first selected row counts; with no selection the result is -1.
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

} // namespace

SettingsPage::SettingsPage(WindowContext& window, OnlineTranslator& online, EndingRules& endings,
                           std::function<void(const AppSettings&)> handOver, QWidget* parent)
    : QWidget(parent), m_window(window), m_online(online), m_endings(endings),
      m_handOver(std::move(handOver)) {
    setObjectName(u"TabSheet3"_s);
    setAutoFillBackground(true);
    build();
    connectClicks<SettingsPage>(m_window, this,
                                {{Button12, &SettingsPage::Button12Click},
                                 {Button13, &SettingsPage::Button13Click},
                                 {Button15, &SettingsPage::Button15Click}});
    connectTriggers<SettingsPage>(m_window, this, {{MenuItem7, &SettingsPage::MenuItem7Click}});
    connectClicks<SettingsPage>(m_window, this, {{CheckServiceButton, &SettingsPage::CheckServiceClick}});
    // currentIndexChanged also fires when code sets the index, which is why TabSheet3Show blocks
    // the combo's signals while it does so.
    connectGuarded(m_window, ServiceCombo, &QComboBox::currentIndexChanged, this,
                   [this] { ServiceComboChange(); });
    // The switches apply at once: the split to the next load, the rest to the next sentence.
    for (QCheckBox* box : {cb2, cbSentenceMt, cbPhrases, cbBaseForms, cbGrammar, cbNames, cbProseSplit})
        connect(box, &QCheckBox::toggled, this, [this] { applySwitches(); });
}

void SettingsPage::applySwitches() {
    // cb3 is not read here: updateCheck is taken from it only in WriteSettings. m_applied still
    // holds the service and URL from the last read or Button15, so every hand-over carries the
    // whole set.
    m_applied.onlineOff = cb2->isChecked();
    m_applied.sentenceMt = cbSentenceMt->isChecked();
    m_applied.phrases = cbPhrases->isChecked();
    m_applied.baseForms = cbBaseForms->isChecked();
    m_applied.grammar = cbGrammar->isChecked();
    m_applied.names = cbNames->isChecked();
    m_applied.proseSplit = cbProseSplit->isChecked();
    m_handOver(m_applied);
}

SettingsPage::~SettingsPage() = default;

void SettingsPage::build() {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 16, 8, 8);
    page->setSpacing(8);

    Label7 = makeLabel(this, "Label7", u"api для яндекс переводчика"_s);
    Edit5 = makeEdit(this, "Edit5", QString());
    // Password echo keeps the API key from showing on screen.
    Edit5->setEchoMode(QLineEdit::Password);
    ServiceCombo = new QComboBox(this);
    ServiceCombo->setObjectName(u"ServiceCombo"_s);
    ServiceCombo->setAccessibleName(u"Сервис перевода"_s);
    for (const ServiceKind kind : AllServices)
        ServiceCombo->addItem(QString::fromStdString(serviceTitle(kind)),
                              QString::fromStdString(serviceId(kind)));
    CheckServiceButton = makeButton(this, "CheckServiceButton", u"Проверить"_s);
    CheckServiceButton->setToolTip(u"Перевести «hello» выбранным сервисом; ответ — здесь и в журнале"_s);
    CheckResult = makeLabel(this, "CheckResult", QString());
    CheckResult->setTextFormat(Qt::PlainText); // a server's words
    CheckResult->setWordWrap(true);
    LibreTranslateUrlEdit = makeEdit(this, "LibreTranslateUrlEdit", QString());
    LibreTranslateUrlEdit->setPlaceholderText(u"адрес сервера LibreTranslate (https://…)"_s);
    LibreTranslateUrlEdit->setAccessibleName(u"Адрес сервера LibreTranslate"_s);
    cbSentenceMt = new QCheckBox(u"Переводить предложение целиком онлайн"_s, this);
    cbSentenceMt->setObjectName(u"cbSentenceMt"_s);
    Button12 = makeButton(this, "Button12", u"yandex translate web site"_s);
    cb2 = new QCheckBox(u"Не использовать онлаин перевод"_s, this);
    cb2->setObjectName(u"cb2"_s);
    cbPhrases = new QCheckBox(u"Переводить устойчивые сочетания"_s, this);
    cbPhrases->setObjectName(u"cbPhrases"_s);
    cbBaseForms = new QCheckBox(u"Искать начальную форму слова"_s, this);
    cbBaseForms->setObjectName(u"cbBaseForms"_s);
    cbGrammar = new QCheckBox(u"Согласовывать слова в предложении"_s, this);
    cbGrammar->setObjectName(u"cbGrammar"_s);
    cbNames = new QCheckBox(u"Писать имена по-русски"_s, this);
    cbNames->setObjectName(u"cbNames"_s);
    cbProseSplit = new QCheckBox(u"Разбивать текст на предложения по смыслу"_s, this);
    cbProseSplit->setObjectName(u"cbProseSplit"_s);
    Label8 = makeLabel(this, "Label8", u"Правила частичного перевода"_s);
    ListView2 = makeReportList(this, "ListView2", {u"окончание"_s, u"правило"_s});
    ListView2->setColumnWidth(0, 120);
    // The filter sits on the viewport so that mouse presses on the rows reach eventFilter before
    // the view handles them.
    ListView2->viewport()->installEventFilter(this);
    auto* le1Label = makeLabel(this, "le1Label", u"окончание: "_s);
    le1 = makeEdit(this, "le1", QString());
    // Endings are limited to four characters in the field and rules to forty.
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

    // The popup holds the one delete action, which ListView2MouseDown shows on a right click.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    MenuItem7 = PopupMenu1->addAction(u"Удалить правило"_s);
    MenuItem7->setObjectName(u"MenuItem7"_s);

    page->addWidget(Label7);
    auto* serviceRow = new QHBoxLayout();
    serviceRow->addWidget(Edit5, 1);
    serviceRow->addWidget(ServiceCombo);
    serviceRow->addWidget(CheckServiceButton);
    page->addLayout(serviceRow);
    page->addWidget(CheckResult);
    auto* urlRow = new QHBoxLayout();
    urlRow->addWidget(LibreTranslateUrlEdit, 1);
    urlRow->addSpacing(12);
    urlRow->addWidget(cbSentenceMt);
    page->addLayout(urlRow);
    auto* keyRow = new QHBoxLayout();
    keyRow->addWidget(Button12);
    keyRow->addSpacing(12);
    keyRow->addWidget(cb2);
    keyRow->addStretch(1);
    page->addLayout(keyRow);
    auto* stepsRow = new QHBoxLayout();
    stepsRow->addWidget(cbPhrases);
    stepsRow->addSpacing(12);
    stepsRow->addWidget(cbBaseForms);
    stepsRow->addSpacing(12);
    stepsRow->addWidget(cbNames);
    stepsRow->addStretch(1);
    page->addLayout(stepsRow);
    // The switches of what a text becomes stand together.
    page->addWidget(cbGrammar, 0, Qt::AlignLeft);
    page->addWidget(cbProseSplit, 0, Qt::AlignLeft);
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
    if (ListView2 && watched == ListView2->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const Qt::MouseButton button = mouse->button();
        const QPoint globalPos = mouse->globalPosition().toPoint();
        // Let the view select the row under the pointer first, as a list view does.
        ListView2->viewport()->removeEventFilter(this);
        QCoreApplication::sendEvent(watched, event);
        ListView2->viewport()->installEventFilter(this);
        // Returning true stops the original press from being handled a second time, since the view
        // has already had its copy.
        m_window.guarded([this, button, globalPos] { ListView2MouseDown(button, globalPos); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- start-up and shutdown ---------------------------------------------------------------

bool SettingsPage::open() {
    // m_settingsUnread records that settings.ini was left unread, and from then on WriteSettings
    // leaves the file's values alone.
    SettingsIni = openStore(m_window, "settings.ini", &m_settingsUnread);
    if (m_settingsUnread)
        m_window.addLogLine(u"Настройки не будут записаны в settings.ini при закрытии программы"_s, true);
    WordsIni = openStore(m_window, "words.ini");
    // The result tells the caller whether an update check is due this month.
    return ReadSettings();
}

void SettingsPage::close(const std::function<void(IniStore&)>& writeMore) {
    // Settings are written first, while SettingsIni still exists. writeMore gets the store only
    // when it was read, for the same reason WriteSettings skips the file.
    m_window.guarded([this] { WriteSettings(); });
    if (writeMore && !m_settingsUnread)
        m_window.guarded([this, &writeMore] { writeMore(*SettingsIni); });
    // The ending rules drop their list and their store before the ini stores are released.
    m_endings.Endings.clear();
    m_endings.setStore(nullptr);
    SettingsIni.reset();
    WordsIni.reset();
}

void SettingsPage::readServiceKey(ServiceKind kind) {
    // Each service's key is looked up at most once per session; later calls keep whatever the
    // translator holds.
    if (m_keyRead[kind])
        return;
    m_keyRead[kind] = true;
    const ServiceKeyLookup lookup = lookUpServiceKey(&m_window.keyStore(), *SettingsIni, kind);
    // m_keyKnown records whether the store answered, and WriteSettings writes back only those
    // keys.
    m_keyKnown[kind] = lookup.storeAnswered;
    if (!lookup.storeError.empty())
        m_window.addLogLine(
            u"Защищённое хранилище ключей недоступно: API-ключ действует только до закрытия программы ("_s +
                QString::fromStdString(lookup.storeError) + u")"_s,
            true);
    // Even when the store fails, lookup.key is set on the translator, so the key works until the
    // program closes.
    m_online.setApiKey(kind, lookup.key);
}

bool SettingsPage::ReadSettings() {
    AppSettings settings = readAppSettings(*SettingsIni);
    // An unknown service is the default one, and is written back as that.
    const ServiceKind service = serviceOf(settings);
    settings.onlineService = serviceId(service);
    // The V15 key and the chosen service's key are always read. Other services are read only when
    // settings.ini still has an old entry for them, so that entry can move to the store at close.
    readServiceKey(ServiceKind::V15);
    readServiceKey(service);
    for (const ServiceKind kind : AllServices) {
        if (hasLegacyKey(*SettingsIni, keyEntryName(kind)))
            readServiceKey(kind);
    }
    {
        // Shown as read, then handed over once.
        const QSignalBlocker quiet[] = {QSignalBlocker(cb2),         QSignalBlocker(cbSentenceMt),
                                        QSignalBlocker(cbPhrases),   QSignalBlocker(cbBaseForms),
                                        QSignalBlocker(cbGrammar),   QSignalBlocker(cbNames),
                                        QSignalBlocker(cbProseSplit)};
        // cb3 has no toggled connection, so it needs no blocker.
        cb2->setChecked(settings.onlineOff);
        cb3->setChecked(settings.updateCheck);
        cbSentenceMt->setChecked(settings.sentenceMt);
        cbPhrases->setChecked(settings.phrases);
        cbBaseForms->setChecked(settings.baseForms);
        cbGrammar->setChecked(settings.grammar);
        cbNames->setChecked(settings.names);
        cbProseSplit->setChecked(settings.proseSplit);
    }
    // m_applied becomes the source for every later hand-over and for writeAppSettings.
    m_applied = settings;
    m_handOver(m_applied);
    // True when the monthly check is on and the stored month differs from this one. Example:
    // checkMonth 3 in month 4 gives true; once rememberCheckMonth writes 4, it stays false until
    // month 5.
    return cb3->isChecked() && QDate::currentDate().month() != m_applied.checkMonth;
}

void SettingsPage::WriteSettings() {
    // A service that was skipped, or whose store threw, keeps stored at false, so its entry in
    // settings.ini stays.
    std::map<ServiceKind, bool> stored;
    for (const ServiceKind kind : AllServices) {
        // KeyStoreError is caught per service, so one failing entry does not stop the others from
        // being stored.
        try {
            // A key the store never gave us may be stale or empty: it must not replace the one
            // the store holds (a keyring still locked or starting at start-up answers by now).
            if (m_keyKnown[kind])
                stored[kind] = storeKey(m_window.keyStore(), keyEntryName(kind), m_online.apiKey(kind));
        } catch (const KeyStoreError&) {
            // Told at start-up; without a store the key lives for this session only.
        }
    }
    // The switches shown are defaults, not the file's values: writing them would replace the
    // user's settings once the file can be read again.
    if (m_settingsUnread)
        return;
    // An entry in settings.ini is dropped only after storeKey confirmed that the store holds that
    // same key.
    for (const ServiceKind kind : AllServices) {
        if (stored[kind] && hasLegacyKey(*SettingsIni, keyEntryName(kind)))
            dropLegacyKey(*SettingsIni, keyEntryName(kind));
    }
    // cb3 is read only here, so its state reaches the file at close without any hand-over.
    m_applied.updateCheck = cb3->isChecked();
    writeAppSettings(*SettingsIni, m_applied);
}

void SettingsPage::rememberCheckMonth() {
    // Kept in m_applied as well, so a later WriteSettings writes the same month.
    m_applied.checkMonth = QDate::currentDate().month();
    writeCheckMonth(*SettingsIni, m_applied.checkMonth);
}

// --- the page ----------------------------------------------------------------------------

void SettingsPage::TabSheet3Show() {
    // The three maps last for one showing: showing the page again discards keys that were typed
    // but not saved.
    m_typedKeys.clear();
    m_shownKeys.clear();
    m_editedKeys.clear();
    for (const ServiceKind kind : AllServices) {
        // Only services already read are filled here; showService fills the others the first time
        // they are chosen.
        if (m_keyRead[kind])
            m_typedKeys[kind] = m_shownKeys[kind] = m_online.apiKey(kind);
    }
    LibreTranslateUrlEdit->setText(QString::fromStdString(m_online.serviceUrl()));
    m_shown = m_online.service();
    {
        // The blocker keeps ServiceComboChange from firing, which would save Edit5's old text
        // under the newly set service.
        const QSignalBlocker quiet(ServiceCombo);
        ServiceCombo->setCurrentIndex(ServiceCombo->findData(QString::fromStdString(serviceId(m_shown))));
    }
    showService(m_shown);
    refillRulesList();
}

ServiceKind SettingsPage::shownService() const {
    // An entry whose id is not recognised falls back to V15.
    return serviceFromId(ServiceCombo->currentData().toString().toStdString()).value_or(ServiceKind::V15);
}

void SettingsPage::showService(ServiceKind kind) {
    // A service shown for the first time is read now, and its field starts from the translator's
    // key.
    if (!m_typedKeys.count(kind)) {
        readServiceKey(kind);
        m_typedKeys[kind] = m_shownKeys[kind] = m_online.apiKey(kind);
    }
    if (m_shown != kind)
        CheckResult->clear(); // the answer was another service's
    m_shown = kind;
    // The captions name the service whose key the field holds.
    const QString title = QString::fromStdString(serviceTitle(kind));
    Label7->setText(kind == ServiceKind::V15 ? u"api для яндекс переводчика"_s : u"API-ключ: "_s + title);
    Button12->setText(kind == ServiceKind::V15 ? u"yandex translate web site"_s
                                               : u"Где взять ключ: "_s + title);
    // setModified(false) after setText makes rememberTypedKey count only the user's own edits.
    Edit5->setText(QString::fromStdString(m_typedKeys[kind]));
    Edit5->setModified(false);
    // The URL field can be used only for LibreTranslate, and whole-sentence translation only for
    // services other than V15.
    LibreTranslateUrlEdit->setEnabled(kind == ServiceKind::LibreTranslate);
    const bool lists = kind != ServiceKind::V15;
    cbSentenceMt->setEnabled(lists);
    cbSentenceMt->setToolTip(
        lists ? u"Весь текст предложения уходит сервису; перевод — в поле под русским текстом"_s
              : u"API v1.5 переводит только отдельные слова, не предложения"_s);
}

void SettingsPage::ServiceComboChange() {
    // The field's text is filed under the service it was shown for before the newly chosen service
    // is shown.
    rememberTypedKey();
    showService(shownService());
}

void SettingsPage::rememberTypedKey() {
    m_typedKeys[m_shown] = Edit5->text().toStdString();
    if (Edit5->isModified())
        m_editedKeys[m_shown] = true;
}

void SettingsPage::CheckServiceClick() {
    const ServiceKind kind = shownService();
    // The check uses the field's key and URL as typed rather than the saved ones, so a key can be
    // tried before it is saved.
    OnlineStep step =
        m_online.beginCheck(kind, Edit5->text().toStdString(), LibreTranslateUrlEdit->text().toStdString());
    // The button stays disabled until checkDone, so this page runs one check at a time.
    CheckServiceButton->setEnabled(false);
    CheckResult->setText(u"Проверка…"_s);
    CheckResult->setStyleSheet(QString());
    tcheck::start(m_window.jobs(), *this, std::move(step), m_window.httpClient());
}

void SettingsPage::checkDone(const std::string& text, bool isError) {
    m_window.addLogLine(QString::fromStdString(text), isError);
    CheckResult->setText(QString::fromStdString(text));
    // The colour follows isError: red for a failure, green for an answer.
    CheckResult->setStyleSheet(isError ? u"color: #ff0000;"_s : u"color: #008000;"_s);
    CheckServiceButton->setEnabled(true);
}

void SettingsPage::Button12Click() {
    // Where each service hands out its keys; the installation's address for the v1.5 one.
    switch (shownService()) {
    case ServiceKind::V15:
        m_window.desktop().openUrl(QString::fromStdString(m_window.config().apiKeyPageUrl));
        return;
    case ServiceKind::LibreTranslate:
        m_window.desktop().openUrl(u"https://portal.libretranslate.com"_s);
        return;
    case ServiceKind::DeepL:
        m_window.desktop().openUrl(u"https://www.deepl.com/your-account/keys"_s);
        return;
    case ServiceKind::Google:
        m_window.desktop().openUrl(u"https://console.cloud.google.com/apis/credentials"_s);
        return;
    case ServiceKind::YandexCloud:
        m_window.desktop().openUrl(u"https://yandex.cloud/ru/docs/translate/operations/sa-api-key"_s);
        return;
    }
}

void SettingsPage::Button15Click() {
    // Edit5 is filed under m_shown first, so the key now in the field counts too.
    rememberTypedKey();
    // Only a key the user typed or changed is theirs: a field may show a stale key, or none,
    // when the store did not answer, and that must not replace the stored one.
    for (const auto& [kind, key] : m_typedKeys) {
        // A key that was shown, never edited and is unchanged is skipped. A key edited back to its
        // shown value is still written, because m_editedKeys stays true for it.
        if (!m_editedKeys[kind] && key == m_shownKeys[kind])
            continue;
        m_online.setApiKey(kind, key);
        // m_keyKnown set to true makes WriteSettings put this key into the store at close.
        m_keyKnown[kind] = true;
        m_shownKeys[kind] = key;
        m_editedKeys[kind] = false;
    }
    m_applied.onlineService = serviceId(m_shown);
    m_applied.onlineUrl = LibreTranslateUrlEdit->text().trimmed().toStdString();
    m_handOver(m_applied);
    // When the rules fail to save, the page stays open and the log line explains why.
    if (!saveRulesList())
        return;
    m_window.showPage(TranslationPageIndex);
}

// --- ending rules ------------------------------------------------------------------------

void SettingsPage::refillRulesList() {
    // Rebuilt from m_endings.Endings, with each rule's text read from the ending section of
    // words.ini.
    ListView2->setRowCount(0);
    for (const std::string& ending : m_endings.Endings)
        appendRow(ListView2, QString::fromStdString(ending),
                  QString::fromStdString(WordsIni->readString(EndingSection, ending, "")));
}

bool SettingsPage::saveRulesList() {
    // Cleared first, so that ReadEndings rebuilds the list from the file on either path.
    m_endings.Endings.clear();
    std::vector<std::pair<std::string, std::string>> rules;
    for (int row = 0; row < ListView2->rowCount(); ++row)
        rules.emplace_back(cellText(ListView2, row, 0).toStdString(),
                           cellText(ListView2, row, 1).toStdString());
    try {
        // One rewrite: a failure leaves the file with all its old rules, not a part of them.
        WordsIni->replaceSection(EndingSection, rules);
    } catch (const IniError& e) {
        // The failed change lives in memory only: translate with the rules the file holds.
        try {
            // After a failed write the store in memory may hold the new rules; reload brings back
            // the file's content.
            WordsIni->reload();
        } catch (const IniError&) {
            // Unreadable too: the store keeps refusing changes, as after a failed start-up read.
        }
        m_endings.ReadEndings();
        m_window.addLogLine(QString::fromUtf8(e.what()), true);
        return false;
    }
    m_endings.ReadEndings();
    return true;
}

// A refused ending is explained; the fields keep their text for the user to correct.
void SettingsPage::Button13Click() {
    const std::string typed = le1->text().toStdString();
    // The refusal is shown as given, and the fields keep their text.
    if (const std::optional<std::string> refusal = endingRefusal(typed)) {
        m_window.dialogs().showMessage(m_window.dialogParent(), QString::fromStdString(*refusal));
        return;
    }
    // The caption is the ending in the form acceptedEnding returns, so duplicates are compared in
    // that form.
    const QString caption = QString::fromStdString(acceptedEnding(typed).value_or(std::string()));
    for (int row = 0; row < ListView2->rowCount(); ++row) {
        if (cellText(ListView2, row, 0) == caption) {
            m_window.dialogs().showMessage(m_window.dialogParent(),
                                           u"Правило для окончания \""_s + caption + u"\" уже есть!"_s);
            return;
        }
    }
    // The rule appears only in the list; words.ini changes when Button15 saves the list.
    appendRow(ListView2, caption, le2->text());
}

void SettingsPage::ListView2MouseDown(Qt::MouseButton button, const QPoint& globalPos) {
    // Runs after the view has handled the press, so the selection already shows the clicked row; a
    // right click with no row selected opens nothing.
    if (button == Qt::RightButton && selectedRow(ListView2) >= 0)
        PopupMenu1->popup(globalPos);
}

void SettingsPage::MenuItem7Click() {
    const int row = selectedRow(ListView2);
    // The row leaves the list only; the file changes when Button15 saves.
    if (row >= 0)
        ListView2->removeRow(row);
}

} // namespace glossaro
