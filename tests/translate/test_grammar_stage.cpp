// The grammar stage on the real OpenCorpora data that dev/install-deps.sh unpacks: sentences of
// each phenomenon, their words given the variants a dictionary gives (a small lexicon of our own
// below), framed as word translation frames them; then the sentence the stage makes of them.
// Rows where the stage cannot be sure show that it leaves today's words as they were.

#include "translate/grammar/english_roles.h"
#include "translate/grammar/grammar_stage.h"
#include "translate/grammar/prepositions.h"
#include "translate/sentence_translator.h"
#include "translate/word_cut.h"
#include "translate/word_translation.h"

#include <QHash>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace glossaro;
using namespace glossaro::grammar;

namespace {

// The variants a dictionary (with its base forms) gives each word; the first is today's choice.
const QHash<QString, QString>& lexicon() {
    // Every word of every sentence in this file needs a key here, written as wordKey gives it, or
    // wordByWord stops the run. Each value is a comma-separated list for splitVariants. The order
    // of variants matters because the stage starts from the first one: "can" lists the infinitive
    // мочь first, and the "can" row expects the stage to turn it into может.
    static const QHash<QString, QString> words = {
        {u"a"_s, u""_s},
        {u"the"_s, u""_s},
        {u"he"_s, u"он"_s},
        {u"she"_s, u"она"_s},
        {u"they"_s, u"они"_s},
        {u"we"_s, u"мы"_s},
        {u"i"_s, u"я"_s},
        {u"you"_s, u"ты,вы,тебя,вас"_s},
        {u"him"_s, u"его,ему,им,него"_s},
        {u"them"_s, u"их,им,ими,них"_s},
        {u"it"_s, u"это,оно,он,она"_s},
        {u"my"_s, u"мой,моя,моё,мои"_s},
        {u"your"_s, u"ваш,твой"_s},
        {u"this"_s, u"этот,это,эта"_s},
        {u"these"_s, u"эти"_s},
        {u"can"_s, u"мочь,уметь,может,банка"_s},
        {u"can't"_s, u"не могу,не может,нельзя"_s},
        {u"could"_s, u"мог,мог бы,могла"_s},
        {u"must"_s, u"должен,надо,нужно"_s},
        {u"will"_s, u"будет,буду,воля,завещание"_s},
        {u"do"_s, u"делать,сделать"_s},
        {u"does"_s, u"делает,делать"_s},
        {u"did"_s, u"сделал,делал"_s},
        {u"doesn't"_s, u"не"_s},
        {u"not"_s, u"не,нет"_s},
        {u"is"_s, u"есть,является"_s},
        {u"are"_s, u"есть,являются"_s},
        {u"was"_s, u"был,была,было"_s},
        {u"have"_s, u"иметь,есть,у меня есть"_s},
        {u"has"_s, u"имеет,есть"_s},
        {u"to"_s, u"к,в,на,чтобы"_s},
        {u"of"_s, u"из,от"_s},
        {u"in"_s, u"в,во,на,через"_s},
        {u"into"_s, u"в,во,на"_s},
        {u"on"_s, u"на,о,по"_s},
        {u"with"_s, u"с,со"_s},
        {u"without"_s, u"без"_s},
        {u"for"_s, u"для,за,на,в течение"_s},
        {u"about"_s, u"о,около,примерно,об"_s},
        {u"under"_s, u"под"_s},
        {u"and"_s, u"и,а"_s},
        {u"two"_s, u"два,две"_s},
        {u"three"_s, u"три"_s},
        {u"june"_s, u"июнь"_s},
        {u"know"_s, u"знать"_s},
        {u"knows"_s, u"знать"_s},
        {u"live"_s, u"жить,живой"_s},
        {u"lives"_s, u"жить,живой"_s},
        {u"play"_s, u"играть,игра,пьеса"_s},
        {u"playing"_s, u"играть,игра,пьеса"_s},
        {u"read"_s, u"читать,прочитать"_s},
        {u"reads"_s, u"читать,прочитать"_s},
        {u"reading"_s, u"читать,прочитать"_s},
        {u"said"_s, u"сказал,сказала,сказали"_s},
        {u"smiled"_s, u"улыбаться,улыбнуться"_s},
        {u"seen"_s, u"видеть,увидеть"_s},
        {u"see"_s, u"видеть,увидеть"_s},
        {u"swim"_s, u"плавать,плыть"_s},
        {u"want"_s, u"хотеть,желать"_s},
        {u"wants"_s, u"хотеть,желать"_s},
        {u"write"_s, u"писать,написать"_s},
        {u"work"_s, u"работа,работать"_s},
        {u"wait"_s, u"ждать,подождать"_s},
        {u"house"_s, u"дом"_s},
        {u"houses"_s, u"дом"_s},
        {u"door"_s, u"дверь"_s},
        {u"book"_s, u"книга"_s},
        {u"books"_s, u"книга"_s},
        {u"girl"_s, u"девочка,девушка"_s},
        {u"children"_s, u"дети"_s},
        {u"garden"_s, u"сад,огород"_s},
        {u"table"_s, u"стол,таблица"_s},
        {u"room"_s, u"комната"_s},
        {u"friend"_s, u"друг"_s},
        {u"money"_s, u"деньги"_s},
        {u"cats"_s, u"кошка,кот"_s},
        {u"brothers"_s, u"брат"_s},
        {u"water"_s, u"вода"_s},
        {u"letter"_s, u"письмо,буква"_s},
        {u"film"_s, u"фильм,плёнка"_s},
        {u"warranty"_s, u"гарантия"_s},
        {u"any"_s, u"любой,какой-либо"_s},
        {u"big"_s, u"большой,крупный"_s},
        {u"new"_s, u"новый"_s},
        {u"open"_s, u"открывать,открытый,открыть"_s},
        {u"cold"_s, u"холод,холодный"_s},
        {u"red"_s, u"красный"_s},
        {u"green"_s, u"зелёный"_s},
        {u"blue"_s, u"синий,голубой"_s},
        {u"glorp"_s, u"glorp"_s},
        {u"frobnicates"_s, u"frobnicates"_s},
        {u"deleted"_s, u"удалять,удалить"_s},
        {u"file"_s, u"файл"_s},
        {u"delete"_s, u"удалять,удалить"_s},
        {u"http"_s, u"HTTP"_s},
        {u"https"_s, u"HTTPS"_s},
        {u"ftp"_s, u"FTP"_s},
        {u"thomas"_s, u"Томас"_s},
        {u"dickens"_s, u"Диккенс"_s},
        {u"laughed"_s, u"засмеяться,смеяться"_s},
        {u"met"_s, u"встретить,встречать"_s},
    };
    return words;
}

// A sentence as word translation leaves it: each token with its variants and its framed output.
SentenceTranslation wordByWord(const QString& english) {
    SentenceTranslation sentence;
    // The token is taken by non-const reference so that it can be moved into the result. The
    // vector cutTokens returns lives for the whole loop.
    for (std::string& token : cutTokens(english.toStdString())) {
        const CutToken cut = cutToken(token);
        std::vector<std::string> variants;
        // A number has no word part: 29 and 2007 have no key here, yet the date rows run. Such a
        // token skips the lookup and keeps an empty variant list.
        if (!cut.word.empty()) {
            const QString key = QString::fromStdString(wordKey(cut.word));
            const auto found = lexicon().constFind(key);
            if (found == lexicon().constEnd())
                qFatal("the test lexicon lacks %s", qPrintable(key));
            variants = splitVariants(found->toStdString());
        }
        // The sentence below is the bare concatenation of these outputs, so each output must carry
        // its token's blanks and punctuation. tokenOutput must read token before the next line
        // moves it away; in the other order it would see a moved-from string.
        std::string output = tokenOutput(token, variants);
        sentence.tokens.push_back({std::move(token), std::move(variants), std::move(output)});
    }
    // No separator is added between outputs. sentences() checks the same invariant again after the
    // stage has run.
    for (const TranslatedToken& t : sentence.tokens)
        sentence.sentence += t.output;
    return sentence;
}

const Morphology& morphology() {
    // The morphology is opened once for the whole run and shared by every row and test.
    // Morphology::open throws MorphologyError on a missing or damaged folder, as test_morphology
    // shows.
    static const std::unique_ptr<Morphology> morph =
        Morphology::open(QStringLiteral(GLOSSARO_TEST_MORPHOLOGY_DIR).toStdString());
    return *morph;
}

} // namespace

