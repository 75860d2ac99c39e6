// "translate" in the real window: the word tree, the translated sentence, automatic mode, and
// a word that reaches the online service.
#include "gui/pages/translation_page.h"
#include "gui/support/jobs.h"
#include "gui/support/word_tree.h"
#include "gui/tform1.h"
#include "platform/ini_store.h"
#include "tests/support/form_fixture.h"
#include "tests/support/https_server.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString TranslatePath = u"/api/v1.5/tr.json/translate"_s;
constexpr const char* FakeKey = "fake-key.Zq9x7";

// Each word node as "token|variant|variant…".
QStringList tree(const TForm1& form) {
    QStringList nodes;
    for (int i = 0; i < form.tv1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* node = form.tv1->topLevelItem(i);
        QStringList parts{node->text(0)};
        for (int c = 0; c < node->childCount(); ++c)
            parts << node->child(c)->text(0);
        nodes << parts.join(u'|');
    }
    return nodes;
}

TForm1& openEngine(FormFixture& f) {
    f.copyData(u"engine"_s);
    TForm1& form = f.open();
    form.show();
    return form;
}

void translate(TForm1& form, const QString& sentence) {
    form.Edit1->setText(sentence);
    QTest::mouseClick(form.Button2, Qt::LeftButton);
}

} // namespace

class TestTranslationPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cutOffItemsShowTheirWholeText_data() {
        const QString longWord = u"Pneumonoultramicroscopicsilicovolcanoconiosis-and-even-more-letters"_s;
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<int>("word");    // the word node
        QTest::addColumn<int>("variant"); // its variant, or -1 for the word itself
        QTest::addColumn<bool>("tip");
        QTest::newRow("long word") << longWord << 0 << -1 << true;
        QTest::newRow("markup in a long word") << u"<b>"_s + longWord + u"</b>"_s << 0 << -1 << true;
        QTest::newRow("long variant") << u"quux"_s << 0 << 0 << true;
        QTest::newRow("short word") << u"Hello"_s << 0 << -1 << false;
        QTest::newRow("short variant") << u"Hello"_s << 0 << 0 << false;
    }
    void cutOffItemsShowTheirWholeText() {
        QFETCH(QString, sentence);
        QFETCH(int, word);
        QFETCH(int, variant);
        QFETCH(bool, tip);
        FormFixture f;
        f.copyData(u"engine"_s);
        f.writeFile(
            u"Dictionary/q.ini"_s,
            u"[qu]\r\nquux=очень длинный вариант перевода <i>с разметкой</i>, шире дерева\r\n"_s.toUtf8());
        TForm1& form = f.open();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        translate(form, sentence);
        QTreeWidgetItem* item = form.tv1->topLevelItem(word);
        QVERIFY(item);
        if (variant >= 0)
            item = item->child(variant);
        QVERIFY(item);

        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        const QPoint at = form.tv1->visualItemRect(item).center();
        QHelpEvent help(QEvent::ToolTip, at, form.tv1->viewport()->mapToGlobal(at));
        QApplication::sendEvent(form.tv1->viewport(), &help);
        if (!tip) {
            QVERIFY(!QToolTip::isVisible());
            return;
        }
        QTRY_VERIFY(QToolTip::isVisible());
        // What the tip shows is the item's text as it is, markup included.
        QCOMPARE(QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText(), item->text(0));
    }

    void fillsTreeAndSentence() {
        FormFixture f;
        TForm1& form = openEngine(f);
        form.Edit2->setText(u"old"_s);
        QSignalSpy edits(form.Edit2, &QLineEdit::textChanged);
        translate(form, u"  Hello, the cat  x-ray! a@b 12"_s);
        QCOMPARE(tree(form), (QStringList{u"  "_s, u"Hello, |привет|здравствуйте"_s, u"the "_s,
                                          u"cat  |кошка|кот"_s, u"x-ray! |x-ray"_s, u"a@b "_s, u"12"_s}));
        QCOMPARE(form.Edit2->text(), u"  Привет, кошка  x-ray! a@b  12"_s);
        // The field is set once per sentence, not once per word.
        QCOMPARE(edits.count(), 1);
        QVERIFY(form.tv1->topLevelItem(1)->isExpanded());
        QVERIFY(form.Button2->isEnabled());
        QVERIFY(form.translationPage().translatedCount() == 0);
        QCOMPARE(form.jobs().runningCount(), 0);
        QCOMPARE(form.sentenceTranslator().DictSection, std::string("x-"));

        // The next sentence replaces the tree and the result.
        translate(form, u"Bye"_s);
        QCOMPARE(tree(form), QStringList{u"Bye|пока"_s});
        QCOMPARE(form.Edit2->text(), u"Пока"_s);
        QCOMPARE(edits.count(), 2);
    }

    // A multi-word entry is one word node with its variants; the sentence frames its first
    // variant with the first word's prefix and the last word's suffix.
    void phraseIsOneNode() {
        FormFixture f;
        f.copyData(u"engine"_s);
        f.writeFile(u"Dictionary/o.ini"_s, u"[of]\r\nof=из\r\nof course=конечно,разумеется\r\n"_s.toUtf8());
        TForm1& form = f.open();
        form.show();
        QVERIFY(form.cbPhrases->isChecked());
        translate(form, u"(Of course), hello"_s);
        QCOMPARE(tree(form),
                 (QStringList{u"(Of course), |конечно|разумеется"_s, u"hello|привет|здравствуйте"_s}));
        QCOMPARE(form.Edit2->text(), u"(Конечно), привет"_s);
        QVERIFY(form.tv1->topLevelItem(0)->isExpanded());

        form.cbPhrases->setChecked(false);
        translate(form, u"(Of course), hello"_s);
        QCOMPARE(tree(form).constFirst(), u"(Of |из"_s);
        QCOMPARE(tree(form).size(), 3);
    }

    void stemSearchLogsItsBlock() {
        FormFixture f;
        TForm1& form = openEngine(f);
        form.Button3->click();
        translate(form, u"Walking"_s);
        QCOMPARE(tree(form), QStringList{u"Walking|идти|ходить|+ing действие"_s});
        QCOMPARE(f.logLines(), (QStringList{u"На входе.. > Walking"_s, u"Для перевода .. > walk"_s,
                                            u"+ing действие"_s, u"*"_s}));
        QCOMPARE(f.logColours(), (QList<QColor>{LogGreen, LogGreen, LogGreen, LogRed}));
    }

    // "translate" with the automatic mode on collects the result and runs the loop on.
    void translateInAutomaticModeRunsTheLoop() {
        FormFixture f;
        TForm1& form = openEngine(f);
        QGuiApplication::clipboard()->setText(u"A. B"_s);
        form.MenuItem6->trigger();
        QTRY_COMPARE(shownNumber(form.Label2), u"2"_s);
        QTRY_VERIFY(form.jobs().runningCount() == 0);
        form.cb1->setChecked(true);
        translate(form, u"cat"_s);
        QVERIFY(!form.Button2->isEnabled());
        QTRY_COMPARE(f.logLines().constLast(), u"End!"_s);
        QTRY_VERIFY(form.jobs().runningCount() == 0);
        // "cat" is no sentence of the text: it is translated but belongs to no slot of it.
        QCOMPARE(f.readFile(u"RU_text.txt"_s), "A.\r\n B\r\n"_ba);
    }

    // An empty sentence gives no node and an empty result; with no text loaded automatic mode
    // has nothing to collect it for and writes no file.
    void emptySentence() {
        FormFixture f;
        TForm1& form = openEngine(f);
        translate(form, QString());
        QCOMPARE(form.tv1->topLevelItemCount(), 0);
        QCOMPARE(form.Edit2->text(), QString());

        form.cb1->setChecked(true);
        translate(form, QString());
        QTRY_COMPARE(f.logLines().constLast(), u"End!"_s);
        QTRY_VERIFY(form.jobs().runningCount() == 0);
        QVERIFY(!QFile::exists(f.path(u"RU_text.txt"_s)));
    }

    // The fields' hints are placeholders: a fresh window translates and collects nothing of
    // them, whichever button comes first.
    void hintsAreNeverTaken_data() {
        QTest::addColumn<QString>("first"); // the button pressed on the fresh window
        QTest::newRow("translate") << u"translate"_s;
        QTest::newRow("Append") << u"Append"_s;
    }
    void hintsAreNeverTaken() {
        QFETCH(QString, first);
        FormFixture f;
        TForm1& form = openEngine(f);
        QCOMPARE(form.Edit1->text(), QString());
        QCOMPARE(form.Edit1->placeholderText(), u"english text"_s);
        QCOMPARE(form.Edit2->text(), QString());
        QCOMPARE(form.Edit2->placeholderText(), u"русский текст"_s);
        if (first == u"translate"_s) {
            QTest::mouseClick(form.Button2, Qt::LeftButton);
            QCOMPARE(form.tv1->topLevelItemCount(), 0);
            QCOMPARE(form.Edit2->text(), QString());
        }
        // With no sentence loaded "Append" keeps nothing, so there is nothing to write.
        QTest::mouseClick(form.Button19, Qt::LeftButton);
        QCOMPARE(form.translationPage().translatedCount(), 0);
        QTest::mouseClick(form.Button5, Qt::LeftButton);
        QCOMPARE(f.dialogs->messages.constLast(), u"No data!"_s);
        QVERIFY(!QFile::exists(f.path(u"RU_text.txt"_s)));
    }

    // A word no dictionary knows goes to the service with the key from the key store; the
    // switch on the settings page stops further requests.
    void unknownWordGoesOnline() {
        QTemporaryDir dir;
        TestCa ca;
        TestCert cert;
        QVERIFY2(ca.create(dir.path(), u"trusted"_s) && ca.issueLocalhost(&cert),
                 qPrintable(ca.errorString()));
        TestRoutes routes;
        routes[TranslatePath] =
            TestRoute::text(u"{\"code\":200,\"lang\":\"en-ru\",\"text\":[\"травы\"]}"_s.toUtf8());
        TestHttpsServer server;
        QVERIFY2(server.start(routes, cert), qPrintable(server.errorString()));

        FormFixture f;
        f.writeFile(u"Dictionary/h.ini"_s, "[he]\r\nhello=привет\r\n");
        f.writeFile(u"Dictionary/g.ini"_s, "[gr]\r\ngreen=зелёный\r\n");
        // The capitalised words asked online here would otherwise be written as names.
        f.writeFile(u"settings.ini"_s, "[param]\r\nnames=0\r\n");
        auto store = std::make_shared<MemoryKeyStore>();
        store->key = FakeKey;
        f.keyStore = store;
        glossaro::AppConfig config = FormFixture::testConfig();
        config.translateBaseUrl = server.baseUrl().toStdString();
        config.extraCaFile = ca.caFile().toStdString();
        TForm1& form = f.open(config);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const qsizetype linesBefore = f.logLines().size();

        translate(form, u"Hello Herbs. Quick"_s);
        // The request runs off the window's thread; the sentence ends when the answer is back.
        QTRY_VERIFY(form.Button2->isEnabled());

        // "Quick" has no letter file: it passes through without a request.
        QCOMPARE(form.Edit2->text(), u"Привет Травы. Quick"_s);
        QCOMPARE(form.tv1->topLevelItemCount(), 3);
        QTreeWidgetItem* herbs = form.tv1->topLevelItem(1);
        QCOMPARE(herbs->childCount(), 1);
        QCOMPARE(herbs->child(0)->text(0), u"травы"_s);
        QCOMPARE(f.logLines().mid(linesBefore),
                 (QStringList{u"На входе.. > Herbs. "_s, u"Для перевода .. > Herbs"_s,
                              u"yandex.translate: травы"_s, u"*"_s}));
        QCOMPARE(f.logColours().mid(linesBefore), (QList<QColor>{LogGreen, LogGreen, LogGreen, LogRed}));
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(TestHttpsServer::requestBody(server.requests().constFirst()), QByteArray("text=herbs"));
        QCOMPARE(glossaro::IniStore(f.path(u"new.ini"_s).toStdString()).readSection("words"),
                 std::vector<std::string>{"herbs"});

        // Switched off: the word is recorded, nothing is sent.
        form.cb2->setChecked(true);
        translate(form, u"Grass"_s);
        QCOMPARE(form.Edit2->text(), u"Grass"_s);
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(glossaro::IniStore(f.path(u"new.ini"_s).toStdString()).readSection("words"),
                 (std::vector<std::string>{"herbs", "grass"}));

        f.close();
        QVERIFY2(!f.folderHolds(FakeKey), "the key reached a file of the working folder");
    }

    // The unknown words of a sentence reach new.ini in one save when the sentence is done; a
    // sentence whose words new.ini already holds leaves the file as it is.
    void newWordsOfASentenceInOneSave() {
        FormFixture f;
        f.copyData(u"engine"_s);
        f.writeFile(u"Dictionary/z.ini"_s, "[ze]\r\nzed=зет\r\n");
        const QByteArray known = "[words]\nzebra=zebra\nzenith=zenith\n"; // LF: a save would show
        f.writeFile(u"new.ini"_s, known);
        TForm1& form = f.open();
        form.show();
        form.cb2->setChecked(true); // no requests: only the record of the words

        translate(form, u"Zebra zenith."_s);
        QCOMPARE(form.Edit2->text(), u"Zebra zenith."_s);
        QCOMPARE(f.readFile(u"new.ini"_s), known);

        translate(form, u"zeal, zebra zest"_s);
        QCOMPARE(glossaro::IniStore(f.path(u"new.ini"_s).toStdString()).readSection("words"),
                 (std::vector<std::string>{"zebra", "zenith", "zeal", "zest"}));

        // With a folder in the way every save fails: one red line for the whole sentence.
        QVERIFY(QFile::remove(f.path(u"new.ini"_s)));
        QVERIFY(QDir().mkdir(f.path(u"new.ini"_s)));
        const qsizetype before = f.logLines().size();
        translate(form, u"zeta zeus zeppelin"_s);
        QCOMPARE(form.Edit2->text(), u"zeta zeus zeppelin"_s);
        const QStringList added = f.logLines().mid(before);
        QCOMPARE(added.size(), 1);
        QVERIFY2(added.constFirst().contains(u"new.ini"_s), qPrintable(added.constFirst()));
        QCOMPARE(f.logColours().constLast(), LogRed);
    }

    // A node shows at most MaxNodeChars characters of a huge word or variant and "…" after them,
    // never half a character; Edit2 keeps the whole translation.
    void hugeTextIsShortInTheTree_data() {
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<int>("variant"); // of the first word node, or -1 for the node itself
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("translated");
        const qsizetype max = glossaro::MaxWordNodeChars;
        const QString q(max, u'q');
        const QString hugeVariant(5000, u'в');
        QTest::newRow("short word") << u"qq cat"_s << -1 << u"qq "_s << u"qq кошка"_s;
        QTest::newRow("word at the limit")
            << q.left(max - 1) + u" cat"_s << -1 << q.left(max - 1) + u' ' << q.left(max - 1) + u" кошка"_s;
        QTest::newRow("word one over") << q + u" cat"_s << -1 << q + u'…' << q + u" кошка"_s;
        QTest::newRow("a character across the limit")
            << q.left(max - 1) + u"😀 cat"_s << -1 << q.left(max - 1) + u'…' << q.left(max - 1) + u"😀 кошка"_s;
        const QString huge(300000, u'q');
        QTest::newRow("300,000 bytes") << huge + u" cat"_s << -1 << q + u'…' << huge + u" кошка"_s;
        QTest::newRow("huge variant") << u"zed"_s << 0 << hugeVariant.left(max) + u'…' << hugeVariant;
    }
    void hugeTextIsShortInTheTree() {
        QFETCH(QString, sentence);
        QFETCH(int, variant);
        QFETCH(QString, shown);
        QFETCH(QString, translated);
        FormFixture f;
        f.copyData(u"engine"_s);
        f.writeFile(u"Dictionary/z.ini"_s, "[ze]\r\nzed=" + QByteArray(5000, 'x').replace("x", "в") + "\r\n");
        TForm1& form = f.open();
        form.show();
        translate(form, sentence);
        QTreeWidgetItem* item = form.tv1->topLevelItem(0);
        QVERIFY(item);
        if (variant >= 0)
            item = item->child(variant);
        QVERIFY(item);
        QCOMPARE(item->text(0).size(), shown.size());
        QCOMPARE(item->text(0), shown);
        const QAbstractItemModel* model = form.tv1->model();
        const QModelIndex word = model->index(0, 0);
        const QModelIndex index = variant >= 0 ? model->index(variant, 0, word) : word;
        QCOMPARE(model->data(index).toString(), shown);
        QCOMPARE(form.Edit2->text().size(), translated.size());
        QCOMPARE(form.Edit2->text(), translated);
    }

    // A variant picked in the tree is agreed with the rest of the sentence as the first one was;
    // the tree keeps the dictionary's words.
    void pickedVariantIsAgreedAgain_data() {
        QTest::addColumn<QByteArray>("param");
        QTest::addColumn<QString>("translated");
        QTest::addColumn<QString>("picked");
        QTest::newRow("grammar on") << QByteArray("grammar=1") << u"Я живу в большом доме."_s
                                    << u"Я живу в большом здании."_s;
        QTest::newRow("grammar off") << QByteArray("grammar=0") << u"Я жить в большой дом."_s
                                     << u"Я жить в большой здание."_s;
    }
    void pickedVariantIsAgreedAgain() {
        QFETCH(QByteArray, param);
        QFETCH(QString, translated);
        QFETCH(QString, picked);
        FormFixture f;
        f.writeFile(u"Dictionary/i.ini"_s, u"[i]\r\ni=я\r\n\r\n[in]\r\nin=в\r\n"_s.toUtf8());
        f.writeFile(u"Dictionary/l.ini"_s, u"[li]\r\nlive=жить\r\n"_s.toUtf8());
        f.writeFile(u"Dictionary/a.ini"_s, u"[a]\r\na=\r\n"_s.toUtf8());
        f.writeFile(u"Dictionary/b.ini"_s, u"[bi]\r\nbig=большой\r\n"_s.toUtf8());
        f.writeFile(u"Dictionary/h.ini"_s, u"[ho]\r\nhouse=дом,здание\r\n"_s.toUtf8());
        f.writeFile(u"settings.ini"_s, "[param]\r\n" + param + "\r\n");
        glossaro::AppConfig config = FormFixture::testConfig();
        config.morphologyDir = GLOSSARO_TEST_MORPHOLOGY_DIR;
        TForm1& form = f.open(config);
        form.show();
        translate(form, u"I live in a big house."_s);
        QCOMPARE(form.Edit2->text(), translated);
        QTreeWidgetItem* house = nullptr;
        for (int i = 0; i < form.tv1->topLevelItemCount(); ++i) {
            if (form.tv1->topLevelItem(i)->text(0).startsWith(u"house"_s))
                house = form.tv1->topLevelItem(i);
        }
        QVERIFY(house);
        QCOMPARE(house->childCount(), 2);
        QCOMPARE(house->child(1)->text(0), u"здание"_s);

        form.tv1->setFocus();
        form.tv1->setCurrentItem(house->child(1));
        QTest::keyClick(form.tv1, Qt::Key_Return);
        QCOMPARE(form.Edit2->text(), picked);
        QCOMPARE(house->child(0)->text(0), u"здание"_s);
        // And back: the first choice is agreed as it was at first.
        form.tv1->setCurrentItem(house->child(1));
        QTest::keyClick(form.tv1, Qt::Key_Return);
        QCOMPARE(form.Edit2->text(), translated);
    }

    // A word the reader picked stays that word though its role asks for another part of speech.
    void pickedVariantStaysTheWord() {
        FormFixture f;
        f.writeFile(u"Dictionary/t.ini"_s, u"[th]\r\nthey=они\r\n"_s.toUtf8());
        f.writeFile(u"Dictionary/p.ini"_s, u"[pl]\r\nplay=играть,пьеса\r\n"_s.toUtf8());
        glossaro::AppConfig config = FormFixture::testConfig();
        config.morphologyDir = GLOSSARO_TEST_MORPHOLOGY_DIR;
        TForm1& form = f.open(config);
        form.show();
        translate(form, u"They play."_s);
        QCOMPARE(form.Edit2->text(), u"Они играют."_s);
        QTreeWidgetItem* play = form.tv1->topLevelItem(1);
        QVERIFY(play && play->childCount() == 2);
        form.tv1->setFocus();
        form.tv1->setCurrentItem(play->child(1));
        QTest::keyClick(form.tv1, Qt::Key_Return);
        QCOMPARE(form.Edit2->text(), u"Они пьеса."_s);
        form.tv1->setCurrentItem(play->child(1));
        QTest::keyClick(form.tv1, Qt::Key_Return);
        QCOMPARE(form.Edit2->text(), u"Они играют."_s);
    }

    // Without its morphology the window says so in one log line and translates word by word.
    void missingMorphologyIsOneLogLine() {
        FormFixture f;
        f.writeFile(u"Dictionary/t.ini"_s, u"[th]\r\nthey=они\r\n"_s.toUtf8());
        f.writeFile(u"Dictionary/k.ini"_s, u"[kn]\r\nknow=знать\r\n"_s.toUtf8());
        f.writeFile(u"Dictionary/i.ini"_s, u"[it]\r\nit=это\r\n"_s.toUtf8());
        glossaro::AppConfig config = FormFixture::testConfig();
        config.morphologyDir = f.path(u"nowhere"_s).toStdString();
        TForm1& form = f.open(config);
        form.show();
        const QStringList notes = f.logLines().filter(u"Согласование слов"_s);
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.front(),
                 u"Согласование слов выключено: "_s + f.path(u"nowhere/suffixes.json"_s) + u": missing"_s);
        translate(form, u"They know it."_s);
        QCOMPARE(form.Edit2->text(), u"Они знать это."_s);
    }
};

QTEST_MAIN(TestTranslationPage)
#include "test_translation_page.moc"
