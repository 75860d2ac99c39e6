// Names written in Cyrillic, words kept as written, and the other shapes an unknown word is
// tried in (spellings, derivations, hyphenated parts, archaic forms), each with its switch.
#include "dictionary/letter_dicts.h"
#include "platform/http_client.h"
#include "platform/ini_store.h"
#include "settings/app_settings.h"
#include "tests/support/translator_fixture.h"
#include "translate/ending_rules.h"
#include "translate/grammar/derivations.h"
#include "translate/grammar/grammar_data.h"
#include "translate/grammar/morphology.h"
#include "translate/names.h"
#include "translate/online_translator.h"
#include "translate/sentence_translator.h"
#include "translate/word_forms.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// This is the fixture's dictionary: each pair is a path under its root and the INI text for it,
// with CRLF line ends and entries grouped into sections by their opening letters. Some entries
// exist to be beaten: smith, china, mark and will set the names list against the dictionary, run
// lists запускать third for the documentation rows, and tops has a sense the rooftops row must not
// take. centre, colour, travelled, catalogue, defence and realise are spelled the British way, so
// American input needs other spellings.
const char* const Files[][2] = {
    {"Dictionary/a.ini", "[a]\r\na=\r\n"},
    {"Dictionary/b.ini", "[bu]\r\nbuilt=построенный\r\n"},
    {"Dictionary/c.ini",
     "[ca]\r\ncatalogue=каталог\r\n\r\n[ce]\r\ncentre=центр\r\n\r\n[ch]\r\nchina=фарфор\r\n\r\n"
     "[co]\r\ncolour=цвет\r\ncome=прийти\r\ncomparable=сравнимый\r\n\r\n[cu]\r\ncurse=проклинать\r\n"},
    {"Dictionary/d.ini",
     "[de]\r\ndefence=защита\r\n\r\n[do]\r\ndownload=скачать\r\n\r\n[du]\r\ndull=скучный\r\n"},
    {"Dictionary/e.ini", "[en]\r\nenter=входить,вводить\r\n\r\n[ex]\r\nexact=точный\r\n"},
    {"Dictionary/f.ini",
     "[fi]\r\nfisherman=рыбак\r\n\r\n[fo]\r\nfolder=папка\r\n\r\n[fr]\r\nfresh=свежий\r\nfrom=из\r\n"},
    {"Dictionary/g.ini", "[gn]\r\ngnu=гну\r\n"},
    {"Dictionary/h.ini", "[ha]\r\nhappy=счастливый\r\n"},
    {"Dictionary/k.ini", "[ki]\r\nking=король\r\n"},
    {"Dictionary/i.ini", "[i]\r\ni=я\r\n\r\n[in]\r\nin=в\r\ninstall=установить\r\n\r\n[is]\r\nis=есть\r\n"},
    {"Dictionary/l.ini", "[la]\r\nlanguage=язык\r\n"},
    {"Dictionary/m.ini",
     "[ma]\r\nmark=отметка\r\n\r\n[me]\r\nmet=встретил\r\n\r\n[mo]\r\nmount=взбираться\r\n"},
    {"Dictionary/n.ini", "[ni]\r\nnice=хороший\r\n\r\n[no]\r\nnormal=нормальный\r\n"},
    {"Dictionary/o.ini", "[ol]\r\nold=старый\r\n\r\n[op]\r\noption=вариант,выбор\r\n\r\n[or]\r\nor=или\r\n"},
    {"Dictionary/p.ini", "[pr]\r\npractical=практический\r\n"},
    {"Dictionary/q.ini", "[qu]\r\nquick=быстрый\r\n"},
    {"Dictionary/r.ini", "[re]\r\nrealise=понимать\r\n\r\n[ro]\r\nroof=крыша\r\n\r\n[ru]\r\nrun=бежать,"
                         "бегать,запускать\r\nrunner=бегун\r\n"},
    {"Dictionary/s.ini", "[sa]\r\nsaw=видел\r\n\r\n[se]\r\nsee=видеть\r\nserver=сервер\r\n\r\n[sm]\r\nsmile="
                         "улыбаться\r\nsmith=кузнец\r\n"
                         "\r\n[so]\r\nsoftware=программа\r\n"},
    {"Dictionary/t.ini",
     "[th]\r\nthe=\r\n\r\n[to]\r\ntop=верх\r\ntops=прекрасный\r\n\r\n[tr]\r\ntravelled=путешествовал\r\n"},
    {"Dictionary/u.ini", "[un]\r\nunder=под\r\n\r\n[up]\r\nup=вверх\r\n"},
    {"Dictionary/w.ini", "[we]\r\nwell=хорошо\r\nwell-built=статный\r\n\r\n[wi]\r\nwill=будет\r\n"},
    {"Dictionary/x.ini", "[x-]\r\nx-ray=рентген\r\n"},
    {"Dictionary/y.ini", "[yo]\r\nyou=ты\r\n"},
    {"Dictionary/z.ini", "[zo]\r\nzoo=зоопарк\r\n"},
    {"words.ini", "[ending]\r\ning=процесс\r\ned=прошедшее\r\ns=мн. ч.\r\n"},
};