class TestGrammarStage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs an English sentence with the Russian the stage must make from the lexicon's
    // first variants. The comments between rows group them by the rule under test.
    void sentences_data() {
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        // A verb agrees with its subject: person and number in the present, gender in the past.
        QTest::newRow("present plural") << u"They know it."_s << u"Они знают это."_s;
        // "reads" has the same variants as "read". The person comes from "She", giving читает, and
        // the object книга goes to the accusative книгу.
        QTest::newRow("present -s") << u"She reads a book."_s << u"Она читает книгу."_s;
        QTest::newRow("present noun subject")
            << u"The girl lives in a big house."_s << u"Девочка живёт в большом доме."_s;
        QTest::newRow("past feminine") << u"She said it."_s << u"Она сказала это."_s;
        // улыбаться is reflexive. The past tense agrees with the feminine noun девочка, giving
        // улыбалась.
        QTest::newRow("past noun gender") << u"The girl smiled."_s << u"Девочка улыбалась."_s;
        QTest::newRow("past plural") << u"They smiled."_s << u"Они улыбались."_s;
        // Modals and will.
        QTest::newRow("can") << u"He can swim."_s << u"Он может плавать."_s;
        // The first variant "не могу" is first person. The stage agrees it again with "He", giving
        // "не может".
        QTest::newRow("can't") << u"He can't swim."_s << u"Он не может плавать."_s;
        QTest::newRow("could feminine") << u"She could read."_s << u"Она могла читать."_s;
        QTest::newRow("must plural") << u"They must wait."_s << u"Они должны ждать."_s;
        // "will" with "I" becomes буду, and the verb after it stays an infinitive. The result is
        // the imperfective future "буду читать".
        QTest::newRow("will imperfective") << u"I will read."_s << u"Я буду читать."_s;
        QTest::newRow("will plural") << u"They will play."_s << u"Они будут играть."_s;
        // Auxiliaries Russian does not say.
        QTest::newRow("do not") << u"He does not know."_s << u"Он не знает."_s;
        QTest::newRow("doesn't") << u"She doesn't swim."_s << u"Она не плавает."_s;
        // "Do" is dropped from the question. "you" is read as вы although ты is its first variant,
        // so the verb becomes plural знаете.
        QTest::newRow("do question") << u"Do you know him?"_s << u"Вы знаете его?"_s;
        // The copula "is" is dropped. The adjective agrees with the subject in the nominative,
        // while the past tense below keeps была.
        QTest::newRow("copula") << u"The house is big."_s << u"Дом большой."_s;
        QTest::newRow("copula plural") << u"The houses are big."_s << u"Дома большие."_s;
        QTest::newRow("copula past") << u"The room was big."_s << u"Комната была большая."_s;
        // "are playing" becomes the plain present играют. "in the garden" takes the prepositional
        // саду.
        QTest::newRow("progressive") << u"The children are playing in the garden."_s
                                     << u"Дети играют в саду."_s;
        // "have" with a participle becomes a past form, видел, agreeing with "I" as masculine.
        QTest::newRow("perfect") << u"I have seen the film."_s << u"Я видел фильм."_s;
        QTest::newRow("to infinitive") << u"I want to read."_s << u"Я хочу читать."_s;
        QTest::newRow("to verb first variant noun") << u"She wants to work."_s << u"Она хочет работать."_s;
        // Possession turns "She has" into "У неё", with the thing owned in the nominative. The
        // article leaves nothing.
        QTest::newRow("have") << u"She has a new book."_s << u"У неё новая книга."_s;
        // A command to the reader: the plural imperative, perfective unless negated.
        QTest::newRow("imperative") << u"Open the file."_s << u"Откройте файл."_s;
        QTest::newRow("imperatives joined")
            << u"Open the file and delete it."_s << u"Откройте файл и удалите это."_s;
        QTest::newRow("negated imperative") << u"Do not delete the file."_s << u"Не удаляйте файл."_s;
        // Cases.
        QTest::newRow("of genitive") << u"The door of the house is open."_s << u"Дверь дома открытая."_s;
        // A masculine animate object takes the accusative, which equals the genitive, so both the
        // possessive and the noun change: моего друга.
        QTest::newRow("direct object masculine animate") << u"I see my friend."_s << u"Я вижу моего друга."_s;
        QTest::newRow("for genitive")
            << u"I read the book for my friend."_s << u"Я читаю книгу для моего друга."_s;
        QTest::newRow("with instrumental") << u"I live with my friend."_s << u"Я живу с моим другом."_s;
        QTest::newRow("without genitive") << u"I live without money."_s << u"Я живу без денег."_s;
        QTest::newRow("about prepositional vowel") << u"We know about the film."_s << u"Мы знаем о фильме."_s;
        QTest::newRow("under instrumental")
            << u"The cats live under the table."_s << u"Кошки живут под столом."_s;
        // "to" before a person becomes a dative with no preposition: ему.
        QTest::newRow("to a person dative") << u"I read the letter to him."_s << u"Я читаю письмо ему."_s;
        // A third-person pronoun after a preposition takes the н- form: ними rather than ими.
        QTest::newRow("pronoun after preposition") << u"I live with them."_s << u"Я живу с ними."_s;
        // Agreement in the noun phrase, plural, numbers.
        QTest::newRow("adjective in object") << u"I see a big house."_s << u"Я вижу большой дом."_s;
        QTest::newRow("demonstrative") << u"I know this girl."_s << u"Я знаю эту девочку."_s;
        QTest::newRow("plural demonstrative") << u"These books are new."_s << u"Эти книги новые."_s;
        QTest::newRow("your") << u"Your house is big."_s << u"Ваш дом большой."_s;
        QTest::newRow("two feminine") << u"I see two cats."_s << u"Я вижу две кошки."_s;
        QTest::newRow("three masculine") << u"I have three brothers."_s << u"У меня три брата."_s;
        // Capitals, dates, lists.
        QTest::newRow("all capitals") << u"WITHOUT ANY WARRANTY"_s << u"БЕЗ ЛЮБОЙ ГАРАНТИИ"_s;
        // A month after a number takes the genitive, июня, and the numbers pass through unchanged.
        // In the next row, "on" before a date is dropped.
        QTest::newRow("date") << u"29 June 2007"_s << u"29 июня 2007"_s;
        QTest::newRow("date in a sentence") << u"I read it on 3 June."_s << u"Я читаю это 3 июня."_s;
        // The comma before "and" closing a list is dropped. The next row shows that a comma before
        // a clause is kept.
        QTest::newRow("list comma") << u"HTTP, HTTPS, and FTP"_s << u"HTTP, HTTPS и FTP"_s;
        QTest::newRow("comma before a clause stays")
            << u"I read, and he reads."_s << u"Я читаю, и он читает."_s;
        // Where the stage cannot be sure, today's words stay.
        QTest::newRow("unknown verb") << u"He frobnicates the house."_s << u"Он frobnicates дом."_s;
        QTest::newRow("unknown noun") << u"I see a glorp."_s << u"Я вижу glorp."_s;
        // A passive is not rebuilt: "deleted" keeps its first variant, the infinitive удалять.
        QTest::newRow("passive left") << u"The file was deleted."_s << u"Файл был удалять."_s;
    }

    void sentences() {
        QFETCH(QString, english);
        QFETCH(QString, russian);
        // A new stage is built for each row, over the shared morphology.
        const GrammarStage stage(morphology());
        SentenceTranslation sentence = wordByWord(english);
        // apply edits both the tokens' outputs and sentence.sentence in place.
        stage.apply(sentence);
        QCOMPARE(QString::fromStdString(sentence.sentence), russian);
        // The sentence is its tokens' outputs, and the tree keeps the dictionary's variants.
        std::string joined;
        for (const TranslatedToken& t : sentence.tokens)
            joined += t.output;
        QCOMPARE(QString::fromStdString(joined), russian);
        // Rebuilding from the same English gives the variants as they were before the stage. The
        // check goes token by token, so it needs the stage to keep the tokens' count and order.
        const SentenceTranslation before = wordByWord(english);
        for (std::size_t i = 0; i < before.tokens.size(); ++i)
            QVERIFY(sentence.tokens[i].variants == before.tokens[i].variants);
    }

    // A phrase the dictionary translated whole ("you know" -> знаешь) keeps what follows it.
    void phraseTranslatedWhole() {
        // This gives a real token list in which "him?" follows the phrase. Token 1, the word after
        // "Do", is then overwritten with a token covering "you know ", whose first variant знаешь
        // is already conjugated. The stage must agree it again with вы, as in the "do question"
        // row.
        SentenceTranslation sentence = wordByWord(u"Do you him?"_s);
        sentence.tokens[1] = {"you know ", {"знаешь", "понимаешь"}, "знаешь "};
        // The sentence is cleared so that the compared string can only come from apply, not from
        // the word-by-word result.
        sentence.sentence.clear();
        const GrammarStage stage(morphology());
        stage.apply(sentence);
        QCOMPARE(QString::fromStdString(sentence.sentence), u"Вы знаете его?"_s);
    }

    // A name's final -s is no plural: "Thomas laughed" is one man.
    void nameEndingInS_data() {
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        QTest::newRow("subject") << u"Thomas laughed."_s << u"Томас засмеялся."_s;
        QTest::newRow("object") << u"She met Thomas."_s << u"Она встретила Томаса."_s;
    }
    void nameEndingInS() {
        QFETCH(QString, english);
        QFETCH(QString, russian);
        SentenceTranslation sentence = wordByWord(english);
        // wordByWord never sets isName, so it is set by hand here. A token counts as a name when
        // its first variant starts with a capital, as Томас does.
        for (TranslatedToken& t : sentence.tokens)
            t.isName = !t.variants.empty() && QString::fromStdString(t.variants.front()).front().isUpper();
        const GrammarStage stage(morphology());
        // With the mark, the verb is masculine singular (засмеялся) and the object takes the
        // masculine accusative (Томаса).
        stage.apply(sentence);
        QCOMPARE(QString::fromStdString(sentence.sentence), russian);
    }

    // The English reading on its own: subjects, tenses and cases of the roles.
    void roles() {
        // The three "First" flags rank the readings noun, then verb, then adjective. For example,
        // "name" (noun and verb) gets only nounFirst, and "opens" (verb and adjective) gets only
        // verbFirst.
        const auto token = [](const char* key, bool noun, bool verb, bool adjective) {
            EnglishToken t;
            t.key = key;
            t.canNoun = noun;
            t.canVerb = verb;
            t.canAdjective = adjective;
            t.nounFirst = noun;
            t.verbFirst = verb && !noun;
            t.adjectiveFirst = adjective && !noun && !verb;
            return t;
        };
        // "The file name opens": a singular noun subject wants an -s verb, so "name" is no verb.
        const std::vector<EnglishToken> tokens = {
            token("the", false, false, false), token("file", true, false, false),
            token("name", true, true, false), token("opens", false, true, true)};
        // englishRoles gives one TokenRole per token, in token order, which the indices below rely
        // on.
        const std::vector<TokenRole> roles = englishRoles(tokens);
        QCOMPARE(roles[1].role, Role::Noun);
        QCOMPARE(roles[3].role, Role::Verb);
        // The subject is a token index. Here it is 1, the noun "file", not "name".
        QCOMPARE(roles[3].subject, 1);
        QCOMPARE(roles[3].tense, Tense::Present);
        QVERIFY(roles[2].role != Role::Verb);
    }

    // voicedPreposition picks a longer form from the start of the next word. The rows expect во
    // before фр, со before ст and мной, об before a vowel other than е, обо, ко and подо before
    // мне or мной, and для unchanged.
    void prepositions_data() {
        QTest::addColumn<QString>("preposition");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("said");
        QTest::newRow("в before фр") << u"в"_s << u"франции"_s << u"во"_s;
        QTest::newRow("в before a vowel") << u"в"_s << u"окне"_s << u"в"_s;
        QTest::newRow("с before ст") << u"с"_s << u"стола"_s << u"со"_s;
        QTest::newRow("с before мной") << u"с"_s << u"мной"_s << u"со"_s;
        QTest::newRow("с before a vowel") << u"с"_s << u"окном"_s << u"с"_s;
        QTest::newRow("о before a vowel") << u"о"_s << u"операции"_s << u"об"_s;
        QTest::newRow("о before е") << u"о"_s << u"еде"_s << u"о"_s;
        QTest::newRow("о before мне") << u"о"_s << u"мне"_s << u"обо"_s;
        QTest::newRow("к before мне") << u"к"_s << u"мне"_s << u"ко"_s;
        QTest::newRow("под before мной") << u"под"_s << u"мной"_s << u"подо"_s;
        QTest::newRow("для stays") << u"для"_s << u"всех"_s << u"для"_s;
    }

    void prepositions() {
        QFETCH(QString, preposition);
        QFETCH(QString, next);
        QFETCH(QString, said);
        const std::string p = preposition.toStdString();
        const std::string n = next.toStdString();
        // The result is copied into a std::string, the type fromStdString takes.
        QCOMPARE(QString::fromStdString(std::string(voicedPreposition(p, n))), said);
    }
};

// The macro runs every private slot under a QCoreApplication without a GUI. The .moc include after
// it is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestGrammarStage)
#include "test_grammar_stage.moc"
