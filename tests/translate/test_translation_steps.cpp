// The steps beyond word-by-word translation: base forms before the online step and phrases
// before single words, each with its switch.
#include "dictionary/letter_dicts.h"
#include "platform/http_client.h"
#include "platform/ini_store.h"
#include "tests/support/translator_fixture.h"
#include "translate/base_forms.h"
#include "translate/ending_rules.h"
#include "translate/online_translator.h"
#include "translate/sentence_translator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Each pair is a path relative to the fixture's folder and that file's text, with CRLF line ends.
// Section names are the first two bytes of the lowercase key, so "[a ]" (a, blank) holds the
// phrases that begin "a ". words.ini's [ending] entries give the text of rule variants such as
// "+ing процесс".
const char* const Files[][2] = {
    {"Dictionary/a.ini", "[a]\r\na=\r\n\r\n[a ]\r\na lot=участок\r\na lot of=много,множество\r\n\r\n"
                         "[as]\r\nas=как\r\nas well=тоже\r\nas well as=а также\r\n"},
    {"Dictionary/c.ini", "[ch]\r\nchild=ребёнок,дитя\r\n\r\n[ci]\r\ncity=город\r\n\r\n"
                         "[co]\r\ncourse=курс\r\n"},
    {"Dictionary/d.ini", "[do]\r\ndon't know=не знаю\r\n"},
    {"Dictionary/g.ini", "[go]\r\ngo=идти,ехать\r\n"},
    {"Dictionary/h.ini", "[ha]\r\nhave=иметь\r\nhappy=счастливый\r\nha=ха\r\n\r\n[he]\r\nhe=он\r\n"},
    {"Dictionary/l.ini", "[lo]\r\nlot=жребий\r\n"},
    {"Dictionary/o.ini", "[of]\r\nof=из\r\nof course=конечно,разумеется\r\n"},
    {"Dictionary/r.ini", "[re]\r\nreply=отвечать\r\n\r\n[ru]\r\nrun=бежать\r\n"},
    {"Dictionary/s.ini", "[st]\r\nstop=останавливать\r\n"},
    {"Dictionary/t.ini", "[ti]\r\ntime=время\r\n"},
    {"Dictionary/w.ini", "[we]\r\nwell=хорошо\r\n"},
    {"Dictionary/z.ini", "[zo]\r\nzoo=зоопарк\r\n"},
    {"words.ini", "[ending]\r\ning=процесс\r\ned=прошедшее\r\ns=мн. ч.\r\ner=сравн.\r\n"},
};

// The letter files above, the rules and an empty new.ini.
struct Engine : TranslatorFixture {
    // The options are given in order, phrases first and base forms second: phrases() passes
    // {phrases, false} and baseForms() passes {false, baseForms}, so each test varies only one
    // step.
    explicit Engine(glossaro::TranslationOptions options) : TranslatorFixture(Files, options) {}

    // Each token as "token|variant|variant…".
    QStringList tree(const glossaro::SentenceTranslation& result) const {
        // Variants keep their order, so comparing the nodes checks both which variants came and in
        // what order. A token with no variants comes out as its bare text.
        QStringList nodes;
        for (const glossaro::TranslatedToken& token : result.tokens) {
            QStringList parts{QString::fromStdString(token.token)};
            for (const std::string& variant : token.variants)
                parts << QString::fromStdString(variant);
            nodes << parts.join(u'|');
        }
        return nodes;
    }
};

} // namespace

