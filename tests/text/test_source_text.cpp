/*
 * Tests the code-page layer and the reading of source text. This covers cutting text into lines at
 * CR, LF or CR LF, converting between UTF-8 and the single-byte code page, turning file bytes or
 * clipboard text into code-page lines, telling text from other files, and counting and writing
 * output text. Most tests are table-driven: each row's bytes go into one function and the result
 * is compared with the row. utf16File builds UTF-16 files with a byte-order mark so one text can
 * be read in several encodings. tellsTextFromOther checks one verdict through TextCheck,
 * requireTextFile and TextFileReader alike.
 */
#include "platform/codepage.h"
#include "text/source_text.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

#include <string>
#include <vector>

using Strings = std::vector<std::string>;
Q_DECLARE_METATYPE(Strings)

namespace cp = glossaro::codepage;
using namespace Qt::StringLiterals;

namespace {

// The text as a UTF-16 file with its byte-order mark.
std::string utf16File(const QString& text, bool bigEndian) {
    // The mark comes first. Each QChar is one UTF-16 code unit, so a character beyond the first
    // plane goes out as its two surrogate halves. 'A' (0x0041) becomes 41 00 little-endian and 00
    // 41 big-endian.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const QChar c : text) {
        const char high = static_cast<char>(c.unicode() >> 8);
        const char low = static_cast<char>(c.unicode() & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

} // namespace

class TestSourceText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cutsLines_data() {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<Strings>("lines");
        QTest::newRow("CR LF") << std::string("a\r\nb\r\n") << Strings{"a", "b"};
        QTest::newRow("LF") << std::string("a\nb\n") << Strings{"a", "b"};
        QTest::newRow("CR") << std::string("a\rb\r") << Strings{"a", "b"};
        QTest::newRow("mixed") << std::string("a\r\nb\nc\rd") << Strings{"a", "b", "c", "d"};
        // Only CR LF pairs up; LF followed by CR is two breaks, and the CR ends an empty line.
        QTest::newRow("LF CR is two breaks") << std::string("a\n\rb") << Strings{"a", "", "b"};
        // A trailing break ends the last line without adding one. The two final LF give one empty
        // line after "x", not two.
        QTest::newRow("empty lines stay") << std::string("\r\n\r\nx\n\n") << Strings{"", "", "x", ""};
        QTest::newRow("no final break") << std::string("one") << Strings{"one"};
        // Unlike splitLine, empty text gives no lines at all.
        QTest::newRow("empty text") << std::string() << Strings{};
        // LF, CR LF and CR are three breaks, so three empty lines.
        QTest::newRow("breaks only") << std::string("\n\r\n\r") << Strings{"", "", ""};
    }
    void cutsLines() {
        QFETCH(std::string, text);
        QFETCH(Strings, lines);
        QCOMPARE(cp::splitLines(text), lines);
    }

    void convertsCodePage_data() {
        QTest::addColumn<std::string>("utf8");
        QTest::addColumn<std::string>("codePage");
        QTest::addColumn<std::string>("backToUtf8");
        QTest::newRow("ASCII") << std::string("Hello, world!") << std::string("Hello, world!")
                               << std::string("Hello, world!");
        QTest::newRow("Cyrillic with Ё and ё")
            << std::string("Ёжик ёлка Яя") << std::string("\xA8\xE6\xE8\xEA \xB8\xEB\xEA\xE0 \xDF\xFF")
            << std::string("Ёжик ёлка Яя");
        // Each multi-byte character in this row maps to a single code-page byte and back to the
        // same UTF-8. The literal is cut before "a" so the letter is not swallowed by the hex
        // escape before it.
        QTest::newRow("typography of the code page")
            << std::string("\xE2\x80\x9C"
                           "a"
                           "\xE2\x80\x9D \xE2\x80\x94 \xE2\x80\x99 \xE2\x84\x96 \xE2\x82\xAC")
            << std::string("\x93"
                           "a"
                           "\x94 \x97 \x92 \xB9 \x88")
            << std::string("\xE2\x80\x9C"
                           "a"
                           "\xE2\x80\x9D \xE2\x80\x94 \xE2\x80\x99 \xE2\x84\x96 \xE2\x82\xAC");
        // Each missing character gives one '?', whatever its UTF-8 length: two, three and four
        // bytes here.
        QTest::newRow("missing characters become ?")
            << std::string("caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80!") << std::string("caf? ? ?!")
            << std::string("caf? ? ?!");
        // Longer than eight bytes with the non-ASCII part early and an ASCII tail.
        QTest::newRow("Cyrillic first, ASCII tail")
            << std::string("Привет, world!") << std::string("\xCF\xF0\xE8\xE2\xE5\xF2, world!")
            << std::string("Привет, world!");
        QTest::newRow("quotes first, long ASCII tail")
            << std::string("\xE2\x80\x9CHello,\xE2\x80\x9D she said. And then she left.")
            << std::string("\x93Hello,\x94 she said. And then she left.")
            << std::string("\xE2\x80\x9CHello,\xE2\x80\x9D she said. And then she left.");
        // The lone lead byte before '(' gives one '?' and the '(' is kept. The cut-off sequence at
        // the end gives two.
        QTest::newRow("malformed bytes become ?")
            << std::string("a\xC3(b\xE2\x80") << std::string("a?(b??") << std::string("a?(b??");
    }
    void convertsCodePage() {
        QFETCH(std::string, utf8);
        QFETCH(std::string, codePage);
        QFETCH(std::string, backToUtf8);
        QCOMPARE(cp::fromUtf8(utf8), codePage);
        QCOMPARE(cp::toUtf8(codePage), backToUtf8);
    }

    // Every byte of the code page survives the way to UTF-8 and back.
    void everyByteRoundTrips() {
        std::string all;
        // Byte 0 is left out. Bytes 1 to 255 must each come back unchanged after a trip through
        // valid UTF-8.
        for (int b = 1; b < 256; ++b)
            all += static_cast<char>(b);
        const std::string utf8 = cp::toUtf8(all);
        QVERIFY(cp::isValidUtf8(utf8));
        QCOMPARE(cp::fromUtf8(utf8), all);
    }

    // A file in UTF-8 (with or without a byte-order mark) gives the same code-page lines as
    // the same text from the clipboard; other files are taken byte for byte.
    void readsFiles_data() {
        QTest::addColumn<std::string>("file");
        QTest::addColumn<Strings>("lines");
        const Strings russian{"\xCF\xF0\xE8\xE2\xE5\xF2. \xCC\xE8\xF0", "x"};
        QTest::newRow("UTF-8") << std::string("Привет. Мир\r\nx\r\n") << russian;
        QTest::newRow("UTF-8 with BOM") << std::string("\xEF\xBB\xBFПривет. Мир\nx") << russian;
        QTest::newRow("Windows-1251")
            << std::string("\xCF\xF0\xE8\xE2\xE5\xF2. \xCC\xE8\xF0\rx\r") << russian;
        QTest::newRow("ASCII") << std::string("a. b\n") << Strings{"a. b"};
        // Once the mark is dropped nothing is left, so there are no lines.
        QTest::newRow("BOM only") << std::string("\xEF\xBB\xBF") << Strings{};
        // The bytes after the mark are not valid UTF-8, so the whole file, mark included, is kept
        // as code-page bytes.
        QTest::newRow("BOM before Windows-1251 text") << std::string("\xEF\xBB\xBF\xCF\xF0\xE8\xE2\xE5\xF2")
                                                      << Strings{"\xEF\xBB\xBF\xCF\xF0\xE8\xE2\xE5\xF2"};
        // Characters the code page lacks become '?'; the others become their code-page bytes.
        QTest::newRow("UTF-8 lacking characters")
            << std::string("na\xC3\xAFve \xE2\x80\x94 \xE2\x80\xA6") << Strings{"na?ve \x97 \x85"};
        const QString text = QString::fromUtf8("Привет. Мир\r\nx\r\n");
        QTest::newRow("UTF-16 LE") << utf16File(text, false) << russian;
        QTest::newRow("UTF-16 BE") << utf16File(text, true) << russian;
        // The character beyond the first plane, written as a surrogate pair, becomes a single '?'.
        QTest::newRow("UTF-16 beyond the first plane")
            << utf16File(QString::fromUtf8("Ёлка\r\n\xF0\x9F\x8C\xB2 tree"), false)
            << Strings{"\xA8\xEB\xEA\xE0", "? tree"};
        // A UTF-16 mark with nothing after it gives no lines, like the UTF-8 mark alone.
        QTest::newRow("UTF-16 mark only") << std::string("\xFF\xFE") << Strings{};
        // An odd byte count cannot be UTF-16, so the bytes, mark included, are kept as they are.
        QTest::newRow("UTF-16 mark before an odd byte count")
            << std::string("\xFF\xFE\xCF\xF0\xE8") << Strings{"\xFF\xFE\xCF\xF0\xE8"};
        // After the mark comes the high half of a pair with no low half after it. The file is
        // therefore not taken as UTF-16 and stays byte for byte.
        QTest::newRow("UTF-16 mark before a lone surrogate")
            << std::string("\xFE\xFF\xD8\x3D\x04\x1F") << Strings{"\xFE\xFF\xD8\x3D\x04\x1F"};
    }
    void readsFiles() {
        QFETCH(std::string, file);
        QFETCH(Strings, lines);
        QCOMPARE(glossaro::fileTextLines(file), lines);
    }

    // Text or not: a NUL byte outside UTF-16, or control characters in most of it, is no text
    // to translate (a program, an archive, a picture renamed .txt); escape sequences, tabs and
    // page breaks in a text are. Told the same from the whole bytes, a byte at a time and from
    // a file.
    void tellsTextFromOther_data() {
        QTest::addColumn<std::string>("file");
        QTest::addColumn<bool>("text");
        QTest::newRow("empty") << std::string() << true;
        QTest::newRow("Windows-1251") << std::string("\xCF\xF0\xE8\xE2\xE5\xF2. \xCC\xE8\xF0\r\n") << true;
        QTest::newRow("colours of a terminal")
            << std::string("\x1B[1mWarning:\x1B[0m the disk is full.\n\x1B[31mStop.\x1B[0m\n") << true;
        QTest::newRow("tabs and page breaks") << std::string("Part one\t1\n\f\nPart two\t2\r\n\v") << true;
        QTest::newRow("UTF-16 LE") << utf16File(u"Hello. World\r\n"_s, false) << true;
        QTest::newRow("UTF-16 BE") << utf16File(u"Hello. World\r\n"_s, true) << true;
        // Half the bytes being controls is still text. The row below, where all but two of 15
        // bytes are controls, is not.
        QTest::newRow("one control in two bytes") << std::string("a\x01") << true;
        // The length is given so the NUL and what follows stay in the string; built from the
        // pointer alone, the string would stop at the NUL.
        QTest::newRow("NUL in a text") << std::string("Hello.\0 World.\n", 15) << false;
        // The literal is cut after the first escape because E and F are hex digits and would join
        // it. The 20 bytes include nine NULs.
        QTest::newRow("program") << std::string("\x7F"
                                                "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0",
                                                20)
                                 << false;
        QTest::newRow("gzip") << std::string("\x1F\x8B\x08\0\x5E\x4B\x21\x65\0\x03\xF3H\xCD\xC9\xC9", 15)
                              << false;
        // All but two of the 15 bytes are below the blank or DEL. The split literals keep 'a' and
        // 'b' out of the hex escapes before them.
        QTest::newRow("control characters mostly") << std::string("\x01\x02\x03\x04"
                                                                  "a\x05\x06\x1B\x7F\x10"
                                                                  "b\x11\x12\x13\x14")
                                                   << false;
        // Controls are judged after decoding UTF-16: five of the six characters are controls.
        QTest::newRow("UTF-16 of control characters") << utf16File(QString::fromUtf8("\x01\x02\x03\x04"
                                                                                     "a\x05"),
                                                                   false)
                                                      << false;
        // Without the mark the bytes are not read as UTF-16, and the NUL rule makes them no text.
        QTest::newRow("UTF-16 without its mark") << std::string("H\0e\0l\0l\0o\0", 10) << false;
    }
    void tellsTextFromOther() {
        QFETCH(std::string, file);
        QFETCH(bool, text);
        // Feeding one byte at a time checks that the verdict does not depend on where the input is
        // cut.
        glossaro::TextCheck bytes;
        for (const char c : file)
            bytes.feed(std::string_view(&c, 1));
        QCOMPARE(bytes.isText(), text);
        // refused() may be set only for bytes that are not text.
        QVERIFY(!bytes.refused() || !text);
        QTemporaryDir dir;
        const std::string path = dir.filePath(u"text.txt"_s).toStdString();
        QString error;
        try {
            // For bytes that are not text this must throw std::runtime_error naming the path. When
            // nothing is thrown, error stays empty.
            glossaro::requireTextFile(file, path);
        } catch (const std::runtime_error& e) {
            error = QString::fromStdString(e.what());
        }
        const QString expected =
            u"Cannot read file "_s + QString::fromStdString(path) + u": not a text file"_s;
        QCOMPARE(error, text ? QString() : expected);
        QFile f(QString::fromStdString(path));
        // The exact byte count is written so embedded NULs reach the file.
        QVERIFY(f.open(QIODevice::WriteOnly) &&
                f.write(file.data(), qint64(file.size())) == qint64(file.size()));
        f.close();
        error.clear();
        try {
            // Opening the file on disk through the reader must give the same verdict and message
            // as the bytes in memory.
            glossaro::TextFileReader reader(path, 3);
        } catch (const std::runtime_error& e) {
            error = QString::fromStdString(e.what());
        }
        QCOMPARE(error, text ? QString() : expected);
    }

    void clipboardTextGoesIntoCodePage() {
        // Clipboard UTF-8 goes the same way as the UTF-16 file row: code-page bytes per line, and
        // one '?' for the character outside the code page.
        QCOMPARE(glossaro::unicodeTextLines("Ёлка\r\n\xF0\x9F\x8C\xB2 tree"),
                 (Strings{"\xA8\xEB\xEA\xE0", "? tree"}));
    }

    void sizesAndOutput() {
        QCOMPARE(glossaro::textSize({}), std::int64_t(0));
        // Each line counts its bytes plus 2 for CR LF, empty lines included: 3+2, 0+2 and 1+2 make
        // 10.
        QCOMPARE(glossaro::textSize({"abc", "", "\xCF"}), std::int64_t(3 + 2 + 0 + 2 + 1 + 2));
        // Every line, the last one too, ends in CR LF, and the line's bytes are written as given.
        QCOMPARE(glossaro::outputFileText({"Привет", "", "b"}), std::string("Привет\r\n\r\nb\r\n"));
        QCOMPARE(glossaro::outputFileText({}), std::string());
    }
};

QTEST_GUILESS_MAIN(TestSourceText)
#include "test_source_text.moc"
