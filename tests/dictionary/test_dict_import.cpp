/*
 * Tests the dictionary importer in three ways. importDictionaries writes letter files into a
 * folder, convertDictionaries turns articles into headword and value pairs in memory, and the
 * program named by GLOSSARO_IMPORT_PROGRAM runs as its own process to check flags, printed counts,
 * messages and exit codes. Fixtures come from import_fixtures, and results are read back through
 * LetterDicts with valueIn. Tests of refused input snapshot the letter folder with folderBytes
 * first and compare it afterwards, so a failed import must leave every file there byte for byte as
 * it was.
 */
#include "dictionary/import/dict_import.h"
#include "dictionary/import/import_error.h"
#include "dictionary/letter_dicts.h"
#include "import_fixtures.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace glossaro;
using namespace importfixtures;

// Lets QList<Article> serve as a QTest column in resolvesReferences_data.
Q_DECLARE_METATYPE(QList<importfixtures::Article>)
using namespace Qt::StringLiterals;

namespace {

using Entries = QList<QPair<QString, QString>>;

// What every form of the test dictionary must give.
const Entries ExpectedEntries = {
    {u"house"_s, u"дом,жилище,семья,поселять"_s}, // senses, then the other part of speech
    {u"come"_s, u"приходить,приезжать,происходить"_s},
    {u"came"_s, u"приходить,приезжать,происходить"_s}, // "_p. от come"
    {u"child"_s, u"ребёнок,дитя"_s},
    {u"children"_s, u"ребёнок,дитя"_s}, // "_pl. от child"
    {u"hallo"_s, u"привет,алло,звать"_s},
    {u"hello"_s, u"привет,алло,звать"_s}, // "= hallo"
    {u"run"_s, u"бег,бежать"_s},
    {u"ran"_s, u"бежать,бегать"_s},                          // "_p. от run 2": the verb group only
    {u"better"_s, u"лучший,чувствующий себя лучше,лучше"_s}, // the fuller homonym leads
    {u"the"_s, QString()},                                   // an article translates to nothing
    {u"ice cream"_s, u"мороженое"_s},                        // a phrase is an entry of its own
};

// found comes from valueExists alone. A key stored with an empty value, such as the, reads as an
// empty string with found true. A null store from storeFor gives an empty string with found false.
// found must point somewhere.
QString valueIn(LetterDicts& dicts, const QString& key, bool* found) {
    const std::string k = key.toStdString();
    IniStore* store = dicts.storeFor(k);
    *found = store && store->valueExists(LetterDicts::dictSection(k), k);
    return store ? QString::fromStdString(store->readString(LetterDicts::dictSection(k), k, "")) : QString();
}

// Maps each plain file directly in folder to its bytes, with subfolders not listed. Comparing two
// such maps shows that a run wrote, added or removed no file there.
QMap<QString, QByteArray> folderBytes(const QString& folder) {
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        files.insert(name, readFile(folder + u'/' + name));
    return files;
}

// The program's path comes from a build-time macro, so these tests run the same binary a user
// would.
QString importProgram() {
    return QStringLiteral(GLOSSARO_IMPORT_PROGRAM);
}

} // namespace

class TestDictImport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void importsEachFormat_data();
    void importsEachFormat();
    void dictdAndStarDictGiveTheSameEntries();
    void starDictSynonymsTakeTheirArticle();
    void tabSeparated();
    void exactTakesEntriesAsWritten();
    void exactRefusesBadInput_data();
    void exactRefusesBadInput();
    void convertsArticles_data();
    void convertsArticles();
    void resolvesReferences_data();
    void resolvesReferences();
    void mergeKeepsWhatIsThere_data();
    void mergeKeepsWhatIsThere();
    void badInputChangesNoFile_data();
    void badInputChangesNoFile();
    void dictdIndexOrders_data();
    void dictdIndexOrders();
    void dictdHeadwordOfTheArticle_data();
    void dictdHeadwordOfTheArticle();
    void unreadableLetterFileChangesNoFile_data();
    void unreadableLetterFileChangesNoFile();
    void helpNamesTheFormats();
};

void TestDictImport::importsEachFormat_data() {
    QTest::addColumn<QString>("form");
    QTest::newRow("dictd .dict") << u"dictd"_s;
    QTest::newRow("dictd .dict.dz") << u"dictd-dz"_s;
    QTest::newRow("StarDict 32-bit offsets") << u"stardict"_s;
    QTest::newRow("StarDict 64-bit offsets, .idx.gz") << u"stardict-64"_s;
}

