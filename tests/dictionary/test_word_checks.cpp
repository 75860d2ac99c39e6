// The checks a word passes before the dictionary page saves it.
#include "dictionary/word_checks.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// One data-driven test: each row gives a word, a translation and the exact message
// saveCheckFailure must return, so the rows also fix which check wins when several fail.
class TestWordChecks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void saveChecks_data();
    void saveChecks();
};

void TestWordChecks::saveChecks_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QString>("message"); // empty: the word may be saved

    const QString same = u"Одинаковые строки!"_s;
    const QString blanks = u"Пробелы не допустимы!"_s;
    const QString characters = u"Допустимые символы:> abcdefghijklmnopqrstuvwxyz’-' < !"_s;
    const QString atEnd = u"Допустимые символы в конце строки:> abcdefghijklmnopqrstuvwxyz < !"_s;
    const QString atStart = u"Допустимые символы в начале строки:> abcdefghijklmnopqrstuvwxyz < !"_s;

    // The marker alone is refused, even with blanks around it; as one variant among others it
    // passes.
    const QString marker = u"\"no found!\" — это не перевод: впишите варианты перевода через запятую!"_s;
    QTest::newRow("not-found marker") << u"hexagon"_s << u"no found!"_s << marker;
    QTest::newRow("not-found marker with blanks") << u"hexagon"_s << u"\tno found! "_s << marker;
    QTest::newRow("marker among variants") << u"hexagon"_s << u"no found!,шестиугольник"_s << QString();
    // Word checks run before the marker check, in this order: same texts, blanks, characters, the
    // end, the start.
    QTest::newRow("word checks come first") << u"new york"_s << u"no found!"_s << blanks;
    QTest::newRow("same texts") << u"cat"_s << u"cat"_s << same;
    // The same-text comparison is case-sensitive.
    QTest::newRow("texts differ in case") << u"cat"_s << u"Cat"_s << QString();
    QTest::newRow("same texts beat blanks") << u"new york"_s << u"new york"_s << same;
    QTest::newRow("blank") << u"new york"_s << u"нью-йорк"_s << blanks;
    QTest::newRow("blank beats characters") << u"1st place"_s << u"x"_s << blanks;
    QTest::newRow("digit") << u"1st"_s << u"первый"_s << characters;
    QTest::newRow("accented letter") << u"café"_s << u"кафе"_s << characters;
    QTest::newRow("capital letter") << u"Cat"_s << u"кот"_s << characters;
    QTest::newRow("left quotation mark") << u"don‘t"_s << u"не"_s << characters;
    QTest::newRow("characters beat the end") << u"café-"_s << u"x"_s << characters;
    QTest::newRow("apostrophes inside") << u"rock'n'roll"_s << u"рок-н-ролл"_s << QString();
    QTest::newRow("hyphen inside") << u"x-ray"_s << u"рентген"_s << QString();
    QTest::newRow("quotation mark inside") << u"don’t"_s << u"не"_s << QString();
    QTest::newRow("apostrophe at the end") << u"cats'"_s << u"кошек"_s << atEnd;
    QTest::newRow("quotation mark at the end") << u"don’"_s << u"x"_s << atEnd;
    QTest::newRow("hyphen at the start") << u"-ish"_s << u"-оватый"_s << atStart;
    QTest::newRow("quotation mark at the start") << u"’tis"_s << u"это"_s << atStart;
    // A lone apostrophe fails both the end and the start checks; the end check is the one
    // reported.
    QTest::newRow("lone apostrophe: end before start") << u"'"_s << u"x"_s << atEnd;
    QTest::newRow("lone quotation mark") << u"’"_s << u"x"_s << atEnd;
    QTest::newRow("end before start") << u"-x'"_s << u"x"_s << atEnd;
    QTest::newRow("one letter") << u"a"_s << u"артикль"_s << QString();
    // No translation is no failure.
    QTest::newRow("empty translation") << u"cat"_s << QString() << QString();
}

void TestWordChecks::saveChecks() {
    QFETCH(QString, word);
    QFETCH(QString, translation);
    QFETCH(QString, message);
    const auto failure = glossaro::saveCheckFailure(word.toStdString(), translation.toStdString());
    // An empty result means the word passes; a failure dereferences to its message.
    QCOMPARE(failure ? QString::fromStdString(*failure) : QString(), message);
}

QTEST_GUILESS_MAIN(TestWordChecks)
#include "test_word_checks.moc"
