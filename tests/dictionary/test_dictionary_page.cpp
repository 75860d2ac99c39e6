// The dictionary page in the real window: look-up, save and delete against a small fixture
// dictionary, and the list of new words and of the personal dictionary.
#include "gui/support/jobs.h"
#include "gui/tform1.h"
#include "platform/ini_store.h"
#include "tests/support/form_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <QtTest>

#include <csignal>
#include <optional>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// The untouched copy of the fixture dictionary. Tests compare each working file against the file
// of the same name here to show that nothing was written. The folder comes from a build-time macro
// joined to the literal.
const QString FixtureDir = QStringLiteral(GLOSSARO_TEST_DATA_DIR "/dictpage/Dictionary");
// The status line after a good save is the word followed by this text, for example "hug" + Saved.
// The leading blank separates the two parts.
const QString Saved = u" Записано в основной и в личный словарь!"_s;
// The status line after a delete is the word followed by this text, in the same way as Saved.
const QString Deleted = u" удалено из словаря!"_s;

// Reads a file from the untouched fixture folder. If the file cannot be opened, the result is an
// empty array, so a comparison against a missing fixture file compares with empty content.
QByteArray fixtureFile(const QString& name) {
    QFile f(FixtureDir + u'/' + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True once the list's filling has ended and no job is left.
bool fillDone(TForm1& form) {
    // The page control is disabled while the list is being filled, and the job count drops to zero
    // when the filling job ends, so both must hold. The wait gives up after 20 seconds and returns
    // false.
    return QTest::qWaitFor([&] { return form.jobs().runningCount() == 0 && form.pc1->isEnabled(); }, 20000);
}

// The window on the fixture dictionary, showing the dictionary page after its list is filled.
TForm1& openPage(FormFixture& f) {
    // The fixture's open() builds the window on the test's temporary data.
    TForm1& form = f.open();
    form.show();
    // MenuItem2 switches to the dictionary page, which is index 1 of pc1 as
    // closeShowsTranslationPage checks. It also starts filling the list.
    form.MenuItem2->trigger();
    // The result of the wait is not checked here. Tests that depend on the filling having ended
    // call fillDone again themselves.
    fillDone(form);
    return form;
}

// As the user types it.
void type(QLineEdit* edit, const QString& text) {
    // Clearing and then inserting replaces the whole text through the field's editing path, not
    // through setText. search() relies on this to check that Edit3 turns typed capitals into small
    // letters.
    edit->clear();
    edit->insert(text);
}

void click(QPushButton* button) {
    // A real press and release at the button, so its clicked signal fires as it would for the
    // user.
    QTest::mouseClick(button, Qt::LeftButton);
}

// A value as a fresh reading of the file gives it.
QString onDisk(const FormFixture& f, const QString& file, const QByteArray& section, const QString& key) {
    // A new IniStore is built on each call, so the value comes from the file as it is now and not
    // from anything the form keeps in memory.
    const glossaro::IniStore store(f.path(file).toStdString());
    // A missing key gives an empty string, the same as an empty value. Use onDiskHas where the
    // difference matters.
    if (!store.valueExists(section.toStdString(), key.toStdString()))
        return {};
    return QString::fromStdString(store.readString(section.toStdString(), key.toStdString(), {}));
}

bool onDiskHas(const FormFixture& f, const QString& file, const QByteArray& section, const QString& key) {
    // Like onDisk, this reads the file afresh and only reports whether the key exists in the
    // section.
    return glossaro::IniStore(f.path(file).toStdString())
        .valueExists(section.toStdString(), key.toStdString());
}

// Records the page control's enabled changes and the status line at each of them.
class EnabledWatcher final : public QObject {
public:
    // The watcher does not own the label. The label must stay alive for as long as the filter is
    // installed, because every EnabledChange reads it.
    EnabledWatcher(QWidget* watched, QLabel* status) : m_status(status) { watched->installEventFilter(this); }
    // Each entry is the new state followed by the status text at that moment, for example
    // "disabled Loading..".
    QStringList changes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange)
            changes << (static_cast<QWidget*>(watched)->isEnabled() ? u"enabled "_s : u"disabled "_s) +
                           m_status->text();
        // Returning false lets the event go on to the widget, so watching does not change its
        // behaviour.
        return false;
    }

private:
    QLabel* m_status;
};

// Makes the next write of a regular file fail past `bytes` for this process, root included,
// until it goes out of scope.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes) {
        // The old limits are kept whole, so the destructor can put back both the soft and the hard
        // value.
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN); // a write then fails with EFBIG instead
        rlimit limit = m_old;
        // Only the soft limit is lowered and the hard limit stays as it was. A process may lower
        // its soft limit without privileges.
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit is restored before the signal handler. A write in between still fails with
        // EFBIG instead of raising SIGXFSZ with the default action.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    // The struct is zero-initialised before getrlimit fills it.
    rlimit m_old{};
    // The handler that was in place for SIGXFSZ, so it can be reinstalled.
    void (*m_oldHandler)(int) = nullptr;
};

// Gives a file or folder its permissions back, so the temporary directory can be removed.
class PermissionsGuard {
public:
    // The permissions are read when the guard is built. The guard must therefore be created before
    // the permissions are changed, as failedLetterWrite does by calling emplace before
    // setPermissions.
    explicit PermissionsGuard(QString path) : m_path(std::move(path)), m_old(QFile::permissions(m_path)) {}
    ~PermissionsGuard() { QFile::setPermissions(m_path, m_old); }

private:
    QString m_path;
    QFileDevice::Permissions m_old;
};

} // namespace

// Each test builds its own FormFixture and window, so no file or list state carries over from one
// test to the next.
class TestDictionaryPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void search_data();
    void search();
    void returnInWordFieldSearches_data();
    void returnInWordFieldSearches();
    void saveWritesBothStores_data();
    void saveWritesBothStores();
    void saveKeepsSectionAndEntryOrder();
    void hintsAreNeverSaved_data();
    void hintsAreNeverSaved();
    void refusedSaveWritesNothing_data();
    void refusedSaveWritesNothing();
    void deleteEntry_data();
    void deleteEntry();
    void closeShowsTranslationPage();
    void searchMarkerIsNotSaved();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void clearListAsksFirst_data();
    void clearListAsksFirst();
    void newWordsFromTheOnlineClient();
    void personalDictionaryList();
    void clearList_data();
    void clearList();
    void overlappingFillings_data();
    void overlappingFillings();
    void failedLetterWrite_data();
    void failedLetterWrite();
    void staleLetterFile_data();
    void staleLetterFile();
    void deleteFollowsTheFileOnDisk_data();
    void deleteFollowsTheFileOnDisk();
    void selectedKeyShowsInSmallLetters();
    void listColumnsFitTheirText();
    void releaseOverTheList_data();
    void releaseOverTheList();
};