// Every format must give the same entries and the same counts. The four references that resolve
// are came, children, hello and ran. The one that does not resolve is ghost, which points at
// spook; it is also the one skip. The Dictionary folder does not exist before the import.
void TestDictImport::importsEachFormat() {
    QFETCH(QString, form);
    QTemporaryDir dir;
    QList<Article> articles = testArticles();
    QString file;
    if (form.startsWith(u"dictd"_s)) {
        file = writeDictd(dir.path(), articles, form == u"dictd-dz"_s);
    } else {
        StarDictOptions options;
        // One comparison sets both options, so the 64-bit row also gzips its index.
        options.offsets64 = options.gzipIndex = form == u"stardict-64"_s;
        file = writeStarDict(dir.path(), articles, options);
    }
    ImportOptions options;
    options.folder = dir.filePath(u"Dictionary"_s).toStdString();
    const ImportSummary summary = importDictionaries({file.toStdString()}, options);

    LetterDicts dicts(options.folder);
    for (const auto& [key, value] : ExpectedEntries) {
        bool found = false;
        QCOMPARE(valueIn(dicts, key, &found), value);
        QVERIFY2(found, qPrintable(key));
    }
    bool found = true;
    valueIn(dicts, u"ghost"_s, &found); // points at a word the dictionary lacks
    QVERIFY(!found);
    // The thirteen articles give twelve entries: ghost gives none. In the dictd rows the header
    // article adds none either, since imported also equals twelve.
    QCOMPARE(dicts.totalWords(), qint64(ExpectedEntries.size()));
    QCOMPARE(summary.imported, qint64(ExpectedEntries.size()));
    QVERIFY(!summary.skipped.count("multi-word headword"));
    QCOMPARE(summary.skipped.at("cross-reference to a missing word"), 1);
    QCOMPARE(summary.referencesResolved, 4);
    QCOMPARE(summary.referencesUnresolved, 1);
}

// The dictd articles carry their headword line and a header article, and the StarDict ones carry
// neither. Even so, every letter file made from the two must match byte for byte. Separate
// subfolders keep the two test.* sets apart.
void TestDictImport::dictdAndStarDictGiveTheSameEntries() {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(u"d"_s));
    QDir().mkpath(dir.filePath(u"s"_s));
    const QString index = writeDictd(dir.filePath(u"d"_s), testArticles(), true);
    const QString ifo = writeStarDict(dir.filePath(u"s"_s), testArticles(), {});
    ImportOptions fromDictd;
    fromDictd.folder = dir.filePath(u"from-dictd"_s).toStdString();
    ImportOptions fromStarDict;
    fromStarDict.folder = dir.filePath(u"from-stardict"_s).toStdString();
    importDictionaries({index.toStdString()}, fromDictd);
    importDictionaries({ifo.toStdString()}, fromStarDict);

    const auto a = folderBytes(QString::fromStdString(fromDictd.folder));
    QVERIFY(!a.isEmpty());
    QCOMPARE(folderBytes(QString::fromStdString(fromStarDict.folder)), a);
}

void TestDictImport::starDictSynonymsTakeTheirArticle() {
    QTemporaryDir dir;
    StarDictOptions options;
    // In testArticles, position 6 is hallo and 8 is house. referencesResolved rises from 4 to 5
    // for hullo alone; House adds none.
    options.synonyms = {{"hullo", 6}, {"House", 8}}; // "House" names an article that is there
    const QString ifo = writeStarDict(dir.path(), testArticles(), options);
    ImportOptions import;
    import.folder = dir.filePath(u"Dictionary"_s).toStdString();
    const ImportSummary summary = importDictionaries({ifo.toStdString()}, import);
    LetterDicts dicts(import.folder);
    bool found = false;
    QCOMPARE(valueIn(dicts, u"hullo"_s, &found), u"привет,алло,звать"_s);
    QVERIFY(found);
    QCOMPARE(summary.referencesResolved, 5);
}

// Of the ten lines, the comment and the blank line are passed over. Six become entries and two are
// skipped: the six-word headword for its length, and "two  blanks" for its characters. Headwords
// are folded to lower case, so Apple is found as apple. The form line loses (что-л.) and its Latin
// repeat form.
void TestDictImport::tabSeparated() {
    QTemporaryDir dir;
    const QString tsv = dir.filePath(u"words.tsv"_s);
    writeFile(tsv, "# my words\n"
                   "Apple\tяблоко\n"
                   "\n"
                   "pear\tгруша, груша-дичок; грушевое дерево\r\n"
                   "ice cream\tмороженое\n"
                   "As Well As\tа также\n"
                   "form\tформа, бланк; образовывать (что-л.), form\n"
                   "one two three four five six\tшесть слов\n"
                   "two  blanks\tдва пробела\n"
                   "x-ray\tрентген\n");
    ImportOptions options;
    options.folder = dir.filePath(u"Dictionary"_s).toStdString();
    const ImportSummary summary = importDictionaries({tsv.toStdString()}, options);
    // Six entries: apple, pear, ice cream, as well as, form and x-ray.
    QCOMPARE(summary.imported, 6);
    QCOMPARE(summary.skipped.at("headword of more than five words"), 1);
    QCOMPARE(summary.skipped.at("headword not a word of a-z, hyphen and apostrophe"), 1);
    LetterDicts dicts(options.folder);
    bool found = false;
    QCOMPARE(valueIn(dicts, u"apple"_s, &found), u"яблоко"_s);
    // Commas and semicolons both separate variants, and the CRLF that ends the pear line leaves no
    // trace in its value.
    QCOMPARE(valueIn(dicts, u"pear"_s, &found), u"груша,груша-дичок,грушевое дерево"_s);
    QCOMPARE(valueIn(dicts, u"x-ray"_s, &found), u"рентген"_s);
    QVERIFY(found);
    // Phrases are filed under their first two bytes, blank included.
    QCOMPARE(valueIn(dicts, u"ice cream"_s, &found), u"мороженое"_s);
    QVERIFY(found);
    QCOMPARE(valueIn(dicts, u"as well as"_s, &found), u"а также"_s);
    QVERIFY(found);
    // A line is a list of translations: no word of it marks an explanation.
    QCOMPARE(valueIn(dicts, u"form"_s, &found), u"форма,бланк,образовывать"_s);
    QVERIFY(dicts.store('a').valueExists("as", "as well as"));
}

