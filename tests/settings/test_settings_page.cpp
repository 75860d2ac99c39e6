// The settings page in the real window: settings.ini at start-up and close, the key field,
// the key page, and the ending-rules editor with its save into words.ini.
#include "gui/tform1.h"
#include "platform/ini_store.h"
#include "tests/support/form_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A store that takes every write and keeps none of them.
class ForgetfulKeyStore final : public glossaro::KeyStore {
public:
    // readKey never returns a key and writeKey only counts. A test can see the form try to store a
    // key while nothing is kept.
    std::optional<std::string> readKey() override { return std::nullopt; }
    void writeKey(const std::string&) override { ++writes; }
    int writes = 0;
};

// Notes, at each call, whether the window is on the screen.
class WatchingKeyStore final : public glossaro::KeyStore {
public:
    // readKey and writeKey each record the window's visibility before doing their work. Nothing is
    // recorded while window is null.
    std::optional<std::string> readKey() override {
        note();
        return key;
    }
    void writeKey(const std::string& value) override {
        note();
        key = value;
    }
    std::optional<std::string> key;
    // Set by the test after the window is shown, so the read made at start-up is not recorded.
    const QWidget* window = nullptr;
    QList<bool> shownAtCall;

private:
    void note() {
        if (window)
            shownAtCall << window->isVisible();
    }
};

// Opens the form with the given config, shows it and waits until it is exposed. A window that is
// never exposed gives only a warning, and the test goes on.
TForm1& openShown(FormFixture& f, glossaro::AppConfig config = FormFixture::testConfig()) {
    TForm1& form = f.open(std::move(config));
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        qWarning("window not exposed");
    return form;
}

void click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// Returns the endings the translation uses, as opposed to the rows in ListView2, which change
// before any save.
QStringList endings(const TForm1& form) {
    QStringList out;
    for (const std::string& e : form.endingRules().Endings)
        out << QString::fromStdString(e);
    return out;
}

// Gives the centre of the row's first cell in viewport coordinates, which is what mouse clicks on
// the viewport need.
QPoint rowCentre(const TForm1& form, int row) {
    return form.ListView2->visualItemRect(form.ListView2->item(row, 0)).center();
}

// Fills the ending and rule fields and clicks Button13 to add a row. A refusal shows up in
// f.dialogs->messages.
void typeRule(TForm1& form, const QString& ending, const QString& rule) {
    form.le1->setText(ending);
    form.le2->setText(rule);
    click(form.Button13);
}

} // namespace

class TestSettingsPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstStartAndClose();
    void startUpValues_data();
    void startUpValues();
    void closeWritesTheSwitchesAsShown();
    void keyPageOpensInTheBrowser();
    void captionsFollowTheService_data();
    void captionsFollowTheService();
    void keyFieldAndSave();
    void oldKeyStaysUntilTheStoreHoldsIt();
    void keyStoreLateAtStartUp_data();
    void keyStoreLateAtStartUp();
    void unreadableSettingsAreNotWrittenAtClose();
    void keyIsStoredWithTheWindowHidden();

    void addRule_data();
    void addRule();
    void sameEndingTwiceIsRefused();
    void popupOnlyOnRightButtonWithSelection();
    void showingAgainDiscardsUnsavedRows();
    void saveRewritesTheSectionInRowOrder();
    void saveWithNoRowsRemovesTheSection();
    void savedRuleChangesTheNextTranslation();
    void translationSwitchesSurviveRestart_data();
    void translationSwitchesSurviveRestart();
    void grammarSwitchSurvivesRestart_data();
    void grammarSwitchSurvivesRestart();
    void namesSwitch_data();
    void namesSwitch();
};

void TestSettingsPage::firstStartAndClose() {
    FormFixture f;
    auto store = std::make_shared<MemoryKeyStore>();
    f.keyStore = store;
    TForm1& form = openShown(f);
    // MenuItem4 switches pc1 to TabSheet3, the settings page.
    form.MenuItem4->trigger();
    QCOMPARE(form.pc1->currentWidget(), form.TabSheet3);
    QCOMPARE(form.Edit5->text(), QString());
    QCOMPARE(form.Edit5->echoMode(), QLineEdit::Password);
    QVERIFY(!form.cb2->isChecked());
    QVERIFY(!form.cb3->isChecked());
    // On a first start, online and update are off, prose split is on, there are no ending rules
    // and no update check is due.
    QVERIFY(form.cbProseSplit->isChecked());
    QCOMPARE(form.ListView2->rowCount(), 0);
    QVERIFY(!form.updatePage().UpdateCheckDue);
    f.close();
    // The switches, then the window's size and place for the next start.
    const QByteArray written = f.readFile(u"settings.ini"_s);
    // The exact bytes use CRLF line ends and a blank line between [param] and [window].
    QVERIFY2(written.startsWith("[param]\r\nonline=0\r\nupdate=0\r\nprose-split=1\r\n\r\n[window]\r\n"),
             written.constData());
    // At close the empty key is written to the store as an empty string, not left unset.
    QVERIFY(store->key == std::optional<std::string>(""));
    // With no rules, nothing creates words.ini.
    QVERIFY(!QFile::exists(f.path(u"words.ini"_s)));
}