void TestDictionaryPage::search_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found"); // Edit4 afterwards; it held "before" until then

    // Each letter has its own file and the section is the first two letters. For example, "hello"
    // is looked up in h.ini under [he].
    QTest::newRow("present") << u"hello"_s << u"привет,здравствуйте"_s;
    QTest::newRow("typed in capitals") << u"HeLP"_s << u"помощь"_s;
    QTest::newRow("one-letter word") << u"a"_s << u"артикль"_s;
    QTest::newRow("absent key") << u"hexagon"_s << u"no found!"_s;
    // h.ini exists but has no [hz] section, which gives the same marker as a missing key.
    QTest::newRow("absent section") << u"hz"_s << u"no found!"_s;
    // The rows that keep "before" are those with no letter file, no leading letter, or an empty
    // word. In these cases the search leaves Edit4 untouched and shows no message.
    QTest::newRow("no letter file") << u"zebra"_s << u"before"_s;
    QTest::newRow("not a letter") << u"1st"_s << u"before"_s;
    QTest::newRow("empty") << QString() << u"before"_s;
}

void TestDictionaryPage::search() {
    QFETCH(QString, typed);
    QFETCH(QString, found);
    FormFixture f;
    f.copyData(u"dictpage"_s);
    TForm1& form = openPage(f);
    const QString status = form.Label5->text();

    type(form.Edit3, typed);
    // Edit3 shows typed capitals in small letters, so "HeLP" is looked up as "help".
    QCOMPARE(form.Edit3->text(), typed.toLower());
    form.Edit4->setText(u"before"_s);
    click(form.Button6);

    QCOMPARE(form.Edit4->text(), found);
    // A search never changes the status line, whether or not the word is found.
    QCOMPARE(form.Label5->text(), status);
    QVERIFY(f.dialogs->messages.isEmpty());
    QVERIFY(f.dialogs->errors.isEmpty());
}

void TestDictionaryPage::returnInWordFieldSearches_data() {
    QTest::addColumn<QString>("field"); // where Return is pressed
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("keypad");   // Enter of the keypad instead of Return
    QTest::addColumn<QString>("found"); // Edit4 afterwards; it held "before" until then

    QTest::newRow("word field, present") << u"Edit3"_s << u"HeLLo"_s << false << u"привет,здравствуйте"_s;
    QTest::newRow("word field, absent") << u"Edit3"_s << u"hexagon"_s << false << u"no found!"_s;
    QTest::newRow("word field, keypad Enter") << u"Edit3"_s << u"help"_s << true << u"помощь"_s;
    // Return in the translation field does not search, so Edit4 keeps "before".
    QTest::newRow("translation field") << u"Edit4"_s << u"hello"_s << false << u"before"_s;
}

void TestDictionaryPage::returnInWordFieldSearches() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, keypad);
    QFETCH(QString, found);
    FormFixture f;
    f.copyData(u"dictpage"_s);
    TForm1& form = openPage(f);
    // Key clicks and focus changes need the window to be active. Without this, keyClicks could go
    // nowhere on some window systems.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.Edit4->setText(u"before"_s);

    form.Edit3->setFocus();
    form.Edit3->selectAll();
    QTest::keyClicks(form.Edit3, typed);
    QCOMPARE(form.Edit3->text(), typed.toLower());
    auto* target = form.findChild<QLineEdit*>(field);
    QVERIFY(target);
    target->setFocus();
    // Focus can move asynchronously through the window system, so the test waits for it rather
    // than checking at once.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(target));
    if (keypad)
        QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
    else
        QTest::keyClick(target, Qt::Key_Return);

    QCOMPARE(form.Edit4->text(), found);
    // Pressing Return keeps the dictionary page shown; it does not act on some other button of the
    // window.
    QCOMPARE(form.pc1->currentIndex(), 1);
    QVERIFY(f.dialogs->messages.isEmpty());
}

void TestDictionaryPage::saveWritesBothStores_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("section");

    // The file is the word's first letter plus ".ini", and the section is its first two
    // characters, or the whole word when it has one letter. For example, "able-bodied" goes to
    // a.ini under [ab], and "a" goes to a.ini under [a].
    QTest::newRow("existing one-letter word") << u"a"_s << u"артикль, неопр."_s << u"a.ini"_s << "a"_ba;
    // A translation that differs from the word only in case is accepted, while "cat"/"cat" is
    // refused in refusedSaveWritesNothing. The comparison for equal texts therefore takes case
    // into account.
    QTest::newRow("differs from the word in case") << u"cat"_s << u"Cat"_s << u"c.ini"_s << "ca"_ba;
    QTest::newRow("hyphen, new entry") << u"able-bodied"_s << u"трудоспособный"_s << u"a.ini"_s << "ab"_ba;
    // A word whose second character is an apostrophe still gets a section of two characters, here
    // "b'", and b.ini gains a new section.
    QTest::newRow("apostrophes, new section") << u"b'n'b"_s << u"гостиница"_s << u"b.ini"_s << "b'"_ba;
    QTest::newRow("quotation mark second") << u"o’clock"_s << u"час"_s << u"o.ini"_s << "o\xE2"_ba;
}

void TestDictionaryPage::saveWritesBothStores() {
    QFETCH(QString, word);
    QFETCH(QString, translation);
    QFETCH(QString, file);
    QFETCH(QByteArray, section);
    FormFixture f;
    f.copyData(u"dictpage"_s);
    TForm1& form = openPage(f);

    type(form.Edit3, word);
    form.Edit4->setText(translation);
    click(form.Button7);

    QVERIFY(f.dialogs->messages.isEmpty());
    QVERIFY(f.dialogs->errors.isEmpty());
    // After a save, the status line is the word followed by Saved, and both edits keep what was
    // saved.
    QCOMPARE(form.Label5->text(), word + Saved);
    QCOMPARE(form.Edit3->text(), word);
    QCOMPARE(form.Edit4->text(), translation);
    const QString dictFile = u"Dictionary/"_s + file;
    // A save writes to two places: the word's letter file and the [my_dict] section of new.ini.
    QVERIFY(onDiskHas(f, dictFile, section, word));
    QCOMPARE(onDisk(f, dictFile, section, word), translation);
    QVERIFY(onDiskHas(f, u"new.ini"_s, "my_dict", word));
    QCOMPARE(onDisk(f, u"new.ini"_s, "my_dict", word), translation);

    // The page finds the entry again by the same rule.
    form.Edit4->setText(u"x"_s);
    click(form.Button6);
    QCOMPARE(form.Edit4->text(), translation);
}