// With exact set, variants are trimmed, the empty ones left by ",," are dropped and keys are
// folded to lower case, but no variant is read as an explanation. the gets an entry with an empty
// value.
void TestDictImport::exactTakesEntriesAsWritten() {
    QTemporaryDir dir;
    const QString tsv = dir.filePath(u"core.tsv"_s);
    // Without --exact, "форма" reads as a description and only three variants are taken.
    writeFile(tsv, "# our words\n"
                   "the\t\n"
                   "form\tформа, вид ,  бланк\n"
                   "can\tмочь, уметь, может, банка, жестянка\r\n"
                   "Can't\tне могу,,\n"
                   "house\tдом\n");
    ImportOptions options;
    options.folder = dir.filePath(u"Dictionary"_s).toStdString();
    options.exact = true;
    // h.ini must be in the folder before the import runs, so the folder is made here.
    QDir().mkpath(QString::fromStdString(options.folder));
    writeFile(QString::fromStdString(options.folder) + u"/h.ini"_s, "[ho]\r\nhouse=мой дом\r\n");
    const ImportSummary summary = importDictionaries({tsv.toStdString()}, options);
    // house is already in h.ini, so it is kept rather than imported: four of the five lines are
    // imported and one is kept.
    QCOMPARE(summary.imported, 4);
    QCOMPARE(summary.kept, 1);
    LetterDicts dicts(options.folder);
    const Entries expected = {{u"the"_s, QString()},
                              {u"form"_s, u"форма,вид,бланк"_s},
                              {u"can"_s, u"мочь,уметь,может,банка,жестянка"_s},
                              {u"can't"_s, u"не могу"_s},
                              {u"house"_s, u"мой дом"_s}};
    for (const auto& [key, value] : expected) {
        bool found = false;
        QCOMPARE(valueIn(dicts, key, &found), value);
        QVERIFY2(found, qPrintable(key));
    }
}

// Each row is a file that --exact refuses, plus a word the error must contain. The rows are a
// double quote in a variant, apple given twice in different case, and a file named .index.
void TestDictImport::exactRefusesBadInput_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("where");
    QTest::newRow("double quote in a variant")
        << u"core.tsv"_s << QByteArray("apple\tяблоко\npear\tгруша, \"дичок\"\n") << u"pear"_s;
    QTest::newRow("word given twice")
        << u"core.tsv"_s << QByteArray("apple\tяблоко\nApple\tяблоня\n") << u"twice"_s;
    QTest::newRow("not a tab-separated file")
        << u"core.index"_s << QByteArray("apple\tяблоко\n") << u"tab-separated"_s;
}

void TestDictImport::exactRefusesBadInput() {
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    QFETCH(QString, where);
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"Dictionary"_s);
    QDir().mkpath(folder);
    // a.ini already holds apple, and the first two rows start with a good apple line. The
    // unchanged folder therefore shows that nothing from before the fault reached the disk.
    writeFile(folder + u"/a.ini"_s, "[ap]\r\napple=моё яблоко\r\n");
    const auto before = folderBytes(folder);
    const QString file = dir.filePath(name);
    writeFile(file, text);

    QProcess tool;
    tool.start(importProgram(), {u"--exact"_s, u"--dictionary"_s, folder, file});
    QVERIFY(tool.waitForFinished(60000));
    const QString error = QString::fromUtf8(tool.readAllStandardError());
    QVERIFY(tool.exitCode() != 0);
    QVERIFY2(error.contains(file) && error.contains(where), qPrintable(error));
    QCOMPARE(folderBytes(folder), before);
}