void TestSettingsPage::startUpValues_data() {
    const int month = QDate::currentDate().month();
    const QByteArray current = QByteArray::number(month);
    // month % 12 + 1 is the next month and wraps 12 to 1. In December, for example, other is "1",
    // so it never equals current.
    const QByteArray other = QByteArray::number(month % 12 + 1);

    QTest::addColumn<QByteArray>("param");
    QTest::addColumn<bool>("cb2");
    QTest::addColumn<bool>("cb3");
    QTest::addColumn<bool>("due");
    QTest::newRow("no file") << QByteArray() << false << false << false;
    // For online, "1" and "1yes" read as on while "true" reads as off.
    QTest::newRow("online=1") << QByteArray("online=1") << true << false << false;
    QTest::newRow("online=true reads false") << QByteArray("online=true") << false << false << false;
    QTest::newRow("online=1yes reads true") << QByteArray("online=1yes") << true << false << false;
    // With update on, a check is due unless month equals the current month. A missing month, "May"
    // and 0 all count as another month. "update=yes" reads as off, and with update off no check is
    // due whatever the month.
    QTest::newRow("update, no month") << QByteArray("update=1") << false << true << true;
    QTest::newRow("update, this month") << "update=1\r\nmonth=" + current << false << true << false;
    QTest::newRow("update, another month") << "update=1\r\nmonth=" + other << false << true << true;
    QTest::newRow("update, month not a number")
        << QByteArray("update=1\r\nmonth=May") << false << true << true;
    QTest::newRow("update, month 0") << QByteArray("update=1\r\nmonth=0") << false << true << true;
    QTest::newRow("no update, another month") << "update=0\r\nmonth=" + other << false << false << false;
    QTest::newRow("update=yes reads false") << "update=yes\r\nmonth=" + other << false << false << false;
}

void TestSettingsPage::startUpValues() {
    QFETCH(QByteArray, param);
    QFETCH(bool, cb2);
    QFETCH(bool, cb3);
    QFETCH(bool, due);
    FormFixture f;
    // A row with an empty param means no settings.ini at all.
    if (!param.isEmpty())
        f.writeFile(u"settings.ini"_s, "[param]\r\n" + param + "\r\n");
    TForm1& form = f.open();
    QCOMPARE(form.cb2->isChecked(), cb2);
    QCOMPARE(form.cb3->isChecked(), cb3);
    QCOMPARE(form.updatePage().UpdateCheckDue, due);
}

void TestSettingsPage::closeWritesTheSwitchesAsShown() {
    FormFixture f;
    // month=3 is present without an update line.
    f.writeFile(u"settings.ini"_s, "[param]\r\nonline=1\r\nmonth=3\r\n");
    TForm1& form = openShown(f);
    form.MenuItem4->trigger();
    // The clicks flip cb2 from on to off and cb3 from off to on.
    QTest::mouseClick(form.cb2, Qt::LeftButton);
    QTest::mouseClick(form.cb3, Qt::LeftButton);
    // Left by the menu, not by "Save and Close settings": the switches still count.
    form.MenuItem2->trigger();
    f.close();
    glossaro::IniStore settings(f.path(u"settings.ini"_s).toStdString());
    QCOMPARE(settings.readString("param", "online", ""), "0");
    QCOMPARE(settings.readString("param", "update", ""), "1");
    // month is written back as read, even though the update switch changed.
    QCOMPARE(settings.readString("param", "month", ""), "3");
}

void TestSettingsPage::keyPageOpensInTheBrowser() {
    FormFixture f;
    glossaro::AppConfig config = FormFixture::testConfig();
    // The page URL is taken from the config as given, query included.
    config.apiKeyPageUrl = "https://keys.example/get?x=1";
    TForm1& form = f.open(config);
    form.show();
    form.MenuItem4->trigger();
    click(form.Button12);
    // Exactly one URL was opened, identical to the config's.
    QCOMPARE(f.desktop->openedUrls, QStringList{u"https://keys.example/get?x=1"_s});
    // The page stays on the settings tab after the button.
    QCOMPARE(form.pc1->currentWidget(), form.TabSheet3);
}

// The key field's caption and the key-page button name the chosen service, and the button
// opens that service's page.
void TestSettingsPage::captionsFollowTheService_data() {
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("host");
    // For v1.5 the caption and button keep texts of their own and open the config's page on
    // keys.example. Each other service names itself and opens a host of its own, whatever
    // apiKeyPageUrl holds.
    QTest::newRow("v1.5") << u"v1.5"_s << u"api для яндекс переводчика"_s << u"yandex translate web site"_s
                          << u"keys.example"_s;
    QTest::newRow("DeepL") << u"deepl"_s << u"API-ключ: DeepL"_s << u"Где взять ключ: DeepL"_s
                           << u"www.deepl.com"_s;
    QTest::newRow("Google") << u"google"_s << u"API-ключ: Google Cloud Translation v2"_s
                            << u"Где взять ключ: Google Cloud Translation v2"_s
                            << u"console.cloud.google.com"_s;
    QTest::newRow("LibreTranslate") << u"libretranslate"_s << u"API-ключ: LibreTranslate"_s
                                    << u"Где взять ключ: LibreTranslate"_s << u"portal.libretranslate.com"_s;
}

