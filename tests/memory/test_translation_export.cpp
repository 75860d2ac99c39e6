// The bilingual table and the TMX 1.4 document of a text's translations. The TMX is read
// back with an XML reader: it must be well-formed, say what TMX 1.4 requires of its root and
// header, and give back every translated sentence pair exactly.
#include "memory/translation_export.h"

#include <QTest>
#include <QXmlStreamReader>

#include <optional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;
using glossaro::AlignedText;

namespace {

using Slots = std::vector<std::optional<std::string>>;

// One translation unit as read back: its tuid, and the text of its en and ru seg elements, which
// stay empty until a seg of that language is read.
struct Unit {
    int tuid = 0;
    QString en, ru;
};

// Reads a TMX document back; fails the test on anything TMX 1.4 does not allow here.
void readTmx(const std::string& doc, QString* srclang, std::vector<Unit>& units) {
    // The reader walks the tokens and keeps path as a stack of the open element names: a start
    // element pushes, an end element pops. Each element is then judged by its full path, so the
    // same name is accepted at one depth and rejected at another.
    QXmlStreamReader xml(QByteArray::fromStdString(doc));
    QStringList path;
    QString lang;
    while (!xml.atEnd()) {
        xml.readNext();
        // A DOCTYPE, if the document has one, must name tmx; a document without any passes this
        // check.
        if (xml.isDTD())
            QCOMPARE(xml.dtdName().toString(), u"tmx"_s);
        if (xml.isStartElement()) {
            path << xml.name().toString();
            const auto at = xml.attributes();
            // The root element must carry version 1.4.
            if (path == QStringList{u"tmx"_s}) {
                QCOMPARE(at.value(u"version"_s).toString(), u"1.4"_s);
            } else if (path == QStringList{u"tmx"_s, u"header"_s}) {
                // The attributes TMX 1.4 requires of a header.
                for (const QString& a : {u"creationtool"_s, u"creationtoolversion"_s, u"segtype"_s,
                                         u"o-tmf"_s, u"adminlang"_s, u"srclang"_s, u"datatype"_s})
                    QVERIFY2(at.hasAttribute(a), qPrintable(a));
                *srclang = at.value(u"srclang"_s).toString();
            } else if (path == QStringList{u"tmx"_s, u"body"_s, u"tu"_s}) {
                // Each tu opens a new Unit, and the seg texts read after it fill units.back(). A
                // tuid that is missing or not a number reads as 0.
                units.push_back({at.value(u"tuid"_s).toInt(), {}, {}});
            } else if (path.size() == 4 && path[3] == u"tuv"_s) {
                // xml:lang is looked up by the XML namespace URI, so a plain lang attribute would
                // not match. The value holds for the seg elements that follow, until the next tuv.
                lang = at.value(u"http://www.w3.org/XML/1998/namespace"_s, u"lang"_s).toString();
            } else if (path.size() == 5 && path[4] == u"seg"_s) {
                // readElementText consumes the end tag as well, so no EndElement token arrives for
                // seg; the next line pops it by hand to keep path in step.
                const QString seg = xml.readElementText();
                path.removeLast();
                // Only en and ru are expected. Any other value, including an empty one from a tuv
                // without xml:lang, fails the test.
                if (lang == u"en"_s)
                    units.back().en = seg;
                else if (lang == u"ru"_s)
                    units.back().ru = seg;
                else
                    QFAIL(qPrintable(u"unexpected language "_s + lang));
            } else if (!(path.size() == 2 && path[1] == u"body"_s)) {
                // Anything else fails, such as a note or prop inside a tu or a child of the
                // header; body itself is allowed only directly under tmx.
                QFAIL(qPrintable(u"unexpected element "_s + path.join(u'/')));
            }
        } else if (xml.isEndElement()) {
            path.removeLast();
        }
    }
    // Malformed XML stops the loop with atEnd true, so the error is only seen here. QFAIL and
    // QVERIFY inside this helper return from the helper alone, so callers must check
    // QTest::currentTestFailed.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
}

} // namespace

// Registers Slots with the meta-type system so a QTest data column can hold it.
Q_DECLARE_METATYPE(Slots)