void TestDictionaryPage::saveKeepsSectionAndEntryOrder() {
    FormFixture f;
    f.copyData(u"dictpage"_s);
    // new.ini starts with a [words] section only, so the test can show where [my_dict] is added.
    f.writeFile(u"new.ini"_s, "[words]\r\nfoo=foo\r\n");
    TForm1& form = openPage(f);

    const auto save = [&](const QString& word, const QString& translation) {
        type(form.Edit3, word);
        form.Edit4->setText(translation);
        click(form.Button7);
    };
    // Three saves: "hello" replaces an existing entry, "hug" needs a section that does not exist
    // yet, and "hello" is saved again with a new value.
    save(u"hello"_s, u"здравствуй"_s);
    save(u"hug"_s, u"объятие"_s);
    save(u"hello"_s, u"привет!"_s);

    QVERIFY(f.dialogs->errors.isEmpty());
    // In the letter file, an existing key is rewritten where it stands, keeping the comment above
    // it. A new section such as [hu] is added at the end after a blank line. Lines end in CRLF.
    QCOMPARE(
        f.readFile(u"Dictionary/h.ini"_s),
        QByteArray("[ha]\r\nhat=шляпа\r\n\r\n[he]\r\n; greetings first\r\nhello=привет!\r\nhelp=помощь\r\n"
                   "hero=герой\r\n\r\n[hi]\r\nhi=привет\r\n\r\n[hu]\r\nhug=объятие\r\n"));
    // In new.ini, [my_dict] is added after [words]. Saving "hello" a second time changes its value
    // in place instead of adding a new line.
    QCOMPARE(f.readFile(u"new.ini"_s),
             QByteArray("[words]\r\nfoo=foo\r\n\r\n[my_dict]\r\nhello=привет!\r\nhug=объятие\r\n"));
    // Saving does not touch the list of new words.
    QCOMPARE(tableRows(form.ListView1), QStringList{u"foo=foo"_s});
}

// The fields' hints are placeholders: shown grey in an empty field, never taken as a word or a
// translation, so a Save on a field left as it opened writes nothing.
void TestDictionaryPage::hintsAreNeverSaved_data() {
    QTest::addColumn<QString>("word");        // typed into Edit3; empty: left as it opened
    QTest::addColumn<QString>("translation"); // typed into Edit4; empty: left as it opened

    QTest::newRow("both as opened") << QString() << QString();
    QTest::newRow("word typed") << u"hemp"_s << QString();
    QTest::newRow("translation typed") << QString() << u"конопля"_s;
}

void TestDictionaryPage::hintsAreNeverSaved() {
    QFETCH(QString, word);
    QFETCH(QString, translation);
    FormFixture f;
    f.copyData(u"dictpage"_s);
    TForm1& form = openPage(f);
    // Both fields open empty, with only placeholder text, which is why leaving them as they are
    // means there is no word or translation.
    QCOMPARE(form.Edit3->text(), QString());
    QCOMPARE(form.Edit3->placeholderText(), u"english"_s);
    QCOMPARE(form.Edit4->text(), QString());
    QCOMPARE(form.Edit4->placeholderText(), u"Варианты (через запятую)"_s);
    const QString status = form.Label5->text();

    if (!word.isEmpty())
        type(form.Edit3, word);
    if (!translation.isEmpty())
        type(form.Edit4, translation);
    // Save and then Search, both with at least one field empty. Neither may show a message or
    // write anything.
    click(form.Button7);
    click(form.Button6);

    QVERIFY(f.dialogs->messages.isEmpty());
    QVERIFY(f.dialogs->errors.isEmpty());
    QCOMPARE(form.Label5->text(), status);
    const QDir dict(f.path(u"Dictionary"_s));
    // Every file in the working Dictionary folder must equal its fixture file byte for byte.
    for (const QString& name : dict.entryList(QDir::Files))
        QCOMPARE(f.readFile(u"Dictionary/"_s + name), fixtureFile(name));
    // new.ini does not exist in this fixture, so its absence shows the personal store was not
    // written either.
    QVERIFY(!QFile::exists(f.path(u"new.ini"_s)));
    // A search with the word field empty leaves the translation field as it was.
    QCOMPARE(form.Edit4->text(), word.isEmpty() ? translation : u"no found!"_s);
}

void TestDictionaryPage::refusedSaveWritesNothing_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QString>("message"); // empty: none shown

    // Each refusing row expects exactly one message, and no file changes. The messages name the
    // rule that was broken: equal texts, a blank, a character outside the allowed set, or a bad
    // last or first character.
    QTest::newRow("same texts") << u"cat"_s << u"cat"_s << u"Одинаковые строки!"_s;
    QTest::newRow("blank") << u"new york"_s << u"нью-йорк"_s << u"Пробелы не допустимы!"_s;
    QTest::newRow("accented letter") << u"café"_s << u"кафе"_s
                                     << u"Допустимые символы:> abcdefghijklmnopqrstuvwxyz’-' < !"_s;
    QTest::newRow("apostrophe at the end")
        << u"cats'"_s << u"кошек"_s
        << u"Допустимые символы в конце строки:> abcdefghijklmnopqrstuvwxyz < !"_s;
    QTest::newRow("hyphen at the start")
        << u"-ish"_s << u"-оватый"_s
        << u"Допустимые символы в начале строки:> abcdefghijklmnopqrstuvwxyz < !"_s;
    // A word with no letter file, or an empty translation, is refused with no message at all.
    QTest::newRow("no letter file") << u"zebra"_s << u"зебра"_s << QString();
    QTest::newRow("empty translation") << u"hemp"_s << QString() << QString();
    const QString marker = u"\"no found!\" — это не перевод: впишите варианты перевода через запятую!"_s;
    QTest::newRow("not-found marker") << u"hexagon"_s << u"no found!"_s << marker;
    // The marker is still recognised with blanks around it, so the translation must be trimmed
    // before it is compared.
    QTest::newRow("not-found marker in blanks") << u"hexagon"_s << u" no found! "_s << marker;
}