void TestSettingsPage::captionsFollowTheService() {
    QFETCH(QString, service);
    QFETCH(QString, caption);
    QFETCH(QString, button);
    QFETCH(QString, host);
    FormFixture f;
    glossaro::AppConfig config = FormFixture::testConfig();
    config.apiKeyPageUrl = "https://keys.example/get";
    TForm1& form = f.open(config);
    form.show();
    form.MenuItem4->trigger();
    // Away and back, so that the captions must follow each change.
    form.ServiceCombo->setCurrentIndex(
        form.ServiceCombo->findData(service == u"deepl"_s ? u"google"_s : u"deepl"_s));
    // Choosing the row's service after another one tests a change of selection, not just the first
    // display.
    form.ServiceCombo->setCurrentIndex(form.ServiceCombo->findData(service));
    const QString title = form.ServiceCombo->currentText();
    // The combo's text must appear in the caption, except for v1.5, whose caption does not carry
    // it.
    QVERIFY2(caption.contains(title) || service == u"v1.5"_s, qPrintable(title));
    QCOMPARE(form.Label7->text(), caption);
    QCOMPARE(form.Button12->text(), button);
    click(form.Button12);
    QCOMPARE(f.desktop->openedUrls.size(), 1);
    // Only the host is compared, so the path and query of the opened page are free.
    QCOMPARE(QUrl(f.desktop->openedUrls.constFirst()).host(), host);
}

void TestSettingsPage::keyFieldAndSave() {
    FormFixture f;
    auto store = std::make_shared<MemoryKeyStore>();
    store->key = "fake-stored";
    f.keyStore = store;
    TForm1& form = openShown(f);
    // At start the key in use is read from the store.
    QVERIFY(form.onlineTranslator().apiKey() == "fake-stored");
    form.MenuItem4->trigger();
    QCOMPARE(form.Edit5->text(), u"fake-stored"_s);

    // Typed, then left without saving: the next showing puts the key in use back.
    form.Edit5->clear();
    QTest::keyClicks(form.Edit5, u"fake-unsaved"_s);
    // MenuItem2 leaves the page without saving, so the typed key is not used.
    form.MenuItem2->trigger();
    QVERIFY(form.onlineTranslator().apiKey() == "fake-stored");
    form.MenuItem4->trigger();
    QCOMPARE(form.Edit5->text(), u"fake-stored"_s);

    // Saved exactly as typed, blanks included.
    form.Edit5->clear();
    QTest::keyClicks(form.Edit5, u"  fake new  "_s);
    click(form.Button15);
    // Saving returns pc1 to TabSheet1.
    QCOMPARE(form.pc1->currentWidget(), form.TabSheet1);
    QVERIFY(form.onlineTranslator().apiKey() == "  fake new  ");
    QCOMPARE(store->writes, 0); // the store gets it at close
    f.close();
    QVERIFY(store->key == std::optional<std::string>("  fake new  "));
    // settings.ini never receives the key, only the store does.
    QVERIFY(!f.readFile(u"settings.ini"_s).contains("fake"));

    // An emptied field empties the key.
    TForm1& again = openShown(f);
    again.MenuItem4->trigger();
    again.Edit5->clear();
    click(again.Button15);
    // Saving an empty field leaves the translator with no key.
    QVERIFY(again.onlineTranslator().apiKey().empty());
}

void TestSettingsPage::oldKeyStaysUntilTheStoreHoldsIt() {
    FormFixture f;
    f.writeFile(u"settings.ini"_s, "[param]\r\napi-key=fake-old\r\n");
    auto store = std::make_shared<ForgetfulKeyStore>();
    f.keyStore = store;
    TForm1& form = f.open();
    QVERIFY(form.onlineTranslator().apiKey() == "fake-old");
    f.close();
    // The store takes one write at close and keeps nothing.
    QCOMPARE(store->writes, 1);
    glossaro::IniStore settings(f.path(u"settings.ini"_s).toStdString());
    // The old value stays in settings.ini.
    QCOMPARE(settings.readString("param", "api-key", ""), "fake-old");
}

void TestSettingsPage::keyStoreLateAtStartUp_data() {
    QTest::addColumn<QByteArray>("settingsKey"); // api-key in settings.ini; empty: none
    QTest::addColumn<QString>("saved");          // typed and saved on the page; null: not typed
    QTest::addColumn<bool>("pressSave");         // "Save and Close settings" pressed
    QTest::addColumn<QByteArray>("storeAfter");
    QTest::addColumn<QByteArray>("settingsKeyAfter");
    // If nothing is saved on the page, the store's own key survives and any old api-key stays in
    // settings.ini. A key saved on the page, even an empty one, goes to the store and the old
    // api-key is removed.
    QTest::newRow("nothing saved") << QByteArray() << QString() << false << QByteArray("fake-real")
                                   << QByteArray();
    QTest::newRow("old key in settings.ini")
        << QByteArray("fake-old") << QString() << false << QByteArray("fake-real") << QByteArray("fake-old");
    QTest::newRow("key saved on the page")
        << QByteArray() << u"fake-new"_s << true << QByteArray("fake-new") << QByteArray();
    QTest::newRow("key saved over an old one")
        << QByteArray("fake-old") << u"fake-new"_s << true << QByteArray("fake-new") << QByteArray();
    QTest::newRow("emptied on the page")
        << QByteArray("fake-old") << u""_s << true << QByteArray("") << QByteArray();
    // The field shows what start-up had (nothing, or the old key): saving the page around it
    // is not a key of the user's.
    QTest::newRow("saved untouched, empty field")
        << QByteArray() << QString() << true << QByteArray("fake-real") << QByteArray();
    QTest::newRow("saved untouched, old key in the field")
        << QByteArray("fake-old") << QString() << true << QByteArray("fake-real") << QByteArray("fake-old");
}

