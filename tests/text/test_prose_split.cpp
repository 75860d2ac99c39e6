// The split of prose: lines joined into paragraphs, sentence ends as a reader sees them, and
// the switch that chooses between it and the line split.
#include "platform/ini_store.h"
#include "platform/save_file.h"
#include "settings/app_settings.h"
#include "text/prose_split.h"
#include "text/sentence_split.h"
#include "text/source_text.h"
#include "text/special_bytes.h"
#include "text/split_mode.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Strings = std::vector<std::string>;
// Registers the vector of strings with Qt's meta-type system so QTest::addColumn<Strings> and
// QFETCH can carry whole expected sentence lists through the data rows.
Q_DECLARE_METATYPE(Strings)

using namespace Qt::StringLiterals;

namespace {

// The text's lines (at "\n") split as prose.
Strings prose(const std::string& text) {
    // Splits only at '\n', so a CR before it stays at the end of its line; this mirrors lines as
    // splitProse receives them, not as a file reader would clean them.
    Strings lines;
    std::size_t start = 0;
    // Each pass cuts the line before the found newline and moves past it; for "ab\ncd" it pushes
    // "ab" and leaves start at 3.
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    // The part after the last newline is always added, so "a\n" gives {"a", ""} and an empty text
    // gives {""}; splitProse must turn such trailing or lone empty lines into nothing.
    lines.push_back(text.substr(start));
    // The helper adds nothing beyond the cut, so every expectation below is a statement about
    // splitProse alone.
    return glossaro::splitProse(lines);
}

// Text as UTF-16 with its byte-order mark, little- or big-endian.
std::string utf16File(const std::string& utf8, bool bigEndian) {
    // The byte-order mark comes first, in the order the chosen endianness writes the unit 0xFEFF.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // QString turns the UTF-8 input into UTF-16 units; a character beyond the basic plane becomes
    // two units, each written in turn, so the file holds a surrogate pair.
    for (const char16_t unit : QString::fromStdString(utf8).toStdU16String()) {
        // For the unit 0x00E9 high is 0x00 and low is 0xE9, so little-endian writes E9 00 and
        // big-endian 00 E9.
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// Wraps each sentence in brackets, so a failure message shows where sentences start and end, and
// makes empty sentences or stray blanks at their edges visible; two lists give equal output only
// when they hold the same sentences.
QByteArray shown(const Strings& sentences) {
    QByteArray out;
    for (const std::string& s : sentences)
        out += "[" + QByteArray::fromStdString(s) + "]";
    return out;
}

} // namespace

// Each private slot is one test; a slot whose name ends in _data fills the rows that the slot of
// the same name without the suffix then fetches, once per row.
class TestProseSplit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Hard cases of sentence ends, one paragraph each: abbreviations, initials, numbers,
    // addresses, quotes and brackets, ellipses and mark runs, enumerated items.
    void sentenceEnds_data() {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<Strings>("sentences");
        // The lambda keeps each row to one call; the name is the tag QTest prints when that row
        // fails.
        const auto row = [](const char* name, std::string text, Strings sentences) {
            QTest::newRow(name) << std::move(text) << std::move(sentences);
        };
        // abbreviations
        row("titles", "Mr. Brown met Dr. Adams at noon. They talked for an hour.",
            {"Mr. Brown met Dr. Adams at noon.", "They talked for an hour."});
        row("e.g. inside", "We need fruit, e.g. apples and pears, for the pie.",
            {"We need fruit, e.g. apples and pears, for the pie."});
        // A known abbreviation keeps the sentence going even when a capital follows, unlike the
        // titles row where a capital after "noon." ends it.
        row("e.g. before a capital", "He reads a paper, e.g. The Times, daily.",
            {"He reads a paper, e.g. The Times, daily."});
        row("page number", "Please see p. 12 for the details.", {"Please see p. 12 for the details."});
        row("p.m. inside", "The meeting starts at 7 p.m. sharp.", {"The meeting starts at 7 p.m. sharp."});
        // Compare the row before: the same abbreviation ends the sentence when a capital word
        // follows, and stays inside when a lower-case word follows.
        row("p.m. at the end", "The show ended at 11 p.m. We went home.",
            {"The show ended at 11 p.m.", "We went home."});
        row("Inc. inside", "She works for Acme Inc. in Boston.", {"She works for Acme Inc. in Boston."});
        // "Co." before a capital ends the sentence, while "Inc." before a lower-case word stays
        // inside the row above.
        row("Co. at the end", "He bought it from Smith & Co. It was cheap.",
            {"He bought it from Smith & Co.", "It was cheap."});
        row("Mt. before a name", "We climbed Mt. Everest last spring.",
            {"We climbed Mt. Everest last spring."});
        row("St. before a name", "The parade passed St. Mark's Square at dawn.",
            {"The parade passed St. Mark's Square at dawn."});
        row("etc. inside", "Bring pens, paper, etc. to the exam.", {"Bring pens, paper, etc. to the exam."});
        row("i.e. inside", "It was cold, i.e. below zero. Nobody went out.",
            {"It was cold, i.e. below zero.", "Nobody went out."});
        row("months", "The contract runs from Jan. 5 to Feb. 20 this year.",
            {"The contract runs from Jan. 5 to Feb. 20 this year."});
        row("two titles", "Prof. Lee and Mrs. Hall arrived late.", {"Prof. Lee and Mrs. Hall arrived late."});
        row("vol. and ch.", "Read vol. 3, ch. 7 before the test.", {"Read vol. 3, ch. 7 before the test."});
        row("fig.", "Compare this result with fig. 4 below.", {"Compare this result with fig. 4 below."});
        row("approx.", "The package weighs approx. 5 kg in total.",
            {"The package weighs approx. 5 kg in total."});
        row("Jr. before a comma", "His son, John Smith Jr., runs the shop.",
            {"His son, John Smith Jr., runs the shop."});
        // The same "Jr." ends a sentence before a capital, yet stays inside before the comma in
        // the row above.
        row("Jr. at the end", "It was signed by John Smith Jr. He was the eldest son.",
            {"It was signed by John Smith Jr.", "He was the eldest son."});
        // "No." is an abbreviation only before a number, as the next row shows; before a word it
        // ends the sentence.
        row("No. as a word", "No. I will not go.", {"No.", "I will not go."});
        row("No. before a number", "The list: No. 5 is missing.", {"The list: No. 5 is missing."});
        // Both sentences hold a time mark followed by "Mr."; the first keeps it inside and the
        // second ends there, so the outcome cannot rest on that pair of words alone.
        row("a.m. after a lead-in",
            "At 6 a.m. Mr. Hill opened the shop. He closed it at 9 P.M. Mr. Hill then slept.",
            {"At 6 a.m. Mr. Hill opened the shop.", "He closed it at 9 P.M.", "Mr. Hill then slept."});
        // initials
        row("middle initial", "Anna K. Lee wrote the report.", {"Anna K. Lee wrote the report."});
        row("two initials", "The poems of T. S. Eliot are hard to translate.",
            {"The poems of T. S. Eliot are hard to translate."});
        row("U.K. inside", "The U.K. Parliament voted yesterday.", {"The U.K. Parliament voted yesterday."});
        row("U.S. before lower case", "They moved to the U.S. in 1999.", {"They moved to the U.S. in 1999."});
        // "U.S." before a capital ends the sentence, while before lower case in the row above it
        // does not.
        row("U.S. at the end", "She grew up in the U.S. Then she moved to Spain.",
            {"She grew up in the U.S.", "Then she moved to Spain."});
        row("pronoun I at the end", "That was between you and I. Nobody else knew.",
            {"That was between you and I.", "Nobody else knew."});
        row("three initials", "The novel by J. R. R. Tolkien sold well.",
            {"The novel by J. R. R. Tolkien sold well."});
        row("initial I", "Ask Albert I. Jones about it.", {"Ask Albert I. Jones about it."});
        // numbers and addresses
        row("price", "The ticket costs $5.50 at the door.", {"The ticket costs $5.50 at the door."});
        // A dot between digits is part of the number; a dot after the number followed by a blank
        // and a capital ends the sentence.
        row("number at the end", "Pi is about 3.14. Everyone knows that.",
            {"Pi is about 3.14.", "Everyone knows that."});
        row("year at the end", "The rate rose by 2.5 percent in 2020. Then it fell.",
            {"The rate rose by 2.5 percent in 2020.", "Then it fell."});
        row("score", "He won 3 to 1. The crowd cheered.", {"He won 3 to 1.", "The crowd cheered."});
        row("version", "Version 1.2.3 fixes the bug.", {"Version 1.2.3 fixes the bug."});
        // Dots inside an address or e-mail never cut, but the one after it, before a blank and a
        // capital, does.
        row("e-mail", "Write to anna.lee@example.org. She answers quickly.",
            {"Write to anna.lee@example.org.", "She answers quickly."});
        row("address", "The page is at www.example.com/docs/index.html. Read it first.",
            {"The page is at www.example.com/docs/index.html.", "Read it first."});
        // quotes and brackets
        row("quote closes the sentence", "He said, \"Stop here.\" Then he left.",
            {"He said, \"Stop here.\"", "Then he left."});
        // A closing quote followed by lower case keeps the sentence open, while a capital after it
        // ends it as in the row before.
        row("quote goes on", "\"I am tired.\" she said quietly.", {"\"I am tired.\" she said quietly."});
        // The multi-byte opening and closing quotes must count just like straight quotes for the
        // closing-quote rule.
        row("curly quote",
            "The sign read \xE2\x80\x9C"
            "Closed.\xE2\x80\x9D We turned back.",
            {"The sign read \xE2\x80\x9C"
             "Closed.\xE2\x80\x9D",
             "We turned back."});
        row("bracket goes on", "She lived in Rome (She moved there in 1990.) for many years.",
            {"She lived in Rome (She moved there in 1990.) for many years."});
        // A bracket that opens after a finished sentence holds its own sentence, unlike the
        // bracket inside a sentence in the row above.
        row("bracketed sentence", "He kept quiet. (Nobody asked him anyway.) The meeting went on.",
            {"He kept quiet.", "(Nobody asked him anyway.)", "The meeting went on."});
        row("sentences inside a quote", "They shouted \"Go! Go!\" and ran.",
            {"They shouted \"Go! Go!\" and ran."});
        row("question inside a quote", "Why did she ask \xE2\x80\x9CWhere is it?\xE2\x80\x9D and leave?",
            {"Why did she ask \xE2\x80\x9CWhere is it?\xE2\x80\x9D and leave?"});
        // Marks inside brackets or quotes never end the outer sentence, even before a capital.
        row("sentences inside brackets", "The tool (It is old. It still works.) stays with us.",
            {"The tool (It is old. It still works.) stays with us."});
        // ellipses and runs of marks
        row("ellipsis at the end", "Wait... Then it happened.", {"Wait...", "Then it happened."});
        // An ellipsis followed by lower case is an omission, while "Wait..." before a capital ends
        // the sentence.
        row("omission", "I thought ... well, never mind.", {"I thought ... well, never mind."});
        row("?!", "Really?! That is amazing.", {"Really?!", "That is amazing."});
        row("!!!", "No!!! Not again.", {"No!!!", "Not again."});
        // Four spaced dots before a capital end the sentence, while three spaced dots before a
        // capital in the next row do not.
        row("four spaced dots", "The rest is history. . . . Nobody remembers.",
            {"The rest is history. . . .", "Nobody remembers."});
        row("spaced omission", "He said that . . . I forget the rest.",
            {"He said that . . . I forget the rest."});
        row("ellipsis sign inside", "He paused \xE2\x80\xA6 and then went on.",
            {"He paused \xE2\x80\xA6 and then went on."});
        // The single-character ellipsis follows the same rule as three dots: inside before lower
        // case, an end before a capital.
        row("ellipsis sign at the end", "She whispered\xE2\x80\xA6 Nobody heard her.",
            {"She whispered\xE2\x80\xA6", "Nobody heard her."});
        // Ellipses in square brackets are omissions and never end the quoted sentence.
        row("omission in brackets", "\"Bohr [...] used a picture [...]\" (Hill 12).",
            {"\"Bohr [...] used a picture [...]\" (Hill 12)."});
        // enumerated items
        row("numbered items", "1. Open the box. 2. Take out the parts.",
            {"1. Open the box.", "2. Take out the parts."});
        // Item numbers start a new sentence even where the preceding item has no final mark.
        row("numbered items without stops", "1. Open the box 2. Take out the parts",
            {"1. Open the box", "2. Take out the parts"});
        row("lettered items", "a) Cut the paper b) Fold it c) Glue the edges",
            {"a) Cut the paper", "b) Fold it", "c) Glue the edges"});
        // The colon before the first item ends a sentence of its own.
        row("items after a colon", "Steps: 1) Read the text 2) Write the summary",
            {"Steps:", "1) Read the text", "2) Write the summary"});
        row("bullets", "\xE2\x80\xA2 First point \xE2\x80\xA2 Second point",
            {"\xE2\x80\xA2 First point", "\xE2\x80\xA2 Second point"});
        // Lettered choices in the middle of a sentence are not items; the difference from the
        // lettered items row is the lower-case words and commas around them.
        row("inline choices stay", "Pick one: a) tea, b) coffee or c) juice.",
            {"Pick one: a) tea, b) coffee or c) juice."});
        // other marks
        row("! before lower case", "Yahoo! is a company.", {"Yahoo! is a company."});
        // A capital after the question mark ends the sentence; compare the Yahoo row, where lower
        // case follows.
        row("question", "Who is there? Nobody.", {"Who is there?", "Nobody."});
        // The capital test must see a Cyrillic capital written in UTF-8 as a capital.
        row("Cyrillic after", "We met at the caf\xC3\xA9. Наташа пришла позже.",
            {"We met at the caf\xC3\xA9.", "Наташа пришла позже."});
        // Without a blank after it a mark does not end a sentence, so "One.Two." stays whole.
        row("mark without blank", "One.Two. Three", {"One.Two.", "Three"});
        // Blanks at the text's edges and between sentences are dropped, never kept inside a
        // sentence.
        row("blanks around", "  Hello there.   General Kenobi!  ", {"Hello there.", "General Kenobi!"});
    }
    // Each row is split by the prose helper and compared whole; on a mismatch the message shows
    // the sentences that came out.
    void sentenceEnds() {
        QFETCH(std::string, text);
        QFETCH(Strings, sentences);
        const Strings got = prose(text);
        QVERIFY2(got == sentences, shown(got).constData());
    }

    // How lines become paragraphs.
    void paragraphs_data() {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<Strings>("sentences");
        const auto row = [](const char* name, std::string text, Strings sentences) {
            QTest::newRow(name) << std::move(text) << std::move(sentences);
        };
        // A single line break inside a sentence becomes one blank in the joined paragraph.
        row("wrapped sentence", "This sentence was cut by the\neditor at the end of a line.\nThis one too.",
            {"This sentence was cut by the editor at the end of a line.", "This one too."});
        // A blank line ends the paragraph even without a final mark, so the two parts stay apart.
        row("blank line ends a paragraph", "The first paragraph ends\n\nthe second one begins",
            {"The first paragraph ends", "the second one begins"});
        // A line of blanks and tabs counts as a blank line.
        row("line of blanks ends a paragraph", "The first paragraph ends\n   \t\nthe second one begins",
            {"The first paragraph ends", "the second one begins"});
        // The blank before the break and the break itself become one blank, not two.
        row("blank before the break", "It was a cold \nnight in the city.",
            {"It was a cold night in the city."});
        row("hyphen before lower case", "It is a well-\nknown fact.", {"It is a well-known fact."});
        // A hyphen before lower case joins the halves of the word; before a capital it stays and a
        // blank is put after it.
        row("hyphen before upper case", "It runs North-\nEast from here.",
            {"It runs North- East from here."});
        row("dash at the end", "He stopped -\nthen he went on.", {"He stopped - then he went on."});
        // An indented line after a plain one starts a new paragraph.
        row("indented line", "The text says what it has to say\n    and this is a quoted block",
            {"The text says what it has to say", "and this is a quoted block"});
        // An indented first line opens the paragraph without cutting the plain lines that follow.
        row("first line indented", "  The first line is indented and\nthe rest of the paragraph is not.",
            {"The first line is indented and the rest of the paragraph is not."});
        // When every line shares the same indent, it marks no break and is removed.
        row("whole text indented", "      Every line of this text is\n      indented by the same amount.",
            {"Every line of this text is indented by the same amount."});
        // A line ending in a colon ends a paragraph even when the next line starts in lower case.
        row("after a colon", "The letter ended with these words:\nthe end is near for all of us",
            {"The letter ended with these words:", "the end is near for all of us"});
        row("list items",
            "We need the following things for the trip\n- a tent for four people\n* two sleeping bags",
            {"We need the following things for the trip", "- a tent for four people", "* two sleeping bags"});
        // Lines indented under the text of an item continue it; the next number starts a new item.
        row("numbered items with hanging indent",
            "1. The first item is long and\n   wraps onto a second line\n2. The second item",
            {"1. The first item is long and wraps onto a second line", "2. The second item"});
        // Here the continuation has the same indent as the item mark, and it still joins the item.
        row("items continued at the mark's indent",
            "    a) The work must carry notices\n    stating that you changed it.\n    b) The work must say "
            "so.",
            {"a) The work must carry notices stating that you changed it.", "b) The work must say so."});
        row("back from an indented block",
            "    this is the first line of a quoted block\n    and here is the second line of it\nback to "
            "the text.",
            {"this is the first line of a quoted block and here is the second line of it",
             "back to the text."});
        // Short lines without final marks stay apart, such as a title block or an address.
        row("short lines without marks", "Glossaro\nVersion one\nRelease notes",
            {"Glossaro", "Version one", "Release notes"});
        // A short line whose sentence ends on the next line is joined.
        row("short lines with a mark", "This is short\nbut it ends.", {"This is short but it ends."});
        row("bullet line", "Two points matter here for us\n\xE2\x80\xA2 speed\n\xE2\x80\xA2 size",
            {"Two points matter here for us", "\xE2\x80\xA2 speed", "\xE2\x80\xA2 size"});
        // An initial at the start of a line joins the line before, rather than starting an item.
        row("initial at a line start", "The speech was given by John\nF. Kennedy in Berlin.",
            {"The speech was given by John F. Kennedy in Berlin."});
        row("heading underlined with =", "Release notes\n=============\nThe program now starts faster.",
            {"Release notes", "The program now starts faster."});
        row("heading underlined with ~", "Release notes\n~~~~~~~~~~~~~\nThe program now starts faster.",
            {"Release notes", "The program now starts faster."});
        // The underline may be much shorter than the heading and still marks it, and is itself
        // dropped.
        row("underline after a long heading line",
            "What changed in the second release of the program\n----\nThe program now starts faster.",
            {"What changed in the second release of the program", "The program now starts faster."});
        row("rule of symbols between paragraphs", "It was over.\n* * *\nMorning came.",
            {"It was over.", "Morning came."});
        row("rule of box-drawing signs", "It was over.\n\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\nMorning came.",
            {"It was over.", "Morning came."});
        // Lines holding only punctuation give no sentences at all.
        row("punctuation alone", "========\n\n-*- text -*-\n...\n", {});
        // One letter makes a line text, so it joins the lines around it.
        row("a mark with a letter is text", "It was over.\n= a =\nMorning came.",
            {"It was over. = a = Morning came."});
        row("empty text", "", {});
        // Blank lines alone give an empty list, as an empty text does.
        row("blank lines only", "\n  \n\n", {});
    }
    void paragraphs() {
        QFETCH(std::string, text);
        QFETCH(Strings, sentences);
        const Strings got = prose(text);
        QVERIFY2(got == sentences, shown(got).constData());
    }

    // A paragraph split where the line split would cut: one sentence over several lines.
    void joinsWhatTheLineSplitCuts() {
        // The last empty line stands for the break that ends a file.
        const Strings lines{"Mr. Brown and Anna K. Lee met at", "7 p.m. in the U.K. office.", ""};
        QCOMPARE(glossaro::splitProse(lines),
                 Strings{"Mr. Brown and Anna K. Lee met at 7 p.m. in the U.K. office."});
        // The line split takes the same lines on their own, so abbreviations and the line break
        // both cut it into many pieces.
        QCOMPARE(glossaro::splitSentences(lines).size(), std::size_t(7));
    }

    // A paragraph many times longer than the stretch the scan looks at at once, with its marks
    // at every offset of a block: the sentences come out as each would on its own.
    void longParagraph() {
        // Sentences are built one by one and kept, so the expected split is known without
        // splitting anything.
        Strings expected;
        std::string text;
        // The loop stops once the text passes 20000 bytes, far more than one block of the scan.
        for (int k = 0; text.size() < 20000; ++k) {
            // The three final marks take turns, so the multi-byte ellipsis falls at every offset
            // as well.
            const char* mark = k % 3 == 0 ? "\xE2\x80\xA6" : k % 3 == 1 ? "?" : ".";
            // The run of x grows from 1 to 67 and starts again; 67 against 64-byte blocks moves
            // each mark to a new offset in its block, so marks fall on block edges as well.
            expected.push_back("Sentence " + std::to_string(k) + " ends w" +
                               std::string(std::size_t(k % 67 + 1), 'x') + mark);
            // One blank joins the sentences, and each next one starts with a capital, so every
            // mark ends a sentence.
            text += (text.empty() ? "" : " ") + expected.back();
        }
        QCOMPARE(prose(text), expected);
    }

    // Every byte value at every place of a block: the way this processor finds the bytes the
    // scan stops at gives the same bits as the way for any processor.
    void specialBytesOnEveryPath() {
        namespace sb = glossaro::special_bytes;
        // Counts the bytes isSpecial marks, to check the size of that set below.
        int special = 0;
        for (int c = 0; c < 256; ++c) {
            special += sb::isSpecial(static_cast<unsigned char>(c));
            for (int at = 0; at < 64; ++at) {
                // Two 64-byte blocks filled with 'a', which is not special, so only the placed
                // byte can set a bit.
                char blocks[128];
                std::fill(std::begin(blocks), std::end(blocks), 'a');
                blocks[at] = static_cast<char>(c);
                // The second copy sits at the mirrored offset, so one call checks both ends of a
                // block; for c '.' and at 5 the copies sit at 5 and 122.
                blocks[64 + 63 - at] = static_cast<char>(c);
                const std::uint64_t one = sb::isSpecial(static_cast<unsigned char>(c)) ? 1 : 0;
                // Bit at of the first mask and bit 63 - at of the second; for at 5 that is 1 << 5
                // and 1 << 58, or zero when the byte is not special.
                const std::uint64_t expected[2] = {one << at, one << (63 - at)};
                // The masks start as 9, not zero, so a function that only sets bits without
                // writing the whole word would fail.
                std::uint64_t best[2] = {9, 9}, portable[2] = {9, 9};
                // Each finder takes the bytes, the number of 64-byte blocks and one mask per
                // block.
                sb::best()(blocks, 2, best);
                sb::portable()(blocks, 2, portable);
                QVERIFY2(best[0] == expected[0] && best[1] == expected[1], QByteArray::number(c).constData());
                QVERIFY2(portable[0] == expected[0] && portable[1] == expected[1],
                         QByteArray::number(c).constData());
            }
        }
        // Adding isSpecial over all 256 values fixes the size of the set, so a byte added or
        // dropped changes the sum.
        QCOMPARE(special, 7); // . ! ? ( ) " and 0xE2
    }

    // Random text over the bytes that matter: nothing is lost or added but blanks and the lines
    // of only punctuation.
    void keepsEveryLetter() {
        // The pieces cover letters, digits, marks, quotes, brackets, the multi-byte signs and
        // every kind of break.
        const std::string pieces[] = {"a",
                                      "B",
                                      " ",
                                      ".",
                                      "!",
                                      "?",
                                      "\"",
                                      "(",
                                      ")",
                                      "1",
                                      "Mr",
                                      "\xE2\x80\xA6",
                                      "\xE2\x80\x9C",
                                      "\xE2\x80\x9D",
                                      "\xE2\x80\xA2",
                                      "-",
                                      ":",
                                      "\n",
                                      "\n\n",
                                      "  "};
        // The fixed seed gives the same 2000 texts on every run, so a failure can be repeated.
        QRandomGenerator rng(1912);
        // Removes blanks, tabs and line breaks, which the split may drop or put between joined
        // lines.
        const auto letters = [](const std::string& s) {
            std::string out;
            for (char c : s) {
                if (c != ' ' && c != '\n' && c != '\t')
                    out += c;
            }
            return out;
        };
        // Each text has 0 to 59 pieces, so the empty text is among them.
        for (int round = 0; round < 2000; ++round) {
            std::string text;
            for (int k = rng.bounded(60); k > 0; --k)
                text += pieces[rng.bounded(int(std::size(pieces)))];
            std::string joined;
            for (const std::string& s : prose(text)) {
                // No sentence is empty and none starts or ends with a blank.
                QVERIFY(!s.empty());
                QVERIFY2(s.front() != ' ' && s.back() != ' ', s.c_str());
                joined += s;
            }
            // A line with no letter or digit (all the other pieces are punctuation) gives none.
            std::string kept;
            // The bound includes text.size() so the part after the last break is also looked at;
            // for an empty text the loop runs once with an empty line.
            for (std::size_t at = 0; at <= text.size();) {
                // When no break remains, find gives npos and the min clamps it to the end of the
                // text.
                const std::size_t end = std::min(text.find('\n', at), text.size());
                const std::string line = text.substr(at, end - at);
                if (std::any_of(line.begin(), line.end(),
                                [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
                    kept += line;
                // Moves past the break; after the last line at exceeds the size and the loop ends.
                at = end + 1;
            }
            // Apart from blanks and breaks, the sentences hold exactly the bytes of the lines that
            // have a letter or digit, in the same order.
            QCOMPARE(letters(joined), letters(kept));
        }
    }

    // The switch: absent or "1" splits as prose, "0" by lines; written back as "1" or "0".
    void readsTheSwitch_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("prose");
        QTest::newRow("no file") << QByteArray() << true;
        QTest::newRow("no key") << QByteArray("[param]\r\nonline=1\r\n") << true;
        // An empty value reads like a missing key, not like off.
        QTest::newRow("empty value") << QByteArray("[param]\r\nprose-split=\r\n") << true;
        QTest::newRow("on") << QByteArray("[param]\r\nprose-split=1\r\n") << true;
        QTest::newRow("off") << QByteArray("[param]\r\nprose-split=0\r\n") << false;
        // The value is read here, since otherwise the default of on would result; so section and
        // key match whatever their case, and any value but "1" turns the split off.
        QTest::newRow("other word") << QByteArray("[PARAM]\r\nProse-Split=true\r\n") << false;
    }
    void readsTheSwitch() {
        QFETCH(QByteArray, file);
        QFETCH(bool, prose);
        // The temporary folder and its file are removed when the test ends.
        QTemporaryDir dir;
        const std::string path = dir.filePath(u"settings.ini"_s).toStdString();
        // In the no file row nothing is written, so the store starts from a file that does not
        // exist.
        if (!file.isEmpty()) {
            QFile f(QString::fromStdString(path));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file);
        }
        glossaro::IniStore store(path);
        glossaro::AppSettings settings = glossaro::readAppSettings(store);
        QCOMPARE(settings.proseSplit, prose);
        // Flipping the switch and reading it back through a new store proves it is written, and
        // for the no file row that the file is created.
        settings.proseSplit = !prose;
        glossaro::writeAppSettings(store, settings);
        QCOMPARE(glossaro::readAppSettings(glossaro::IniStore(path)).proseSplit, !prose);
    }

    // Characters the code page lacks: kept by the prose split, never a "?" and never a
    // sentence end; the size still counts one code-page byte per character.
    void keepsCharactersOutsideTheCodePage() {
        const std::string text = "I love caf\xC3\xA9 cr\xC3\xA8me and \xE6\x97\xA5\xE6\x9C\xAC tea. "
                                 "It costs 5\xE2\x82\xAC here.\r\nLe caf\xC3\xA9 est ferm\xC3\xA9";
        using glossaro::SplitMode;
        QCOMPARE(glossaro::unicodeTextSentences(text, SplitMode::Prose),
                 (Strings{"I love caf\xC3\xA9 cr\xC3\xA8me and \xE6\x97\xA5\xE6\x9C\xAC tea.",
                          "It costs 5\xE2\x82\xAC here.", "Le caf\xC3\xA9 est ferm\xC3\xA9"}));
        // The same text as a file, with and without a byte-order mark.
        QCOMPARE(glossaro::fileSentences(text, SplitMode::Prose),
                 glossaro::unicodeTextSentences(text, SplitMode::Prose));
        // A UTF-8 byte-order mark is taken off before the split and leaves the sentences the same.
        QCOMPARE(glossaro::fileSentences("\xEF\xBB\xBF" + text, SplitMode::Prose),
                 glossaro::unicodeTextSentences(text, SplitMode::Prose));
        // The line split loses them to "?", which then ends a sentence.
        QCOMPARE(glossaro::unicodeTextSentences(text, SplitMode::Lines),
                 (Strings{"I love caf? cr?me and ?? tea.", " It costs 5\xE2\x82\xAC here.", "Le caf?",
                          " est ferm?"}));
        // 47 and 17 characters, each line with its CR LF: the code page's count either way.
        const auto lines = glossaro::unicodeTextLines(text, SplitMode::Prose);
        // Counts the bytes of each line plus two per line for CR LF.
        QCOMPARE(glossaro::textSize(lines, SplitMode::Prose), std::int64_t(47 + 2 + 17 + 2));
        // Both modes give the same size, so the shown size does not depend on the switch.
        QCOMPARE(glossaro::textSize(lines, SplitMode::Prose),
                 glossaro::textSize(glossaro::unicodeTextLines(text, SplitMode::Lines), SplitMode::Lines));
    }

    // A text file in the code page: Cyrillic comes through the prose split as in the line split.
    void codePageFileThroughProse() {
        // A file in the code page, with CR LF lines and a blank line between two paragraphs.
        const std::string file = "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0. \xC4\xE0!\r\n\r\nNext one.";
        using glossaro::SplitMode;
        // The code-page bytes come out as UTF-8 sentences, and the blank line keeps "Next one."
        // apart.
        QCOMPARE(glossaro::fileSentences(file, SplitMode::Prose),
                 (Strings{"Привет, мир.", "Да!", "Next one."}));
        // The size agrees across modes here too.
        QCOMPARE(glossaro::textSize(glossaro::fileTextLines(file, SplitMode::Prose), SplitMode::Prose),
                 glossaro::textSize(glossaro::fileTextLines(file, SplitMode::Lines), SplitMode::Lines));
    }

    // A file's sentences handed over as they are split: the same as split whole, in either
    // mode and encoding, a paragraph's at a time, with the share done rising to the whole.
    void streamedAsWhole_data() {
        QTest::addColumn<std::string>("file");
        // The number of non-empty batches the prose mode must hand over, one per paragraph.
        QTest::addColumn<int>("paragraphs"); // in prose
        // The text mixes a wrapped line, a word hyphenated across lines, a four-byte UTF-8
        // sequence, an indented line, numbered items and short address lines.
        const std::string prose =
            "Mr. Brown came in. He sat down.\nThe tea was cold; a long exam-\nple of "
            "caf\xC3\xA9 manners \xF0\x9F\x98\x80.\n\n  Indented, it goes on. 1. First item\n"
            "2. Second item.\n\nName Surname\nHigh Street 1\nLondon";
        QTest::newRow("utf-8") << prose << 4;
        QTest::newRow("utf-8 with mark") << "\xEF\xBB\xBF" + prose << 4;
        // The same text in both UTF-16 orders must give the same sentences as UTF-8.
        QTest::newRow("utf-16le") << utf16File(prose, false) << 4;
        QTest::newRow("utf-16be") << utf16File(prose, true) << 4;
        // A code-page file whose second paragraph spans a CR LF line break.
        QTest::newRow("code page") << std::string("\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0. \xC4\xE0!\r\n\r\n"
                                                  "Next one. And a line\r\nthat goes on.\r\n")
                                   << 2;
        // Lone CRs count as line breaks, the pair of them as a blank line, and the last line needs
        // no break.
        QTest::newRow("lone CRs, no last break") << std::string("One. Two.\r\rThree\rgoes on. Four") << 2;
        // After the mark the bytes are not whole UTF-16 units, and the reader must still end with
        // one batch.
        QTest::newRow("malformed utf-16") << std::string("\xFF\xFEH\x00i\x00.") << 1;
        QTest::newRow("blank lines only") << std::string("\r\n  \r\n\r\n") << 0;
        // Empty and blank files give no batches, yet progress must still reach its end.
        QTest::newRow("empty") << std::string() << 0;
    }
    // The same read from the file in pieces, down to a byte: every character, byte-order mark
    // and line end cut apart somewhere.
    void streamedAsWhole() {
        QFETCH(std::string, file);
        QFETCH(int, paragraphs);
        using glossaro::SplitMode;
        QTemporaryDir dir;
        const std::string path = dir.filePath(u"text.txt"_s).toStdString();
        QFile f(QString::fromStdString(path));
        // Writes the raw bytes and checks that every byte reached the file.
        QVERIFY(f.open(QIODevice::WriteOnly) &&
                f.write(file.data(), qint64(file.size())) == qint64(file.size()));
        f.close();
        for (const SplitMode mode : {SplitMode::Prose, SplitMode::Lines}) {
            // The whole-file split is the reference each piece size must match.
            const Strings whole = glossaro::fileSentences(file, mode);
            // Piece 0 uses the bytes in memory; sizes 1, 2, 3 and 5 cut every multi-byte sequence,
            // mark and CR LF apart; 65536 reads these small files at once.
            for (const std::size_t piece : {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(3),
                                            std::size_t(5), std::size_t(65536)}) {
                Strings handed;
                int batches = 0;
                std::int64_t lastDone = 0, lastTotal = -1;
                bool rising = true;
                // The handler may be called with an empty list to report progress only.
                const glossaro::SentencesHandler collect = [&](glossaro::SentenceList& sentences,
                                                               std::int64_t done, std::int64_t total) {
                    // Done must never fall, never pass the total, and the total must stay the same
                    // after the first call.
                    rising =
                        rising && done >= lastDone && done <= total && (lastTotal < 0 || total == lastTotal);
                    lastDone = done;
                    lastTotal = total;
                    // Only calls that bring sentences count as batches.
                    batches += !sentences.empty();
                    handed.insert(handed.end(), sentences.begin(), sentences.end());
                    // The list is emptied after copying, so the caller gets it back empty.
                    sentences.clear();
                };
                if (piece == 0) {
                    glossaro::forEachFileSentences(file, mode, collect); // the bytes in memory
                } else {
                    glossaro::TextFileReader reader(path, piece);
                    glossaro::forEachFileSentences(reader, mode, collect);
                }
                const QByteArray where = "piece " + QByteArray::number(qulonglong(piece)) +
                                         (mode == SplitMode::Prose ? " prose" : " lines");
                QVERIFY2(shown(handed) == shown(whole), (where + ": " + shown(handed)).constData());
                QVERIFY2(rising, where.constData());
                // lastTotal starts at -1 and lastDone at 0, so this also fails if the handler is
                // never called, even for an empty file.
                QVERIFY2(lastDone == lastTotal, where.constData());
                // Batches are counted in prose mode only, where they follow paragraphs.
                if (mode == SplitMode::Prose)
                    QVERIFY2(batches == paragraphs, where.constData());
            }
        }
    }

    // A pipe or a device is refused by name before a byte is read: a pipe without a writer
    // would block for good, /dev/zero would be read until memory runs out. A pipe whose writer
    // comes late gives no text either.
    void refusesPipesAndDevices_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << u"pipe"_s;
        QTest::newRow("link to /dev/zero") << u"zero"_s;
    }
    void refusesPipesAndDevices() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"text.txt"_s);
        const QByteArray name = QFile::encodeName(path);
        // A named pipe with no writer; opening it to read would wait.
        if (kind == u"pipe"_s)
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        else
            QVERIFY(QFile::link(u"/dev/zero"_s, path));
        // A reader that waits for a writer gets one after a while, and so an end instead of
        // blocking the test.
        std::atomic<bool> done = false;
        // Only for the pipe: with O_NONBLOCK the open fails while nobody reads, so it connects
        // only once a reader has the pipe open.
        std::thread writer([&] {
            while (!done && kind == u"pipe"_s) {
                const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    // The thirteen bytes are the line "Hello there." with its break.
                    [[maybe_unused]] const auto n = ::write(fd, "Hello there.\n", 13);
                    ::close(fd);
                }
                // Tries again every 10 ms until the test ends.
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        QString error;
        try {
            // The reader is expected to throw while being built, before reading anything.
            glossaro::TextFileReader reader(path.toStdString(), 4);
        } catch (const std::runtime_error& e) {
            error = QString::fromStdString(e.what());
        }
        try {
            glossaro::readWholeFile(path.toStdString());
            // Reached only if readWholeFile returns, which spoils the count below.
            error += u" | read whole"_s;
        } catch (const std::runtime_error& e) {
            error += u" | "_s + QString::fromStdString(e.what());
        }
        // Ends the writer's loop before joining it.
        done = true;
        writer.join();
        const QString expected = u"Cannot read file "_s + path + u": it is not a regular file"_s;
        // Both readers must refuse with the same message, so it appears twice.
        QVERIFY2(error.startsWith(expected) && error.count(expected) == 2, qPrintable(error));
    }

    // With the switch off the split is the line split, byte for byte.
    void switchOffIsTheLineSplit() {
        const std::string file = "Hello world. How are you? Fine! Thanks\r\nMr. Smith is here\r\n\r\n"
                                 "End. \r\n\xC0.  \xC1\r\n";
        using glossaro::SplitMode;
        // fileTextLines with no mode given must match the Lines mode of fileSentences.
        QCOMPARE(glossaro::fileSentences(file, SplitMode::Lines),
                 glossaro::splitSentences(glossaro::fileTextLines(file)));
        // The line split keeps a leading blank, gives "" for an empty line and " " for a line of
        // one blank, and turns the code-page bytes into the letters shown.
        QCOMPARE(glossaro::fileSentences(file, SplitMode::Lines),
                 (Strings{"Hello world.", " How are you? Fine!", " Thanks", "Mr.", " Smith is here", "",
                          "End.", " ", "А.", "  Б"}));
    }
};

// Runs the tests with a QCoreApplication and no window system.
QTEST_GUILESS_MAIN(TestProseSplit)
#include "test_prose_split.moc"
