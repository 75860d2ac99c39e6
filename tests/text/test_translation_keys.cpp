// Stepping through a text from the keyboard in the real window: each key does what its button
// does, and nothing while the button is off or its page is not shown.
#include "gui/support/jobs.h"
#include "gui/tform1.h"
#include "tests/support/form_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTextDocument>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// What a key stands for.
enum class Step { Next, Translate, Append, Save, Stop, ShowTranslate };
// Where the window is when the key is pressed.
enum class Where { ButtonOn, ButtonOff, MenuOff, OtherPage };

// The first two sentences of three.txt as the window shows them; the second keeps its leading
// blank from the split.
const QString FirstSentence = u"Hello, world."_s;
const QString SecondSentence = u" I am walking."_s;
// Put into the Russian field before each key, so a key that does nothing leaves it in place.
const QString Marker = u"marker"_s;

// Idle needs both conditions: no job running and the Next button enabled.
bool idle(TForm1& form) {
    return form.jobs().runningCount() == 0 && form.Button1->isEnabled();
}

// The window on the engine fixtures, active, with three.txt loaded through the file dialog.
TForm1& openWithThreeSentences(FormFixture& f) {
    f.copyData(u"engine"_s);
    TForm1& form = f.open();
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        qWarning("the window did not become active");
    // The file dialog's answer is queued before the menu item asks for it.
    f.dialogs->fileAnswers.push_back(f.path(u"three.txt"_s));
    form.MenuItem5->trigger();
    // Label2 showing 3 on an idle window means the text was split into three sentences. The wait
    // allows up to 20 seconds and only warns on failure.
    if (!QTest::qWaitFor([&] { return shownNumber(form.Label2) == u"3"_s && idle(form); }, 20000))
        qWarning("the text was not split");
    return form;
}

// Presses the key where the keyboard is: the focused widget, else the window.
void press(TForm1& form, int key, Qt::KeyboardModifiers modifiers) {
    // Keys go where a user's would: to the widget holding focus, or to the window when none does.
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : &form, Qt::Key(key), modifiers);
}

QWidget* control(TForm1& form, const QString& name) {
    return form.findChild<QWidget*>(name);
}

// Maps a step to the button whose key is tested. Show translate is a menu command with no button,
// so it gets null and its rows use MenuOff rather than ButtonOff.
QPushButton* buttonOf(TForm1& form, Step step) {
    switch (step) {
    case Step::Next:
        return form.Button1;
    case Step::Translate:
        return form.Button2;
    case Step::Append:
        return form.Button19;
    case Step::Save:
        return form.Button5;
    case Step::Stop:
        return form.Button4;
    case Step::ShowTranslate:
        return nullptr;
    }
    // Reached only for a value outside the enum.
    return nullptr;
}

} // namespace

// Registered so both enums can be table columns.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Where)