// The store did not answer at start-up but does at close (a keyring unlocked late).
void TestSettingsPage::keyStoreLateAtStartUp() {
    QFETCH(QByteArray, settingsKey);
    QFETCH(QString, saved);
    QFETCH(bool, pressSave);
    QFETCH(QByteArray, storeAfter);
    QFETCH(QByteArray, settingsKeyAfter);
    FormFixture f;
    if (!settingsKey.isEmpty())
        f.writeFile(u"settings.ini"_s, "[param]\r\napi-key=" + settingsKey + "\r\n");
    auto store = std::make_shared<MemoryKeyStore>();
    store->key = "fake-real";
    // The store refuses the start-up read, so the form never sees fake-real. It is made reachable
    // again right after the window is shown.
    store->unavailable = true;
    f.keyStore = store;
    TForm1& form = openShown(f);
    store->unavailable = false;
    if (pressSave) {
        form.MenuItem4->trigger();
        // Because the store could not be read, the field shows the settings.ini key or nothing.
        QCOMPARE(form.Edit5->text(), QString::fromUtf8(settingsKey));
        if (!saved.isNull()) {
            // Selected and typed over, as a user replaces a key.
            form.Edit5->selectAll();
            // Delete after selectAll empties the field. When saved is empty, the field stays empty
            // and is saved that way.
            QTest::keyClick(form.Edit5, Qt::Key_Delete);
            QTest::keyClicks(form.Edit5, saved);
        }
        click(form.Button15);
        QCOMPARE(form.pc1->currentWidget(), form.TabSheet1);
    }
    f.close();
    // The store always ends with a value: either its own key untouched, or what the page saved.
    QVERIFY(store->key.has_value());
    QCOMPARE(QByteArray::fromStdString(*store->key), storeAfter);
    glossaro::IniStore settings(f.path(u"settings.ini"_s).toStdString());
    QCOMPARE(QByteArray::fromStdString(settings.readString("param", "api-key", "")), settingsKeyAfter);
}

void TestSettingsPage::unreadableSettingsAreNotWrittenAtClose() {
    FormFixture f;
    const QByteArray content("[param]\r\nonline=1\r\nupdate=1\r\nmonth=3\r\n");
    f.writeFile(u"settings.ini"_s, content);
    const QString path = f.path(u"settings.ini"_s);
    // Unreadable at start-up: no read permission, or for root, a symbolic link to itself.
    QFile::setPermissions(path, {});
    // After its permissions are cleared, the file may still open, as for root. It is then replaced
    // by a link named settings.ini that points to itself and cannot be opened. loop records which
    // way was taken so the file is restored the same way.
    bool loop = false;
    if (QFile probe(path); probe.open(QIODevice::ReadOnly)) {
        probe.close();
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(u"settings.ini"_s, path));
        loop = true;
    }
    TForm1& form = openShown(f);
    // Neither switch is on although the file says online=1 and update=1, because it could not be
    // read.
    QVERIFY(!form.cb2->isChecked());
    QVERIFY(!form.cb3->isChecked());
    const QStringList log = f.logLines();
    // The first line is left unchecked, followed by a red read error and a red notice that
    // settings will not be written at close.
    QCOMPARE(log.size(), 3);
    QVERIFY2(log.at(1).startsWith(u"Cannot read file settings.ini: "_s), qPrintable(log.at(1)));
    QCOMPARE(log.at(2), u"Настройки не будут записаны в settings.ini при закрытии программы"_s);
    QCOMPARE(f.logColours().mid(1), (QList<QColor>{Qt::red, Qt::red}));

    // Readable again by the time the window closes.
    if (loop) {
        QVERIFY(QFile::remove(path));
        f.writeFile(u"settings.ini"_s, content);
    } else {
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    }
    f.close();
    // Close leaves the file byte for byte as it was, because the failed read at start-up turned
    // off the write.
    QCOMPARE(f.readFile(u"settings.ini"_s), content);
}

// The store may take seconds to answer at close: the window is gone from the screen by then.
void TestSettingsPage::keyIsStoredWithTheWindowHidden() {
    FormFixture f;
    auto store = std::make_shared<WatchingKeyStore>();
    store->key = "fake-old";
    f.keyStore = store;
    TForm1& form = openShown(f);
    // The window is set after start-up, so the empty list after saving shows that Save itself
    // makes no store call.
    store->window = &form;
    form.MenuItem4->trigger();
    form.Edit5->clear();
    QTest::keyClicks(form.Edit5, u"fake-new"_s);
    click(form.Button15);
    QVERIFY(store->shownAtCall.isEmpty());
    f.close();
    QVERIFY(store->key == std::optional<std::string>("fake-new"));
    // At close the store is called at least once, and only while the window is hidden.
    QVERIFY(!store->shownAtCall.isEmpty());
    QVERIFY(!store->shownAtCall.contains(true));
}

