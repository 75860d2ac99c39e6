/*
 * Drives translateWord, the single-token step, against a temporary Dictionary folder of letter
 * files and a words.ini whose [ending] section supplies the ending rules. initTestCase writes the
 * files once and opens LetterDicts and the IniStore. Each translate() call builds a WordContext
 * from the dictionaries, the endings, a sentence index, three strings the step writes back, and a
 * RecordingHost. The host's online answer is the key itself, and its log lines are tagged N: or
 * E:, so tests can compare the variants, the output, the online calls and the log of each token.
 */
#include "translate/word_translation.h"

#include "dictionary/letter_dicts.h"
#include "platform/ini_store.h"
#include "translate/stem_search.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

using Strings = std::vector<std::string>;
Q_DECLARE_METATYPE(Strings)

namespace {

// Answers as the window does with online translation switched off, and records the calls.
class RecordingHost final : public glossaro::WordTranslationHost {
public:
    // The store is not owned here; it belongs to the test object and outlives every host.
    explicit RecordingHost(const glossaro::IniStore* wordsIni) : m_wordsIni(wordsIni) {}
    // The key comes back unchanged, so the variants show exactly what was sent online.
    std::string translateOnline(const std::string& key) override {
        online.push_back(key);
        return key;
    }
    std::string applyEndingRule(const std::string& ending) override {
        return glossaro::endingRuleText(m_wordsIni, ending);
    }
    // Error lines get "E:" and all others "N:", which is how the tests tell the red closing "*"
    // from the rest of a block.
    void addLog(const std::string& text, bool isError) override {
        log.push_back((isError ? "E:" : "N:") + text);
    }
    Strings online;
    Strings log;

private:
    const glossaro::IniStore* m_wordsIni;
};

// Some entries serve single rows: "a=", "the=" and "wait=" have empty values, "cat=,кот" has an
// empty first variant, and "[wo]" has no entries. "jumpin=x" is a stem found before jump, and
// "running=бег" is an exact entry that shadows run.
const char* const Dictionaries[][2] = {
    {"a.ini", "[ap]\r\napple=яблоко\r\n\r\n[a]\r\na=\r\n"},
    {"b.ini", "[bo]\r\nbox=коробка\r\n"},
    {"c.ini", "[ca]\r\ncat=,кот\r\n"},
    {"d.ini", "[do]\r\ndog=собака\r\n"},
    {"h.ini", "; greetings\r\n[he]\r\nhello=привет,здравствуйте\r\n"},
    {"i.ini", "[i]\r\ni=я\r\n"},
    {"j.ini", "[ju]\r\njump=прыгать\r\njumpin=x\r\n"},
    {"r.ini", "[ru]\r\nrun=бежать\r\nrunning=бег\r\n"},
    {"s.ini", "[st]\r\nstudents=студенты\r\n"},
    {"t.ini", "[th]\r\nthe=\r\n"},
    {"w.ini", "[wa]\r\nwalk=идти,ходить\r\nwait=\r\n\r\n[wo]\r\n"},
    {"x.ini", "[x-]\r\nx-ray=рентген\r\n"},
};

} // namespace

class TestWordTranslation : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // These are opened once in initTestCase and shared by every slot.
    // letterFileExistenceFollowsTheDisk renames a file under the folder and puts it back.
    std::unique_ptr<glossaro::LetterDicts> m_dicts;
    std::unique_ptr<glossaro::IniStore> m_words;
    // This is the [ending] section of words.ini, used as the ending list of every WordContext.
    Strings m_endings;

    QString dictPath(const char* name) const {
        return m_dir.filePath(QStringLiteral("Dictionary/") + QLatin1String(name));
    }

    // The parent folders are made first, since the letter files sit under Dictionary/. A failing
    // QVERIFY returns only from this helper.
    void writeFile(const QString& path, const char* text) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // inputToken, wordToTranslate and dictSection are bound into the context, so translateWord
    // writes into them directly. online and log are copied from the host before the host goes out
    // of scope.
    struct Run {
        glossaro::WordTranslation result;
        Strings online;
        Strings log;
        std::string inputToken, wordToTranslate, dictSection;
    };
    Run translate(const std::string& token, int sentenceIndex = 0) {
        // Each call stands for a sentence of its own, which takes in the folder's changes.
        m_dicts->noticeChanges();
        Run run;
        RecordingHost host(m_words.get());
        const glossaro::WordContext context{
            *m_dicts, m_endings, sentenceIndex, {run.inputToken, run.wordToTranslate, run.dictSection}, host};
        run.result = glossaro::translateWord(token, context);
        run.online = host.online;
        run.log = host.log;
        return run;
    }

