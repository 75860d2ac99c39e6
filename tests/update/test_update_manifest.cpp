// The update manifest as the server may write it, and the comparison of versions that decides
// what is offered.
#include "update/update_manifest.h"
#include "update/version_answer.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Sixty-four hex characters, the length of a SHA-256 digest written as hex, so every accepted row
// can be checked against this one value.
const QByteArray Digest = QByteArray(64, 'a');

} // namespace

class TestUpdateManifest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsManifest_data();
    void readsManifest();
    void comparesVersions_data();
    void comparesVersions();
    void installerMustMatch();
};

void TestUpdateManifest::readsManifest_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error"); // empty: read as version 1.0.1.0, 300 bytes, digest a…a
    const QByteArray good = "version=1.0.1.0\nsize=300\nsha256=" + Digest + "\n";
    QTest::newRow("three lines") << good << QString();
    // Accepted with CR LF line ends and with no line break after the last field, so the parser has
    // to drop the CR before reading each value.
    QTest::newRow("CR LF, no final line break")
        << QByteArray("version=1.0.1.0\r\nsize=300\r\nsha256=" + Digest) << QString();
    QTest::newRow("other order, unknown lines and a comment")
        << QByteArray("# release\nsha256=" + Digest + "\nchannel=stable\nsize=300\nversion=1.0.1.0\n")
        << QString();
    QTest::newRow("digest in capitals")
        << QByteArray("version=1.0.1.0\nsize=300\nsha256=" + QByteArray(64, 'A')) << QString();
    QTest::newRow("no version") << QByteArray("size=300\nsha256=" + Digest) << u"нет версии"_s;
    QTest::newRow("no size") << QByteArray("version=1.0.1.0\nsha256=" + Digest) << u"нет размера"_s;
    QTest::newRow("no digest") << QByteArray("version=1.0.1.0\nsize=300\n") << u"нет контрольной суммы"_s;
    // Puts a second version line before the good text, so the duplicate is found even though each
    // field is otherwise present and valid.
    QTest::newRow("version twice") << QByteArray("version=1.0.1.0\n" + good) << u"version дважды"_s;
    QTest::newRow("version with letters")
        << QByteArray("version=1.0.1.0b\nsize=300\nsha256=" + Digest) << u"неверная версия"_s;
    QTest::newRow("version with a blank")
        << QByteArray("version= 1.0.1.0\nsize=300\nsha256=" + Digest) << u"неверная версия"_s;
    QTest::newRow("size zero") << QByteArray("version=1.0.1.0\nsize=0\nsha256=" + Digest)
                               << u"неверный размер"_s;
    QTest::newRow("size with a sign")
        << QByteArray("version=1.0.1.0\nsize=+300\nsha256=" + Digest) << u"неверный размер"_s;
    QTest::newRow("size beyond 64 bits")
        << QByteArray("version=1.0.1.0\nsize=99999999999999999999\nsha256=" + Digest) << u"неверный размер"_s;
    QTest::newRow("digest one short") << QByteArray("version=1.0.1.0\nsize=300\nsha256=" + Digest.left(63))
                                      << u"неверная контрольная сумма"_s;
    QTest::newRow("digest not hex") << QByteArray("version=1.0.1.0\nsize=300\nsha256=" + Digest.left(63) +
                                                  "g")
                                    << u"неверная контрольная сумма"_s;
    // With nothing given, every field is missing, and the expected message shows that the missing
    // version is reported first.
    QTest::newRow("empty") << QByteArray() << u"нет версии"_s;
}

void TestUpdateManifest::readsManifest() {
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    // Each row ends one of two ways: the text parses, and then no error may be expected, or it
    // throws ManifestError, whose message must be the fixed prefix followed by this row's error.
    try {
        const glossaro::UpdateManifest manifest = glossaro::parseManifest(text.toStdString());
        QVERIFY2(error.isEmpty(), "accepted");
        QCOMPARE(QString::fromStdString(manifest.version), u"1.0.1.0"_s);
        QCOMPARE(manifest.size, std::int64_t(300));
        QCOMPARE(QByteArray::fromStdString(manifest.sha256), Digest);
        QCOMPARE(QString::fromStdString(glossaro::installerFileName(manifest)),
                 u"glossaro_1.0.1.0_amd64.deb"_s);
    } catch (const glossaro::ManifestError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), u"Описание обновления повреждено: "_s + error);
    }
}

void TestUpdateManifest::comparesVersions_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");
    QTest::newRow("equal") << u"1.0.0.9"_s << u"1.0.0.9"_s << 0;
    QTest::newRow("last group") << u"1.0.1.0"_s << u"1.0.0.9"_s << 1;
    // Compared as text, "10" would sort before "9"; compared as numbers, 10 > 9.
    QTest::newRow("by number, not by text") << u"1.0.0.10"_s << u"1.0.0.9"_s << 1;
    QTest::newRow("leading zeros") << u"1.0.0.09"_s << u"1.0.0.9"_s << 0;
    QTest::newRow("missing groups are 0") << u"1.0"_s << u"1.0.0.0"_s << 0;
    QTest::newRow("a group more") << u"1.0.0.9.1"_s << u"1.0.0.9"_s << 1;
    QTest::newRow("older") << u"1.0.0.1"_s << u"1.0.0.9"_s << -1;
    QTest::newRow("first group decides") << u"2"_s << u"1.99.99.99"_s << 1;
    // Both last groups are too large for 64 bits: one has 21 digits, the other 20. They must still
    // compare as numbers, so the comparison cannot rely on converting each group to an integer.
    QTest::newRow("beyond 64 bits") << u"1.0.0.100000000000000000000"_s << u"1.0.0.99999999999999999999"_s
                                    << 1;
}

void TestUpdateManifest::comparesVersions() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    QCOMPARE(glossaro::compareVersions(a.toStdString(), b.toStdString()), order);
    // Swapping the arguments must flip the sign, which checks that the comparison works the same
    // in both directions.
    QCOMPARE(glossaro::compareVersions(b.toStdString(), a.toStdString()), -order);
}

void TestUpdateManifest::installerMustMatch() {
    const std::string installer = "installer bytes";
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(installer), QCryptographicHash::Sha256).toHex();
    // Built directly from the bytes' real size and hex SHA-256, so it matches the installer
    // exactly.
    const glossaro::UpdateManifest manifest{"1.0.1.0", std::int64_t(installer.size()), digest.toStdString()};
    // The matching installer must pass; an exception here fails the test.
    glossaro::checkInstaller(installer, manifest);
    // One has the same length but one changed byte, so only the digest differs. The other two are
    // one byte longer or shorter, so their size differs as well.
    for (const std::string& other : {std::string("installer bytez"), installer + "!", installer.substr(1)})
        QVERIFY_THROWS_EXCEPTION(glossaro::ManifestError, glossaro::checkInstaller(other, manifest));
}

QTEST_GUILESS_MAIN(TestUpdateManifest)
#include "test_update_manifest.moc"