// A "-" row must give an empty map, not merely a map without the headword.
void TestDictImport::convertsArticles_data() {
    QTest::addColumn<QByteArray>("headword");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("value"); // "-" when no entry is made

    // The transcription, the labels and the English example with its Russian are left out. The
    // whole _attr. sense adds nothing.
    QTest::newRow("labels, transcription and examples left out")
        << QByteArray("tomorrow")
        << QByteArray("tomorrow\n   [t\xC9\x9C\xE2\x86\x97m\xC9\x98r\xC9\x9C\xCA\x8A]\n   1. _adv. завтра\n"
                      "   2. _n.\n      1) завтрашний день\n      2) _attr. завтрашний; tomorrow morning "
                      "завтра утром\n")
        << u"завтра,завтрашний день"_s;
    QTest::newRow("a note before the transcription is not a translation")
        << QByteArray("wind")
        << QByteArray("wind\n   _I  [w\xC9\xAAnd], _поэт. часто [wa\xC9\xAAnd]\n      1. _n.\n"
                      "         1) ветер; fair wind попутный ветер\n         2) ток воздуха\n")
        << u"ветер,ток воздуха"_s;
    // The last words of the description, под and ниже, are taken as the translation. The example
    // after the semicolon is not.
    QTest::newRow("a description runs into the translation")
        << QByteArray("under")
        << QByteArray(
               "under\n   1. _prep.\n      1) указывает на положение одного предмета ниже другого или на\n"
               "      направление действия вниз под, ниже; under the table под столом\n")
        << u"под,ниже"_s;
    // The _p-p. group points at tire and is passed over; the adjective group supplies the value.
    QTest::newRow("a past participle with an adjective of its own")
        << QByteArray("tired") << QByteArray("tired\n   1. _p-p. от tire\n   2. _a. усталый, утомлённый\n")
        << u"усталый,утомлённый"_s;
    QTest::newRow("words broken over lines are joined")
        << QByteArray("canal") << QByteArray("canal\n   _n. оросительно-\n   дренажный канал\n")
        << u"оросительно-дренажный канал"_s;
    QTest::newRow("quotes, commas and line breaks cannot reach the file")
        << QByteArray("quote") << QByteArray("quote\n   _n. «цитата»; \"выдержка\"\n")
        << u"цитата,выдержка"_s;
    QTest::newRow("only explanations: no entry")
        << QByteArray("would")
        << QByteArray("would\n   1) вспомогательный глагол; служит для образования условного наклонения: "
                      "it would be better было бы лучше\n")
        << u"-"_s;
    QTest::newRow("a prefix is not a word")
        << QByteArray("re") << QByteArray("re\n   _pref. пере-, снова\n") << u"-"_s;
    QTest::newRow("a headword of other characters")
        << QByteArray("'cause") << QByteArray("'cause\n   _сокр. = because\n") << u"-"_s;
    QTest::newRow("grammatical labels are dropped")
        << QByteArray("all")
        << QByteArray("all\n   _pron.\n   1. как прил.\n      1) весь, всякий\n   2. как нареч. вполне\n"
                      "   3. как сущ. всё\n")
        << u"весь,всякий,вполне,всё"_s;
    // Homonym I, the modal verb, supplies the whole value. The noun and verb senses of homonym II
    // are left out.
    QTest::newRow("a modal verb leads, its label dropped")
        << QByteArray("can")
        << QByteArray(
               "can\n   _I  [k\xC3\xA6n] _v. (could) модальный (недостаточный) глагол\n      1) мочь, уметь\n"
               "   _II [k\xC3\xA6n]\n      1. _n.\n         1) бидон\n         2) банка\n         3) тюрьма\n"
               "      2. _v.\n         1) консервировать\n         2) уволить\n")
        << u"мочь,уметь"_s;
    // Senses 1 and 2 are glosses only. Sense 3 gives от and из-за after its gloss, and its English
    // example with the Russian adds nothing.
    QTest::newRow("a gloss is no variant, the translation after it is")
        << QByteArray("of")
        << QByteArray(
               "of\n   _prep.\n   1) указывает на принадлежность; передаётся род. падежом: the roof of "
               "the house крыша дома\n   2) указывает на качество, свойство\n"
               "   3) указывает на причину от, из-за; he died of fever он умер от лихорадки\n")
        << u"от,из-за"_s;
    // Sense 1 ends in "указывает на", which makes its lettered items glosses. Each item gives only
    // its last word, на and к, and sense 2 gives о.
    QTest::newRow("a gloss heading makes its items glosses")
        << QByteArray("on")
        << QByteArray("on\n   _prep.\n   1) указывает на\n      а) нахождение на поверхности предмета на; on "
                      "the table на столе;\n      б) направление в сторону к\n   2) обозначает тему о, об\n")
        << u"на,к,о"_s;
    // информация contains форма yet is kept. Sense 2, which starts with the whole word форма,
    // gives nothing.
    QTest::newRow("a marker of explanations counts as a whole word only")
        << QByteArray("information")
        << QByteArray("information\n   _n.\n   1) информация, сведения\n   2) форма сообщения; служит для "
                      "связи\n")
        << u"информация,сведения"_s;
    // A second layout: the headword with a /transcription/ on the first line, then plain lines of
    // comma-separated translations, each line adding its variants.
    QTest::newRow("headword /transcription/, then lines of translations")
        << QByteArray("absolute")
        << QByteArray("absolute /\xCB\x88\xC3\xA6\x62s\xC9\x99lu\xCB\x90t/\nбезграничный, беззаветный\n"
                      "абсолютный\n")
        << u"безграничный,беззаветный,абсолютный"_s;
    // The Latin apex and peak are dropped, so зенит alone is the value.
    QTest::newRow("translations among Latin words still give an entry")
        << QByteArray("zenith") << QByteArray("zenith /\xCB\x88zen\xC9\xAA\xCE\xB8/\nзенит, apex; peak\n")
        << u"зенит"_s;
}