class TestTranslationExport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each expected line is the source, a tab, the translation, a tab, the 1-based sentence
    // number, and CRLF. Gaps and empty translations give an empty middle field, and a text with no
    // sentences gives no bytes at all.
    void tsv_data() {
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<Slots>("translations");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("all translated")
            << QStringList{u"A."_s, u" B."_s} << Slots{"А.", " Б."} << "A.\tА.\t1\r\n B.\t Б.\t2\r\n"_ba;
        QTest::newRow("a gap keeps the lines aligned")
            << QStringList{u"A."_s, u" B."_s, u" C."_s} << Slots{"А.", std::nullopt, " Ц."}
            << "A.\tА.\t1\r\n B.\t\t2\r\n C.\t Ц.\t3\r\n"_ba;
        QTest::newRow("an empty translation") << QStringList{u"A."_s} << Slots{""} << "A.\t\t1\r\n"_ba;
        // A tab, a CR or an LF inside a field each become one space, so "x\r\ny" turns into "x"
        // followed by two spaces and then "y".
        QTest::newRow("tab and line breaks inside a field")
            << QStringList{u"a\tb"_s} << Slots{"x\r\ny"} << "a b\tx  y\t1\r\n"_ba;
        QTest::newRow("no sentences") << QStringList{} << Slots{} << QByteArray();
    }
    void tsv() {
        QFETCH(QStringList, sources);
        QFETCH(Slots, translations);
        QFETCH(QByteArray, expected);
        std::vector<std::string> keep;
        for (const QString& s : sources)
            keep.push_back(s.toStdString());
        // The sources are held as UTF-8 std::string in keep and passed as a range, and the
        // translations by pointer, so both must stay in scope while text is used.
        AlignedText text{{keep.begin(), keep.end()}, &translations};
        QCOMPARE(QByteArray::fromStdString(glossaro::bilingualTsv(text)), expected);
    }

    // The rows cover gaps, characters XML must escape (including the CDATA end "]]>"), blanks at
    // both ends that must come back unchanged, and a text with nothing translated, which must give
    // no tu at all.
    void tmxReadsBack_data() {
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<Slots>("translations");
        QTest::newRow("plain") << QStringList{u"Hello, world."_s, u" Bye."_s}
                               << Slots{"Привет, мир.", " Пока."};
        QTest::newRow("gaps are left out")
            << QStringList{u"A."_s, u"B."_s, u"C."_s} << Slots{std::nullopt, "Б.", std::nullopt};
        QTest::newRow("markup characters") << QStringList{u"<b> & \"q\" 'a' ]]>"_s} << Slots{"<б> & «к»"};
        QTest::newRow("blanks at the ends") << QStringList{u"  two blanks  "_s} << Slots{" один "};
        QTest::newRow("nothing translated") << QStringList{u"A."_s} << Slots{std::nullopt};
    }
    void tmxReadsBack() {
        QFETCH(QStringList, sources);
        QFETCH(Slots, translations);
        std::vector<std::string> keep;
        for (const QString& s : sources)
            keep.push_back(s.toStdString());
        AlignedText text{{keep.begin(), keep.end()}, &translations};
        QString srclang;
        std::vector<Unit> units;
        readTmx(glossaro::tmxDocument(text, "1.0.0.9"), &srclang, units);
        // readTmx's failures end only the helper, so stop here rather than compare against a
        // half-read list.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(srclang, u"en"_s);
        // u walks the units while i walks the sentences, and untranslated slots are skipped. So
        // the units must be exactly the translated sentences, in order, with tuid being the
        // 1-based sentence number: in the gaps row only "B." at i = 1 is translated, which gives
        // one unit with tuid 2.
        std::size_t u = 0;
        for (std::size_t i = 0; i < keep.size(); ++i) {
            if (!translations[i])
                continue;
            QVERIFY(u < units.size());
            QCOMPARE(units[u].tuid, int(i + 1));
            QCOMPARE(units[u].en, sources[qsizetype(i)]);
            QCOMPARE(units[u].ru, QString::fromStdString(*translations[i]));
            ++u;
        }
        // No units beyond the translated sentences.
        QCOMPARE(units.size(), u);
    }

    // Control characters XML 1.0 cannot hold must not make the document unreadable.
    void tmxControlCharacters() {
        // The NUL is appended as a char, so the std::string keeps it and the text after it; BEL
        // (0x07) and ESC (0x1b) are the other characters XML 1.0 cannot hold.
        std::vector<std::string> keep{std::string("bell\x07 and nul") + '\0' + "end"};
        Slots translations{std::string("esc\x1b")};
        AlignedText text{{keep.begin(), keep.end()}, &translations};
        QString srclang;
        std::vector<Unit> units;
        readTmx(glossaro::tmxDocument(text, "1"), &srclang, units);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(units.size(), std::size_t(1));
        // Each character that cannot be held reads back as one U+FFFD, so the BEL and the NUL each
        // leave one replacement character in place.
        QCOMPARE(units[0].en, u"bell\uFFFD and nul\uFFFDend"_s);
        QCOMPARE(units[0].ru, u"esc\uFFFD"_s);
    }
};

QTEST_GUILESS_MAIN(TestTranslationExport)
#include "test_translation_export.moc"
