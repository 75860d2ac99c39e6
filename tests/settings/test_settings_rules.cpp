// The plain rules of the settings page and the online request: which endings the editor
// takes, how the key and the word enter the request, and where the answer is cut.
#include "settings/settings_rules.h"
#include "translate/online_request.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Each test slot here is paired with a _data slot that fills a table of rows, and QtTest runs the
// test slot once per row, reading the row's columns through QFETCH.
class TestSettingsRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void endingEntry_data();
    void endingEntry();
    void requestText_data();
    void requestText();
    void answerCut_data();
    void answerCut();
};

// The length limit applies to the typed bytes before trimming, and at most four are allowed.
// "\ted\n" is four bytes and is accepted as "ed", while " ing " is five bytes and is rejected even
// though "ing" would fit. Non-ASCII letters are rejected whatever their length, so "ин" fails at
// four bytes.
void TestSettingsRules::endingEntry_data() {
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("letters") << QByteArray("ing") << true << QByteArray("ing");
    QTest::newRow("apostrophe") << QByteArray("'s") << true << QByteArray("'s");
    QTest::newRow("one letter") << QByteArray("s") << true << QByteArray("s");
    QTest::newRow("leading blank cut") << QByteArray(" ing") << true << QByteArray("ing");
    QTest::newRow("tab and newline cut") << QByteArray("\ted\n") << true << QByteArray("ed");
    QTest::newRow("blank inside") << QByteArray("in g") << false << QByteArray();
    QTest::newRow("capitals") << QByteArray("ING") << false << QByteArray();
    QTest::newRow("digit") << QByteArray("e1") << false << QByteArray();
    QTest::newRow("hyphen") << QByteArray("-ed") << false << QByteArray();
    QTest::newRow("only blanks") << QByteArray("   ") << false << QByteArray();
    QTest::newRow("empty") << QByteArray() << false << QByteArray();
    QTest::newRow("Cyrillic, 4 bytes") << u"ин"_s.toUtf8() << false << QByteArray();
    QTest::newRow("Cyrillic, 6 bytes") << u"инг"_s.toUtf8() << false << QByteArray();
    QTest::newRow("five bytes") << QByteArray("tions") << false << QByteArray();
    QTest::newRow("five bytes with blanks") << QByteArray(" ing ") << false << QByteArray();
}

// The stored column is read only for accepted rows, so rejected rows leave it empty.
void TestSettingsRules::endingEntry() {
    QFETCH(QByteArray, typed);
    QFETCH(bool, accepted);
    QFETCH(QByteArray, stored);
    const std::optional<std::string> ending = glossaro::acceptedEnding(typed.toStdString());
    QCOMPARE(ending.has_value(), accepted);
    if (accepted)
        QCOMPARE(QByteArray::fromStdString(*ending), stored);
}

// The key is percent-encoded into the URL query, and the word is percent-encoded after "text=" in
// the body. Letters, digits, '.', '_', '~', '-' and the apostrophe pass unchanged. A blank becomes
// %20 rather than '+', and '&', '=', '+', '#' and '%' are escaped, so neither input can add a
// parameter of its own.
void TestSettingsRules::requestText_data() {
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("plain key and word go unchanged")
        << QByteArray("trnsl.1.1.20240101T000000Z.fake_0123~x") << QByteArray("herbs")
        << QByteArray("trnsl.1.1.20240101T000000Z.fake_0123~x") << QByteArray("text=herbs");
    QTest::newRow("hyphen and apostrophe stay")
        << QByteArray("k") << QByteArray("don't-x") << QByteArray("k") << QByteArray("text=don't-x");
    QTest::newRow("key cannot add a parameter") << QByteArray("k&lang=en-de") << QByteArray("a")
                                                << QByteArray("k%26lang%3Den-de") << QByteArray("text=a");
    QTest::newRow("word cannot add a field") << QByteArray("k") << QByteArray("a&key=x+y") << QByteArray("k")
                                             << QByteArray("text=a%26key%3Dx%2By");
    QTest::newRow("blanks, hash, percent") << QByteArray(" k#%") << QByteArray("a b%")
                                           << QByteArray("%20k%23%25") << QByteArray("text=a%20b%25");
    // Each byte is escaped on its own in upper-case hex, so a byte sequence that does not form a
    // whole character still goes through unchanged in value.
    QTest::newRow("bytes of a cut character") << QByteArray("\xD0\xBA") << QByteArray("wait\xE2\x80")
                                              << QByteArray("%D0%BA") << QByteArray("text=wait%E2%80");
}