void TestSettingsPage::addRule_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("added");   // the new row, or empty when refused
    QTest::addColumn<QString>("message"); // why it was refused; empty when added
    // Used for any ending with a character outside a-z and the apostrophe. Leading and trailing
    // blanks are trimmed from the ending, while the rule is kept exactly as typed.
    const QString letters = u"В окончании допустимы только маленькие латинские буквы a-z и апостроф (')!"_s;
    QTest::newRow("ending and rule") << u"ing"_s << u"причастие"_s << u"ing=причастие"_s << QString();
    QTest::newRow("blank before") << u" ing"_s << u"x"_s << u"ing=x"_s << QString();
    QTest::newRow("rule kept as typed") << u"ed"_s << u"  прош. вр. "_s << u"ed=  прош. вр. "_s << QString();
    QTest::newRow("empty rule") << u"s"_s << QString() << u"s="_s << QString();
    QTest::newRow("apostrophe") << u"'s"_s << u"чей"_s << u"'s=чей"_s << QString();
    QTest::newRow("blank inside") << u"in g"_s << u"x"_s << QString() << letters;
    QTest::newRow("capitals") << u"ING"_s << u"x"_s << QString() << letters;
    QTest::newRow("only blanks") << u"   "_s << u"x"_s << QString()
                                 << u"Впишите окончание: в поле одни пробелы!"_s;
    QTest::newRow("empty") << QString() << u"x"_s << QString() << u"Впишите окончание!"_s;
    // "инг" is three letters but six bytes in UTF-8, over the four-byte limit that this message
    // names, so it gets its own message.
    QTest::newRow("Cyrillic")
        << u"инг"_s << u"x"_s << QString()
        << u"Окончание длиннее 4 байт: в нём только латинские буквы a-z и апостроф (')!"_s;
    QTest::newRow("digit") << u"e2"_s << u"x"_s << QString() << letters;
}

void TestSettingsPage::addRule() {
    QFETCH(QString, typed);
    QFETCH(QString, rule);
    QFETCH(QString, added);
    QFETCH(QString, message);
    FormFixture f;
    f.writeFile(u"words.ini"_s, "[ending]\r\nly=нареч.\r\n");
    // Kept to show that adding a row does not touch the file.
    const QByteArray before = f.readFile(u"words.ini"_s);
    TForm1& form = openShown(f);
    form.MenuItem4->trigger();
    typeRule(form, typed, rule);
    QStringList expected{u"ly=нареч."_s};
    if (!added.isEmpty())
        expected << added;
    // Rows read "ending=rule", and a refused entry adds none.
    QCOMPARE(tableRows(form.ListView2), expected);
    QCOMPARE(f.dialogs->messages, message.isEmpty() ? QStringList() : QStringList{message});
    // The fields keep their text; nothing reaches the file or the translation yet.
    QCOMPARE(form.le1->text(), typed);
    QCOMPARE(form.le2->text(), rule);
    QCOMPARE(f.readFile(u"words.ini"_s), before);
    QCOMPARE(endings(form), QStringList{u"ly"_s});
}

void TestSettingsPage::sameEndingTwiceIsRefused() {
    FormFixture f;
    TForm1& form = openShown(f);
    form.MenuItem4->trigger();
    typeRule(form, u"ing"_s, u"первое"_s);
    typeRule(form, u"ing"_s, u"второе"_s);
    // " ing " trimmed is "ing" again, so both repeats are refused, each with the same message.
    typeRule(form, u" ing "_s, u"третье"_s);
    QCOMPARE(tableRows(form.ListView2), QStringList{u"ing=первое"_s});
    QCOMPARE(f.dialogs->messages, QStringList(2, u"Правило для окончания \"ing\" уже есть!"_s));
}

void TestSettingsPage::popupOnlyOnRightButtonWithSelection() {
    FormFixture f;
    f.writeFile(u"words.ini"_s, "[ending]\r\ned=a\r\ning=b\r\nly=c\r\n");
    TForm1& form = openShown(f);
    form.MenuItem4->trigger();
    QWidget* viewport = form.ListView2->viewport();
    // A point in the viewport below the last row, checked to lie on no row.
    const QPoint below(rowCentre(form, 0).x(), viewport->height() - 2);
    QVERIFY(!form.ListView2->indexAt(below).isValid());

    // Nothing selected: no menu, and deleting does nothing.
    QTest::mouseClick(viewport, Qt::RightButton, {}, below);
    QVERIFY(!form.PopupMenu1->isVisible());
    // MenuItem7 deletes the selected row; with no selection it changes nothing.
    form.MenuItem7->trigger();
    QCOMPARE(form.ListView2->rowCount(), 3);

    // The left button selects but opens nothing.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, rowCentre(form, 1));
    QVERIFY(!form.PopupMenu1->isVisible());
    QCOMPARE(form.ListView2->currentRow(), 1);

    // The right button on a row selects it first, then opens the menu at the pointer.
    QTest::mouseClick(viewport, Qt::RightButton, {}, rowCentre(form, 2));
    // QTRY_VERIFY waits for the menu, which is shown through the event loop.
    QTRY_VERIFY(form.PopupMenu1->isVisible());
    // The menu opens with its corner at the pointer, so the point one pixel right of and below the
    // click lies inside it.
    QVERIFY(form.PopupMenu1->geometry().contains(viewport->mapToGlobal(rowCentre(form, 2)) + QPoint(1, 1)));
    form.PopupMenu1->hide();
    // Deletes "ly", the row the right click selected.
    form.MenuItem7->trigger();
    QCOMPARE(tableRows(form.ListView2), (QStringList{u"ed=a"_s, u"ing=b"_s}));
    // Deleting a row leaves the endings in use alone until the page is saved.
    QCOMPARE(endings(form), (QStringList{u"ed"_s, u"ing"_s, u"ly"_s}));
}