class TestTranslationSteps : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Columns: the sentence, the base-form switch, the single node expected, the sentence
    // produced, and whether the word was written to new.ini's [words]. The last two rows are the
    // fallback: the node repeats the word, because the online answer is the lowercase key, and the
    // key is recorded.
    void baseForms_data() {
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<bool>("baseForms");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("translated");
        QTest::addColumn<bool>("recordedAsNew");
        // The capital H makes the first variant capitalised in the sentence, "Иметь". The trailing
        // "+ing процесс" variant is built from ing=процесс in words.ini.
        QTest::newRow("final e restored")
            << u"Having"_s << true << u"Having|иметь|+ing процесс"_s << u"Иметь"_s << false;
        // The full stop is in the token's suffix, so it follows the translation: "отвечать.".
        QTest::newRow("y for i, ed") << u"replied."_s << true << u"replied.|отвечать|+ed прошедшее"_s
                                     << u"отвечать."_s << false;
        QTest::newRow("y for i, plural")
            << u"cities"_s << true << u"cities|город|+s мн. ч."_s << u"город"_s << false;
        QTest::newRow("y for i, comparative")
            << u"happier"_s << true << u"happier|счастливый|+er сравн."_s << u"счастливый"_s << false;
        QTest::newRow("doubled consonant, ed")
            << u"stopped"_s << true << u"stopped|останавливать|+ed прошедшее"_s << u"останавливать"_s
            << false;
        QTest::newRow("doubled consonant, ing")
            << u"running"_s << true << u"running|бежать|+ing процесс"_s << u"бежать"_s << false;
        // "Went" has no ending to strip, yet its node still ends in "+ed прошедшее": the irregular
        // form gives both the base go and the ending ed. Both of go's variants come before the
        // rule.
        QTest::newRow("irregular verb")
            << u"Went"_s << true << u"Went|идти|ехать|+ed прошедшее"_s << u"Идти"_s << false;
        QTest::newRow("irregular noun")
            << u"children"_s << true << u"children|ребёнок|дитя|+s мн. ч."_s << u"ребёнок"_s << false;
        // z.ini knows only zoo, so no candidate base is found. "zorbing" goes online and is
        // recorded as new.
        QTest::newRow("no base form known: online")
            << u"zorbing"_s << true << u"zorbing|zorbing"_s << u"zorbing"_s << true;
        // With the switch off, "having" is never reduced to have. Its lowercase key goes online
        // and is recorded.
        QTest::newRow("switched off: online")
            << u"having"_s << false << u"having|having"_s << u"having"_s << true;
    }
    void baseForms() {
        QFETCH(QString, sentence);
        QFETCH(bool, baseForms);
        QFETCH(QString, node);
        QFETCH(QString, translated);
        QFETCH(bool, recordedAsNew);
        // Phrases stay off, so only the base-form step differs between rows.
        Engine e({false, baseForms});
        const auto result = e.translator.TranslateSentence(sentence.toStdString(), 0);
        QCOMPARE(e.tree(result), QStringList{node});
        QCOMPARE(QString::fromStdString(result.sentence), translated);
        // This is the node's second field, the first variant. In the online rows it equals the
        // lowercase word, which is also the key written to new.ini.
        const std::string key = node.section(u'|', 1, 1).toStdString();
        // [words] must be empty exactly when nothing was recorded. A recorded word maps to itself.
        QCOMPARE(e.newWords.get()->readSection("words").empty(), !recordedAsNew);
        if (recordedAsNew)
            QCOMPARE(e.newWords->readString("words", key, ""), key);
    }

    // The block names the base form that was looked up, as the stem search names its stem.
    void baseFormLogsItsBlock() {
        Engine e({false, true});
        e.translator.TranslateSentence("went", 4);
        // Five lines are expected: the sentence index, the input token, the base form looked up
        // (go, not a stem of went), the rule variant's text, and a red "*" closing the block.
        QCOMPARE(e.log.lines,
                 (QStringList{u"green:4"_s, u"green:На входе.. > went"_s, u"green:Для перевода .. > go"_s,
                              u"green:+ed прошедшее"_s, u"red:*"_s}));
    }

    // Each candidate is base/ending. For "better", the irregular bases good and well come first.
    // Then come the spelling rules: bette (final e restored) and bet (doubled t undone). The bare
    // stripped stems, such as bett or zabb, never appear in a list.
    void candidatesInOrder_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("candidates"); // base/ending
        QTest::newRow("irregular first, with every base")
            << u"better"_s << QStringList{u"good/er"_s, u"well/er"_s, u"bette/er"_s, u"bet/er"_s};
        QTest::newRow("e and doubled consonant") << u"zabbing"_s << QStringList{u"zabbe/ing"_s, u"zab/ing"_s};
        // For "dying", ie-for-y gives die first, and restoring e on dy gives dye second.
        QTest::newRow("ie for y before ing") << u"dying"_s << QStringList{u"die/ing"_s, u"dye/ing"_s};
        // "ed" has nothing left once its ending is removed, and "table" ends in none of the
        // endings, so both lists are empty.
        QTest::newRow("too short for a rule") << u"ed"_s << QStringList{};
        QTest::newRow("no ending") << u"table"_s << QStringList{};
    }
    // baseFormCandidates is called with no dictionary, so the list comes from spelling alone,
    // before any lookup.
    void candidatesInOrder() {
        QFETCH(QString, key);
        QFETCH(QStringList, candidates);
        QStringList got;
        for (const glossaro::BaseFormCandidate& c : glossaro::baseFormCandidates(key.toStdString()))
            got << QString::fromStdString(c.base + "/" + c.ending);
        QCOMPARE(got, candidates);
    }

    void phrases_data() {
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<bool>("phrases");
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QString>("translated");
        // The longest phrase wins: "a lot of" is chosen over "a lot", and its token takes the
        // trailing blank.
        QTest::newRow("longest match")
            << u"a lot of time"_s << true << QStringList{u"a lot of |много|множество"_s, u"time|время"_s}
            << u"много время"_s;
        // The comma after "lot" breaks "a lot of", so "a lot" from [a ] is used instead. The comma
        // and blank stay in its token, and "of" is then translated alone.
        QTest::newRow("shorter phrase when the longer one is broken")
            << u"a lot, of time"_s << true << QStringList{u"a lot, |участок"_s, u"of |из"_s, u"time|время"_s}
            << u"участок, из время"_s;
        QTest::newRow("punctuation inside stops a phrase")
            << u"of, course"_s << true << QStringList{u"of, |из"_s, u"course|курс"_s} << u"из, курс"_s;
        // The prefix "(" and the suffix ")," stay around the phrase. The capital O gives
        // "Конечно".
        QTest::newRow("prefix and suffix frame the phrase")
            << u"(Of course), he"_s << true << QStringList{u"(Of course), |конечно|разумеется"_s, u"he|он"_s}
            << u"(Конечно), он"_s;
        // The double blanks between the words still match "as well as". The two blanks after the
        // phrase are kept in its token and in the output.
        QTest::newRow("blanks kept after the phrase")
            << u"as well  as  he"_s << true << QStringList{u"as well  as  |а также"_s, u"he|он"_s}
            << u"а также  он"_s;
        // The uppercase word and its quote character are folded into the key "don't know", which
        // matches d.ini. "!" stays as the suffix, and the capital D gives "Не".
        QTest::newRow("case and right quote compare as keys")
            << u"DON\u2019T Know!"_s << true << QStringList{u"DON\u2019T Know!|не знаю"_s} << u"Не знаю!"_s;
        // "as" heads phrases in [as], but a single word is never taken as a phrase, so the word
        // step translates it.
        QTest::newRow("a word alone is no phrase") << u"as"_s << true << QStringList{u"as|как"_s} << u"как"_s;
        QTest::newRow("switched off: word by word")
            << u"of course"_s << false << QStringList{u"of |из"_s, u"course|курс"_s} << u"из курс"_s;
    }
    void phrases() {
        QFETCH(QString, sentence);
        QFETCH(bool, phrases);
        QFETCH(QStringList, tree);
        QFETCH(QString, translated);
        Engine e({phrases, false});
        const auto result = e.translator.TranslateSentence(sentence.toStdString(), 0);
        QCOMPARE(e.tree(result), tree);
        QCOMPARE(QString::fromStdString(result.sentence), translated);
        // Every word in these rows is known, so nothing may reach new.ini.
        QVERIFY(e.newWords->readSection("words").empty());
    }

    // The phrase sets the values of the last word handled, as a word does.
    void phraseSetsLastWordValues() {
        Engine e({true, false});
        // The phrase is framed by quotes and ends in a blank, so each recorded value shows whether
        // the frame is kept. InputToken keeps the whole token, WordToTranslate drops the frame but
        // keeps the case, and DictSection is the two bytes of the lowercase key.
        e.translator.TranslateSentence("\"Of course\" ", 0);
        QCOMPARE(e.translator.InputToken, std::string("\"Of course\" "));
        QCOMPARE(e.translator.WordToTranslate, std::string("Of course"));
        QCOMPARE(e.translator.DictSection, std::string("of"));
    }
};

QTEST_GUILESS_MAIN(TestTranslationSteps)
#include "test_translation_steps.moc"