// The URL is the base address followed by a fixed path, the fixed pair lang=en-ru, and the encoded
// key last. For the key "k&lang=en-de", the URL therefore ends in "key=k%26lang%3Den-de".
void TestSettingsRules::requestText() {
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, word);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, body);
    QCOMPARE(
        QByteArray::fromStdString(glossaro::onlineRequestUrl("https://translate.example", key.toStdString())),
        "https://translate.example/api/v1.5/tr.json/translate?lang=en-ru&key=" + query);
    QCOMPARE(QByteArray::fromStdString(glossaro::onlineRequestBody(word.toStdString())), body);
}

// The answer is cut between the first '[' and the first ']' found, with the outer quote on each
// side dropped. Escapes are kept as they stand, and the result is limited to 255 bytes.
void TestSettingsRules::answerCut_data() {
    const QByteArray long300 = QByteArray(300, 'x');
    // 127 two-byte letters and one more: byte 255 is the first half of the 128th.
    const QByteArray cyrillic = u"я"_s.toUtf8().repeated(128);

    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QByteArray>("result");
    QTest::newRow("service answer") << u"{\"code\":200,\"lang\":\"en-ru\",\"text\":[\"травы\"]}"_s.toUtf8()
                                    << true << u"травы"_s.toUtf8();
    // Only the outermost quotes go, so two strings come back joined as a","b and are not split.
    QTest::newRow("several strings") << QByteArray(R"({"text":["a","b"]})") << true << QByteArray(R"(a","b)");
    QTest::newRow("escapes stay") << QByteArray(R"(["say \"hi\"\n"])") << true
                                  << QByteArray(R"(say \"hi\"\n)");
    QTest::newRow("one-letter string") << QByteArray(R"(["X"])") << true << QByteArray("X");
    QTest::newRow("empty string") << QByteArray(R"({"text":[""]})") << true << QByteArray();
    QTest::newRow("empty array") << QByteArray(R"({"text":[]})") << true << QByteArray();
    // Both brackets are present here, so a value is returned, but the ']' before the '[' leaves it
    // empty.
    QTest::newRow("closing before opening") << QByteArray(R"(] ["abc"])") << true << QByteArray();
    QTest::newRow("first brackets decide") << QByteArray(R"(["ab"] ["cd"])") << true << QByteArray("ab");
    // An answer with no '[' or no ']' yields no value at all. This is how an error answer is told
    // apart from an empty translation.
    QTest::newRow("no brackets") << QByteArray(R"({"code":401,"message":"bad key"})") << false
                                 << QByteArray();
    QTest::newRow("no closing bracket") << QByteArray(R"(["abc")") << false << QByteArray();
    QTest::newRow("empty body") << QByteArray() << false << QByteArray();
    QTest::newRow("long answer cut to 255") << "[\"" + long300 + "\"]" << true << long300.left(255);
    // The quoted text here is 256 bytes. A cut at 255 would end on the first byte of a two-byte
    // letter, so the cut moves back to 254.
    QTest::newRow("cut ends on a whole letter") << "[\"" + cyrillic + "\"]" << true << cyrillic.left(254);
}

void TestSettingsRules::answerCut() {
    QFETCH(QByteArray, answer);
    QFETCH(bool, cut);
    QFETCH(QByteArray, result);
    const std::optional<std::string> text = glossaro::cutOnlineAnswer(answer.toStdString());
    QCOMPARE(text.has_value(), cut);
    if (cut)
        QCOMPARE(QByteArray::fromStdString(*text), result);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication with no widgets. The .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSettingsRules)
#include "test_settings_rules.moc"