// The Russian forms of a few adjectives, as the morphology would give them.
class FewDerivations final : public glossaro::RussianDerivations {
public:
    // Each method answers from a small fixed map, and any other word gives no value. For example,
    // счастливый has no one-word negation and no adverb here, which the "derived" rows rely on for
    // "не счастливый" and for "happily" left as written.
    std::optional<std::string> negated(std::string_view word) const override {
        return find({{"сравнимый", "несравнимый"}}, word);
    }
    std::optional<std::string> adverb(std::string_view adjective) const override {
        return find({{"быстрый", "быстро"}, {"несравнимый", "несравнимо"}}, adjective);
    }
    // скучность is given here although the real morphology gives no quality for скучный (see
    // russianForms). So "dullness" is translated in the "derived" rows and left in the morphology
    // rows.
    std::optional<std::string> quality(std::string_view adjective) const override {
        return find({{"скучный", "скучность"}}, adjective);
    }

private:
    // The map is built on each call from literals, so its string_view keys and values point at
    // storage that stays valid. The found form is copied into a std::string.
    static std::optional<std::string> find(const std::map<std::string_view, std::string_view>& forms,
                                           std::string_view word) {
        const auto it = forms.find(word);
        return it == forms.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
};

struct Engine : TranslatorFixture {
    // The fixture builds the translator over Files with the given switches. The member derivations
    // is installed by pointer and lives as long as the Engine; tests may replace it through
    // setDerivations.
    explicit Engine(glossaro::TranslationOptions options) : TranslatorFixture(Files, options) {
        translator.setDerivations(&derivations);
    }

    QString translate(const QString& sentence) {
        // Every call passes 0 as the second argument. The whole result is kept in last for names()
        // and for tests that inspect tokens.
        last = translator.TranslateSentence(sentence.toStdString(), 0);
        return QString::fromStdString(last.sentence);
    }
    // The tokens written as names, by their text without trailing blanks.
    QStringList names() const {
        // Trimming removes only whitespace, so trailing punctuation stays and the rows expect
        // tokens such as "London.".
        QStringList out;
        for (const glossaro::TranslatedToken& token : last.tokens)
            if (token.isName)
                out << QString::fromStdString(token.token).trimmed();
        return out;
    }

    FewDerivations derivations;
    glossaro::SentenceTranslation last;
};

// The switches are given in TranslationOptions order. These tests pass base forms as the second
// switch (spellingsTranslate) and names as the third (switchesOff, inflectedAtStartIsNoName).
constexpr glossaro::TranslationOptions AllOn{true, true, true};

} // namespace