void TestDictImport::resolvesReferences_data() {
    QTest::addColumn<QList<Article>>("articles");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    const Article may{"may",
                      "may\n   _I  _v. модальный недостаточный глагол\n      1) мочь, иметь возможность\n"
                      "   _II _n. дева\n"};
    const Article month{"may", "May\n   _n. май; расцвет жизни\n"};
    QTest::newRow("a homonym number names its homonym, the capitalised article comes after")
        << QList<Article>{month, may, {"might", "might\n   _I  _p. от may I\n   _II _n. могущество\n"}}
        << u"might"_s << u"мочь,иметь возможность"_s;
    QTest::newRow("the month stays with its own homonym number")
        << QList<Article>{month, may, {"mayday", "mayday\n   = may II\n"}} << u"mayday"_s << u"дева"_s;
    const Article can{"can", "can\n   _v. модальный недостаточный глагол\n      1) мочь, уметь\n"};
    // cannot refers to can I, and its value puts не before each variant of can.
    QTest::newRow("a negative form is \"не\" and the verb")
        << QList<Article>{can, {"cannot", "cannot\n   [k\xC3\xA6n\xC9\x99t] отриц. форма гл. can I\n"}}
        << u"cannot"_s << u"не мочь,не уметь"_s;
    // can't refers to cannot, which refers to can, so the negation carries through two references.
    QTest::newRow("a contraction of a negative form")
        << QList<Article>{can,
                          {"cannot", "cannot\n   отриц. форма гл. can\n"},
                          {"can't", "can't\n   _разг. = cannot\n"}}
        << u"can't"_s << u"не мочь,не уметь"_s;
    QTest::newRow("\"= do not\" is the negation of do")
        << QList<Article>{{"do", "do\n   _v. делать, выполнять\n"}, {"don't", "don't\n   _разг. = do not\n"}}
        << u"don't"_s << u"не делать,не выполнять"_s;
    // someone takes only group 1 of somebody; важная персона from group 2 is left out.
    QTest::newRow("a numbered cross-reference takes that sense group")
        << QList<Article>{{"somebody",
                           "somebody\n   1. _pron. кто-то, кто-нибудь\n   2. _n. важная персона\n"},
                          {"someone", "someone\n   = somebody 1\n"}}
        << u"someone"_s << u"кто-то,кто-нибудь"_s;
    // The reference ends at the number, so the example "upon my word!" and its translation add
    // nothing.
    QTest::newRow("an example after the number is not part of the reference")
        << QList<Article>{{"on", "on\n   1. _prep. на\n   2. _adv. дальше\n"},
                          {"upon", "upon\n   = on 1 upon my word! честное слово!\n"}}
        << u"upon"_s << u"на"_s;
}

void TestDictImport::resolvesReferences() {
    QFETCH(QList<Article>, articles);
    QFETCH(QString, key);
    QFETCH(QString, value);
    SourceDictionary source;
    for (const Article& a : articles)
        source.articles.push_back({a.headword.toStdString(), a.text.toStdString()});
    ImportSummary summary;
    // The articles go straight into a SourceDictionary without any files, and the result is looked
    // up by headword string.
    const auto entries = convertDictionaries({source}, summary);
    const auto it = entries.find(key.toStdString());
    QVERIFY2(it != entries.end(), qPrintable(key));
    QCOMPARE(QString::fromStdString(it->second), value);
}

void TestDictImport::convertsArticles() {
    QFETCH(QByteArray, headword);
    QFETCH(QByteArray, text);
    QFETCH(QString, value);
    SourceDictionary source;
    source.articles.push_back({headword.toStdString(), text.toStdString()});
    ImportSummary summary;
    const auto entries = convertDictionaries({source}, summary);
    const auto it = entries.find(headword.toStdString());
    // For "-" rows the whole result must be empty, so no stray key under another spelling passes.
    if (value == u"-"_s) {
        QVERIFY(entries.empty());
        return;
    }
    QVERIFY(it != entries.end());
    QCOMPARE(QString::fromStdString(it->second), value);
}

void TestDictImport::mergeKeepsWhatIsThere_data() {
    QTest::addColumn<bool>("replace");
    QTest::newRow("existing entries win") << false;
    QTest::newRow("--replace: imported entries win") << true;
}

// h.ini mixes a comment, an upper-case section HO with key House, a line that is not key=value,
// and hallo with an empty value. house and hallo both count as present, so two are kept, or two
// are replaced with --replace. hello is new either way. z.ini holds no word the dictionary has, so
// it stays byte for byte. totalWords is the twelve entries plus zoo.
void TestDictImport::mergeKeepsWhatIsThere() {
    QFETCH(bool, replace);
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"Dictionary"_s);
    QDir().mkpath(folder);
    writeFile(folder + u"/h.ini"_s, "; my own words\r\n[HO]\r\nHouse=жилой дом\r\nan odd line\r\n[ha]\r\n"
                                    "hallo=\r\n");
    writeFile(folder + u"/z.ini"_s, "[zo]\r\nzoo=зоопарк\r\n");
    const QByteArray untouched = readFile(folder + u"/z.ini"_s);
    const QString index = writeDictd(dir.path(), testArticles(), false);

    // The program itself, as a user runs it.
    QProcess tool;
    QStringList args{u"--dictionary"_s, folder, index};
    if (replace)
        args.prepend(u"--replace"_s);
    tool.start(importProgram(), args);
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    // The program prints the count either as Replaced: 2 or as Kept (already in <folder>): 2, with
    // the folder path included.
    QVERIFY2(out.contains(replace ? u"Replaced: 2"_s : u"Kept (already in "_s + folder + u"): 2"_s),
             qPrintable(out));

    const QByteArray h = readFile(folder + u"/h.ini"_s);
    // The comment, the upper-case section header and the odd line all survive the rewrite of
    // h.ini.
    QVERIFY(h.startsWith("; my own words\r\n[HO]\r\n"));
    QVERIFY(h.contains("\r\nan odd line\r\n"));
    QCOMPARE(readFile(folder + u"/z.ini"_s), untouched);
    LetterDicts dicts(folder.toStdString());
    bool found = false;
    // Without --replace, the existing House value wins and hallo stays empty. With it, both take
    // the dictionary's values.
    QCOMPARE(valueIn(dicts, u"house"_s, &found), replace ? u"дом,жилище,семья,поселять"_s : u"жилой дом"_s);
    QCOMPARE(valueIn(dicts, u"hallo"_s, &found), replace ? u"привет,алло,звать"_s : QString());
    QCOMPARE(valueIn(dicts, u"hello"_s, &found), u"привет,алло,звать"_s);
    QCOMPARE(valueIn(dicts, u"zoo"_s, &found), u"зоопарк"_s);
    QCOMPARE(dicts.totalWords(), qint64(ExpectedEntries.size() + 1));
    QCOMPARE(h.count("ouse="), 1); // no second entry for the same word
}