private Q_SLOTS:
    // Runs once before all slots. m_endings holds ing, 's, ES, ingly and abcdef from [ending].
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        for (const auto& file : Dictionaries)
            writeFile(dictPath(file[0]), file[1]);
        writeFile(m_dir.filePath(QStringLiteral("words.ini")),
                  "[ending]\r\ning=действие\r\n's=принадлежность\r\nES=мн. ч.\r\ningly=\r\nabcdef=six\r\n");
        m_dicts = std::make_unique<glossaro::LetterDicts>(
            QDir(m_dir.path()).filePath(QStringLiteral("Dictionary")).toStdString());
        m_words =
            std::make_unique<glossaro::IniStore>(m_dir.filePath(QStringLiteral("words.ini")).toStdString());
        m_endings = m_words->readSection("ending");
    }

    // Each outcome of a token: its variant nodes, what the sentence receives, and whether the
    // online step was asked.
    void translatesToken_data() {
        QTest::addColumn<std::string>("token");
        QTest::addColumn<Strings>("variants");
        QTest::addColumn<std::string>("output");
        QTest::addColumn<Strings>("online");
        QTest::newRow("found, capital restored")
            << std::string("\"Hello, ") << Strings{"привет", "здравствуйте"} << std::string("\"Привет, ")
            << Strings{};
        // "a" has an empty value, so there are no variants and the whole token, its "(" included,
        // is dropped.
        QTest::newRow("one letter in parenthesis, empty value")
            << std::string("(a") << Strings{} << std::string() << Strings{};
        QTest::newRow("right quote suffix") << std::string("students\xE2\x80\x99.") << Strings{"студенты"}
                                            << std::string("студенты\xE2\x80\x99.") << Strings{};
        // The [do] section exists but has no "don't", so the key goes online. The output shows the
        // word with an ASCII apostrophe, its capital restored and the blank kept.
        QTest::newRow("section exists, nothing translates")
            << std::string("Don\xE2\x80\x99t ") << Strings{"don't"} << std::string("Don't ")
            << Strings{"don't"};
        QTest::newRow("hyphen section")
            << std::string("x-ray") << Strings{"рентген"} << std::string("рентген") << Strings{};
        QTest::newRow("one capital letter")
            << std::string("I ") << Strings{"я"} << std::string("Я ") << Strings{};
        // An empty value drops the token together with its trailing blank.
        QTest::newRow("empty value drops token and blank")
            << std::string("the ") << Strings{} << std::string() << Strings{};
        QTest::newRow("Cyrillic capital")
            << std::string("Apple!") << Strings{"яблоко"} << std::string("Яблоко!") << Strings{};
        // The empty first variant leaves only the suffix in the output.
        QTest::newRow("empty first variant")
            << std::string("Cat, ") << Strings{"", "кот"} << std::string(", ") << Strings{};
        // With no letter file, no section, or a section with no entries, the online step is not
        // asked: the word itself, in its own case, becomes the variant. Compare "Bottle" below,
        // where the section exists.
        QTest::newRow("no letter file")
            << std::string("Quick ") << Strings{"Quick"} << std::string("Quick ") << Strings{};
        QTest::newRow("no section") << std::string("(Hobbit) ") << Strings{"Hobbit"}
                                    << std::string("(Hobbit) ") << Strings{};
        QTest::newRow("section without entries")
            << std::string("word ") << Strings{"word"} << std::string("word ") << Strings{};
        // The stem walk is found with 4 bytes. Its two variants come first and the "+ing" rule
        // third, and the capital W gives "Идти".
        QTest::newRow("stem and rule")
            << std::string("Walking ") << Strings{"идти", "ходить", "+ing действие"} << std::string("Идти ")
            << Strings{};
        QTest::newRow("apostrophe ending") << std::string("dog's") << Strings{"собака", "+'s принадлежность"}
                                           << std::string("собака") << Strings{};
        // The ending "ingly" has five bytes and an empty value, so its variant is "+ingly " with
        // only the trailing blank.
        QTest::newRow("ending rule without text, five bytes")
            << std::string("walkingly") << Strings{"идти", "ходить", "+ingly "} << std::string("идти")
            << Strings{};
        // ES is stored in uppercase but matches the token's "es", and the variant uses the token's
        // spelling "+es".
        QTest::newRow("ending compared without case")
            << std::string("boxes") << Strings{"коробка", "+es мн. ч."} << std::string("коробка")
            << Strings{};
        // A six-byte ending exceeds the five-byte reach of the stem search, so walk is never tried
        // and the key goes online.
        QTest::newRow("six-byte ending never") << std::string("walkabcdef") << Strings{"walkabcdef"}
                                               << std::string("walkabcdef") << Strings{"walkabcdef"};
        // The stem wait is found but has an empty value. The search does not go on to "wa"; the
        // whole key goes online.
        QTest::newRow("stem with empty value")
            << std::string("waiting") << Strings{"waiting"} << std::string("waiting") << Strings{"waiting"};
        // "jumpin" is the first stem found, leaving "g", which has no rule. jump is never tried,
        // and the key goes online.
        QTest::newRow("first stem decides")
            << std::string("jumping") << Strings{"jumping"} << std::string("jumping") << Strings{"jumping"};
        // The exact entry "running" is looked up before any stem.
        QTest::newRow("exact entry wins over stem")
            << std::string("running") << Strings{"бег"} << std::string("бег") << Strings{};
        // b.ini has [bo] but no "bottle", so the lowercase key goes online. The capital is then
        // restored on the answer, and ". " is kept.
        QTest::newRow("online gets the key")
            << std::string("Bottle. ") << Strings{"bottle"} << std::string("Bottle. ") << Strings{"bottle"};
        // An at-sign token gets no lookup and no online call.
        QTest::newRow("at sign") << std::string("me@home.org ") << Strings{} << std::string("me@home.org  ")
                                 << Strings{};
        QTest::newRow("no ASCII letter")
            << std::string("3,14 ") << Strings{} << std::string("3,14 ") << Strings{};
        QTest::newRow("ellipsis intact") << std::string("walk\xE2\x80\xA6") << Strings{"идти", "ходить"}
                                         << std::string("идти\xE2\x80\xA6") << Strings{};
    }
    void translatesToken() {
        QFETCH(std::string, token);
        QFETCH(Strings, variants);
        QFETCH(std::string, output);
        QFETCH(Strings, online);
        const Run run = translate(token);
        QCOMPARE(run.result.variants, variants);
        QCOMPARE(run.result.output, output);
        QCOMPARE(run.online, online);
    }

    // A block is logged only when a stem and an ending rule match. Index 3 opens the block with
    // "N:3"; index 0 leaves that line out, giving 4 lines; the failed stem search for jumping logs
    // nothing.
    void stemSearchLogsItsBlock() {
        Run run = translate("walking,", 3);
        QCOMPARE(run.log, (Strings{"N:3", "N:На входе.. > walking,", "N:Для перевода .. > walk",
                                   "N:+ing действие", "E:*"}));
        run = translate("walking", 0);
        QCOMPARE(run.log.front(), std::string("N:На входе.. > walking"));
        QCOMPARE(run.log.size(), std::size_t(4));
        QVERIFY(translate("jumping", 2).log.empty());
    }

    void keepsValuesOfTheWord() {
        // The token has 303 bytes and no prefix, so cutting the token and the word to 255 bytes
        // gives the same text. The section is "wa", which w.ini has, but no entry matches, so the
        // key goes online.
        const std::string longToken = "Wa" + std::string(300, 'x') + ",";
        Run run = translate(longToken);
        QCOMPARE(run.inputToken, longToken.substr(0, 255));
        QCOMPARE(run.wordToTranslate, longToken.substr(0, 255));
        QCOMPARE(run.dictSection, std::string("wa"));
        // The lookup used the whole key; the online step gets its first 255 bytes.
        QCOMPARE(run.online, Strings{"wa" + std::string(253, 'x')});
        QCOMPARE(run.result.output, "Wa" + std::string(253, 'x') + ",");

        // The fields are preset to "old" to show which ones each kind of token overwrites. An
        // at-sign token sets only InputToken. A token without letters also clears WordToTranslate
        // but keeps DictSection. A word with no letter file still sets DictSection to "qu".
        run.inputToken = run.wordToTranslate = run.dictSection = "old";
        RecordingHost host(m_words.get());
        const glossaro::WordContext context{
            *m_dicts, m_endings, 0, {run.inputToken, run.wordToTranslate, run.dictSection}, host};
        glossaro::translateWord("a@b ", context);
        QCOMPARE(run.inputToken, std::string("a@b "));
        QCOMPARE(run.wordToTranslate, std::string("old"));
        glossaro::translateWord("42 ", context);
        QCOMPARE(run.wordToTranslate, std::string());
        QCOMPARE(run.dictSection, std::string("old"));
        glossaro::translateWord("Quick", context);
        QCOMPARE(run.dictSection, std::string("qu"));
    }

    // A letter file removed while the program runs takes its words out of the dictionary from
    // the next sentence on, although the store still holds them; put back, they are found again.
    void letterFileExistenceFollowsTheDisk() {
        const QString h = dictPath("h.ini");
        const QString moved = m_dir.filePath(QStringLiteral("h.moved"));
        QCOMPARE(translate("hello").result.output, std::string("привет"));
        QVERIFY(QFile::rename(h, moved));
        // After the rename, the next translate() calls noticeChanges, and "hello" acts as a word
        // with no letter file: the word is kept and the online step is not asked.
        const Run gone = translate("hello");
        QCOMPARE(gone.result.variants, Strings{"hello"});
        QVERIFY(gone.online.empty());
        QVERIFY(QFile::rename(moved, h));
        QCOMPARE(translate("hello").result.output, std::string("привет"));
    }
};

QTEST_GUILESS_MAIN(TestWordTranslation)
#include "test_word_translation.moc"