void TestDictionaryPage::refusedSaveWritesNothing() {
    QFETCH(QString, word);
    QFETCH(QString, translation);
    QFETCH(QString, message);
    FormFixture f;
    f.copyData(u"dictpage"_s);
    TForm1& form = openPage(f);
    const QString status = form.Label5->text();

    type(form.Edit3, word);
    form.Edit4->setText(translation);
    click(form.Button7);

    QCOMPARE(f.dialogs->messages, message.isEmpty() ? QStringList() : QStringList{message});
    QVERIFY(f.dialogs->errors.isEmpty());
    QCOMPARE(form.Label5->text(), status);
    const QDir dict(f.path(u"Dictionary"_s));
    // The folder has no new file. For example, "zebra" must not create z.ini.
    QCOMPARE(dict.entryList(QDir::Files), QDir(FixtureDir).entryList(QDir::Files));
    for (const QString& name : dict.entryList(QDir::Files))
        QCOMPARE(f.readFile(u"Dictionary/"_s + name), fixtureFile(name));
    QVERIFY(!QFile::exists(f.path(u"new.ini"_s)));
}

void TestDictionaryPage::deleteEntry_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("file");
    // The expected result after a delete of the word.
    QTest::addColumn<QByteArray>("after"); // null: the file stays as it was

    QTest::newRow("entry among others")
        << u"hello"_s << u"h.ini"_s
        << QByteArray("[ha]\r\nhat=шляпа\r\n\r\n[he]\r\n; greetings first\r\nhelp=помощь\r\nhero=герой\r\n"
                      "\r\n[hi]\r\nhi=привет\r\n");
    QTest::newRow("last entry: the section stays")
        << u"hi"_s << u"h.ini"_s
        << QByteArray("[ha]\r\nhat=шляпа\r\n\r\n[he]\r\n; greetings first\r\nhello=привет,здравствуйте\r\n"
                      "help=помощь\r\nhero=герой\r\n\r\n[hi]\r\n");
    // Rows with a null "after" expect no change to the file and no change to the status line. The
    // single-letter "a" is among them.
    QTest::newRow("one-letter word") << u"a"_s << u"a.ini"_s << QByteArray();
    QTest::newRow("absent word") << u"hexagon"_s << u"h.ini"_s << QByteArray();
    QTest::newRow("no letter file") << u"zebra"_s << u"z.ini"_s << QByteArray();
}

void TestDictionaryPage::deleteEntry() {
    QFETCH(QString, word);
    QFETCH(QString, file);
    QFETCH(QByteArray, after);
    FormFixture f;
    f.copyData(u"dictpage"_s);
    // A personal entry for "hello" is written so the test can show that delete touches only the
    // letter file.
    const QByteArray personal = "[my_dict]\r\nhello=привет\r\n";
    f.writeFile(u"new.ini"_s, personal);
    TForm1& form = openPage(f);
    const QString status = form.Label5->text();

    type(form.Edit3, word);
    click(form.Button8);

    QVERIFY(f.dialogs->messages.isEmpty());
    QVERIFY(f.dialogs->errors.isEmpty());
    QCOMPARE(f.readFile(u"Dictionary/"_s + file), after.isNull() ? fixtureFile(file) : after);
    QCOMPARE(form.Label5->text(), after.isNull() ? status : word + Deleted);
    // new.ini is byte for byte the same after every row.
    QCOMPARE(f.readFile(u"new.ini"_s), personal);
}

// A search for a missing word puts the marker in the field; saving it at once is refused.
void TestDictionaryPage::searchMarkerIsNotSaved() {
    FormFixture f;
    f.copyData(u"dictpage"_s);
    TForm1& form = openPage(f);
    type(form.Edit3, u"hexagon"_s);
    click(form.Button6);
    QCOMPARE(form.Edit4->text(), u"no found!"_s);
    click(form.Button7);
    // Exactly one message, the marker refusal. Its text starts with the quoted marker.
    QCOMPARE(f.dialogs->messages.size(), 1);
    QVERIFY(f.dialogs->messages.constFirst().startsWith(u"\"no found!\""_s));
    QCOMPARE(f.readFile(u"Dictionary/h.ini"_s), fixtureFile(u"h.ini"_s));
    // The test accepts either no new.ini or a new.ini without the word, since either shows the
    // refused save wrote nothing.
    QVERIFY(!QFile::exists(f.path(u"new.ini"_s)) || !f.readFile(u"new.ini"_s).contains("hexagon"));

    // A real translation then goes through.
    type(form.Edit4, u"шестиугольник"_s);
    click(form.Button7);
    // Once Edit4 holds a real translation, the same word is saved into h.ini under [he].
    QCOMPARE(onDisk(f, u"Dictionary/h.ini"_s, "he", u"hexagon"_s), u"шестиугольник"_s);
}

// Delete asks, naming the word, with No as the default; only an entry that is there is asked
// about.
void TestDictionaryPage::deleteAsksFirst_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("asked");
    QTest::newRow("yes") << u"hello"_s << true << true;
    QTest::newRow("no") << u"hello"_s << false << true;
    QTest::newRow("absent word") << u"hexagon"_s << true << false;
}

void TestDictionaryPage::deleteAsksFirst() {
    QFETCH(QString, word);
    QFETCH(bool, yes);
    QFETCH(bool, asked);
    FormFixture f;
    f.copyData(u"dictpage"_s);
    TForm1& form = openPage(f);
    const QString status = form.Label5->text();
    // The queued answer is given to the next confirmation. In the absent-word row, no question is
    // asked and the answer is left unused.
    f.dialogs->confirmAnswers.push_back(yes);
    type(form.Edit3, word);
    click(form.Button8);
    QCOMPARE(f.dialogs->questions,
             asked ? QStringList{u"Удалить \""_s + word + u"\" из словаря?"_s} : QStringList());
    const bool deleted = asked && yes;
    // "hello" is in the fixture under [he], and "hexagon" never is. Only a confirmed delete of
    // "hello" makes the key disappear.
    QCOMPARE(onDiskHas(f, u"Dictionary/h.ini"_s, "he", word), !deleted && word == u"hello"_s);
    QCOMPARE(form.Label5->text(), deleted ? word + Deleted : status);
    if (!deleted)
        QCOMPARE(f.readFile(u"Dictionary/h.ini"_s), fixtureFile(u"h.ini"_s));
}