void TestSettingsPage::showingAgainDiscardsUnsavedRows() {
    FormFixture f;
    f.writeFile(u"words.ini"_s, "[ending]\r\ned=a\r\ning=b\r\n");
    TForm1& form = openShown(f);
    form.MenuItem4->trigger();
    form.ListView2->selectRow(0);
    form.MenuItem7->trigger();
    typeRule(form, u"ly"_s, u"c"_s);
    QCOMPARE(tableRows(form.ListView2), (QStringList{u"ing=b"_s, u"ly=c"_s}));
    form.MenuItem2->trigger();
    form.MenuItem4->trigger();
    // Leaving by MenuItem2 and showing the page again reloads the rows from the rules in use,
    // undoing both the deletion and the added row.
    QCOMPARE(tableRows(form.ListView2), (QStringList{u"ed=a"_s, u"ing=b"_s}));
}

void TestSettingsPage::saveRewritesTheSectionInRowOrder() {
    FormFixture f;
    // [ending] sits between [top] and [tail] before the save.
    f.writeFile(u"words.ini"_s,
                "[top]\r\nkeep=1\r\n\r\n[ending]\r\ning=old\r\ned=прош.\r\n\r\n[tail]\r\nkeep=2\r\n");
    TForm1& form = openShown(f);
    form.MenuItem4->trigger();
    form.ListView2->selectRow(0);
    form.MenuItem7->trigger();
    typeRule(form, u"'s"_s, QString());
    typeRule(form, u"ing"_s, u"new"_s);
    click(form.Button15);

    QCOMPARE(form.pc1->currentWidget(), form.TabSheet1);
    QCOMPARE(endings(form), (QStringList{u"ed"_s, u"'s"_s, u"ing"_s}));
    // Saving removes [ending] from its place and writes it again at the end of the file, with rows
    // in table order: ed, then 's with an empty rule, then ing. The other sections keep their
    // lines.
    QCOMPARE(f.readFile(u"words.ini"_s), u"[top]\r\nkeep=1\r\n\r\n[tail]\r\nkeep=2\r\n\r\n"
                                         u"[ending]\r\ned=прош.\r\n's=\r\ning=new\r\n"_s.toUtf8());
    form.MenuItem4->trigger();
    QCOMPARE(tableRows(form.ListView2), (QStringList{u"ed=прош."_s, u"'s="_s, u"ing=new"_s}));
}

void TestSettingsPage::saveWithNoRowsRemovesTheSection() {
    FormFixture f;
    f.writeFile(u"words.ini"_s, "[ending]\r\ned=a\r\ning=b\r\n\r\n[tail]\r\nkeep=2\r\n");
    TForm1& form = openShown(f);
    form.MenuItem4->trigger();
    // Deletes row 0 until the table is empty.
    while (form.ListView2->rowCount() > 0) {
        form.ListView2->selectRow(0);
        form.MenuItem7->trigger();
    }
    click(form.Button15);
    QVERIFY(form.endingRules().Endings.empty());
    // With no rows, the whole [ending] section goes, blank line included, and [tail] is left
    // alone.
    QCOMPARE(f.readFile(u"words.ini"_s), QByteArray("[tail]\r\nkeep=2\r\n"));

    // With no rows and no file, the save writes nothing.
    FormFixture empty;
    TForm1& bare = openShown(empty);
    bare.MenuItem4->trigger();
    click(bare.Button15);
    // With no file and no rows, saving creates no words.ini.
    QVERIFY(!QFile::exists(empty.path(u"words.ini"_s)));
}

void TestSettingsPage::savedRuleChangesTheNextTranslation() {
    FormFixture f;
    f.writeFile(u"Dictionary/w.ini"_s, "[wa]\r\nwalk=идти,ходить\r\n");
    f.writeFile(u"settings.ini"_s, "[param]\r\nonline=1\r\n");
    TForm1& form = openShown(f);
    const auto translate = [&] {
        form.Edit1->setText(u"Walking"_s);
        click(form.Button2);
        return form.Edit2->text();
    };
    // "Walking" is not in the dictionary and no rule strips "ing", so it passes through unchanged.
    QCOMPARE(translate(), u"Walking"_s);

    form.MenuItem4->trigger();
    typeRule(form, u"ing"_s, u"-ние"_s);
    form.MenuItem2->trigger();
    QCOMPARE(translate(), u"Walking"_s); // an unsaved rule is not used

    form.MenuItem4->trigger();
    typeRule(form, u"ing"_s, u"-ние"_s);
    click(form.Button15);
    // Once the saved rule strips "ing", "walk" is found and its first translation is used,
    // capitalised as in the text.
    QCOMPARE(translate(), u"Идти"_s);
    QTreeWidgetItem* node = form.tv1->topLevelItem(0);
    QVERIFY(node);
    QStringList variants;
    for (int i = 0; i < node->childCount(); ++i)
        variants << node->child(i)->text(0);
    // The node lists both dictionary translations, then a variant naming the rule that matched.
    QCOMPARE(variants, (QStringList{u"идти"_s, u"ходить"_s, u"+ing -ние"_s}));
}

