/*
 * Checks glossaro::splitLine and glossaro::splitSentences against a literal reading of the
 * sentence rule. A cut follows the first ". " in the rest of the line, else the first "! ", else
 * the first "? ", and the blank opens the next piece. Table rows, a seeded random run and one long
 * line are all compared with referenceSplit, so the table cannot drift from the rule.
 */
#include "text/sentence_split.h"

#include <QRandomGenerator>
#include <QTest>

#include <string>
#include <vector>

using Strings = std::vector<std::string>;
// Registers the vector type so QTest columns and QFETCH can carry it.
Q_DECLARE_METATYPE(Strings)

namespace {

// The rule read literally: search the whole rest of the line for each mark in turn.
Strings referenceSplit(const std::string& line) {
    // An empty line still gives one empty sentence, since the loop below would give none.
    if (line.empty())
        return {std::string()};
    Strings out;
    std::string rest = line;
    while (!rest.empty()) {
        // The marks are tried in turn over the whole rest, so a ". " anywhere beats an earlier "!
        // " or "? ". For "Q? R! S? T" the "! " at 4 gives "Q? R!", then "? " gives " S?" and " T".
        std::size_t p = rest.find(". ");
        if (p == std::string::npos)
            p = rest.find("! ");
        if (p == std::string::npos)
            p = rest.find("? ");
        if (p == std::string::npos) {
            out.push_back(rest);
            rest.clear();
        } else {
            // The mark stays with its sentence and the blank starts the next one, so the pieces
            // always join back into the line.
            out.push_back(rest.substr(0, p + 1));
            rest = rest.substr(p + 1);
        }
    }
    return out;
}

Strings split(const std::string& line) {
    Strings out;
    glossaro::splitLine(line, out);
    return out;
}

} // namespace

class TestSentenceSplit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void splitsLine_data() {
        QTest::addColumn<std::string>("line");
        QTest::addColumn<Strings>("sentences");
        QTest::newRow("full stop wins over earlier ? and !")
            << std::string("Hello world. How are you? Fine! Thanks")
            << Strings{"Hello world.", " How are you? Fine!", " Thanks"};
        QTest::newRow("later full stop wins over !")
            << std::string("Stop! Look. Listen") << Strings{"Stop! Look.", " Listen"};
        QTest::newRow("? ! . in one sentence")
            << std::string("Is it? Yes! No. Maybe") << Strings{"Is it? Yes! No.", " Maybe"};
        QTest::newRow("abbreviation") << std::string("Mr. Smith is here") << Strings{"Mr.", " Smith is here"};
        QTest::newRow("ellipsis") << std::string("He said: wait... Then left.")
                                  << Strings{"He said: wait...", " Then left."};
        QTest::newRow("trailing blank") << std::string("End. ") << Strings{"End.", " "};
        QTest::newRow("two blanks") << std::string("A.  B") << Strings{"A.", "  B"};
        QTest::newRow("mark without blank") << std::string("One.Two. Three") << Strings{"One.Two.", " Three"};
        QTest::newRow("empty line") << std::string() << Strings{""};
        QTest::newRow("blanks only") << std::string("   ") << Strings{"   "};
        QTest::newRow("! only after the last .")
            << std::string("A. B! C! D") << Strings{"A.", " B!", " C!", " D"};
        QTest::newRow("? only when no ! remains")
            << std::string("Q? R! S? T") << Strings{"Q? R!", " S?", " T"};
        QTest::newRow("mark at line end") << std::string("Why?") << Strings{"Why?"};
        QTest::newRow("tab is no blank") << std::string("A.\tB. C") << Strings{"A.\tB.", " C"};
        QTest::newRow("Cyrillic") << std::string("Привет. Мир! Да") << Strings{"Привет.", " Мир!", " Да"};
    }
    void splitsLine() {
        QFETCH(std::string, line);
        QFETCH(Strings, sentences);
        const Strings got = split(line);
        QCOMPARE(got, sentences);
        // The literal rule must give the same pieces, which also checks the table's own
        // expectations.
        QCOMPARE(got, referenceSplit(line));
    }

    // Code-page lines are converted before the split, and lines never merge.
    void splitsCodePageLines() {
        // Each line is split on its own. The empty middle line stays one empty sentence, and the
        // expected list holds the UTF-8 form of each piece.
        const Strings lines{"\xCF\xF0\xE8\xE2\xE5\xF2. \xEC\xE8\xF0", "", "Next line! Yes"};
        QCOMPARE(glossaro::splitSentences(lines), (Strings{"Привет.", " мир", "", "Next line!", " Yes"}));
    }

    // Random lines over the bytes that matter: the same sentences as the literal rule, and
    // the sentences joined give the line back.
    void matchesRuleOnRandomLines() {
        // Blank and full stop are listed twice, so they are drawn twice as often as the other
        // bytes.
        const char alphabet[] = {'a', ' ', '.', '!', '?', ' ', '.', 'b'};
        // A fixed seed draws the same lines on every run, so a failure repeats.
        QRandomGenerator rng(20240517);
        for (int round = 0; round < 3000; ++round) {
            // Lengths run from 0 to 39, so the empty line is among the cases.
            std::string line(rng.bounded(40), ' ');
            for (char& c : line)
                c = alphabet[rng.bounded(int(sizeof alphabet))];
            const Strings got = split(line);
            QCOMPARE(got, referenceSplit(line));
            std::string joined;
            for (const std::string& s : got)
                joined += s;
            // Joining the pieces must give the line back, with no byte lost or doubled at a cut.
            QCOMPARE(joined, line);
        }
    }

    // A long line with many "! " and no ". ": exact result (the speed is measured in bench/).
    void manyExclamationsWithoutFullStop() {
        std::string line;
        for (int i = 0; i < 5000; ++i)
            line += "Go! ";
        line += "end? x";
        const Strings got = split(line);
        // 5000 "! " cuts plus the "? " cut and the tail make 5002 pieces. Index 0 is "Go!", 1 to
        // 4999 are " Go!", 5000 is " end?" and 5001 is " x".
        QCOMPARE(got.size(), std::size_t(5002));
        QCOMPARE(got.front(), std::string("Go!"));
        QCOMPARE(got[4999], std::string(" Go!"));
        QCOMPARE(got[5000], std::string(" end?"));
        QCOMPARE(got.back(), std::string(" x"));
    }
};

QTEST_GUILESS_MAIN(TestSentenceSplit)
#include "test_sentence_split.moc"