// "clear list" asks which list it is about to erase; No keeps the rows and new.ini.
void TestDictionaryPage::clearListAsksFirst_data() {
    QTest::addColumn<bool>("myDict");
    QTest::addColumn<bool>("yes");
    QTest::newRow("new words, yes") << false << true;
    QTest::newRow("new words, no") << false << false;
    QTest::newRow("personal dictionary, yes") << true << true;
    QTest::newRow("personal dictionary, no") << true << false;
}

void TestDictionaryPage::clearListAsksFirst() {
    QFETCH(bool, myDict);
    QFETCH(bool, yes);
    FormFixture f;
    // new.ini holds both sections, so the test can show that clearing one list keeps the other
    // section.
    const QByteArray before = "[words]\r\nfoo=foo\r\n\r\n[my_dict]\r\ncat=кот\r\n";
    f.writeFile(u"new.ini"_s, before);
    TForm1& form = openPage(f);
    if (myDict) {
        // Button9 lists the personal dictionary in place of the new words. The list is filled by a
        // job, which is waited for.
        click(form.Button9);
        QVERIFY(fillDone(form));
    }
    const QStringList rows = tableRows(form.ListView1);
    f.dialogs->confirmAnswers.push_back(yes);
    click(form.Button10);
    QCOMPARE(f.dialogs->questions.size(), 1);
    // The question names the section whose list is shown: "my_dict" after Button9, otherwise
    // "words".
    QVERIFY2(f.dialogs->questions.constFirst().contains(myDict ? u"my_dict"_s : u"words"_s),
             qPrintable(f.dialogs->questions.constFirst()));
    if (yes) {
        QCOMPARE(form.ListView1->rowCount(), 0);
        // With Yes, only the listed section is removed from new.ini, together with the blank line
        // that separated it. The other section is kept as it was.
        QCOMPARE(f.readFile(u"new.ini"_s),
                 myDict ? "[words]\r\nfoo=foo\r\n"_ba : "[my_dict]\r\ncat=кот\r\n"_ba);
    } else {
        QCOMPARE(tableRows(form.ListView1), rows);
        QCOMPARE(f.readFile(u"new.ini"_s), before);
    }
}

void TestDictionaryPage::closeShowsTranslationPage() {
    FormFixture f;
    TForm1& form = openPage(f);
    QCOMPARE(form.pc1->currentIndex(), 1);
    click(form.Button11);
    // Button11 leaves the dictionary page for TabSheet1.
    QCOMPARE(form.pc1->currentWidget(), form.TabSheet1);
}

void TestDictionaryPage::newWordsFromTheOnlineClient() {
    FormFixture f;
    f.copyData(u"dictpage"_s);
    TForm1& form = f.open();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Words sent to the online client are collected as new words. The repeated "foo" ends up as a
    // single row, as the check below shows.
    form.TranslateOnline("foo");
    form.TranslateOnline("bar");
    form.TranslateOnline("foo");

    // The watcher starts after the online translations and just before the page is shown, so it
    // records only the changes made by this filling.
    EnabledWatcher watcher(form.pc1, form.Label5);
    QList<bool> enabledAtRow;
    // Rows are added one at a time, and each one while pc1 is disabled. This shows the filling
    // runs as a job that hands rows over while the page is locked.
    connect(form.ListView1->model(), &QAbstractItemModel::rowsInserted, this,
            [&](const QModelIndex&, int first, int last) {
                QCOMPARE(last, first); // one row at a time
                enabledAtRow << form.pc1->isEnabled();
            });
    form.MenuItem2->trigger();
    // The handler has returned before the job's first hand-over.
    QVERIFY(form.pc1->isEnabled());
    QVERIFY(fillDone(form));

    QCOMPARE(tableRows(form.ListView1), (QStringList{u"foo=foo"_s, u"bar=bar"_s}));
    // The page control is disabled once and enabled once. "Loading.." is the status text at both
    // moments, and the status is cleared afterwards.
    QCOMPARE(watcher.changes, (QStringList{u"disabled Loading.."_s, u"enabled Loading.."_s}));
    QCOMPARE(enabledAtRow, (QList<bool>{false, false}));
    QCOMPARE(form.Label5->text(), QString());
    // By the end of the filling, the collected new words have been emptied.
    QVERIFY(form.dictionaryPage().NewWordList.empty());
    QVERIFY(!form.dictionaryPage().MyDictListed);
    // Updates of the list are turned back on once the filling ends.
    QVERIFY(form.ListView1->updatesEnabled());

    // Selecting the row copies it into both edits; saving at once is refused.
    const QRect foo = form.ListView1->visualItemRect(form.ListView1->item(0, 0));
    // Clicking a row copies its key into Edit3 and its value into Edit4. Here both are "foo", so
    // an immediate save is refused as equal texts.
    QTest::mouseClick(form.ListView1->viewport(), Qt::LeftButton, {}, foo.center());
    QCOMPARE(form.Edit3->text(), u"foo"_s);
    QCOMPARE(form.Edit4->text(), u"foo"_s);
    click(form.Button7);
    QCOMPARE(f.dialogs->messages, QStringList{u"Одинаковые строки!"_s});

    form.Edit4->setText(u"фу"_s);
    click(form.Button7);
    QCOMPARE(form.Label5->text(), u"foo"_s + Saved);
    QCOMPARE(onDisk(f, u"Dictionary/f.ini"_s, "fo", u"foo"_s), u"фу"_s);
    QCOMPARE(onDisk(f, u"new.ini"_s, "my_dict", u"foo"_s), u"фу"_s);
    // Saving the word does not change its entry under [words].
    QCOMPARE(onDisk(f, u"new.ini"_s, "words", u"foo"_s), u"foo"_s);

    // Releasing any button with no row selected empties both edits.
    form.ListView1->clearSelection();
    // A point two pixels above the bottom of the viewport, below the two rows, so the release
    // falls on no row.
    const QPoint below(foo.center().x(), form.ListView1->viewport()->height() - 2);
    QVERIFY(!form.ListView1->indexAt(below).isValid());
    // The right button is used to show that any button clears the edits when no row is selected.
    QTest::mouseClick(form.ListView1->viewport(), Qt::RightButton, {}, below);
    QCOMPARE(form.Edit3->text(), QString());
    QCOMPARE(form.Edit4->text(), QString());
}