QTEST_MAIN(TestSettingsPage)
#include "test_settings_page.moc"

void TestSettingsPage::translationSwitchesSurviveRestart_data() {
    QTest::addColumn<QByteArray>("param");
    QTest::addColumn<bool>("clickPhrases");
    QTest::addColumn<bool>("clickBaseForms");
    QTest::addColumn<bool>("phrases");
    QTest::addColumn<bool>("baseForms");
    QTest::addColumn<QString>("translated");
    // With phrases on, "of course" is one entry, "Конечно"; with them off it goes word by word,
    // "Из курс". With base forms on, "having" is found as "have", "иметь"; with them off it stays
    // "having". A value other than 1 reads as off.
    QTest::newRow("no keys: both on") << QByteArray() << false << false << true << true << u"Конечно иметь"_s;
    QTest::newRow("phrases turned off")
        << QByteArray() << true << false << false << true << u"Из курс иметь"_s;
    QTest::newRow("base forms turned off")
        << QByteArray() << false << true << true << false << u"Конечно having"_s;
    QTest::newRow("both off in the file")
        << QByteArray("phrases=0\r\nbase-forms=0") << false << false << false << false << u"Из курс having"_s;
    QTest::newRow("phrases turned on again")
        << QByteArray("phrases=0\r\nbase-forms=0") << true << false << true << false << u"Конечно having"_s;
    QTest::newRow("a value not 1 reads as off")
        << QByteArray("phrases=yes\r\nbase-forms=1") << false << false << false << true << u"Из курс иметь"_s;
}

// The two switches act on the next translation at once and are read back after a restart.
void TestSettingsPage::translationSwitchesSurviveRestart() {
    QFETCH(QByteArray, param);
    QFETCH(bool, clickPhrases);
    QFETCH(bool, clickBaseForms);
    QFETCH(bool, phrases);
    QFETCH(bool, baseForms);
    QFETCH(QString, translated);
    FormFixture f;
    f.writeFile(u"Dictionary/o.ini"_s, u"[of]\r\nof=из\r\nof course=конечно\r\n"_s.toUtf8());
    f.writeFile(u"Dictionary/c.ini"_s, u"[co]\r\ncourse=курс\r\n"_s.toUtf8());
    f.writeFile(u"Dictionary/h.ini"_s, u"[ha]\r\nhave=иметь\r\n"_s.toUtf8());
    f.writeFile(u"settings.ini"_s, "[param]\r\nonline=1\r\n" + param + "\r\n");
    const auto translate = [](TForm1& form) {
        form.Edit1->setText(u"Of course having"_s);
        click(form.Button2);
        return form.Edit2->text();
    };

    TForm1& form = openShown(f);
    form.MenuItem4->trigger();
    QCOMPARE(form.cbPhrases->text(), u"Переводить устойчивые сочетания"_s);
    QCOMPARE(form.cbBaseForms->text(), u"Искать начальную форму слова"_s);
    if (clickPhrases)
        QTest::mouseClick(form.cbPhrases, Qt::LeftButton);
    if (clickBaseForms)
        QTest::mouseClick(form.cbBaseForms, Qt::LeftButton);
    QCOMPARE(form.cbPhrases->isChecked(), phrases);
    QCOMPARE(form.cbBaseForms->isChecked(), baseForms);
    // The translation runs after MenuItem3 without Save being pressed, so the switches act at
    // once.
    form.MenuItem3->trigger();
    QCOMPARE(translate(form), translated);
    f.close();

    glossaro::IniStore settings(f.path(u"settings.ini"_s).toStdString());
    // The key is written when the switch is off or the file already had it. A switch that stayed
    // on in a file without the key adds nothing: in the "no keys" row, phrases stays absent.
    if (!phrases || param.contains("phrases"))
        QCOMPARE(settings.readString("param", "phrases", ""), phrases ? "1" : "0");
    else
        QVERIFY(!settings.valueExists("param", "phrases"));
    if (!baseForms || param.contains("base-forms"))
        QCOMPARE(settings.readString("param", "base-forms", ""), baseForms ? "1" : "0");
    else
        QVERIFY(!settings.valueExists("param", "base-forms"));

    // Reopened in the same folder, so the values come from the file written at close.
    TForm1& again = openShown(f);
    QCOMPARE(again.cbPhrases->isChecked(), phrases);
    QCOMPARE(again.cbBaseForms->isChecked(), baseForms);
    QCOMPARE(translate(again), translated);
}

void TestSettingsPage::grammarSwitchSurvivesRestart_data() {
    QTest::addColumn<QByteArray>("param");
    QTest::addColumn<bool>("click");
    QTest::addColumn<bool>("grammar");
    QTest::addColumn<QString>("translated");
    // With the switch on, "know" agrees with "they" as "знают"; with it off, the dictionary form
    // "знать" is used.
    QTest::newRow("no key: on") << QByteArray() << false << true << u"Они знают это."_s;
    QTest::newRow("turned off") << QByteArray() << true << false << u"Они знать это."_s;
    QTest::newRow("off in the file") << QByteArray("grammar=0") << false << false << u"Они знать это."_s;
    QTest::newRow("turned on again") << QByteArray("grammar=0") << true << true << u"Они знают это."_s;
}