class TestNames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void names_data() {
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("translated");
        QTest::addColumn<QStringList>("names");
        // Names are written in their listed Russian form with no case ending, hence "в Лондон".
        // The expected list is in token order, with punctuation attached.
        QTest::newRow("list hit inside a sentence")
            << u"I met Alice in London."_s << u"Я встретил Алиса в Лондон."_s
            << QStringList{u"Alice"_s, u"London."_s};
        // The dictionary has smith=кузнец and china=фарфор, yet inside a sentence the names list
        // wins. With every switch off, switchesOff gets Кузнец and Фарфор instead.
        QTest::newRow("list wins over the dictionary inside a sentence")
            << u"I met Smith in China."_s << u"Я встретил Смит в Китай."_s
            << QStringList{u"Smith"_s, u"China."_s};
        // The output drops the possessive 's but the token still counts as a name. A hyphenated
        // name is written as one word, Жан-Пол.
        QTest::newRow("possessive and hyphenated name")
            << u"I met Alice's Jean-Paul."_s << u"Я встретил Алиса Жан-Пол."_s
            << QStringList{u"Alice's"_s, u"Jean-Paul."_s};
        QTest::newRow("unknown name inside a sentence is transcribed")
            << u"I met Chadwick."_s << u"Я встретил Чадуик."_s << QStringList{u"Chadwick."_s};
        // Each single capital with a full stop before a name is an initial: J. gives Дж., and R.
        // gives Р.
        QTest::newRow("initials") << u"I met J. R. R. Tolkien."_s << u"Я встретил Дж. Р. Р. Толкин."_s
                                  << QStringList{u"J."_s, u"R."_s, u"R."_s, u"Tolkien."_s};
        // A lone capital with a full stop at the sentence's end is no initial. It stays B and is
        // not a name.
        QTest::newRow("letter with a full stop at the end is no initial")
            << u"I met Tolkien in B."_s << u"Я встретил Толкин в B."_s << QStringList{u"Tolkien"_s};
        // Roman numerals stay in Latin and are not names. "and" has no entry in Files, so it stays
        // English.
        QTest::newRow("Roman numerals stay")
            << u"I met Henry VIII and Louis XIV."_s << u"Я встретил Генри VIII and Луи XIV."_s
            << QStringList{u"Henry"_s, u"Louis"_s};
        QTest::newRow("abbreviations stay")
            << u"I met NASA in HTML."_s << u"Я встретил NASA в HTML."_s << QStringList{};
        // At the start, an unknown capitalised word that the text never writes in small letters
        // becomes a name and is transcribed.
        QTest::newRow("unknown name at a sentence's start")
            << u"Zorbin met you."_s << u"Зорбин встретил ты."_s << QStringList{u"Zorbin"_s};
        QTest::newRow("listed name at the start wins where the text never writes the word small")
            << u"China is old."_s << u"Китай есть старый."_s << QStringList{u"China"_s};
        QTest::newRow("listed surname at a sentence's start")
            << u"Smith met you."_s << u"Смит встретил ты."_s << QStringList{u"Smith"_s};
        // "Come" has an entry and is not a listed name, so it is translated as Прийти, keeping its
        // capital.
        QTest::newRow("common word at a sentence's start keeps its sense")
            << u"Come in."_s << u"Прийти в."_s << QStringList{};
        QTest::newRow("name that is a common word keeps its sense at the start")
            << u"Will you come?"_s << u"Будет ты прийти?"_s << QStringList{};
        // "Mark" at the start keeps its sense, Отметка. "Will" inside the sentence is taken as the
        // name Уилл.
        QTest::newRow("same word inside the sentence is the name")
            << u"Mark met Will."_s << u"Отметка встретил Уилл."_s << QStringList{u"Will."_s};
        // The text after the colon and opening quote counts as a sentence start, so "Nice" keeps
        // its sense Хороший.
        QTest::newRow("a quote starts a sentence inside one")
            << u"I met you: \"Nice is old.\""_s << u"Я встретил ты: \"Хороший есть старый.\""_s
            << QStringList{};
        // In an all-capital sentence no token is a name. The unknown ZORBIN stays in Latin, and
        // the known words are translated.
        QTest::newRow("an all-capital sentence has no names and keeps no word")
            << u"I MET ZORBIN"_s << u"Я Встретил ZORBIN"_s << QStringList{};
    }
    void names() {
        QFETCH(QString, sentence);
        QFETCH(QString, translated);
        QFETCH(QStringList, names);
        // Each row gets a new Engine, so no text noted by an earlier row bears on sentence starts.
        Engine e(AllOn);
        QCOMPARE(e.translate(sentence), translated);
        QCOMPARE(e.names(), names);
        // A name never reaches the online step.
        QVERIFY(e.newWords->readSection("words").empty());
    }

    // The same word seen in small letters earlier in the text is no name at a sentence's start.
    void smallLettersEarlierMakeNoName() {
        Engine e(AllOn);
        // noteText records text without translating it. Once "zorbin" has been seen in small
        // letters, the capital at the start no longer makes a name: the word stays in Latin and is
        // recorded under "words" for the online step.
        e.translator.noteText("the zorbin is old");
        QCOMPARE(e.translate(u"Zorbin met you."_s), u"Zorbin встретил ты."_s);
        QVERIFY(e.names().isEmpty());
        QCOMPARE(e.newWords->readString("words", "zorbin", ""), "zorbin");
    }

    // A form of a known word (its base form not looked up, as with base forms off) is no name
    // at a sentence's start: it goes on as an unknown word does.
    void inflectedAtStartIsNoName() {
        // Base forms are off and names are on. "Smiling" is known as a form and is left as written
        // rather than transcribed, while "Zorbing", which nothing knows, is transcribed on the
        // same engine.
        Engine e({false, false, true});
        QCOMPARE(e.translate(u"Smiling met you."_s), u"Smiling встретил ты."_s);
        QVERIFY(e.names().isEmpty());
        QCOMPARE(e.translate(u"Zorbing met you."_s), u"Зорбинг встретил ты."_s);
    }

    void transcription_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("russian");
        QTest::newRow("sh") << u"Sheldon"_s << u"Шелдон"_s;
        QTest::newRow("ch, wi, ck") << u"Chadwick"_s << u"Чадуик"_s;
        QTest::newRow("th") << u"Thornton"_s << u"Торнтон"_s;
        QTest::newRow("j, double n, final er") << u"Jenner"_s << u"Дженнер"_s;
        QTest::newRow("w before a vowel, final ow") << u"Winslow"_s << u"Уинслоу"_s;
        QTest::newRow("ee, woo") << u"Greenwood"_s << u"Гринвуд"_s;
        QTest::newRow("oo") << u"Goodman"_s << u"Гудман"_s;
        QTest::newRow("silent final e") << u"Lacombe"_s << u"Лакомб"_s;
        QTest::newRow("a before a consonant and final e") << u"Crane"_s << u"Крейн"_s;
        QTest::newRow("final y") << u"Kimberly"_s << u"Кимберли"_s;
        QTest::newRow("soft c") << u"Cedric"_s << u"Седрик"_s;
        QTest::newRow("soft g, double m") << u"Gemma"_s << u"Джемма"_s;
        QTest::newRow("zh") << u"Zhukov"_s << u"Жуков"_s;
        QTest::newRow("final sky") << u"Sikorsky"_s << u"Сикорский"_s;
        QTest::newRow("qu") << u"Quinton"_s << u"Квинтон"_s;
        QTest::newRow("x") << u"Baxter"_s << u"Бакстер"_s;
        QTest::newRow("ph") << u"Phelps"_s << u"Фелпс"_s;
        QTest::newRow("eigh") << u"Leighton"_s << u"Лейтон"_s;
        QTest::newRow("wh") << u"Whitaker"_s << u"Уитакер"_s;
        QTest::newRow("Mc") << u"McAllister"_s << u"Макаллистер"_s;
        QTest::newRow("initial h, final ey") << u"Hadley"_s << u"Хадли"_s;
        QTest::newRow("ay") << u"Clayton"_s << u"Клейтон"_s;
        QTest::newRow("u in a closed syllable") << u"Buckley"_s << u"Бакли"_s;
        QTest::newRow("ou") << u"Gould"_s << u"Гулд"_s;
        QTest::newRow("apostrophe stays") << u"O'Hara"_s << u"О'Хара"_s;
    }
    void transcription() {
        QFETCH(QString, name);
        QFETCH(QString, russian);
        // transcribeName is called alone, without the names list or the dictionary, so these rows
        // test only the letter rules.
        QCOMPARE(QString::fromStdString(glossaro::transcribeName(name.toStdString())), russian);
    }

    void romanNumerals_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("numeral");
        QTest::newRow("II") << u"II"_s << true;
        QTest::newRow("XIV") << u"XIV"_s << true;
        QTest::newRow("MCMXC") << u"MCMXC"_s << true;
        // "I" alone is the pronoun, and "IIII" is not how four is written. "DID" uses numeral
        // letters in an order numerals never take, and small letters never count.
        QTest::newRow("I alone is a pronoun") << u"I"_s << false;
        QTest::newRow("IIII is not written") << u"IIII"_s << false;
        QTest::newRow("DID") << u"DID"_s << false;
        QTest::newRow("small letters") << u"ii"_s << false;
    }
    void romanNumerals() {
        QFETCH(QString, word);
        QFETCH(bool, numeral);
        QCOMPARE(glossaro::isRomanNumeral(word.toStdString()), numeral);
    }

    void keptAsWritten_data() {
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("translated");
        // Paths, file names, identifiers, options and key combinations are kept as written, while
        // the words around them are translated.
        QTest::newRow("path") << u"install from /usr/local."_s << u"установить из /usr/local."_s;
        QTest::newRow("file names") << u"see README.md or CONTRIBUTING."_s
                                    << u"видеть README.md или CONTRIBUTING."_s;
        QTest::newRow("address") << u"see https://example.org/a or www.example.org"_s
                                 << u"видеть https://example.org/a или www.example.org"_s;
        QTest::newRow("identifiers") << u"see x86_64 or utf8 or os.path"_s
                                     << u"видеть x86_64 или utf8 или os.path"_s;
        // "with" has no entry in Files, so it stays English. It is the only word in these rows
        // that goes to the online step.
        QTest::newRow("options") << u"install with --prefix or -v"_s << u"установить with --prefix или -v"_s;
        QTest::newRow("all capitals inside a sentence")
            << u"install GNU from INSTALL"_s << u"установить GNU из INSTALL"_s;
        QTest::newRow("a capital after a small letter")
            << u"see GitHub or iPhone"_s << u"видеть GitHub или iPhone"_s;
        // A single capital letter inside a sentence stays as written, and "the" leaves nothing.
        QTest::newRow("single capital letter as a name")
            << u"the C language is old"_s << u"C язык есть старый"_s;
        // At the start, "A" is the article rather than a kept capital, so nothing of it remains.
        QTest::newRow("the article A at the start is translated")
            << u"A language is old"_s << u"язык есть старый"_s;
        // "19th" becomes 19-й. The article before it leaves nothing.
        QTest::newRow("ordinal number") << u"the 19th language"_s << u"19-й язык"_s;
        QTest::newRow("Latin abbreviation") << u"see (e.g. GNU)"_s << u"видеть (напр. GNU)"_s;
        QTest::newRow("he/she is words") << u"see well/up"_s << u"видеть хорошо/up"_s;
        QTest::newRow("key combinations") << u"see Ctrl+S or Alt+F4."_s << u"видеть Ctrl+S или Alt+F4."_s;
    }
    void keptAsWritten() {
        QFETCH(QString, sentence);
        QFETCH(QString, translated);
        Engine e(AllOn);
        QCOMPARE(e.translate(sentence), translated);
        // The online section may be non-empty only for the options row, whose "with" has no entry.
        QVERIFY(e.newWords->readSection("words").empty() || sentence.contains(u"with"_s));
    }

    void compounds_data() {
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("translated");
        // The dictionary's whole entry well-built beats translating "well" and "built" apart.
        QTest::newRow("whole wins") << u"well-built"_s << u"статный"_s;
        QTest::newRow("part by part") << u"runner-up"_s << u"бегун-вверх"_s;
        QTest::newRow("parts through their base forms") << u"smiling-happy"_s << u"улыбаться-счастливый"_s;
        // When one part is unknown, the whole compound stays as written and goes to the online
        // step.
        QTest::newRow("a part nothing knows sends the whole online") << u"runner-zzz"_s << u"runner-zzz"_s;
        QTest::newRow("capital part by part") << u"Runner-Up"_s << u"Бегун-вверх"_s;
        // With no hyphen, "kingsmith" is split into two known words, which are joined with a
        // hyphen. The article leaves nothing, so the output is only the compound.
        QTest::newRow("two words run together") << u"the kingsmith"_s << u"король-кузнец"_s;
        QTest::newRow("the second through its base form") << u"the oldsmiles"_s << u"старый-улыбаться"_s;
        // The plural -men is read as -man: fishermen gives fisherman, which gives рыбак.
        QTest::newRow("a plural in -men") << u"the fishermen"_s << u"рыбак"_s;
        // "rooftops" splits into roof and top, the singular of tops, so the tops=прекрасный entry
        // is not used.
        QTest::newRow("a plural's last part by its singular") << u"the rooftops"_s << u"крыша-верх"_s;
        QTest::newRow("a part nothing knows goes on") << u"the zoozorb"_s << u"zoozorb"_s;
        // A capitalised run-together word inside a sentence is transcribed as a name, not split.
        QTest::newRow("capitalised: a name, not two words")
            << u"I met Kingsmith."_s << u"Я встретил Кингсмит."_s;
    }
    void compounds() {
        QFETCH(QString, sentence);
        QFETCH(QString, translated);
        Engine e(AllOn);
        QCOMPARE(e.translate(sentence), translated);
    }

    void spellings_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("other");
        QTest::newRow("or -> our") << u"colors"_s << u"colours"_s;
        QTest::newRow("our -> or") << u"honour"_s << u"honor"_s;
        QTest::newRow("ize -> ise") << u"realized"_s << u"realised"_s;
        QTest::newRow("ization -> isation") << u"organization"_s << u"organisation"_s;
        QTest::newRow("yze -> yse") << u"analyze"_s << u"analyse"_s;
        QTest::newRow("er -> re") << u"centers"_s << u"centres"_s;
        QTest::newRow("ered -> red") << u"centered"_s << u"centred"_s;
        QTest::newRow("l -> ll") << u"traveled"_s << u"travelled"_s;
        QTest::newRow("ll -> l") << u"cancelling"_s << u"canceling"_s;
        QTest::newRow("og -> ogue") << u"catalog"_s << u"catalogue"_s;
        QTest::newRow("ense -> ence") << u"defense"_s << u"defence"_s;
    }
    void spellings() {
        QFETCH(QString, word);
        QFETCH(QString, other);
        QStringList got;
        // otherSpellings may give several candidates. The row passes when the expected one is
        // among them, and a failure lists all of them.
        for (const std::string& s : glossaro::otherSpellings(word.toStdString()))
            got << QString::fromStdString(s);
        QVERIFY2(got.contains(other), qPrintable(got.join(u' ')));
    }

    void spellingsTranslate_data() {
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<bool>("baseForms");
        QTest::addColumn<QString>("translated");
        // The dictionary holds British forms, so American input is found through another spelling.
        // For example, "colored" goes to "coloured", and its base form colour gives цвет.
        QTest::newRow("other spelling") << u"center"_s << true << u"центр"_s;
        QTest::newRow("other spelling, then its base form") << u"colored"_s << true << u"цвет"_s;
        QTest::newRow("double l") << u"traveled"_s << true << u"путешествовал"_s;
        QTest::newRow("ogue") << u"catalog"_s << true << u"каталог"_s;
        QTest::newRow("ence") << u"defense"_s << true << u"защита"_s;
        QTest::newRow("ise") << u"realize"_s << true << u"понимать"_s;
        // With base forms off no other spelling is tried, so "center" stays as written.
        QTest::newRow("base forms off") << u"center"_s << false << u"center"_s;
    }
    void spellingsTranslate() {
        QFETCH(QString, sentence);
        QFETCH(bool, baseForms);
        QFETCH(QString, translated);
        // Only the second switch varies; names stay on.
        Engine e({false, baseForms, true});
        QCOMPARE(e.translate(sentence), translated);
    }

    void derived_data() {
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("translated");
        // FewDerivations has no negation of счастливый, so un- gives a separate не before the
        // translated base. For incomparable, FewDerivations.negated does give несравнимый.
        QTest::newRow("un- and a known word") << u"unhappy"_s << u"не счастливый"_s;
        QTest::newRow("un- and a base form") << u"unsmiling"_s << u"не улыбаться"_s;
        QTest::newRow("in- with a one-word negation") << u"incomparable"_s << u"несравнимый"_s;
        QTest::newRow("-ly") << u"quickly"_s << u"быстро"_s;
        // The negation comes first and then the adverb: несравнимый becomes несравнимо.
        QTest::newRow("-ly on a negation") << u"incomparably"_s << u"несравнимо"_s;
        QTest::newRow("-ness") << u"dullness"_s << u"скучность"_s;
        // happy is known, but FewDerivations has no adverb of счастливый. The word is left as
        // written and goes to the online step.
        QTest::newRow("-ly without an adverb goes on") << u"happily"_s << u"happily"_s;
        QTest::newRow("unknown base goes on") << u"unzorbish"_s << u"unzorbish"_s;
        // A derived word at the start is not made a name or transcribed. It stays as written and
        // goes online.
        QTest::newRow("derived at the start is no name") << u"Unhappily"_s << u"Unhappily"_s;
    }
    void derived() {
        QFETCH(QString, sentence);
        QFETCH(QString, translated);
        Engine e(AllOn);
        QCOMPARE(e.translate(sentence), translated);
        const bool wentOnline = !e.newWords->readSection("words").empty();
        // The rows left untranslated are exactly those whose result starts with h, u or U
        // (happily, unzorbish, Unhappily). So going online is expected for those rows and no
        // others.
        QCOMPARE(wentOnline,
                 translated.startsWith(u'h') || translated.startsWith(u'u') || translated.startsWith(u'U'));
    }

    // The Russian forms themselves, from the real morphology: a pattern gives a word only where
    // the dictionary knows it with the part of speech wanted.
    void russianForms_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("derived"); // empty: none
        QTest::newRow("negated adjective") << u"negated"_s << u"возможный"_s << u"невозможный"_s;
        QTest::newRow("negated adverb") << u"negated"_s << u"сравнимо"_s << u"несравнимо"_s;
        QTest::newRow("no one-word negation of a verb") << u"negated"_s << u"улыбаться"_s << QString();
        QTest::newRow("no negation of a phrase") << u"negated"_s << u"очень возможный"_s << QString();
        QTest::newRow("adverb in -о") << u"adverb"_s << u"быстрый"_s << u"быстро"_s;
        QTest::newRow("adverb in -е") << u"adverb"_s << u"крайний"_s << u"крайне"_s;
        QTest::newRow("adverb as the short neuter form") << u"adverb"_s << u"сравнимый"_s << u"сравнимо"_s;
        QTest::newRow("adverb in -и") << u"adverb"_s << u"практический"_s << u"практически"_s;
        QTest::newRow("adverb with по-") << u"adverb"_s << u"английский"_s << u"по-английски"_s;
        QTest::newRow("adverb of a separate negation") << u"adverb"_s << u"не сравнимый"_s << u"несравнимо"_s;
        QTest::newRow("no adverb of a noun") << u"adverb"_s << u"король"_s << QString();
        QTest::newRow("no adverb of an unknown word") << u"adverb"_s << u"зорбливый"_s << QString();
        QTest::newRow("quality in -ость") << u"quality"_s << u"точный"_s << u"точность"_s;
        QTest::newRow("no quality Russian lacks") << u"quality"_s << u"скучный"_s << QString();
        QTest::newRow("quality in -есть") << u"quality"_s << u"свежий"_s << u"свежесть"_s;
        QTest::newRow("quality in -ота") << u"quality"_s << u"быстрый"_s << u"быстрота"_s;
        QTest::newRow("no quality of a verb") << u"quality"_s << u"улыбаться"_s << QString();
    }
    void russianForms() {
        QFETCH(QString, how);
        QFETCH(QString, word);
        QFETCH(QString, derived);
        const glossaro::grammar::GrammarData data(GLOSSARO_TEST_MORPHOLOGY_DIR);
        // derivations() is null when the data cannot be loaded, and error() then gives the failure
        // message.
        QVERIFY2(data.derivations(), data.error().c_str());
        const glossaro::RussianDerivations& forms = *data.derivations();
        const std::string w = word.toStdString();
        // Any value of how other than "negated" or "adverb" selects quality.
        const std::optional<std::string> got = how == u"negated"_s  ? forms.negated(w)
                                               : how == u"adverb"_s ? forms.adverb(w)
                                                                    : forms.quality(w);
        QCOMPARE(got ? QString::fromStdString(*got) : QString(), derived);
    }

    // Derived words through the translator with the real morphology, and without it.
    void derivedThroughMorphology_data() {
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<bool>("morphology");
        QTest::addColumn<QString>("translated");
        QTest::addColumn<bool>("online"); // the word went on to the online step
        QTest::newRow("un- as one word") << u"unhappy"_s << true << u"несчастливый"_s << false;
        QTest::newRow("un- without a one-word negation")
            << u"unsmiling"_s << true << u"не улыбаться"_s << false;
        QTest::newRow("in- as one word") << u"incomparable"_s << true << u"несравнимый"_s << false;
        QTest::newRow("-ly") << u"quickly"_s << true << u"быстро"_s << false;
        QTest::newRow("-ly after -al") << u"practically"_s << true << u"практически"_s << false;
        QTest::newRow("-ly on a negation") << u"incomparably"_s << true << u"несравнимо"_s << false;
        QTest::newRow("-ness") << u"exactness"_s << true << u"точность"_s << false;
        QTest::newRow("-ness Russian has no noun for goes on")
            << u"dullness"_s << true << u"dullness"_s << true;
        QTest::newRow("-ness after a hushing consonant") << u"freshness"_s << true << u"свежесть"_s << false;
        QTest::newRow("-ity") << u"normality"_s << true << u"нормальность"_s << false;
        QTest::newRow("-ly on a noun goes on") << u"kingly"_s << true << u"kingly"_s << true;
        QTest::newRow("unknown base goes on") << u"unzorbish"_s << true << u"unzorbish"_s << true;
        QTest::newRow("no morphology: un- as two words")
            << u"unhappy"_s << false << u"не счастливый"_s << false;
        QTest::newRow("no morphology: -ly goes on") << u"quickly"_s << false << u"quickly"_s << true;
        QTest::newRow("no morphology: -ness goes on") << u"dullness"_s << false << u"dullness"_s << true;
    }
    void derivedThroughMorphology() {
        QFETCH(QString, sentence);
        QFETCH(bool, morphology);
        QFETCH(QString, translated);
        QFETCH(bool, online);
        // A folder without the data stands for an installation that has none.
        QTemporaryDir empty;
        // With no data files in the empty folder, derivations() is null. data is declared before
        // e, so it is destroyed after the translator that holds its pointer.
        const glossaro::grammar::GrammarData data(morphology ? std::string(GLOSSARO_TEST_MORPHOLOGY_DIR)
                                                             : empty.path().toStdString());
        QCOMPARE(data.derivations() != nullptr, morphology);
        Engine e(AllOn);
        // This replaces the Engine's FewDerivations, with null when morphology is off. The rows
        // then still expect un- as two words, while -ly and -ness go online.
        e.translator.setDerivations(data.derivations());
        QCOMPARE(e.translate(sentence), translated);
        QCOMPARE(!e.newWords->readSection("words").empty(), online);
    }
    void derivationsRideOnBaseForms() {
        const glossaro::grammar::GrammarData data(GLOSSARO_TEST_MORPHOLOGY_DIR);
        Engine e({true, false, true});
        e.translator.setDerivations(data.derivations());
        // Base forms are off here, so derivations are not tried even with the real morphology, and
        // both words stay as written.
        QCOMPARE(e.translate(u"quickly unhappy"_s), u"quickly unhappy"_s);
    }

    // Sentences translated in order: where the recent ones read as software documentation, a
    // word takes its documentation sense among its variants.
    void documentationSenses_data() {
        QTest::addColumn<QString>("text"); // sentences, one a line; the word is in the last
        QTest::addColumn<bool>("baseForms");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("first"); // its first variant
        const QString software =
            u"Download the software to the folder.\nInstall the software on the server.\n"_s;
        QTest::newRow("documentation") << software + u"Run it."_s << true << u"Run"_s << u"запускать"_s;
        QTest::newRow("prose") << u"I run."_s << true << u"run."_s << u"бежать"_s;
        QTest::newRow("a path and an option are signs enough")
            << u"Run /usr/bin/zorb --verbose."_s << true << u"Run"_s << u"запускать"_s;
        QTest::newRow("one word of software in prose stays prose")
            << u"I saw the old folder and I run."_s << true << u"run."_s << u"бежать"_s;
        // Twelve prose sentences follow the software ones, after which the reading has faded and
        // run keeps бежать first.
        QTest::newRow("the context fades in prose")
            << software + u"I run.\n"_s.repeated(12) + u"I run."_s << true << u"run."_s << u"бежать"_s;
        // "Enter." inside a sentence is read as a key's label, whose first variant is the label
        // itself. In the next row, the small "enter" gets вводить, its second variant in Files,
        // moved first.
        QTest::newRow("a key's label stays")
            << software + u"Now enter Enter."_s << true << u"Enter."_s << u"Enter"_s;
        QTest::newRow("the same word in small letters is translated")
            << software + u"Now enter Enter."_s << true << u"enter"_s << u"вводить"_s;
        QTest::newRow("a key's label at the start is a word")
            << software + u"Enter it."_s << true << u"Enter"_s << u"вводить"_s;
        QTest::newRow("an entry without the sense keeps its order")
            << software + u"Run it with this option."_s << true << u"option."_s << u"вариант"_s;
        QTest::newRow("base forms off: no documentation senses")
            << software + u"Run it."_s << false << u"Run"_s << u"бежать"_s;
    }
    void documentationSenses() {
        QFETCH(QString, text);
        QFETCH(bool, baseForms);
        QFETCH(QString, word);
        QFETCH(QString, first);
        // One engine translates every line, so the recent sentences decide how the last one reads.
        Engine e({true, baseForms, true});
        for (const QString& sentence : text.split(u'\n'))
            e.translate(sentence);
        const auto token =
            std::find_if(e.last.tokens.begin(), e.last.tokens.end(), [&](const glossaro::TranslatedToken& t) {
                return QString::fromStdString(t.token).trimmed() == word;
            });
        QVERIFY2(token != e.last.tokens.end(), qPrintable(word));
        QVERIFY(!token->variants.empty());
        QCOMPARE(QString::fromStdString(token->variants.front()), first);
    }
    // A new text learns afresh whether it reads as documentation.
    void documentationForgotten() {
        Engine e(AllOn);
        e.translate(u"Download the software to the folder."_s);
        e.translate(u"Install the software on the server."_s);
        QVERIFY(e.translator.readsAsDocumentation());
        e.translator.forgetText();
        QVERIFY(!e.translator.readsAsDocumentation());
        QCOMPARE(e.translate(u"I run."_s), u"Я бежать."_s);
    }

    void archaic_data() {
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("translated");
        // -eth is dropped (mounteth gives mount), -'d gets its e back (curs'd gives curse) and
        // -'st is dropped (saw'st gives saw). Both apostrophe characters are accepted.
        QTest::newRow("-eth") << u"mounteth"_s << u"взбираться"_s;
        QTest::newRow("-'d") << u"curs'd"_s << u"проклинать"_s;
        QTest::newRow("-\u2019d") << u"curs\u2019d"_s << u"проклинать"_s;
        QTest::newRow("-'st") << u"saw'st"_s << u"видел"_s;
    }
    void archaic() {
        QFETCH(QString, sentence);
        QFETCH(QString, translated);
        Engine e(AllOn);
        QCOMPARE(e.translate(sentence), translated);
    }

    // With every switch off the sentence is what word-by-word translation always gave.
    void switchesOff_data() {
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("classic");
        QTest::addColumn<QString>("withNames");
        // With every switch off, Smith and China are read as dictionary words (Кузнец, Фарфор) and
        // GNU becomes the capitalised гну. With names on alone, the listed and kept forms return.
        QTest::newRow("names") << u"I met Smith in China."_s << u"Я встретил Кузнец в Фарфор."_s
                               << u"Я встретил Смит в Китай."_s;
        QTest::newRow("kept words") << u"install GNU from /usr/local"_s << u"установить Гну из /usr/local"_s
                                    << u"установить GNU из /usr/local"_s;
        QTest::newRow("a lone capital") << u"the C language"_s << u"C язык"_s << u"C язык"_s;
        // With the switches off, initials and an unknown name stay in Latin. With names on, they
        // become Дж. and a transcription.
        QTest::newRow("initials and an unknown name")
            << u"I met J. Zorbin."_s << u"Я встретил J. Zorbin."_s << u"Я встретил Дж. Зорбин."_s;
    }
    void switchesOff() {
        QFETCH(QString, sentence);
        QFETCH(QString, classic);
        QFETCH(QString, withNames);
        Engine off({false, false, false});
        QCOMPARE(off.translate(sentence), classic);
        // With every switch off, no token is marked as a name.
        for (const glossaro::TranslatedToken& token : off.last.tokens)
            QVERIFY(!token.isName);
        Engine on({false, false, true});
        QCOMPARE(on.translate(sentence), withNames);
    }

    // The list is reviewed like code: one name a line, sorted, none twice, a Russian form (or
    // the name itself, kept in Latin letters), and "common" as the only mark.
    void namesListIsWellFormed() {
        QFile f(QStringLiteral(GLOSSARO_SOURCE_DIR "/dist/data/names.tsv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
        QString previous;
        int entries = 0;
        for (int i = 0; i < lines.size(); ++i) {
            const QString& line = lines[i];
            // Blank lines and lines starting with # are skipped.
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            // Lines are counted from 1 for the failure message.
            const QString where = u"names.tsv line "_s + QString::number(i + 1) + u": "_s + line;
            const QStringList fields = line.split(u'\t');
            QVERIFY2(fields.size() == 2 || (fields.size() == 3 && fields[2] == u"common"_s),
                     qPrintable(where));
            // Comparing UTF-8 bytes with a strict > keeps the list sorted and rejects any name
            // given twice. previous starts empty, so the first entry always passes.
            QVERIFY2(fields[0].toUtf8() > previous.toUtf8(), qPrintable(where + u" (order)"_s));
            QVERIFY2(fields[0].at(0).isUpper(), qPrintable(where));
            // The Russian field is either a Cyrillic letter followed by Cyrillic letters, spaces
            // and hyphens, or anything that starts with a letter (a name kept in Latin letters).
            const bool cyrillic =
                fields[1].contains(QRegularExpression(u"^[\\x{0400}-\\x{04FF}][\\x{0400}-\\x{04FF} -]*$"_s));
            QVERIFY2(cyrillic || fields[1].at(0).isLetter(), qPrintable(where));
            // Lines are split on \n only, so a carriage return left by a CRLF line end would fail
            // this check.
            QVERIFY2(fields[1].trimmed() == fields[1], qPrintable(where));
            // The list and the built-in table are the same.
            const auto listed = glossaro::listedName(fields[0].toStdString());
            QVERIFY2(listed && QString::fromStdString(std::string(listed->russian)) == fields[1],
                     qPrintable(where));
            previous = fields[0];
            ++entries;
        }
        // A floor of 1500 entries catches a list that was cut short.
        QVERIFY(entries >= 1500);
    }

    // The core's sections of archaic forms and of documentation vocabulary are kept sorted, and
    // no word of the core is given twice.
    void coreSectionsAreSorted() {
        QFile f(QStringLiteral(GLOSSARO_SOURCE_DIR "/dist/data/core.tsv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QSet<QString> seen;
        QString section, previous;
        int documentation = 0;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
            // A section header is "# " followed by a capital, as in "# Archaic". Lines starting "#
            // ", or "# " followed by a small letter, are plain comments. Each header resets
            // previous, so order is checked within each section only.
            if (line.startsWith(u"# "_s) && !line.startsWith(u"#  "_s) && line.size() > 2 &&
                line.at(2).isUpper()) {
                section = line;
                previous.clear();
                continue;
            }
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            const QString key = line.section(u'\t', 0, 0);
            // Duplicate keys are checked across the whole file, in every section.
            QVERIFY2(!seen.contains(key), qPrintable(u"twice: "_s + key));
            seen.insert(key);
            if (section.startsWith(u"# Archaic"_s) || section.startsWith(u"# Software documentation"_s)) {
                QVERIFY2(key.toUtf8() > previous.toUtf8(), qPrintable(u"order: "_s + key));
                previous = key;
                // Only the Software documentation sections are counted. Archaic entries are
                // checked for order but not counted.
                documentation += section.startsWith(u"# Software"_s) ? 1 : 0;
            }
        }
        QVERIFY(documentation >= 1500);
    }

    // Every sense documentation moves first is among its word's variants in the core, or it
    // could never move; the list is sorted and gives each word once.
    void documentationSensesAreInTheCore() {
        QFile core(QStringLiteral(GLOSSARO_SOURCE_DIR "/dist/data/core.tsv"));
        QVERIFY(core.open(QIODevice::ReadOnly));
        QHash<QString, QStringList> variants;
        for (const QString& line : QString::fromUtf8(core.readAll()).split(u'\n')) {
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            // Everything after the first tab is split on commas, and each variant is trimmed.
            QStringList list = line.section(u'\t', 1).split(u',');
            for (QString& v : list)
                v = v.trimmed();
            // insert replaces an earlier entry with the same key. coreSectionsAreSorted rejects
            // such duplicates.
            variants.insert(line.section(u'\t', 0, 0), list);
        }
        QFile senses(QStringLiteral(GLOSSARO_SOURCE_DIR "/dist/data/doc_senses.tsv"));
        QVERIFY(senses.open(QIODevice::ReadOnly));
        QByteArray previous;
        int withSense = 0;
        for (const QString& line : QString::fromUtf8(senses.readAll()).split(u'\n')) {
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            const QStringList fields = line.split(u'\t');
            QVERIFY2(fields.size() >= 2 && fields.size() <= 3, qPrintable(line));
            // Strictly increasing UTF-8 order means the senses list is sorted and gives each word
            // once.
            QVERIFY2(fields[0].toUtf8() > previous, qPrintable(u"order: "_s + fields[0]));
            previous = fields[0].toUtf8();
            if (fields.size() == 3)
                QVERIFY2(fields[2] == u"cue"_s || fields[2] == u"key"_s, qPrintable(line));
            // Empty parts are skipped, so a line with an empty second field adds no senses.
            for (const QString& sense : fields[1].split(u',', Qt::SkipEmptyParts)) {
                ++withSense;
                // value() gives an empty list for a word the core lacks, so any sense given for
                // such a word fails.
                QVERIFY2(variants.value(fields[0]).contains(sense.trimmed()),
                         qPrintable(fields[0] + u": "_s + sense + u" is not among the core's variants"_s));
            }
        }
        // At least one sense must have been checked, so an empty or all-comment file fails.
        QVERIFY(withSense > 0);
    }

    void switchRead_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("names");
        // Without a names key the switch is on; "0" turns it off and "1" on.
        QTest::newRow("missing: on") << QByteArray("[param]\r\n") << true;
        QTest::newRow("0") << QByteArray("[param]\r\nnames=0\r\n") << false;
        QTest::newRow("1") << QByteArray("[param]\r\nnames=1\r\n") << true;
    }
    void switchRead() {
        QFETCH(QByteArray, settings);
        QFETCH(bool, names);
        QTemporaryDir dir;
        QFile f(dir.filePath(u"settings.ini"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(settings);
        // The file is closed before IniStore reads it, so the written bytes are flushed to disk.
        f.close();
        const glossaro::IniStore store(f.fileName().toStdString());
        QCOMPARE(glossaro::readAppSettings(store).names, names);
    }
};

QTEST_GUILESS_MAIN(TestNames)
#include "test_names.moc"