void TestDictionaryPage::personalDictionaryList() {
    FormFixture f;
    f.copyData(u"dictpage"_s);
    f.writeFile(u"new.ini"_s, "[words]\r\nfoo=foo\r\n");
    TForm1& form = openPage(f);

    click(form.Button9);
    // new.ini has no [my_dict] yet. Button9 then shows "no data!", keeps the new words listed and
    // starts no job.
    QCOMPARE(f.dialogs->messages, QStringList{u"no data!"_s});
    QCOMPARE(tableRows(form.ListView1), QStringList{u"foo=foo"_s});
    QVERIFY(!form.dictionaryPage().MyDictListed);
    QCOMPARE(form.jobs().runningCount(), 0);

    const auto save = [&](const QString& word, const QString& translation) {
        type(form.Edit3, word);
        form.Edit4->setText(translation);
        click(form.Button7);
    };
    save(u"cat"_s, u"кот"_s);
    save(u"ball"_s, u"мяч"_s);
    click(form.Button9);
    QVERIFY(fillDone(form));
    // Personal entries are listed in the order they were saved.
    QCOMPARE(tableRows(form.ListView1), (QStringList{u"cat=кот"_s, u"ball=мяч"_s}));
    QVERIFY(form.dictionaryPage().MyDictListed);
    QCOMPARE(form.Label5->text(), QString());

    // Every showing of the page lists the new words again.
    form.MenuItem4->trigger();
    form.MenuItem2->trigger();
    QVERIFY(fillDone(form));
    QCOMPARE(tableRows(form.ListView1), QStringList{u"foo=foo"_s});
    QVERIFY(!form.dictionaryPage().MyDictListed);
}

void TestDictionaryPage::clearList_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("loadMyDict");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QByteArray>("after");

    const QByteArray both = "[words]\r\nfoo=foo\r\nbar=bar\r\n\r\n[my_dict]\r\ncat=кот\r\n";
    // With the new words listed, clearing removes [words]. With the personal dictionary listed, it
    // removes [my_dict].
    QTest::newRow("new words listed") << both << false << QStringList() << "[my_dict]\r\ncat=кот\r\n"_ba;
    QTest::newRow("personal dictionary listed")
        << both << true << QStringList() << "[words]\r\nfoo=foo\r\nbar=bar\r\n"_ba;
    // A [my_dict] section that holds only a comment counts as having no data. Button9 shows "no
    // data!", the new words stay listed, and clearing removes [words]. The comment line under
    // [my_dict] is kept.
    QTest::newRow("no personal entries: new words stay listed")
        << "[words]\r\nfoo=foo\r\n\r\n[my_dict]\r\n; nothing yet\r\n"_ba << true << QStringList{u"no data!"_s}
        << "[my_dict]\r\n; nothing yet\r\n"_ba;
}

void TestDictionaryPage::clearList() {
    QFETCH(QByteArray, before);
    QFETCH(bool, loadMyDict);
    QFETCH(QStringList, messages);
    QFETCH(QByteArray, after);
    FormFixture f;
    f.writeFile(u"new.ini"_s, before);
    TForm1& form = openPage(f);
    if (loadMyDict) {
        click(form.Button9);
        QVERIFY(fillDone(form));
    }
    // The list must have rows before clearing, or the empty list afterwards would prove nothing.
    QVERIFY(form.ListView1->rowCount() > 0);

    click(form.Button10);

    QCOMPARE(form.ListView1->rowCount(), 0);
    QCOMPARE(f.dialogs->messages, messages);
    QVERIFY(f.dialogs->errors.isEmpty());
    QCOMPARE(f.readFile(u"new.ini"_s), after);
}

void TestDictionaryPage::overlappingFillings_data() {
    QTest::addColumn<int>("rowsBeforeRefill"); // 0: the refill comes before the first hand-over

    QTest::newRow("refill while filling") << 20;
    QTest::newRow("refill before the first hand-over") << 0;
}

void TestDictionaryPage::overlappingFillings() {
    QFETCH(int, rowsBeforeRefill);
    FormFixture f;
    QByteArray words = "[words]\r\n";
    QStringList expected;
    // 300 entries, so the filling takes several hand-overs. The names are padded to three digits,
    // for example i = 7 gives "w007", so the file order is also the expected row order.
    for (int i = 0; i < 300; ++i) {
        const QString w = u"w%1"_s.arg(i, 3, 10, QChar(u'0'));
        words += (w + u'=' + w + u"\r\n"_s).toUtf8();
        expected << w + u'=' + w;
    }
    f.writeFile(u"new.ini"_s, words);
    TForm1& form = f.open();
    form.show();

    form.MenuItem2->trigger();
    if (rowsBeforeRefill > 0) {
        // The test waits until the first filling has shown at least 20 rows. The check after it
        // makes sure that filling was still running when the refill is started.
        QVERIFY(QTest::qWaitFor([&] { return form.ListView1->rowCount() >= rowsBeforeRefill; }, 20000));
        QVERIFY2(!form.pc1->isEnabled(), "the first filling ended before the refill");
    }
    // The new word must appear once, after the 300 file entries.
    form.TranslateOnline("new");
    expected << u"new=new"_s;
    // The menu still works while the page control is disabled: leave the page and come back.
    form.MenuItem4->trigger();
    form.MenuItem2->trigger();

    QVERIFY(fillDone(form));
    QCOMPARE(tableRows(form.ListView1), expected);
    QCOMPARE(form.Label5->text(), QString());
    QVERIFY(form.dictionaryPage().NewWordList.empty());
    QVERIFY(form.ListView1->updatesEnabled());
}

void TestDictionaryPage::failedLetterWrite_data() {
    QTest::addColumn<QString>("how");

    // The three ways h.ini can fail to be written: the file is read-only, the folder is read-only,
    // or the process hits its file size limit.
    QTest::newRow("read-only file") << u"file"_s;
    QTest::newRow("read-only folder") << u"folder"_s;
    QTest::newRow("no room for the new file") << u"size"_s;
}