// "Согласовывать слова в предложении" acts on the next translation at once and is read back
// after a restart; a file that never turned it off stays without its key.
void TestSettingsPage::grammarSwitchSurvivesRestart() {
    QFETCH(QByteArray, param);
    QFETCH(bool, click);
    QFETCH(bool, grammar);
    QFETCH(QString, translated);
    FormFixture f;
    f.writeFile(u"Dictionary/t.ini"_s, u"[th]\r\nthey=они\r\n"_s.toUtf8());
    f.writeFile(u"Dictionary/k.ini"_s, u"[kn]\r\nknow=знать\r\n"_s.toUtf8());
    f.writeFile(u"Dictionary/i.ini"_s, u"[it]\r\nit=это\r\n"_s.toUtf8());
    f.writeFile(u"settings.ini"_s, "[param]\r\nonline=1\r\n" + param + "\r\n");
    glossaro::AppConfig config = FormFixture::testConfig();
    // The morphology data comes from the build's test folder and is needed for agreement.
    config.morphologyDir = GLOSSARO_TEST_MORPHOLOGY_DIR;
    const auto translate = [](TForm1& form) {
        form.Edit1->setText(u"They know it."_s);
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        return form.Edit2->text();
    };

    TForm1& form = openShown(f, config);
    form.MenuItem4->trigger();
    QCOMPARE(form.cbGrammar->text(), u"Согласовывать слова в предложении"_s);
    if (click)
        QTest::mouseClick(form.cbGrammar, Qt::LeftButton);
    QCOMPARE(form.cbGrammar->isChecked(), grammar);
    form.MenuItem3->trigger();
    QCOMPARE(translate(form), translated);
    f.close();

    glossaro::IniStore settings(f.path(u"settings.ini"_s).toStdString());
    // Same rule as for the other switches: the key is written only when it is off or was already
    // in the file.
    if (!grammar || param.contains("grammar"))
        QCOMPARE(settings.readString("param", "grammar", ""), grammar ? "1" : "0");
    else
        QVERIFY(!settings.valueExists("param", "grammar"));

    TForm1& again = openShown(f, config);
    QCOMPARE(again.cbGrammar->isChecked(), grammar);
    QCOMPARE(translate(again), translated);
}

void TestSettingsPage::namesSwitch_data() {
    QTest::addColumn<QByteArray>("param");
    QTest::addColumn<bool>("clickNames");
    QTest::addColumn<bool>("names");
    QTest::addColumn<QString>("translated");
    // Alice is in no dictionary file. With names on it is written "Алиса"; with them off it stays
    // "Alice".
    QTest::newRow("no key: on") << QByteArray() << false << true << u"Я встретил Алиса."_s;
    QTest::newRow("turned off") << QByteArray() << true << false << u"Я встретил Alice."_s;
    QTest::newRow("off in the file") << QByteArray("names=0") << false << false << u"Я встретил Alice."_s;
    QTest::newRow("turned on again") << QByteArray("names=0") << true << true << u"Я встретил Алиса."_s;
}

// The names switch acts on the next translation, marks the name in the word tree, and is read
// back after a restart.
void TestSettingsPage::namesSwitch() {
    QFETCH(QByteArray, param);
    QFETCH(bool, clickNames);
    QFETCH(bool, names);
    QFETCH(QString, translated);
    FormFixture f;
    f.writeFile(u"Dictionary/i.ini"_s, u"[i]\r\ni=я\r\n"_s.toUtf8());
    f.writeFile(u"Dictionary/m.ini"_s, u"[me]\r\nmet=встретил\r\n"_s.toUtf8());
    f.writeFile(u"Dictionary/a.ini"_s, u"[al]\r\nall=все\r\n"_s.toUtf8());
    f.writeFile(u"settings.ini"_s, "[param]\r\nonline=1\r\n" + param + "\r\n");
    const auto translate = [](TForm1& form) {
        form.Edit1->setText(u"I met Alice."_s);
        click(form.Button2);
        return form.Edit2->text();
    };

    TForm1& form = openShown(f);
    form.MenuItem4->trigger();
    QCOMPARE(form.cbNames->text(), u"Писать имена по-русски"_s);
    if (clickNames)
        QTest::mouseClick(form.cbNames, Qt::LeftButton);
    QCOMPARE(form.cbNames->isChecked(), names);
    form.MenuItem3->trigger();
    QCOMPARE(translate(form), translated);
    // Alice is the third word node and has one variant either way. With names on, the node carries
    // a tooltip and the variant is italic.
    QTreeWidgetItem* alice = form.tv1->topLevelItem(2);
    QVERIFY(alice && alice->childCount() == 1);
    QCOMPARE(alice->toolTip(0).isEmpty(), !names);
    QCOMPARE(alice->child(0)->font(0).italic(), names);
    f.close();

    glossaro::IniStore settings(f.path(u"settings.ini"_s).toStdString());
    // The names key is written only when it is off or was already in the file, as with the other
    // switches.
    if (!names || param.contains("names"))
        QCOMPARE(settings.readString("param", "names", ""), names ? "1" : "0");
    else
        QVERIFY(!settings.valueExists("param", "names"));
    TForm1& again = openShown(f);
    QCOMPARE(again.cbNames->isChecked(), names);
    QCOMPARE(translate(again), translated);
}
