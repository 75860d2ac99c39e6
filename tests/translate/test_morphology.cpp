// The Russian morphology reader on the real OpenCorpora data that dev/install-deps.sh unpacks:
// parses of known words, forms for wanted tags, unknown words, and damaged or missing files
// refused by name with the folder left as it was.

#include "translate/grammar/morphology.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

using namespace Qt::StringLiterals;
using namespace glossaro::grammar;

namespace {

// The build sets this folder. Each test reads from it, and damagedFile only copies from it, so the
// real data is never changed.
const QString DataDir = QStringLiteral(GLOSSARO_TEST_MORPHOLOGY_DIR);
// These are the four files the tests expect in the data folder. initTestCase checks that each one
// exists, and damagedFile copies each into its scratch folder.
const QStringList DataFiles = {u"words.dawg"_s, u"paradigms.array"_s, u"suffixes.json"_s,
                               u"gramtab-opencorpora-int.json"_s};

// Tags written as the data names them: "NOUN,femn,plur,gent".
Grams tagsOf(const QString& text) {
    // Each name becomes a bit by a linear scan over every Gram value through gramName. A name that
    // matches no grammeme stops the run with qFatal, so a typo in a table row cannot pass quietly.
    // Empty parts are skipped, so "NOUN,,sing" sets two bits.
    Grams out;
    for (const QString& name : text.split(u',', Qt::SkipEmptyParts)) {
        bool found = false;
        for (std::size_t g = 0; g < static_cast<std::size_t>(Gram::Count); ++g) {
            if (gramName(static_cast<Gram>(g)) == name.toStdString()) {
                out.set(g);
                found = true;
            }
        }
        if (!found)
            qFatal("no grammeme %s", qPrintable(name));
    }
    return out;
}

QString describe(const std::vector<Parse>& parses) {
    // This is used only in failure messages. Each parse is shown as "word <- lemma [tags]", joined
    // by "; ".
    QStringList lines;
    for (const Parse& p : parses)
        lines << QString::fromStdString(p.word + " <- " + p.lemma + " [" + gramsText(p.tags) + "]");
    return lines.join(u"; "_s);
}

QByteArray digestOf(const QString& folder) {
    // The digest covers each file's name and then its bytes, in name order, so adding, removing,
    // renaming or changing any file changes it. A file that will not open returns an empty digest
    // at once.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        QFile f(QDir(folder).filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        hash.addData(name.toUtf8());
        hash.addData(f.readAll());
    }
    return hash.result();
}

} // namespace

class TestMorphology : public QObject {
    Q_OBJECT

private:
    // initTestCase opens this once, and it is shared by every test but damagedFile, which opens
    // copies of its own.
    std::unique_ptr<Morphology> m_morph;

private Q_SLOTS:
    void initTestCase() {
        // Checking first turns an absent installation into a message that names the file and the
        // script to run, instead of an exception from open.
        for (const QString& f : DataFiles) {
            if (!QFile::exists(QDir(DataDir).filePath(f)))
                QFAIL(qPrintable(DataDir + u"/"_s + f + u" is missing: run dev/install-deps.sh"_s));
        }
        m_morph = Morphology::open(DataDir.toStdString());
    }