using Spoil = std::function<QString(const QString& folder)>; // writes bad input, returns the FILE to name

// Each row builds a fixture in the temporary folder, spoils one part of it and returns the file to
// pass to the program. named is joined to that temporary folder, and where is text the message
// must contain.
void TestDictImport::badInputChangesNoFile_data() {
    QTest::addColumn<Spoil>("spoil");
    QTest::addColumn<QString>("named"); // the file the error must name, relative to the folder
    QTest::addColumn<QString>("where"); // and the place in it

    const auto dictd = [](const QString& f) { return writeDictd(f, testArticles(), true); };
    const auto starDict = [](const QString& f) { return writeStarDict(f, testArticles(), {}); };
    QTest::newRow("truncated .dz") << Spoil([=](const QString& f) {
        const QString index = dictd(f);
        const QByteArray dz = readFile(f + u"/test.dict.dz"_s);
        // Keeping only the first half of the .dz leaves a gzip stream with no end.
        writeFile(f + u"/test.dict.dz"_s, dz.left(dz.size() / 2));
        return index;
    }) << u"test.dict.dz"_s << u"truncated"_s;
    QTest::newRow("corrupt .dz") << Spoil([=](const QString& f) {
        const QString index = dictd(f);
        QByteArray dz = readFile(f + u"/test.dict.dz"_s);
        // XOR flips bits in bytes 20 to 59 of the compressed data, and the message must mention a
        // byte.
        for (qsizetype i = 20; i < 60; ++i)
            dz[i] = static_cast<char>(dz[i] ^ 0x5A);
        writeFile(f + u"/test.dict.dz"_s, dz);
        return index;
    }) << u"test.dict.dz"_s << u"byte"_s;
    QTest::newRow("offset past the end") << Spoil([=](const QString& f) {
        const QString index = writeDictd(f, testArticles(), false);
        writeFile(index, readFile(index) + "zebra\tBAAAA\tBA\n");
        return index;
    }) << u"test.index"_s << u"line 15"_s;
    QTest::newRow("index not sorted") << Spoil([=](const QString& f) {
        const QString index = writeDictd(f, testArticles(), false);
        QList<QByteArray> lines = readFile(index).split('\n');
        // Swaps the index lines of child and house. Item 0 is the header, so item 3 is child and
        // item 9 is house.
        lines.swapItemsAt(3, 9);
        writeFile(index, lines.join('\n'));
        return index;
    }) << u"test.index"_s << u"not sorted"_s;
    QTest::newRow("invalid UTF-8 in an article") << Spoil([=](const QString& f) {
        QList<Article> articles = testArticles();
        // articles[4] is come. Two bytes that never occur in UTF-8 are appended to its text.
        articles[4].text.append("\xFF\xFE\n");
        return writeDictd(f, articles, false);
    }) << u"test.dict"_s << u"offset"_s;
    QTest::newRow("invalid UTF-8 in the index") << Spoil([=](const QString& f) {
        QList<Article> articles = testArticles();
        articles[1].headword = "cam\xC3";
        return writeDictd(f, articles, false);
    }) << u"test.index"_s << u"line 3"_s;
    QTest::newRow("wrong .ifo version") << Spoil([=](const QString& f) {
        const QString ifo = starDict(f);
        writeFile(ifo, readFile(ifo).replace("version=2.4.2", "version=9.9"));
        return ifo;
    }) << u"test.ifo"_s << u"version"_s;
    QTest::newRow("wrong word count") << Spoil([=](const QString& f) {
        const QString ifo = starDict(f);
        // testArticles has thirteen articles, so the .ifo says wordcount=13, and 14 no longer
        // matches the index.
        writeFile(ifo, readFile(ifo).replace("wordcount=13", "wordcount=14"));
        return ifo;
    }) << u"test.ifo"_s << u"wordcount=14"_s;
    // A count far beyond what any index holds is the same mismatch, not a failed allocation.
    QTest::newRow("word count beyond any index") << Spoil([=](const QString& f) {
        const QString ifo = starDict(f);
        writeFile(ifo, readFile(ifo).replace("wordcount=13", "wordcount=13333333333333333333"));
        return ifo;
    }) << u"test.ifo"_s << u"wordcount=13333333333333333333"_s;
    QTest::newRow("StarDict article type refused") << Spoil([=](const QString& f) {
        const QString ifo = starDict(f);
        writeFile(ifo, readFile(ifo).replace("sametypesequence=m", "sametypesequence=k"));
        return ifo;
    }) << u"test.ifo"_s << u"'k'"_s;
    QTest::newRow("StarDict offset past the end") << Spoil([=](const QString& f) {
        const QString ifo = starDict(f);
        // Cutting the .dict to 100 bytes leaves later .idx offsets beyond its end, so the message
        // names the .idx.
        writeFile(f + u"/test.dict"_s, readFile(f + u"/test.dict"_s).left(100));
        return ifo;
    }) << u"test.idx"_s << u"past the end"_s;
    QTest::newRow("synonym one past the last headword") << Spoil([=](const QString& f) {
        StarDictOptions options;
        // The second synonym points at position 13, one past the last of the thirteen articles.
        options.synonyms = {{"hullo", 6}, {"beyond", int(testArticles().size())}};
        return writeStarDict(f, testArticles(), options);
    }) << u"test.syn"_s << u"synonym points at entry 13 of 13"_s;
    QTest::newRow("tab-separated line without a tab") << Spoil([](const QString& f) {
        const QString tsv = f + u"/words.tsv"_s;
        // The second line has a blank where its tab should be.
        writeFile(tsv, "apple\tяблоко\npear груша\n");
        return tsv;
    }) << u"words.tsv"_s << u"line 2"_s;
}

