/*
 * Checks the byte-level text helpers and the INI line format with Qt data-driven tests. A `*_data`
 * slot fills a table of rows, and the slot of the same name without the suffix fetches each row's
 * columns and compares them with what the helper returns. The trim rows compare five trims on the
 * same input. The decoding rows cover both well-formed and broken UTF-8. The INI checks cover
 * splitting a buffer into lines, classifying one section line, and laying a file out with
 * FileWriter.
 */
#include "platform/ini_line.h"
#include "platform/text.h"

#include <QTest>

#include <string>
#include <vector>

using namespace glossaro;
using Strings = std::vector<std::string>;
// Registering the vector type lets it serve as a test-data column and be pulled out by QFETCH;
// without this the Strings column would not compile.
Q_DECLARE_METATYPE(Strings)

// Each trim takes its own set of blanks; a row shows what one keeps that another cuts.
class TestText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void trims_data() {
        QTest::addColumn<std::string>("input");
        QTest::addColumn<std::string>("spacesTabsLineBreaks");
        QTest::addColumn<std::string>("controlsAndSpaces");
        QTest::addColumn<std::string>("spacesAndTabs");
        QTest::addColumn<std::string>("inlineBlanks");
        QTest::addColumn<std::string>("whiteSpace");
        // Arguments a to e fill the five expected columns in the order they were added, so a row
        // must list its results in that same order.
        const auto row = [](const char* name, std::string in, std::string a, std::string b, std::string c,
                            std::string d,
                            std::string e) { QTest::newRow(name) << in << a << b << c << d << e; };
        row("nothing to cut", "a b", "a b", "a b", "a b", "a b", "a b");
        row("empty", "", "", "", "", "", "");
        row("only blanks", " \t ", "", "", "", "", "");
        // Only the spaces-and-tabs and inline-blanks trims keep line breaks, so this row separates
        // them from the other three.
        row("line breaks", "\r\nword\n", "word", "word", "\r\nword\n", "\r\nword\n", "word");
        // Inline blanks differ from spaces and tabs here: form feed and vertical tab are cut,
        // while line breaks in the row above stay.
        row("form feed and vertical tab", "\f\vword\v", "\f\vword\v", "word", "\f\vword\v", "word", "word");
        // Only the controls-and-spaces trim cuts other control bytes; even the white-space trim
        // keeps them.
        row("other control byte", "\x01word\x1F", "\x01word\x1F", "word", "\x01word\x1F", "\x01word\x1F",
            "\x01word\x1F");
        // Only the white-space trim recognises multi-byte blanks; every byte-level trim leaves the
        // sequence whole.
        row("no-break space", "\xC2\xA0word\xC2\xA0", "\xC2\xA0word\xC2\xA0", "\xC2\xA0word\xC2\xA0",
            "\xC2\xA0word\xC2\xA0", "\xC2\xA0word\xC2\xA0", "word");
        // The byte-level trims cut the leading tab and then stop at the multi-byte blank, so the
        // ASCII space inside the text survives as well.
        row("ideographic space and tab", "\t\xE3\x80\x80слово \xE3\x80\x80", "\xE3\x80\x80слово \xE3\x80\x80",
            "\xE3\x80\x80слово \xE3\x80\x80", "\xE3\x80\x80слово \xE3\x80\x80",
            "\xE3\x80\x80слово \xE3\x80\x80", "слово");
        // Bytes of Cyrillic letters must never be taken for blanks, so only the outer ASCII spaces
        // go in every trim.
        row("Cyrillic is never a blank", " слово ", "слово", "слово", "слово", "слово", "слово");
    }
    void trims() {
        QFETCH(std::string, input);
        QFETCH(std::string, spacesTabsLineBreaks);
        QFETCH(std::string, controlsAndSpaces);
        QFETCH(std::string, spacesAndTabs);
        QFETCH(std::string, inlineBlanks);
        QFETCH(std::string, whiteSpace);
        // Each result is wrapped in std::string so QCOMPARE compares it against the column's type.
        QCOMPARE(std::string(text::trimmedSpacesTabsLineBreaks(input)), spacesTabsLineBreaks);
        QCOMPARE(std::string(text::trimmedControlsAndSpaces(input)), controlsAndSpaces);
        QCOMPARE(std::string(text::trimmedSpacesAndTabs(input)), spacesAndTabs);
        QCOMPARE(std::string(text::trimmedInlineBlanks(input)), inlineBlanks);
        QCOMPARE(std::string(text::trimmedWhiteSpace(input)), whiteSpace);
    }

    // Each row gives the byte offset to decode at, the expected code point and how many bytes it
    // took; broken input yields 0xFFFD with length 1, so a caller steps over one byte and tries
    // again.
    void decodesCodePoints_data() {
        QTest::addColumn<std::string>("input");
        QTest::addColumn<std::size_t>("at");
        QTest::addColumn<uint>("codePoint");
        QTest::addColumn<std::size_t>("length");
        QTest::newRow("ASCII") << std::string("ab") << std::size_t(1) << uint('b') << std::size_t(1);
        QTest::newRow("Cyrillic") << std::string("xж") << std::size_t(1) << uint(0x436) << std::size_t(2);
        QTest::newRow("right quote") << std::string("\xE2\x80\x99") << std::size_t(0) << uint(0x2019)
                                     << std::size_t(3);
        QTest::newRow("four bytes") << std::string("\xF0\x9F\x98\x80") << std::size_t(0) << uint(0x1F600)
                                    << std::size_t(4);
        QTest::newRow("lone continuation byte")
            << std::string("\x80z") << std::size_t(0) << uint(0xFFFD) << std::size_t(1);
        // Overlong forms and surrogates are complete byte runs but still rejected: the check
        // covers value ranges, not just byte structure.
        QTest::newRow("overlong form")
            << std::string("\xC0\xAF") << std::size_t(0) << uint(0xFFFD) << std::size_t(1);
        QTest::newRow("surrogate") << std::string("\xED\xA0\x80") << std::size_t(0) << uint(0xFFFD)
                                   << std::size_t(1);
        // Decoding at offset 1 finds a lead byte with no continuation before the end, so only that
        // one byte is consumed.
        QTest::newRow("torn at the end")
            << std::string("a\xD0") << std::size_t(1) << uint(0xFFFD) << std::size_t(1);
        QTest::newRow("Windows-1251 byte")
            << std::string("\xE6\xE5") << std::size_t(0) << uint(0xFFFD) << std::size_t(1);
    }
    void decodesCodePoints() {
        QFETCH(std::string, input);
        QFETCH(std::size_t, at);
        QFETCH(uint, codePoint);
        QFETCH(std::size_t, length);
        std::size_t got = 0;
        // The byte count comes back through the third argument, not the return value.
        QCOMPARE(uint(text::codePointAt(input, at, got)), codePoint);
        QCOMPARE(got, length);
    }

    void foldsAsciiCaseOnly() {
        // Only A to Z are lowered; the Cyrillic letter passes through unchanged.
        QCOMPARE(text::asciiFolded("Hello, WORLD Ж"), std::string("hello, world Ж"));
        QVERIFY(text::equalsIgnoringAsciiCase("Param", "pARAM"));
        QVERIFY(!text::equalsIgnoringAsciiCase("Ж", "ж")); // not ASCII: bytes must match
        // A matching prefix is not enough: the lengths must be equal too.
        QVERIFY(!text::equalsIgnoringAsciiCase("para", "param"));
    }

    // Both readers of INI files take a file apart line by line through this one format.
    void readsIniLines_data() {
        QTest::addColumn<std::string>("data");
        QTest::addColumn<Strings>("lines");
        // A CR LF pair, a lone CR and a lone LF each end one line, and a last line with no
        // terminator still counts.
        QTest::newRow("CR LF, CR and LF") << std::string("a\r\nb\rc\nd") << Strings{"a", "b", "c", "d"};
        // Lines are trimmed and then dropped if nothing is left, including the tab-only one.
        QTest::newRow("blank lines go") << std::string("\r\n\r\n a \r\n\t\r\n") << Strings{"a"};
        QTest::newRow("byte-order mark skipped")
            << std::string("\xEF\xBB\xBF[s]\r\nk=v") << Strings{"[s]", "k=v"};
        // LF followed by CR is not one pair: two line ends, and the empty line between them is
        // skipped.
        QTest::newRow("LF CR is two line ends") << std::string("a\n\rb") << Strings{"a", "b"};
    }
    void readsIniLines() {
        QFETCH(std::string, data);
        QFETCH(Strings, lines);
        Strings got;
        // Each line view is copied into an owned string before the comparison.
        ini::forEachLine(data, [&](std::string_view line) { got.emplace_back(line); });
        QCOMPARE(got, lines);
    }

    void splitsIniSectionLines_data() {
        QTest::addColumn<std::string>("line");
        // The kind is kept as an int so the enum needs no metatype registration.
        QTest::addColumn<int>("kind");
        QTest::addColumn<std::string>("key");
        QTest::addColumn<std::string>("value");
        QTest::newRow("entry") << std::string("key = value") << int(ini::LineKind::Entry)
                               << std::string("key") << std::string("value");
        QTest::newRow("empty value") << std::string("key=") << int(ini::LineKind::Entry) << std::string("key")
                                     << std::string();
        // The split is made at the first equals sign, and blanks around the key and value are cut,
        // as the first row shows.
        QTest::newRow("second equals sign in the value")
            << std::string("a=b=c") << int(ini::LineKind::Entry) << std::string("a") << std::string("b=c");
        // A comment or raw line keeps the whole text in key and leaves value empty.
        QTest::newRow("comment") << std::string(";a=b") << int(ini::LineKind::Comment) << std::string(";a=b")
                                 << std::string();
        QTest::newRow("raw line") << std::string("no equals") << int(ini::LineKind::Raw)
                                  << std::string("no equals") << std::string();
    }
    void splitsIniSectionLines() {
        QFETCH(std::string, line);
        QFETCH(int, kind);
        QFETCH(std::string, key);
        QFETCH(std::string, value);
        const ini::SplitLine split = ini::splitSectionLine(line);
        QCOMPARE(int(split.kind), kind);
        QCOMPARE(std::string(split.key), key);
        QCOMPARE(std::string(split.value), value);
    }

    void laysOutIniFiles() {
        using ini::FileWriter;
        // The constructor takes a byte count summed from the pieces written below: one 1-byte
        // line, two 1-byte headings and one 3-byte line.
        FileWriter out(FileWriter::lineBytes(1) + FileWriter::headingBytes(1) * 2 + FileWriter::lineBytes(3));
        out.line(";");
        out.heading("a");
        out.line("k=v");
        out.heading("b");
        // The expected text shows a blank line before the second heading but none before the
        // first, which follows a plain line.
        QCOMPARE(std::move(out).finished(), std::string(";\r\n[a]\r\nk=v\r\n\r\n[b]\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestText)
#include "test_text.moc"