void TestDictionaryPage::failedLetterWrite() {
    QFETCH(QString, how);
    FormFixture f;
    f.copyData(u"dictpage"_s);
    TForm1& form = openPage(f);
    const QString status = form.Label5->text();
    const QString letterFile = f.path(u"Dictionary/h.ini"_s);
    const QByteArray old = f.readFile(u"Dictionary/h.ini"_s);

    // The guards are held in optionals, so they can be reset right after the save. Writing is then
    // allowed again for the checks and for the retry.
    std::optional<PermissionsGuard> permissions;
    std::optional<FileSizeLimit> limit;
    if (how == u"file"_s) {
        permissions.emplace(letterFile);
        QFile::setPermissions(letterFile, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        // A process that can still open a read-only file for writing, for example one run as root,
        // cannot show the failure this way. The size-limit row covers that case.
        QFile probe(letterFile);
        if (probe.open(QIODevice::WriteOnly | QIODevice::Append))
            QSKIP("this user writes to read-only files; the size-limit row covers the failure");
    } else if (how == u"folder"_s) {
        const QString folder = f.path(u"Dictionary"_s);
        permissions.emplace(folder);
        // Without write permission on the folder, no file can be created in it.
        QFile::setPermissions(folder,
                              QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
        QFile probe(folder + u"/probe"_s);
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QSKIP("this user writes into read-only folders; the size-limit row covers the failure");
        }
    }

    type(form.Edit3, u"hug"_s);
    form.Edit4->setText(u"объятие"_s);
    if (how == u"size"_s)
        limit.emplace(old.size());
    click(form.Button7);
    // The limit is lifted before any checks, so the test's own reads and writes are not limited.
    limit.reset();
    permissions.reset();

    // Exactly one error, and it names the letter file.
    QCOMPARE(f.dialogs->errors.size(), 1);
    QVERIFY2(f.dialogs->errors.constFirst().contains(u"Dictionary/h.ini"_s),
             qPrintable(f.dialogs->errors.constFirst()));
    QVERIFY(f.dialogs->messages.isEmpty());
    QCOMPARE(f.readFile(u"Dictionary/h.ini"_s), old);
    // The folder holds the same file names as the fixture, so no other file was left behind.
    QCOMPARE(QDir(f.path(u"Dictionary"_s)).entryList(QDir::Files), QDir(FixtureDir).entryList(QDir::Files));
    // The personal store is not written when the letter file fails.
    QVERIFY(!QFile::exists(f.path(u"new.ini"_s)));
    QCOMPARE(form.Label5->text(), status);

    // Once the file can be written again, the same save goes through.
    click(form.Button7);
    QCOMPARE(f.dialogs->errors.size(), 1);
    QCOMPARE(form.Label5->text(), u"hug"_s + Saved);
    QCOMPARE(onDisk(f, u"Dictionary/h.ini"_s, "hu", u"hug"_s), u"объятие"_s);
    QCOMPARE(onDisk(f, u"new.ini"_s, "my_dict", u"hug"_s), u"объятие"_s);
}

void TestDictionaryPage::staleLetterFile_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("theirs"); // what another program puts on disk
    QTest::addColumn<QString>("word");
    QTest::addColumn<QByteArray>("after");

    // Each row changes the letter file after the window has opened. A save must then work on the
    // file as it is on disk.
    QTest::newRow("missing at start-up, put in place later")
        << u"later"_s << u"c.ini"_s << "[ca]\r\ncat=кот\r\ncow=корова\r\n"_ba << u"cup"_s
        << "[ca]\r\ncat=кот\r\ncow=корова\r\n\r\n[cu]\r\ncup=слово\r\n"_ba;
    QTest::newRow("rewritten in place")
        << u"in place"_s << u"h.ini"_s << "[he]\r\nhello=привет\r\nhelium=гелий\r\n"_ba << u"hero"_s
        << "[he]\r\nhello=привет\r\nhelium=гелий\r\nhero=слово\r\n"_ba;
    QTest::newRow("replaced by a new file")
        << u"replaced"_s << u"h.ini"_s << "[hi]\r\nhi=здорово\r\n\r\n[he]\r\nhero=герой\r\n"_ba << u"hello"_s
        << "[hi]\r\nhi=здорово\r\n\r\n[he]\r\nhero=герой\r\nhello=слово\r\n"_ba;
}

void TestDictionaryPage::staleLetterFile() {
    QFETCH(QString, how);
    QFETCH(QString, file);
    QFETCH(QByteArray, theirs);
    QFETCH(QString, word);
    QFETCH(QByteArray, after);
    FormFixture f;
    f.copyData(u"dictpage"_s);
    const QString name = u"Dictionary/"_s + file;
    if (how == u"later"_s)
        QVERIFY(QFile::remove(f.path(name)));
    TForm1& form = openPage(f);

    if (how == u"replaced"_s) {
        // QSaveFile writes to a temporary file and renames it over the old one. The letter file is
        // therefore a new file, not the old one rewritten.
        QSaveFile other(f.path(name));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write(theirs);
        QVERIFY(other.commit());
    } else {
        // The other rows write over the same path.
        f.writeFile(name, theirs);
    }
    type(form.Edit3, word);
    form.Edit4->setText(u"слово"_s);
    click(form.Button7);

    QVERIFY(f.dialogs->errors.isEmpty());
    QCOMPARE(form.Label5->text(), word + Saved);
    // The file on disk equals the other program's content plus the saved entry. Fixture entries
    // that the other program dropped do not come back.
    QCOMPARE(f.readFile(name), after);
}

// Another program changed the letter file since start-up: delete acts on what is on disk.
void TestDictionaryPage::deleteFollowsTheFileOnDisk_data() {
    QTest::addColumn<QByteArray>("theirs");
    QTest::addColumn<QByteArray>("after"); // null: nothing deleted, no status
    // "hexagon" exists only in the other program's version of h.ini. Deleting it leaves that
    // version without the line.
    QTest::newRow("word added on disk") << "[he]\r\nhexagon=шестиугольник\r\nhero=герой\r\n"_ba
                                        << "[he]\r\nhero=герой\r\n"_ba;
    QTest::newRow("word already gone from disk") << "[he]\r\nhero=герой\r\n"_ba << QByteArray();
}

void TestDictionaryPage::deleteFollowsTheFileOnDisk() {
    QFETCH(QByteArray, theirs);
    QFETCH(QByteArray, after);
    FormFixture f;
    f.copyData(u"dictpage"_s);
    TForm1& form = openPage(f);
    const QString status = form.Label5->text();
    QSaveFile other(f.path(u"Dictionary/h.ini"_s));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write(theirs);
    QVERIFY(other.commit());

    // With a null "after", "hello" is deleted. It is in the fixture but no longer on disk, so the
    // delete is a no-op: the file stays as the other program wrote it and the status line does not
    // change.
    const QString word = after.isNull() ? u"hello"_s : u"hexagon"_s;
    type(form.Edit3, word);
    click(form.Button8);

    QVERIFY(f.dialogs->errors.isEmpty());
    QCOMPARE(f.readFile(u"Dictionary/h.ini"_s), after.isNull() ? theirs : after);
    QCOMPARE(form.Label5->text(), after.isNull() ? status : word + Deleted);
}