// The test dictionary has words under both c and h, so any write by a failed import would change
// c.ini or h.ini.
void TestDictImport::badInputChangesNoFile() {
    QFETCH(Spoil, spoil);
    QFETCH(QString, named);
    QFETCH(QString, where);
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"Dictionary"_s);
    QDir().mkpath(folder);
    // The good articles come first in every bad file, so a half-done import would show.
    writeFile(folder + u"/h.ini"_s, "; mine\r\n[ho]\r\nhome=дом\r\n");
    writeFile(folder + u"/c.ini"_s, "[co]\r\ncat=кот\r\n");
    const auto before = folderBytes(folder);
    const QString file = spoil(dir.path());

    QProcess tool;
    tool.start(importProgram(), {u"--dictionary"_s, folder, file});
    QVERIFY(tool.waitForFinished(60000));
    const QString error = QString::fromUtf8(tool.readAllStandardError());
    QVERIFY(tool.exitCode() != 0);
    // The message must give the spoiled file by its full path under the temporary folder.
    QVERIFY2(error.contains(dir.path() + u'/' + named), qPrintable(error));
    QVERIFY2(error.contains(where), qPrintable(error));
    QCOMPARE(folderBytes(folder), before);
}

// dictd sorts its index by all bytes, case folded, or in "dictionary order" (letters, digits and
// blanks only, case folded). Each fixture is sorted in one of them and not the other.
void TestDictImport::dictdIndexOrders_data() {
    QTest::addColumn<QByteArrayList>("headwords");
    QTest::addColumn<QString>("refused"); // empty: accepted; else the line the error names
    // By bytes, co-op comes before coat because the hyphen sorts below letters. Dictionary order
    // skips the hyphen, compares coop with coat and puts coat first. The second row is the other
    // way round.
    QTest::newRow("all bytes, case folded, only") << QByteArrayList{"co-op", "Coat", "cop"} << QString();
    QTest::newRow("dictionary order only") << QByteArrayList{"coat", "Co-op", "cop"} << QString();
    QTest::newRow("neither order") << QByteArrayList{"coat", "co-op", "coa"} << u"line 4"_s;
}

void TestDictImport::dictdIndexOrders() {
    QFETCH(QByteArrayList, headwords);
    QFETCH(QString, refused);
    const QMap<QByteArray, QByteArray> senses{
        {"coat", "пальто"}, {"co-op", "кооператив"}, {"cop", "полицейский"}, {"coa", "кока"}};
    QList<Article> articles;
    for (const QByteArray& word : headwords)
        articles.append({word, "   _n. " + senses.value(word.toLower()) + "\n"});
    QTemporaryDir dir;
    const QString index = writeDictd(dir.path(), articles, false);
    ImportOptions options;
    options.folder = dir.filePath(u"Dictionary"_s).toStdString();
    // A refused index surfaces as an ImportError whose message carries the index path, the line
    // and "not sorted". The Dictionary folder must then be absent or empty.
    try {
        const ImportSummary summary = importDictionaries({index.toStdString()}, options);
        // Reaching this line means the index was taken, which only rows with an empty refused may
        // do.
        QVERIFY2(refused.isEmpty(), "an index in neither order was taken");
        QCOMPARE(summary.imported, qint64(headwords.size()));
    } catch (const ImportError& e) {
        const QString error = QString::fromUtf8(e.what());
        QVERIFY2(!refused.isEmpty(), qPrintable(error));
        QVERIFY2(error.contains(index + u", "_s + refused + u": "_s) && error.contains(u"not sorted"_s),
                 qPrintable(error));
        QVERIFY(!QFileInfo::exists(QString::fromStdString(options.folder)) ||
                QDir(QString::fromStdString(options.folder)).isEmpty());
        return;
    }
    LetterDicts dicts(options.folder);
    bool found = false;
    QCOMPARE(valueIn(dicts, u"co-op"_s, &found), u"кооператив"_s);
    QCOMPARE(valueIn(dicts, u"coat"_s, &found), u"пальто"_s);
    QCOMPARE(valueIn(dicts, u"cop"_s, &found), u"полицейский"_s);
    QVERIFY(found);
}

