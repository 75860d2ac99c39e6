/*
 * Calls the word-level helpers directly, without a dictionary folder. The helpers cover splitting
 * a sentence into tokens, splitting a token into prefix, word and suffix with its key and section,
 * splitting a comma list of variants, capitalising a first letter, trimming to 255 bytes, the stem
 * search and the ending-rule helpers. Each test slot reads rows from its _data slot and compares
 * exact bytes, so UTF-8 input is checked byte for byte. The stem search gets a predicate backed by
 * a set, which records every stem it is asked about so the order of the search can be checked.
 */
#include "translate/stem_search.h"
#include "translate/word_cut.h"

#include "dictionary/letter_dicts.h"

#include <QTest>

#include <set>
#include <string>
#include <vector>

using Strings = std::vector<std::string>;
// Registers the vector type so QTest data columns and QCOMPARE can hold it.
Q_DECLARE_METATYPE(Strings)

class TestWordCut : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A token ends after the run of blanks that follows its text. Leading blanks form a token of
    // their own. Only the space splits, so a tab stays inside a token. Empty input gives no
    // tokens, and a string of blanks gives one token.
    void cutsTokens_data() {
        QTest::addColumn<std::string>("sentence");
        QTest::addColumn<Strings>("tokens");
        QTest::newRow("punctuation stays") << std::string("Hello, world.") << Strings{"Hello, ", "world."};
        QTest::newRow("leading blanks") << std::string("  Hi there") << Strings{"  ", "Hi ", "there"};
        QTest::newRow("three blanks") << std::string("a   b") << Strings{"a   ", "b"};
        QTest::newRow("one leading blank") << std::string(" x") << Strings{" ", "x"};
        QTest::newRow("trailing blanks") << std::string("end  ") << Strings{"end  "};
        QTest::newRow("empty") << std::string() << Strings{};
        QTest::newRow("blanks only") << std::string("   ") << Strings{"   "};
        QTest::newRow("tab separates nothing") << std::string("a\tb c") << Strings{"a\tb ", "c"};
    }
    void cutsTokens() {
        QFETCH(std::string, sentence);
        QFETCH(Strings, tokens);
        QCOMPARE(glossaro::cutTokens(sentence), tokens);
    }

    // The key is the word in lowercase. The section is the key's first two bytes, or the whole key
    // when it has one byte, as with "a" and "i".
    void cutsWord_data() {
        QTest::addColumn<std::string>("token");
        QTest::addColumn<std::string>("prefix");
        QTest::addColumn<std::string>("word");
        QTest::addColumn<std::string>("suffix");
        QTest::addColumn<bool>("capital");
        QTest::addColumn<std::string>("key");
        QTest::addColumn<std::string>("section");
        const auto row = [](const char* name, std::string token, std::string prefix, std::string word,
                            std::string suffix, bool capital, std::string key, std::string section) {
            QTest::newRow(name) << token << prefix << word << suffix << capital << key << section;
        };
        row("quote, word, comma, blank", "\"Hello, ", "\"", "Hello", ", ", true, "hello", "he");
        row("parenthesis and one letter", "(a", "(", "a", "", false, "a", "a");
        // The quote after "students" does not continue the word, so it goes into the suffix with
        // the full stop.
        row("right quote and full stop", "students\xE2\x80\x99.", "", "students", "\xE2\x80\x99.", false,
            "students", "st");
        // Inside a word the right quote is kept as written, but in the key it becomes the ASCII
        // apostrophe, giving "don't".
        row("right quote inside", "Don\xE2\x80\x99t", "", "Don\xE2\x80\x99t", "", true, "don't", "do");
        // The hyphen belongs to the word and is the section's second byte, "x-".
        row("hyphen second", "x-ray", "", "x-ray", "", false, "x-ray", "x-");
        row("ellipsis after the word", "wait\xE2\x80\xA6 ", "", "wait", "\xE2\x80\xA6 ", false, "wait", "wa");
        row("one capital letter", "I ", "", "I", " ", true, "i", "i");
        row("edges both sides", "--well--  ", "--", "well", "--  ", false, "well", "we");
        row("apostrophes around", "'quoted' ", "'", "quoted", "' ", false, "quoted", "qu");
        // capital follows the word's first letter, not the token's first byte: the digit goes to
        // the prefix and Y sets the flag.
        row("capital found after a digit", "4You", "4", "You", "", true, "you", "yo");
        // A tab does not split, so the second word and everything after the first word land in the
        // suffix.
        row("tab and second word go to the suffix", "word\tnext ", "", "word", "\tnext ", false, "word",
            "wo");
        // The word starts at the first ASCII letter, so the Cyrillic letters before it become the
        // prefix.
        row("Cyrillic before the word", "\xD0\x9F\xD1\x80hi!", "\xD0\x9F\xD1\x80", "hi", "!", false, "hi",
            "hi");
        row("mixed case key", "McDONALD's", "", "McDONALD's", "", true, "mcdonald's", "mc");
        // The section is taken from the key after the quote has become an apostrophe, so its
        // second byte is "'".
        row("right quote second byte of section",
            "o\xE2\x80\x99"
            "clock",
            "",
            "o\xE2\x80\x99"
            "clock",
            "", false, "o'clock", "o'");
    }
    // None of these tokens has an at sign, and every cut must be lossless: prefix, word and suffix
    // must join back into the token byte for byte.
    void cutsWord() {
        QFETCH(std::string, token);
        QFETCH(std::string, prefix);
        QFETCH(std::string, word);
        QFETCH(std::string, suffix);
        QFETCH(bool, capital);
        QFETCH(std::string, key);
        QFETCH(std::string, section);
        const glossaro::CutToken cut = glossaro::cutToken(token);
        QVERIFY(!cut.hasAtSign);
        QCOMPARE(std::string(cut.prefix), prefix);
        QCOMPARE(std::string(cut.word), word);
        QCOMPARE(std::string(cut.suffix), suffix);
        QCOMPARE(cut.capital, capital);
        QCOMPARE(glossaro::wordKey(cut.word), key);
        QCOMPARE(glossaro::LetterDicts::dictSection(glossaro::wordKey(cut.word)), section);
        QCOMPARE(std::string(cut.prefix) + std::string(cut.word) + std::string(cut.suffix), token);
    }

    // A token with no ASCII letter, or with an '@', gives an empty word and no capital. Only the
    // '@' rows set hasAtSign.
    void tokensWithoutWord_data() {
        QTest::addColumn<std::string>("token");
        QTest::addColumn<bool>("atSign");
        QTest::newRow("number with comma") << std::string("12,5 ") << false;
        QTest::newRow("dash") << std::string("\xE2\x80\x94 ") << false;
        QTest::newRow("blank run") << std::string("   ") << false;
        // Cyrillic letters alone never start a word, because only ASCII letters do.
        QTest::newRow("Cyrillic word") << std::string("\xD0\xB4\xD0\xB0") << false;
        QTest::newRow("mail address") << std::string("john@example.com, ") << true;
        QTest::newRow("lone at sign") << std::string("@") << true;
    }
    void tokensWithoutWord() {
        QFETCH(std::string, token);
        QFETCH(bool, atSign);
        const glossaro::CutToken cut = glossaro::cutToken(token);
        QCOMPARE(cut.hasAtSign, atSign);
        QVERIFY(cut.word.empty());
        QVERIFY(!cut.capital);
    }

    // Commas split the list, and blanks and empty pieces are kept. A piece wrapped in double
    // quotes may hold commas, and a doubled quote inside it becomes one quote. Text after a
    // closing quote is a separate piece ("\"a\"b,c" gives a, b, c). An unclosed quote runs to the
    // end, and a quote that is not at a piece's start is literal.
    void splitsVariants_data() {
        QTest::addColumn<std::string>("list");
        QTest::addColumn<Strings>("variants");
        QTest::newRow("two") << std::string("привет,здравствуйте") << Strings{"привет", "здравствуйте"};
        QTest::newRow("blanks kept") << std::string(" a , b ") << Strings{" a ", " b "};
        QTest::newRow("leading comma") << std::string(",a") << Strings{"", "a"};
        QTest::newRow("two commas") << std::string("a,,b") << Strings{"a", "", "b"};
        QTest::newRow("trailing comma") << std::string("a,") << Strings{"a", ""};
        QTest::newRow("comma only") << std::string(",") << Strings{"", ""};
        QTest::newRow("quoted comma") << std::string("\"a,b\",c") << Strings{"a,b", "c"};
        QTest::newRow("doubled quotes") << std::string("\"say \"\"hi\"\"\"") << Strings{"say \"hi\""};
        QTest::newRow("text after closing quote") << std::string("\"a\"b,c") << Strings{"a", "b", "c"};
        QTest::newRow("quoted then trailing comma") << std::string("\"a\",") << Strings{"a", ""};
        QTest::newRow("unclosed quote") << std::string("\"open,still") << Strings{"open,still"};
        QTest::newRow("quote inside a piece") << std::string("x\"y\",z") << Strings{"x\"y\"", "z"};
        QTest::newRow("empty quoted") << std::string("\"\"") << Strings{""};
        // A rule variant such as "+ing R" is an ordinary piece.
        QTest::newRow("rule variant last") << std::string("идти,+ing R") << Strings{"идти", "+ing R"};
    }
    void splitsVariants() {
        QFETCH(std::string, list);
        QFETCH(Strings, variants);
        QCOMPARE(glossaro::splitVariants(list), variants);
    }

    // Only the first code point is changed, and only when it has an uppercase form; the rest keeps
    // its case. The byte length may change: sharp s becomes "SS", and one row grows from two bytes
    // to three.
    void capitalises_data() {
        QTest::addColumn<std::string>("variant");
        QTest::addColumn<std::string>("expected");
        QTest::newRow("Cyrillic") << std::string("яблоко") << std::string("Яблоко");
        QTest::newRow("yo") << std::string("ёж") << std::string("Ёж");
        QTest::newRow("ASCII, rest keeps case") << std::string("don't Go") << std::string("Don't Go");
        QTest::newRow("Latin-1") << std::string("\xC3\xA9t\xC3\xA9") << std::string("\xC3\x89t\xC3\xA9");
        QTest::newRow("digit") << std::string("1st") << std::string("1st");
        QTest::newRow("plus") << std::string("+ing") << std::string("+ing");
        QTest::newRow("bracket") << std::string("(x)") << std::string("(x)");
        QTest::newRow("already capital") << std::string("Мир") << std::string("Мир");
        QTest::newRow("sharp s widens") << std::string("\xC3\x9F"
                                                       "a")
                                        << std::string("SSa");
        QTest::newRow("two bytes to three") << std::string("\xC9\x90x") << std::string("\xE2\xB1\xAFx");
        // These rows cover letters at the edge of a Cyrillic range and outside it, plus three- and
        // four-byte sequences. Each must map to its own uppercase encoding.
        QTest::newRow("last small Cyrillic of the block") << std::string("\xD1\x9F"
                                                                         "a")
                                                          << std::string("\xD0\x8F"
                                                                         "a");
        QTest::newRow("Cyrillic outside the block") << std::string("\xD2\x91") << std::string("\xD2\x90");
        QTest::newRow("three-byte letter") << std::string("\xE2\x93\x90y") << std::string("\xE2\x92\xB6y");
        QTest::newRow("four-byte letter")
            << std::string("\xF0\x90\x90\xA8z") << std::string("\xF0\x90\x90\x80z");
        // A leading byte-order mark is the first code point and has no uppercase form, so nothing
        // is capitalised, not even the letters after it.
        QTest::newRow("byte-order mark stays") << std::string("\xEF\xBB\xBF"
                                                              "да")
                                               << std::string("\xEF\xBB\xBF"
                                                              "да");
        QTest::newRow("empty") << std::string() << std::string();
    }
    void capitalises() {
        QFETCH(std::string, variant);
        QFETCH(std::string, expected);
        QCOMPARE(glossaro::capitalizeFirst(variant), expected);
    }

    void cutsTo255() {
        // 300 bytes are cut to the first 255, and exactly 255 bytes stay unchanged.
        QCOMPARE(glossaro::cutTo255(std::string(300, 'a')), std::string(255, 'a'));
        QCOMPARE(glossaro::cutTo255(std::string(255, 'b')), std::string(255, 'b'));
        // A two-byte letter across the limit goes whole; one that ends at it stays.
        QCOMPARE(glossaro::cutTo255(std::string(254, 'a') + "я!"), std::string(254, 'a'));
        // 253 + 2 = 255, so the two-byte letter fits and only "b" is cut.
        QCOMPARE(glossaro::cutTo255(std::string(253, 'a') + "яb"), std::string(253, 'a') + "я");
        // 253 + 3 = 256, so the whole three-byte sequence goes.
        QCOMPARE(glossaro::cutTo255(std::string(253, 'a') + "\xE2\x80\xA6"), std::string(253, 'a'));
    }

    // Stems are tried longest first, at most five bytes shorter, never below two bytes.
    void triesStems_data() {
        QTest::addColumn<std::string>("key");
        QTest::addColumn<Strings>("known");
        QTest::addColumn<Strings>("tried");
        QTest::addColumn<int>("found");
        // "walking" has 7 bytes, so stems of 6, 5 and 4 bytes are asked. "walk" answers first and
        // gives length 4, and "wa" is never reached.
        QTest::newRow("walking") << std::string("walking") << Strings{"walk", "wa"}
                                 << Strings{"walkin", "walki", "walk"} << 4;
        QTest::newRow("first found decides")
            << std::string("walking") << Strings{"walkin", "walk"} << Strings{"walkin"} << 6;
        // "dog's" has 5 bytes: "dog'" is tried before "dog", which answers with length 3.
        QTest::newRow("dog's: dog' before dog")
            << std::string("dog's") << Strings{"dog"} << Strings{"dog'", "dog"} << 3;
        QTest::newRow("seven bytes, none")
            << std::string("walking") << Strings{} << Strings{"walkin", "walki", "walk", "wal", "wa"} << -1;
        // Eight bytes allow stems down to 8 − 5 = 3 bytes, so the known "ab" is never asked and
        // the result is -1.
        QTest::newRow("eight bytes") << std::string("abcdefgh") << Strings{"ab"}
                                     << Strings{"abcdefg", "abcdef", "abcde", "abcd", "abc"} << -1;
        QTest::newRow("three bytes") << std::string("abc") << Strings{"ab"} << Strings{"ab"} << 2;
        // A two-byte key has no stem that is both shorter and at least two bytes long, so nothing
        // is asked.
        QTest::newRow("two bytes") << std::string("ab") << Strings{"a"} << Strings{} << -1;
        QTest::newRow("one byte") << std::string("a") << Strings{} << Strings{} << -1;
    }
    void triesStems() {
        QFETCH(std::string, key);
        QFETCH(Strings, known);
        QFETCH(Strings, tried);
        QFETCH(int, found);
        const std::set<std::string> dict(known.begin(), known.end());
        Strings asked;
        // The lambda records each stem asked and answers from the set. An empty optional becomes
        // -1 for the comparison.
        const auto length = glossaro::findStemLength(key, [&](std::string_view stem) {
            asked.emplace_back(stem);
            return dict.count(std::string(stem)) > 0;
        });
        QCOMPARE(asked, tried);
        QCOMPARE(length ? int(*length) : -1, found);
    }

    // Ending lookup ignores case but needs a whole match, so "in" and "s" fail. The rule variant
    // gains a leading "+" yet stays within 255 bytes: 255 x's give "+" and 254 x's. With no store,
    // the rule text is the ending and a blank.
    void endingRules() {
        const Strings endings{"ing", "'S", "ed"};
        QVERIFY(glossaro::hasEndingRule(endings, "ing"));
        QVERIFY(glossaro::hasEndingRule(endings, "ING"));
        QVERIFY(glossaro::hasEndingRule(endings, "'s"));
        QVERIFY(!glossaro::hasEndingRule(endings, "in"));
        QVERIFY(!glossaro::hasEndingRule(endings, "s"));
        QCOMPARE(glossaro::ruleVariant("ing R"), std::string("+ing R"));
        QCOMPARE(glossaro::ruleVariant(std::string(255, 'x')), "+" + std::string(254, 'x'));
        QCOMPARE(glossaro::endingRuleText(nullptr, "ed"), std::string("ed "));
    }
};

QTEST_GUILESS_MAIN(TestWordCut)
#include "test_word_cut.moc"
