// Sentence translation without a window: the tokens with their variants, the translated
// sentence, the values of the last word and the log blocks.
#include "dictionary/letter_dicts.h"
#include "platform/http_client.h"
#include "platform/ini_store.h"
#include "tests/support/recording_log.h"
#include "translate/ending_rules.h"
#include "translate/online_translator.h"
#include "translate/sentence_translator.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The engine's fixture dictionary and rules, with an empty new.ini in a folder of its own.
struct Engine {
    // Members are built in declaration order, not in the order of this list, so dir exists before
    // newWords takes a path inside it, and http, log and endings exist before online and
    // translator are handed them.
    Engine()
        : dicts(QStringLiteral(GLOSSARO_TEST_DATA_DIR "/engine/Dictionary").toStdString()),
          words(QStringLiteral(GLOSSARO_TEST_DATA_DIR "/engine/words.ini").toStdString()),
          newWords(QDir(dir.path()).filePath(u"new.ini"_s).toStdString()),
          online(http, "https://127.0.0.1:9", log), translator(endings, online, log) {
        // The ending rules read from words.ini, so the store has to be set before ReadEndings is
        // called.
        endings.setStore(&words);
        endings.ReadEndings();
        // Words the online step records go to the new.ini in the temporary folder, which
        // unknownWordIsRecorded reads back.
        online.setNewWordsStore(&newWords);
        translator.setDictionaries(&dicts);
    }

    // Each token as "token|variant|variant…".
    QStringList tree(const glossaro::SentenceTranslation& result) const {
        // Each token keeps the separators that follow it, so a node such as "cat  |кошка|кот" is
        // the token with its two spaces and then its variants in order.
        QStringList nodes;
        for (const glossaro::TranslatedToken& token : result.tokens) {
            QStringList parts{QString::fromStdString(token.token)};
            for (const std::string& variant : token.variants)
                parts << QString::fromStdString(variant);
            nodes << parts.join(u'|');
        }
        return nodes;
    }

    QTemporaryDir dir;
    glossaro::LetterDicts dicts;
    glossaro::IniStore words;
    glossaro::IniStore newWords;
    RecordingLog log;
    glossaro::HttpClient http;
    glossaro::EndingRules endings;
    glossaro::OnlineTranslator online;
    glossaro::SentenceTranslator translator;
};

} // namespace

class TestSentenceTranslation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tokensVariantsAndSentence() {
        Engine e;
        // The input has leading blanks, a comma, a doubled space, a hyphenated word, a token with
        // "@" and a number; the leading blanks form a token of their own and get no variants.
        const auto result = e.translator.TranslateSentence("  Hello, the cat  x-ray! a@b 12", 0);
        QCOMPARE(e.tree(result), (QStringList{u"  "_s, u"Hello, |привет|здравствуйте"_s, u"the "_s,
                                              u"cat  |кошка|кот"_s, u"x-ray! |x-ray"_s, u"a@b "_s, u"12"_s}));
        // Each translated token adds its first variant, so "Hello" gives "Привет", capitalised as
        // the sentence's first word. "the" adds nothing, and the tokens without variants keep
        // their own text.
        QCOMPARE(QString::fromStdString(result.sentence), u"  Привет, кошка  x-ray! a@b  12"_s);
        // After the call the translator still holds the values of the last word: InputToken is
        // "12", which has no word to translate, and DictSection is "x-", the opening of "x-ray".
        QCOMPARE(e.translator.InputToken, std::string("12"));
        QCOMPARE(e.translator.WordToTranslate, std::string());
        QCOMPARE(e.translator.DictSection, std::string("x-"));
        // A sentence whose words are all found in the dictionaries writes no log lines.
        QVERIFY(e.log.lines.isEmpty());

        // The next sentence stands on its own.
        const auto next = e.translator.TranslateSentence("Bye", 0);
        QCOMPARE(e.tree(next), QStringList{u"Bye|пока"_s});
        QCOMPARE(QString::fromStdString(next.sentence), u"Пока"_s);
    }

    // A stem search logs four lines: the input, the stem it translates, the ending rule that
    // matched, and a red "*" separator. A sentence index other than 0 puts a green line with that
    // number before the block.
    void stemSearchLogsItsBlock_data() {
        QTest::addColumn<int>("sentenceIndex");
        QTest::addColumn<QStringList>("log");
        const QStringList block{u"green:На входе.. > Walking"_s, u"green:Для перевода .. > walk"_s,
                                u"green:+ing действие"_s, u"red:*"_s};
        QTest::newRow("manual, no sentence number") << 0 << block;
        QTest::newRow("sentence 3") << 3 << QStringList{u"green:3"_s} + block;
    }
    void stemSearchLogsItsBlock() {
        QFETCH(int, sentenceIndex);
        QFETCH(QStringList, log);
        Engine e;
        const auto result = e.translator.TranslateSentence("Walking", sentenceIndex);
        // The ending rule is added as the last variant after the stem's translations, but the
        // sentence still takes the first variant.
        QCOMPARE(e.tree(result), QStringList{u"Walking|идти|ходить|+ing действие"_s});
        QCOMPARE(QString::fromStdString(result.sentence), u"Идти"_s);
        QCOMPARE(e.log.lines, log);
    }

    // A word that nothing translates goes to the online step, which records it; with no key
    // it comes back as it was.
    void unknownWordIsRecorded() {
        Engine e;
        const auto result = e.translator.TranslateSentence("Treeless hello", 0);
        QCOMPARE(QString::fromStdString(result.sentence), u"Treeless привет"_s);
        QCOMPARE(e.tree(result).constFirst(), u"Treeless |treeless"_s);
        // The unknown word is stored lower-cased, as both key and value in section "words", while
        // "hello", found in the dictionary, is not recorded.
        QCOMPARE(e.newWords.readString("words", "treeless", ""), std::string("treeless"));
        QVERIFY(!e.newWords.valueExists("words", "hello"));
        // A second store opens the same path, which shows that the record reached the file and not
        // only the first store's memory.
        glossaro::IniStore onDisk(e.newWords.path());
        QCOMPARE(onDisk.readSection("words"), std::vector<std::string>{"treeless"});
    }

    // Empty input gives no tokens and an empty sentence.
    void emptySentence() {
        Engine e;
        const auto result = e.translator.TranslateSentence("", 0);
        QVERIFY(result.tokens.empty());
        QCOMPARE(result.sentence, std::string());
    }

    // The sentence is the tokens' contributions joined, byte for byte, however long it is.
    void longSentenceJoinsEveryToken() {
        Engine e;
        std::string sentence;
        std::string expected;
        // The pieces alternate, so i = 0 adds "12 " and i = 1 adds "cat, ". That makes 1500 of
        // each and 3000 tokens in all.
        for (int i = 0; i < 3000; ++i) {
            sentence += i % 2 ? "cat, " : "12 ";
            expected += i % 2 ? "кошка, " : "12 ";
        }
        const auto result = e.translator.TranslateSentence(sentence, 0);
        QCOMPARE(result.tokens.size(), std::size_t(3000));
        QCOMPARE(result.sentence, expected);
    }
};

QTEST_GUILESS_MAIN(TestSentenceTranslation)
#include "test_sentence_translation.moc"