// A key written by hand with capitals still reaches Edit3 in small letters.
void TestDictionaryPage::selectedKeyShowsInSmallLetters() {
    FormFixture f;
    // The key and value are both written with capitals, straight into new.ini.
    f.writeFile(u"new.ini"_s, "[words]\r\nNew-York=New-York\r\n");
    TForm1& form = f.open();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.MenuItem2->trigger();
    QVERIFY(fillDone(form));
    const QRect row = form.ListView1->visualItemRect(form.ListView1->item(0, 0));
    QTest::mouseClick(form.ListView1->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(form.Edit3->text(), u"new-york"_s);
    // Only the key is changed to small letters. The value keeps its capitals in Edit4.
    QCOMPARE(form.Edit4->text(), u"New-York"_s);
}

namespace {

// A word and a translation long enough to be wider than a narrow column.
const QString LongWord = u"pneumonoultramicroscopicsilicovolcanoconiosis-and-more-letters"_s;
const QString LongTranslation =
    u"очень длинный перевод, который никак не помещается в узкую колонку списка"_s;

// The dictionary page listing a long word first and enough short ones to scroll.
TForm1& openLongList(FormFixture& f) {
    // The long entry comes first, then w0 to w59, which makes 61 rows in the list. For example,
    // row 2 is w1.
    QByteArray file = "[words]\r\n" + LongWord.toUtf8() + '=' + LongTranslation.toUtf8() + "\r\n";
    for (int i = 0; i < 60; ++i)
        file += "w" + QByteArray::number(i) + "=в" + QByteArray::number(i) + "\r\n";
    f.writeFile(u"new.ini"_s, file);
    TForm1& form = openPage(f);
    // A window that is not exposed only gives a warning, so the test goes on and its own checks
    // decide.
    if (!QTest::qWaitForWindowExposed(&form))
        qWarning("window not exposed");
    return form;
}

} // namespace

void TestDictionaryPage::listColumnsFitTheirText() {
    FormFixture f;
    TForm1& form = openLongList(f);
    const QTableWidget& list = *form.ListView1;
    QCOMPARE(list.rowCount(), 61);
    const QFontMetrics metrics = list.fontMetrics();
    // Each column is wider than the longest text in it.
    QVERIFY(list.columnWidth(0) > metrics.horizontalAdvance(LongWord));
    QVERIFY(list.columnWidth(1) > metrics.horizontalAdvance(LongTranslation));
}

// A click on the rows loads the selected row into the fields, with any button. A click on the
// header or a scroll bar that leaves the selection as it was keeps what is being typed; one
// during which the selected row changed loads the new row.
void TestDictionaryPage::releaseOverTheList_data() {
    QTest::addColumn<QString>("part"); // where the button goes down and up
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("selectBetween"); // a row selected between press and release, or -1
    QTest::addColumn<QString>("word");      // Edit3 afterwards
    QTest::addColumn<QString>("translation");
    const QString typed = u"zzz"_s;
    // A click on the rows loads the last row, w59, whichever button is used.
    QTest::newRow("rows, left button") << u"rows"_s << Qt::LeftButton << -1 << u"w59"_s << u"в59"_s;
    QTest::newRow("rows, right button") << u"rows"_s << Qt::RightButton << -1 << u"w59"_s << u"в59"_s;
    QTest::newRow("header, left button") << u"header"_s << Qt::LeftButton << -1 << typed << typed;
    QTest::newRow("header, right button") << u"header"_s << Qt::RightButton << -1 << typed << typed;
    QTest::newRow("vertical scroll bar, left button")
        << u"vertical"_s << Qt::LeftButton << -1 << typed << typed;
    QTest::newRow("horizontal scroll bar, middle button")
        << u"horizontal"_s << Qt::MiddleButton << -1 << typed << typed;
    // Row 2 is w1, because row 0 is the long word and row 1 is w0. Selecting it between press and
    // release on a scroll bar loads it.
    QTest::newRow("vertical scroll bar, row changed meanwhile")
        << u"vertical"_s << Qt::LeftButton << 2 << u"w1"_s << u"в1"_s;
}

void TestDictionaryPage::releaseOverTheList() {
    QFETCH(QString, part);
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, selectBetween);
    QFETCH(QString, word);
    QFETCH(QString, translation);
    FormFixture f;
    TForm1& form = openLongList(f);
    QTableWidget& list = *form.ListView1;
    QCOMPARE(list.rowCount(), 61);
    // Both bars shown whatever the widths, so that each can be clicked.
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    QWidget* target = list.viewport();
    if (part == u"header"_s)
        target = list.horizontalHeader()->viewport();
    else if (part == u"vertical"_s)
        target = list.verticalScrollBar();
    else if (part == u"horizontal"_s)
        target = list.horizontalScrollBar();
    // The target may become visible only after layout, so the test waits for it.
    QTRY_VERIFY(target->isVisible());
    // Row 0 is selected first, so a click on the header or a bar starts with a selection that it
    // does not change.
    list.selectRow(0);
    // Scrolling to the bottom brings row 60 into view, so its rectangle is a valid point to click.
    list.scrollToBottom();
    // The last row shown on the rows; the middle of the header or a bar elsewhere.
    const QPoint at =
        part == u"rows"_s ? list.visualItemRect(list.item(60, 0)).center() : target->rect().center();
    // The edits are set to "zzz" to show whether the release loaded a row or left the typed text
    // alone.
    form.Edit3->setText(u"zzz"_s);
    form.Edit4->setText(u"zzz"_s);
    // Press and release are sent separately, so the selection can change between them when
    // selectBetween is 0 or more.
    QTest::mousePress(target, button, {}, at);
    if (selectBetween >= 0)
        list.selectRow(selectBetween);
    QTest::mouseRelease(target, button, {}, at);
    QCOMPARE(form.Edit3->text(), word);
    QCOMPARE(form.Edit4->text(), translation);
}

QTEST_MAIN(TestDictionaryPage)
#include "test_dictionary_page.moc"