    // A known form: one of its parses has this lemma and these tags.
    void analyze_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("lemma");
        QTest::addColumn<QString>("tags");
        // The same form книги is both genitive singular and nominative plural. The next row passes
        // only if analyze returns both parses, not just the first.
        QTest::newRow("noun, genitive singular") << u"книги"_s << u"книга"_s << u"NOUN,inan,femn,sing,gent"_s;
        QTest::newRow("same form, plural nominative")
            << u"книги"_s << u"книга"_s << u"NOUN,inan,femn,plur,nomn"_s;
        // An upper-case form is found, and the lemma comes back in small letters.
        QTest::newRow("capital letters") << u"ДОМОМ"_s << u"дом"_s << u"NOUN,inan,masc,sing,ablt"_s;
        QTest::newRow("past feminine")
            << u"сказала"_s << u"сказать"_s << u"VERB,perf,tran,femn,sing,past,indc"_s;
        QTest::newRow("irregular present") << u"могут"_s << u"мочь"_s << u"VERB,impf,plur,3per,pres,indc"_s;
        QTest::newRow("infinitive") << u"читать"_s << u"читать"_s << u"INFN,impf"_s;
        // A word written with е where the lemma has ё is still found. The next row shows that an ё
        // in the input is found too.
        QTest::newRow("е written for ё") << u"еще"_s << u"ещё"_s << u"ADVB"_s;
        QTest::newRow("ё kept") << u"ёжика"_s << u"ёжик"_s << u"NOUN,anim,masc,sing,gent"_s;
        QTest::newRow("adjective, prepositional")
            << u"большом"_s << u"большой"_s << u"ADJF,Qual,masc,sing,loct"_s;
        QTest::newRow("short adjective") << u"открыта"_s << u"открытый"_s << u"ADJS,femn,sing"_s;
        QTest::newRow("personal pronoun") << u"неё"_s << u"она"_s << u"NPRO,femn,3per,sing"_s;
        QTest::newRow("hyphenated word")
            << u"какой-либо"_s << u"какой-либо"_s << u"ADJF,Apro,masc,sing,nomn"_s;
        QTest::newRow("preposition") << u"без"_s << u"без"_s << u"PREP"_s;
    }
    void analyze() {
        QFETCH(QString, word);
        QFETCH(QString, lemma);
        QFETCH(QString, tags);
        const Grams want = tagsOf(tags);
        const std::vector<Parse> parses = m_morph->analyze(word.toStdString());
        // The test passes when any one parse matches. (p.tags & want) == want lets a parse carry
        // more grammemes than the row lists, so a row naming five tags matches a parse that has
        // those five and more.
        bool found = false;
        for (const Parse& p : parses)
            found = found || (p.lemma == lemma.toStdString() && (p.tags & want) == want);
        if (!found)
            QFAIL(qPrintable(u"no parse "_s + lemma + u" ["_s + tags + u"] among: "_s + describe(parses)));
    }

    // The form of a word's lexeme for wanted tags, through its parse of the given kind.
    void inflect_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("parseTags");
        QTest::addColumn<QString>("want");
        QTest::addColumn<QString>("form"); // empty: the lexeme has no such form
        QTest::newRow("plural genitive") << u"книга"_s << u"NOUN"_s << u"plur,gent"_s << u"книг"_s;
        QTest::newRow("prepositional") << u"дом"_s << u"NOUN"_s << u"sing,loct"_s << u"доме"_s;
        // The parse is chosen by its tags (genitive singular дома). The wanted form is then taken
        // from the whole lexeme, giving домам.
        QTest::newRow("from another case")
            << u"дома"_s << u"NOUN,sing,gent"_s << u"plur,datv"_s << u"домам"_s;
        QTest::newRow("verb from infinitive")
            << u"мочь"_s << u"INFN"_s << u"VERB,3per,sing,pres"_s << u"может"_s;
        QTest::newRow("plural third person")
            << u"знать"_s << u"INFN"_s << u"VERB,3per,plur,pres"_s << u"знают"_s;
        QTest::newRow("past feminine") << u"сказал"_s << u"VERB"_s << u"femn,sing,past"_s << u"сказала"_s;
        QTest::newRow("perfective future")
            << u"загрузить"_s << u"INFN"_s << u"VERB,1per,sing,futr"_s << u"загружу"_s;
        // A perfective verb has no present tense, so there is no form to return.
        QTest::newRow("perfective has no present") << u"загрузить"_s << u"INFN"_s << u"VERB,pres"_s << u""_s;
        QTest::newRow("adjective feminine accusative")
            << u"новый"_s << u"ADJF"_s << u"femn,sing,accs"_s << u"новую"_s;
        QTest::newRow("adjective plural instrumental")
            << u"большой"_s << u"ADJF"_s << u"plur,ablt"_s << u"большими"_s;
        QTest::newRow("possessive neuter") << u"мой"_s << u"ADJF"_s << u"neut,sing,nomn"_s << u"моё"_s;
        QTest::newRow("form keeps ё") << u"ёж"_s << u"NOUN"_s << u"plur,nomn"_s << u"ежи"_s;
        QTest::newRow("short form of a participle")
            << u"открытый"_s << u"PRTF"_s << u"PRTS,femn,sing"_s << u"открыта"_s;
        QTest::newRow("noun has no person") << u"дом"_s << u"NOUN"_s << u"3per"_s << u""_s;
        QTest::newRow("preposition has no plural") << u"без"_s << u"PREP"_s << u"plur"_s << u""_s;
    }
    void inflect() {
        QFETCH(QString, word);
        QFETCH(QString, parseTags);
        QFETCH(QString, want);
        QFETCH(QString, form);
        const Grams kind = tagsOf(parseTags);
        const std::vector<Parse> parses = m_morph->analyze(word.toStdString());
        const Parse* parse = nullptr;
        // The first parse containing all of kind's grammemes is taken. When several match, the
        // order analyze returns decides which one.
        for (const Parse& p : parses) {
            if ((p.tags & kind) == kind) {
                parse = &p;
                break;
            }
        }
        if (parse == nullptr)
            QFAIL(qPrintable(u"no "_s + parseTags + u" parse among: "_s + describe(parses)));
        const std::optional<std::string> got = m_morph->inflect(*parse, tagsOf(want));
        // Both checks are needed, because value_or("") alone cannot tell a missing form from an
        // empty one.
        QCOMPARE(QString::fromStdString(got.value_or("")), form);
        QCOMPARE(got.has_value(), !form.isEmpty());
    }

    void unknownWord_data() {
        // A QByteArray column lets rows hold bytes that are not valid UTF-8, which a QString
        // column would not keep as they are.
        QTest::addColumn<QByteArray>("word");
        QTest::newRow("English") << QByteArray("house");
        QTest::newRow("letters that make no word") << u"ывфщшгр"_s.toUtf8();
        QTest::newRow("prefix of a word") << u"книг-"_s.toUtf8();
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("a letter outside Windows-1251") << u"дом\u0101"_s.toUtf8();
        QTest::newRow("broken UTF-8") << QByteArray("\xD0\xB4\xD0", 3);
        QTest::newRow("UTF-8 lead without its tail") << QByteArray("\xD0"
                                                                   "a");
    }
    void unknownWord() {
        QFETCH(QByteArray, word);
        // The view has an explicit length, so the exact bytes are passed without relying on a
        // terminator. This covers the empty row and the cut-off UTF-8 rows.
        const std::vector<Parse> parses = m_morph->analyze(std::string_view(word.constData(), word.size()));
        QVERIFY2(parses.empty(), qPrintable(describe(parses)));
    }

    // A parse handle from elsewhere or a word that does not fit its paradigm yields no form.
    void inflectForeignParse() {
        // bogus keeps its default fields except for word and paradigm. inflect must give no value
        // for a paradigm number the data does not hold.
        Parse bogus;
        bogus.word = "дом";
        bogus.paradigm = 0xFFFFFF;
        QVERIFY(!m_morph->inflect(bogus, grams({Gram::plur})).has_value());
        // This is a real parse of книгами, whose word is then made shorter than its ending. It
        // must also give no form.
        std::vector<Parse> parses = m_morph->analyze("книгами");
        QVERIFY(!parses.empty());
        parses.front().word = "ка"; // shorter than the form's ending
        QVERIFY(!m_morph->inflect(parses.front(), grams({Gram::sing})).has_value());
    }

    // A missing or damaged file is refused with its name; the folder is left as it was.
    void damagedFile_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("damage");
        QTest::newRow("words.dawg missing") << u"words.dawg"_s << u"remove"_s;
        QTest::newRow("words.dawg cut short") << u"words.dawg"_s << u"truncate"_s;
        QTest::newRow("words.dawg link out of the graph") << u"words.dawg"_s << u"link"_s;
        QTest::newRow("words.dawg empty") << u"words.dawg"_s << u"empty"_s;
        QTest::newRow("paradigms.array cut short") << u"paradigms.array"_s << u"truncate"_s;
        QTest::newRow("paradigms.array names a missing suffix") << u"paradigms.array"_s << u"suffix"_s;
        QTest::newRow("suffixes.json cut short") << u"suffixes.json"_s << u"truncate"_s;
        QTest::newRow("suffixes.json not a list") << u"suffixes.json"_s << u"object"_s;
        QTest::newRow("gramtab missing") << u"gramtab-opencorpora-int.json"_s << u"remove"_s;
        QTest::newRow("gramtab empty list") << u"gramtab-opencorpora-int.json"_s << u"emptylist"_s;
    }
    void damagedFile() {
        QFETCH(QString, file);
        QFETCH(QString, damage);
        // The scratch folder is removed when the test ends. Only copies are damaged.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const QString& f : DataFiles)
            QVERIFY(QFile::copy(QDir(DataDir).filePath(f), dir.filePath(f)));
        const QString path = dir.filePath(file);
        QFile f(path);
        if (damage == u"remove"_s) {
            QVERIFY(f.remove());
        } else {
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            if (damage == u"truncate"_s) {
                // A third of the file is cut from its end: a 900-byte file keeps 600 bytes.
                bytes.chop(bytes.size() / 3);
            } else if (damage == u"empty"_s) {
                bytes.clear();
            } else if (damage == u"emptylist"_s) {
                bytes = "[]";
            } else if (damage == u"object"_s) {
                bytes = "{\"a\": 1}";
            } else if (damage == u"link"_s) {
                // unit 1 of the graph made a link whose block lies past the end
                const quint32 link = 0x7FFFFC00u;
                std::memcpy(bytes.data() + 8, &link, 4);
            } else if (damage == u"suffix"_s) {
                // the first form of the first paradigm names suffix 65535
                bytes[4] = '\xFF';
                bytes[5] = '\xFF';
            }
            // Truncating first means a shorter buffer cannot leave the old tail behind the bytes
            // just written.
            QVERIFY(f.resize(0));
            QVERIFY(f.write(bytes) == bytes.size());
            f.close();
        }
        // The digest is taken after the damage and before open. Comparing it afterwards shows that
        // open wrote, removed and created nothing in the folder.
        const QByteArray before = digestOf(dir.path());
        try {
            // The returned object is discarded. Reaching QFAIL means the damage went unnoticed.
            Morphology::open(dir.path().toStdString());
            QFAIL("a damaged folder was opened");
        } catch (const MorphologyError& e) {
            // The message must begin with the damaged file's full path and a colon, such as the
            // scratch folder's words.dawg path followed by ":".
            QVERIFY2(QString::fromUtf8(e.what()).startsWith(path + u":"_s), e.what());
        }
        QCOMPARE(digestOf(dir.path()), before);
    }
};

// The macro runs every private slot under a QCoreApplication. The .moc include is needed for the
// Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(TestMorphology)
#include "test_morphology.moc"