// An index in dictionary order lists "Adam's apple" as "adams apple"; the entry goes under the
// article's own headword, folded as keys are, when it is the index's word by that order.
void TestDictImport::dictdHeadwordOfTheArticle_data() {
    // indexWord goes into the index and firstLine is the article's headword line. key is where the
    // entry must land, in lower case and with the curly apostrophe made a plain one.
    QTest::addColumn<QByteArray>("indexWord");
    QTest::addColumn<QByteArray>("firstLine");
    QTest::addColumn<QString>("key"); // empty: the first line is not the headword
    QTest::newRow("apostrophe and capital") << "adams apple"_ba
                                            << "Adam's apple"_ba << u"adam's apple"_s;
    QTest::newRow("capitals of a name") << "all fools day"_ba
                                        << "All Fools' Day"_ba << u"all fools' day"_s;
    QTest::newRow("curly apostrophe") << "bishops move"_ba
                                      << "Bishop\xE2\x80\x99s move"_ba << u"bishop's move"_s;
    QTest::newRow("index as the article spells it") << "adam's apple"_ba
                                                    << "Adam's apple"_ba << u"adam's apple"_s;
    QTest::newRow("first line another word") << "adams apple"_ba
                                             << "Adam's pear"_ba << QString();
}

void TestDictImport::dictdHeadwordOfTheArticle() {
    QFETCH(QByteArray, indexWord);
    QFETCH(QByteArray, firstLine);
    QFETCH(QString, key);
    QTemporaryDir dir;
    const QList<Article> articles{
        {"abacus", "   _n. счёты\n"}, {firstLine, "   _n. кадык\n"}, {"zebra", "   _n. зебра\n"}};
    // indexWords swaps only the middle article's index word. abacus and zebra keep theirs, and
    // every index word used still sorts between them.
    const QString index = writeDictd(dir.path(), articles, false, {{firstLine, indexWord}});
    ImportOptions options;
    options.folder = dir.filePath(u"Dictionary"_s).toStdString();
    const ImportSummary summary = importDictionaries({index.toStdString()}, options);
    LetterDicts dicts(options.folder);
    bool found = false;
    QCOMPARE(valueIn(dicts, u"zebra"_s, &found), u"зебра"_s);
    // When the first line is not the index word by dictionary order, no entry appears under it.
    // zebra, checked above, shows that the import still ran.
    if (key.isEmpty()) {
        const QString line = QString::fromUtf8(firstLine).toLower();
        valueIn(dicts, line, &found);
        QVERIFY2(!found, qPrintable(line));
        return;
    }
    QCOMPARE(summary.imported, qint64(3));
    QCOMPARE(valueIn(dicts, key, &found), u"кадык"_s);
    QVERIFY2(found, qPrintable(key));
}

void TestDictImport::unreadableLetterFileChangesNoFile_data() {
    QTest::addColumn<bool>("folder"); // a folder in place of h.ini; else a link to itself
    QTest::newRow("folder in place of h.ini") << true;
    QTest::newRow("h.ini a link to itself") << false;
}

// The words of every letter are merged before any file is written: a letter file that cannot
// be read, even by root, stops the import before c.ini (before it) or r.ini (after it) change.
void TestDictImport::unreadableLetterFileChangesNoFile() {
    // True puts a folder with a file inside where h.ini goes. False makes h.ini a link to h.ini,
    // so neither can be read as a letter file.
    QFETCH(bool, folder);
    QTemporaryDir dir;
    const QString letters = dir.filePath(u"Dictionary"_s);
    QDir().mkpath(letters);
    writeFile(letters + u"/b.ini"_s, "; mine\r\n[be]\r\nbee=пчела\r\n");
    writeFile(letters + u"/c.ini"_s, "[co]\r\ncat=кот\r\n");
    writeFile(letters + u"/r.ini"_s, "[ra]\r\nrain=дождь\r\n");
    const QString h = letters + u"/h.ini"_s;
    if (folder) {
        QDir().mkpath(h);
        writeFile(h + u"/inside"_s, "[ho]\r\nhome=дом\r\n");
    } else {
        // The relative target is resolved from the link's own folder, so the link names itself.
        QVERIFY(QFile::link(u"h.ini"_s, h));
    }
    const auto before = folderBytes(letters);
    const QString index = writeDictd(dir.path(), testArticles(), false);

    QProcess tool;
    tool.start(importProgram(), {u"--dictionary"_s, letters, index});
    QVERIFY(tool.waitForFinished(60000));
    const QString error = QString::fromUtf8(tool.readAllStandardError());
    QVERIFY(tool.exitCode() != 0);
    QVERIFY2(error.contains(h), qPrintable(error));
    QCOMPARE(folderBytes(letters), before);
    // Hidden and system entries are listed too, so the link counts, and no temporary or extra file
    // may remain beside the four.
    QCOMPARE(QDir(letters).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{u"b.ini"_s, u"c.ini"_s, u"h.ini"_s, u"r.ini"_s}));
    if (folder)
        QCOMPARE(readFile(h + u"/inside"_s), QByteArray("[ho]\r\nhome=дом\r\n"));
    else
        QCOMPARE(QFileInfo(h).symLinkTarget(), h);
}

// The help text must name every input file type and the three options.
void TestDictImport::helpNamesTheFormats() {
    QProcess tool;
    tool.start(importProgram(), {u"--help"_s});
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 0);
    const QString help = QString::fromUtf8(tool.readAllStandardOutput());
    for (const QString& word : {u".index"_s, u".dict.dz"_s, u".ifo"_s, u".syn"_s, u".tsv"_s, u"--replace"_s,
                                u"--dictionary"_s, u"--exact"_s})
        QVERIFY2(help.contains(word), qPrintable(word));
}

QTEST_GUILESS_MAIN(TestDictImport)
#include "test_dict_import.moc"