class TestTranslationKeys : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keyDoesWhatItsButtonDoes_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<Step>("step");
        QTest::addColumn<Where>("where");
        QTest::addColumn<QString>("focus"); // the control holding the keyboard; none: the window

        // Keypad Enter carries the keypad modifier, so Ctrl+Enter from the keypad is tested apart
        // from Ctrl+Return.
        const auto ctrl = Qt::KeyboardModifiers(Qt::ControlModifier);
        const auto ctrlShift = Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier);
        const auto ctrlKeypad = Qt::KeyboardModifiers(Qt::ControlModifier | Qt::KeypadModifier);
        const auto none = Qt::KeyboardModifiers();
        const int n = Qt::Key_N, ret = Qt::Key_Return, enter = Qt::Key_Enter, a = Qt::Key_A, s = Qt::Key_S,
                  esc = Qt::Key_Escape, o = Qt::Key_O;
        // "Show translate" is Ctrl+Shift+O; Ctrl+O opens a text, as everywhere on the desktop.

        QTest::newRow("Ctrl+N in the English field")
            << n << ctrl << Step::Next << Where::ButtonOn << u"Edit1"_s;
        QTest::newRow("Ctrl+N in the sentence list")
            << n << ctrl << Step::Next << Where::ButtonOn << u"lv1"_s;
        QTest::newRow("Ctrl+Return in the Russian field")
            << ret << ctrl << Step::Translate << Where::ButtonOn << u"Edit2"_s;
        QTest::newRow("Ctrl+Enter on the keypad")
            << enter << ctrlKeypad << Step::Translate << Where::ButtonOn << u"Edit1"_s;
        QTest::newRow("Ctrl+Shift+A in the Russian field")
            << a << ctrlShift << Step::Append << Where::ButtonOn << u"Edit2"_s;
        QTest::newRow("Ctrl+Shift+A in the word tree")
            << a << ctrlShift << Step::Append << Where::ButtonOn << u"tv1"_s;
        QTest::newRow("Ctrl+S in the Russian field")
            << s << ctrl << Step::Save << Where::ButtonOn << u"Edit2"_s;
        QTest::newRow("Ctrl+S in the log") << s << ctrl << Step::Save << Where::ButtonOn << u"RichMemo1"_s;
        QTest::newRow("Esc in the Russian field")
            << esc << none << Step::Stop << Where::ButtonOn << u"Edit2"_s;
        QTest::newRow("Esc in the sentence list") << esc << none << Step::Stop << Where::ButtonOn << u"lv1"_s;
        QTest::newRow("Ctrl+Shift+O in the English field")
            << o << ctrlShift << Step::ShowTranslate << Where::ButtonOn << u"Edit1"_s;

        // With the button disabled, the same keys must do nothing.
        QTest::newRow("Ctrl+N, button off") << n << ctrl << Step::Next << Where::ButtonOff << u"Edit1"_s;
        QTest::newRow("Ctrl+Return, button off")
            << ret << ctrl << Step::Translate << Where::ButtonOff << u"Edit2"_s;
        QTest::newRow("Ctrl+Shift+A, button off")
            << a << ctrlShift << Step::Append << Where::ButtonOff << u"Edit2"_s;
        QTest::newRow("Ctrl+S, button off") << s << ctrl << Step::Save << Where::ButtonOff << u"Edit2"_s;
        QTest::newRow("Esc, button off") << esc << none << Step::Stop << Where::ButtonOff << u"Edit2"_s;
        QTest::newRow("Ctrl+Shift+O, menu off")
            << o << ctrlShift << Step::ShowTranslate << Where::MenuOff << u"Edit1"_s;

        // On the dictionary page, focus sits in that page's fields, and translation keys must
        // neither act nor switch the page back.
        QTest::newRow("Ctrl+N, dictionary page") << n << ctrl << Step::Next << Where::OtherPage << u"Edit3"_s;
        QTest::newRow("Ctrl+Return, dictionary page")
            << ret << ctrl << Step::Translate << Where::OtherPage << u"Edit4"_s;
        QTest::newRow("Ctrl+Shift+A, dictionary page")
            << a << ctrlShift << Step::Append << Where::OtherPage << u"Edit4"_s;
        QTest::newRow("Ctrl+S, dictionary page") << s << ctrl << Step::Save << Where::OtherPage << u"Edit4"_s;
        // With no focus target, the key goes to whatever holds focus after the page switch, or
        // else to the window.
        QTest::newRow("Esc, dictionary page") << esc << none << Step::Stop << Where::OtherPage << QString();
        QTest::newRow("Ctrl+Shift+O, dictionary page")
            << o << ctrlShift << Step::ShowTranslate << Where::OtherPage << u"Edit3"_s;
    }

    void keyDoesWhatItsButtonDoes() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(Step, step);
        QFETCH(Where, where);
        QFETCH(QString, focus);
        FormFixture f;
        TForm1& form = openWithThreeSentences(f);
        // The first sentence is loaded with the mouse so every row starts from the same state.
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTRY_VERIFY(idle(form));
        QCOMPARE(form.Edit1->text(), FirstSentence);

        // What each step works on, so that its effect, or its absence, shows.
        const QString output = f.path(u"RU_text.txt"_s);
        // The marker shows each effect: Next empties the field, Translate replaces it and Append
        // collects it, while keys that do not act leave it.
        form.Edit2->setText(Marker);
        switch (step) {
        case Step::Save:
            // Save needs something collected. Append by mouse makes the marker the one collected
            // line, and Label12 confirms this.
            QTest::mouseClick(form.Button19, Qt::LeftButton);
            QCOMPARE(shownNumber(form.Label12), u"1"_s);
            break;
        case Step::Stop:
            // Esc clears this check box, so it is set first.
            form.cb1->setChecked(true);
            break;
        case Step::ShowTranslate:
            // Show translate opens the output file, so the file must exist.
            f.writeFile(u"RU_text.txt"_s, "earlier\r\n");
            break;
        default:
            break;
        }

        switch (where) {
        case Where::ButtonOn:
            break;
        case Where::ButtonOff:
            // ButtonOff rows never use ShowTranslate, so buttonOf does not return null here.
            buttonOf(form, step)->setEnabled(false);
            break;
        case Where::MenuOff:
            form.setMainMenuEnabled(false);
            break;
        case Where::OtherPage:
            // Switches to page 1, then waits until no job runs and the page control is enabled
            // again.
            form.MenuItem2->trigger();
            QCOMPARE(form.pc1->currentIndex(), 1);
            QTRY_VERIFY(form.jobs().runningCount() == 0 && form.pc1->isEnabled());
            break;
        }
        if (!focus.isEmpty()) {
            QWidget* target = control(form, focus);
            QVERIFY2(target, qPrintable(focus));
            // Focus is waited for because press sends the key to the focused widget.
            target->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), target);
        }

        // Read just before the key, so Append's effect is a difference of exactly one.
        const int translatedBefore = form.translationPage().translatedCount();
        press(form, key, modifiers);

        // Only an enabled button on the shown page acts; every other row expects no change.
        const bool acts = where == Where::ButtonOn;
        switch (step) {
        case Step::Next:
            if (acts) {
                // Next empties the field at once, before its job ends; the second sentence and the
                // number 2 follow when the window is idle.
                QCOMPARE(form.Edit2->text(), QString()); // the press empties it at once
                QTRY_VERIFY(idle(form));
                QCOMPARE(form.Edit1->text(), SecondSentence);
                QCOMPARE(shownNumber(form.Label3), u"2"_s);
            } else {
                QCOMPARE(form.Edit2->text(), Marker);
                QCOMPARE(form.jobs().runningCount(), 0);
                QCOMPARE(form.Edit1->text(), FirstSentence);
            }
            break;
        case Step::Translate:
            // Translate works at once, giving the fixtures' translation of the first sentence and
            // two top-level items in the word tree.
            QCOMPARE(form.Edit2->text(), acts ? u"Привет, мир."_s : Marker);
            QCOMPARE(form.tv1->topLevelItemCount(), acts ? 2 : 0);
            break;
        case Step::Append:
            // Append adds one translated line, shows 1 in Label12 and collects the marker as the
            // last line.
            QCOMPARE(form.translationPage().translatedCount(), translatedBefore + (acts ? 1 : 0));
            QCOMPARE(shownNumber(form.Label12), acts ? u"1"_s : u"0"_s);
            if (acts)
                QCOMPARE(form.translationPage().collectedLines().back(), Marker.toStdString());
            break;
        case Step::Save:
            // Saving writes the one collected line with CR LF and logs the file name as its last
            // line.
            QCOMPARE(f.readFile(u"RU_text.txt"_s), acts ? "marker\r\n"_ba : QByteArray());
            QCOMPARE(f.logLines().constLast() == u"Show \"RU_text.txt\" file"_s, acts);
            break;
        case Step::Stop:
            QCOMPARE(form.cb1->isChecked(), !acts);
            break;
        case Step::ShowTranslate:
            // The desktop fake records opened files; only an acting key opens the output, by its
            // absolute path.
            QCOMPARE(f.desktop->openedFiles,
                     acts ? QStringList{QFileInfo(output).absoluteFilePath()} : QStringList());
            break;
        }
        // No row, acting or not, may raise a message or error box.
        QVERIFY(f.dialogs->messages.isEmpty());
        QVERIFY(f.dialogs->errors.isEmpty());
        if (where == Where::OtherPage)
            QCOMPARE(form.pc1->currentIndex(), 1);
    }

    // The key is named where the mouse rests on the button, in plain text.
    void tooltipsNameTheKeys_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("next") << u"Button1"_s << u"load next string (Ctrl+N)"_s;
        QTest::newRow("translate") << u"Button2"_s << u"translate (Ctrl+Return)"_s;
        QTest::newRow("append") << u"Button19"_s << u"Append (Ctrl+Shift+A)"_s;
        QTest::newRow("save") << u"Button5"_s << u"Save now (Ctrl+S)"_s;
        QTest::newRow("stop") << u"Button4"_s << u"STOP (Esc)"_s;
    }
    void tooltipsNameTheKeys() {
        QFETCH(QString, button);
        QFETCH(QString, tooltip);
        FormFixture f;
        TForm1& form = f.open();
        QWidget* target = control(form, button);
        QVERIFY(target);
        QCOMPARE(target->toolTip(), tooltip);
        // The tooltip must not be taken as rich text, so the key name shows exactly as written.
        QVERIFY(!Qt::mightBeRichText(target->toolTip()));
    }

    // A held key acts once: auto-repeat must not run "Append" again (with no sentence loaded
    // each run would say so in a box of its own).
    void heldKeyAppendsOnce() {
        FormFixture f;
        TForm1& form = openWithThreeSentences(f);
        form.Edit2->setText(u"перевод"_s);
        form.Edit2->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.Edit2));
        const auto mods = Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier);
        // One real press, two auto-repeat presses and a release; only the first press may act.
        QTest::simulateEvent(form.Edit2, true, Qt::Key_A, mods, u"A"_s, false);
        QTest::simulateEvent(form.Edit2, true, Qt::Key_A, mods, u"A"_s, true);
        QTest::simulateEvent(form.Edit2, true, Qt::Key_A, mods, u"A"_s, true);
        QTest::simulateEvent(form.Edit2, false, Qt::Key_A, mods, u"A"_s, false);
        // No sentence is loaded yet, so the single run shows one message and collects nothing, and
        // the field keeps its text.
        QCOMPARE(f.dialogs->messages.size(), 1);
        QCOMPARE(form.translationPage().translatedCount(), 0);
        QCOMPARE(form.Edit2->text(), u"перевод"_s);
    }

    // Esc stops the automatic run; the step that is running finishes and the controls return.
    void escStopsAutomaticMode() {
        FormFixture f;
        f.copyData(u"engine"_s);
        TForm1& form = f.open();
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // 5000 copies of one sentence joined by blanks split into 5000 sentences, long enough for
        // the run to be stopped midway.
        f.writeFile(u"long.txt"_s, QStringList(5000, u"Hello world."_s).join(u' ').toUtf8());
        f.dialogs->fileAnswers.push_back(f.path(u"long.txt"_s));
        form.MenuItem5->trigger();
        QTRY_COMPARE(shownNumber(form.Label2), u"5000"_s);
        QTRY_VERIFY(idle(form));
        // The checked box plus Ctrl+N starts the automatic run. Two translations and a disabled
        // Next button show it is under way.
        form.cb1->setChecked(true);
        press(form, Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(form.translationPage().translatedCount() >= 2);
        QVERIFY(!form.Button1->isEnabled());

        press(form, Qt::Key_Escape, Qt::NoModifier);
        // Esc clears the box at once; the running step then ends and the controls come back.
        QVERIFY(!form.cb1->isChecked());
        QTRY_COMPARE(form.jobs().runningCount(), 0);
        QVERIFY(form.Button1->isEnabled() && form.Button2->isEnabled() && form.MenuItem3->isEnabled());
        // Stopping before the end leaves the index short of 5000, with Label3 showing it, and no
        // output file written.
        QVERIFY(form.translationPage().SentenceIndex < 5000);
        QCOMPARE(shownNumber(form.Label3), QString::number(form.translationPage().SentenceIndex));
        QVERIFY(!QFile::exists(f.path(u"RU_text.txt"_s)));
    }

    // The keyboard alone steps through a text: load, translate, correct, collect, save, show.
    void keyboardAloneStepsThroughText() {
        FormFixture f;
        TForm1& form = openWithThreeSentences(f);
        const auto ctrl = Qt::KeyboardModifiers(Qt::ControlModifier);
        const auto ctrlShift = Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier);

        const QStringList expected{u"Hello, world."_s, u" I am walking."_s, u"Bye"_s};
        const QStringList translated{u"Привет, мир."_s, u" Я идти."_s, u"Пока"_s};
        // Each pass: Ctrl+N loads a sentence, Ctrl+Return translates it at once, and Ctrl+Shift+A
        // collects it while Label12 counts it.
        for (int i = 0; i < expected.size(); ++i) {
            press(form, Qt::Key_N, ctrl);
            QTRY_VERIFY(idle(form));
            QCOMPARE(form.Edit1->text(), expected[i]);
            press(form, Qt::Key_Return, ctrl);
            QCOMPARE(form.Edit2->text(), translated[i]);
            if (i == 1) {
                // The reader corrects the verb before collecting the line.
                form.Edit2->setFocus();
                QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.Edit2));
                // From " Я идти.", End then Left puts the cursor before the full stop, and two
                // Backspaces leave " Я ид.". The typed letter then makes " Я иду.".
                QTest::keyClick(form.Edit2, Qt::Key_End);
                QTest::keyClick(form.Edit2, Qt::Key_Left);
                QTest::keyClick(form.Edit2, Qt::Key_Backspace);
                QTest::keyClick(form.Edit2, Qt::Key_Backspace);
                // The letter has no Qt key code, so it is sent as text with Key_unknown.
                QTest::sendKeyEvent(QTest::Click, form.Edit2, Qt::Key_unknown, u"у"_s, Qt::NoModifier);
                QCOMPARE(form.Edit2->text(), u" Я иду."_s);
            }
            press(form, Qt::Key_A, ctrlShift);
            QCOMPARE(shownNumber(form.Label12), QString::number(i + 1));
        }
        press(form, Qt::Key_S, ctrl);
        // The file holds the three collected lines, the corrected one among them, each ended by CR
        // LF.
        QCOMPARE(f.readFile(u"RU_text.txt"_s), "Привет, мир.\r\n Я иду.\r\nПока\r\n"_ba);
        press(form, Qt::Key_O, ctrlShift);
        QCOMPARE(f.desktop->openedFiles, QStringList{QFileInfo(f.path(u"RU_text.txt"_s)).absoluteFilePath()});

        // Past the last sentence the text ends as with the button: saved again, "End!".
        press(form, Qt::Key_N, ctrl);
        QTRY_VERIFY(idle(form));
        // The last two log lines are the end-of-text messages, and the file still holds the same
        // three lines.
        QCOMPARE(f.logLines().mid(f.logLines().size() - 2),
                 (QStringList{u"Please, \"Show translate\" press"_s, u"End!"_s}));
        QCOMPARE(f.readFile(u"RU_text.txt"_s), "Привет, мир.\r\n Я иду.\r\nПока\r\n"_ba);
        QVERIFY(f.dialogs->messages.isEmpty());
        QVERIFY(f.dialogs->errors.isEmpty());
    }
};

QTEST_MAIN(TestTranslationKeys)
#include "test_translation_keys.moc"
