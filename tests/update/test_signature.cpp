// The installer's Ed25519 signature check, against RFC 8032 vectors and keys made here.
#include "update/signature.h"

#include <QtTest>

#include <openssl/evp.h>

#include <memory>
#include <random>
#include <string>

using glossaro::SignatureStatus;
using namespace Qt::StringLiterals;

// Registers SignatureStatus with Qt's meta-type system, which lets check_data use it as a column
// type and lets check read it back with QFETCH.
Q_DECLARE_METATYPE(SignatureStatus)

namespace {

// Turns a hex literal into raw bytes, two digits per byte, so hex("72") gives a one-byte string;
// the vectors below are kept as raw bytes because the checker takes the message and signature as
// raw bytes.
std::string hex(const char* text) {
    const QByteArray bytes = QByteArray::fromHex(QByteArray(text));
    return bytes.toStdString();
}

// Encodes raw bytes as base64, which is the text form the checker takes a public key in; a 32-byte
// key becomes 44 characters ending in one '=' (32 = 3 × 10 + 2).
std::string base64(const std::string& raw) {
    return QByteArray::fromStdString(raw).toBase64().toStdString();
}

// RFC 8032, section 7.1, tests 1 and 2.
const std::string Key1 = hex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
// The adjacent literals join into one 128-digit string, so Sig1 is the full 64-byte signature; it
// goes with Key1 and the empty message.
const std::string Sig1 = hex("e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e06522490155"
                             "5fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b");
const std::string Key2 = hex("3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c");
// Msg2 is a single byte and Sig2 is its signature under Key2; most failing rows in check_data
// change exactly one of message, signature or key from this valid triple.
const std::string Msg2 = hex("72");
const std::string Sig2 = hex("92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da"
                             "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00");

// Lets std::unique_ptr release an OpenSSL key with EVP_PKEY_free, so keys made in
// installerSizedData are freed even when a QVERIFY returns early.
struct PkeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyDeleter>;

// Generates a fresh Ed25519 key pair through OpenSSL's one-call key generation; the result is null
// if generation fails, and installerSizedData checks for that before using it.
Pkey newKey() {
    return Pkey(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
}

// Copies out the 32-byte raw public key, which base64 turns into the key text the checker takes;
// if OpenSSL refuses, the result is empty.
std::string rawPublicKey(EVP_PKEY* key) {
    std::string raw(32, '\0');
    // size is both input and output: OpenSSL reads the buffer's capacity from it and writes back
    // how many bytes it filled, hence the resize below.
    std::size_t size = raw.size();
    if (EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(raw.data()), &size) != 1)
        return {};
    raw.resize(size);
    return raw;
}

// Signs data with the private key in one call: Ed25519 takes no separate digest, so the digest
// argument is null and the one-shot EVP_DigestSign is used. A failure returns an empty string,
// which then fails the size comparison in installerSizedData.
std::string sign(EVP_PKEY* key, const std::string& data) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // 64 bytes is the Ed25519 signature length; size carries this capacity in and the written
    // length out.
    std::string sig(64, '\0');
    std::size_t size = sig.size();
    if (EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key) != 1 ||
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &size,
                       reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1)
        return {};
    sig.resize(size);
    return sig;
}

// The string is taken by value, so the caller's copy stays intact; only the lowest bit of the byte
// at `at` is toggled, and `at` must lie inside the string because there is no bounds check.
std::string flipped(std::string bytes, std::size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    return bytes;
}

} // namespace

// The data-driven cases call checkSignature, verifySignature and requireUsablePublicKey on the
// same inputs so that all three agree. The other two cases cover a large message signed with new
// keys and the error texts.
class TestSignature : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void check_data();
    void check();
    void installerSizedData();
    void problemTextsAreDistinct();
};

// Each row gives the message, the raw signature, the key text and the status checkSignature must
// return. "no key and no signature" fixes an order: a missing key is reported before a malformed
// signature.
void TestSignature::check_data() {
    QTest::addColumn<std::string>("data");
    QTest::addColumn<std::string>("signature");
    QTest::addColumn<std::string>("key");
    QTest::addColumn<SignatureStatus>("expected");

    QTest::newRow("rfc test 1, empty message")
        << std::string() << Sig1 << base64(Key1) << SignatureStatus::Valid;
    QTest::newRow("rfc test 2") << Msg2 << Sig2 << base64(Key2) << SignatureStatus::Valid;
    QTest::newRow("key with blanks and a line break around it") << Msg2 << Sig2 << " " + base64(Key2) + "\r\n"
                                                                << SignatureStatus::Valid;
    QTest::newRow("message changed") << hex("73") << Sig2 << base64(Key2) << SignatureStatus::Mismatch;
    // Appending a NUL byte makes the message two bytes long, while the signature still covers only
    // the first.
    QTest::newRow("message grew") << Msg2 + '\0' << Sig2 << base64(Key2) << SignatureStatus::Mismatch;
    QTest::newRow("signature bit flipped")
        << Msg2 << flipped(Sig2, 40) << base64(Key2) << SignatureStatus::Mismatch;
    QTest::newRow("signed by another key") << Msg2 << Sig2 << base64(Key1) << SignatureStatus::Mismatch;
    QTest::newRow("signature of 63 bytes")
        << Msg2 << Sig2.substr(0, 63) << base64(Key2) << SignatureStatus::MalformedSignature;
    QTest::newRow("signature of 65 bytes")
        << Msg2 << Sig2 + 'x' << base64(Key2) << SignatureStatus::MalformedSignature;
    // The hex text of the signature is 128 characters long, twice the 64 bytes expected, so it
    // must be refused by its length.
    QTest::newRow("signature in hex") << Msg2 << QByteArray::fromStdString(Sig2).toHex().toStdString()
                                      << base64(Key2) << SignatureStatus::MalformedSignature;
    QTest::newRow("empty signature") << Msg2 << std::string() << base64(Key2)
                                     << SignatureStatus::MalformedSignature;
    QTest::newRow("no key") << Msg2 << Sig2 << std::string() << SignatureStatus::NoPublicKey;
    // Only a space and a line break count as no key, the same way blanks around a real key are
    // ignored in the row above.
    QTest::newRow("blank key") << Msg2 << Sig2 << std::string(" \n") << SignatureStatus::NoPublicKey;
    QTest::newRow("no key and no signature")
        << Msg2 << std::string() << std::string() << SignatureStatus::NoPublicKey;
    QTest::newRow("key not base64") << Msg2 << Sig2 << std::string("not*base64!")
                                    << SignatureStatus::BadPublicKey;
    QTest::newRow("key of 31 bytes") << Msg2 << Sig2 << base64(Key2.substr(0, 31))
                                     << SignatureStatus::BadPublicKey;
    QTest::newRow("key of 33 bytes") << Msg2 << Sig2 << base64(Key2 + 'x') << SignatureStatus::BadPublicKey;
    // All 64 hex digits are also base64 characters, but they would decode to 48 bytes rather than
    // 32, so the row expects BadPublicKey and not NoPublicKey.
    QTest::newRow("key in hex") << Msg2 << Sig2 << QByteArray::fromStdString(Key2).toHex().toStdString()
                                << SignatureStatus::BadPublicKey;
}

// For a Valid row, verifySignature must not throw, because an exception escaping the test function
// fails it. For every other row it must throw SignatureError, and the error text must equal
// signatureProblemText of the expected status.
void TestSignature::check() {
    QFETCH(std::string, data);
    QFETCH(std::string, signature);
    QFETCH(std::string, key);
    QFETCH(SignatureStatus, expected);

    QCOMPARE(glossaro::checkSignature(data, signature, key), expected);
    if (expected == SignatureStatus::Valid) {
        glossaro::verifySignature(data, signature, key);
    } else {
        QVERIFY_THROWS_EXCEPTION(glossaro::SignatureError, glossaro::verifySignature(data, signature, key));
        // The call is repeated because QVERIFY_THROWS_EXCEPTION only checks the exception's type
        // and does not give access to its message.
        try {
            glossaro::verifySignature(data, signature, key);
        } catch (const glossaro::SignatureError& e) {
            QCOMPARE(std::string(e.what()), glossaro::signatureProblemText(expected));
        }
    }
    // requireUsablePublicKey looks only at the key. It must accept the key in rows that fail on
    // the message or signature, such as "signature of 63 bytes", and throw for the two key
    // statuses.
    const bool keyUsable =
        expected != SignatureStatus::NoPublicKey && expected != SignatureStatus::BadPublicKey;
    if (keyUsable)
        glossaro::requireUsablePublicKey(key);
    else
        QVERIFY_THROWS_EXCEPTION(glossaro::SignatureError, glossaro::requireUsablePublicKey(key));
}

// Signs 300 KiB of pseudo-random bytes with a key made here. This runs the checker on input the
// size of an installer and on signatures OpenSSL made, not only on the fixed vectors.
void TestSignature::installerSizedData() {
    const Pkey signer = newKey();
    const Pkey stranger = newKey();
    QVERIFY(signer && stranger);
    // The fixed seed makes the same bytes on every run, so a failure can be repeated; the cast
    // keeps only the low 8 bits of each 32-bit output.
    std::mt19937 random(7);
    std::string installer(300 * 1024, '\0');
    for (char& c : installer)
        c = static_cast<char>(random());
    const std::string signature = sign(signer.get(), installer);
    QCOMPARE(signature.size(), glossaro::Ed25519SignatureSize);
    const std::string key = base64(rawPublicKey(signer.get()));

    QCOMPARE(glossaro::checkSignature(installer, signature, key), SignatureStatus::Valid);
    // Damaging only the very last byte shows that the whole message is checked, not just a leading
    // part of it.
    QCOMPARE(glossaro::checkSignature(flipped(installer, installer.size() - 1), signature, key),
             SignatureStatus::Mismatch);
    QCOMPARE(glossaro::checkSignature(installer.substr(0, installer.size() - 1), signature, key),
             SignatureStatus::Mismatch);
    // A valid signature over the same bytes, made by another key, must still be a mismatch for the
    // signer's key.
    QCOMPARE(glossaro::checkSignature(installer, sign(stranger.get(), installer), key),
             SignatureStatus::Mismatch);
}

// Each of the four failure statuses must have its own text. A QSet drops duplicates, so a size
// below 4 means two statuses share a text. Valid is left out because it is not a failure.
void TestSignature::problemTextsAreDistinct() {
    QSet<QString> texts;
    for (SignatureStatus s : {SignatureStatus::NoPublicKey, SignatureStatus::BadPublicKey,
                              SignatureStatus::MalformedSignature, SignatureStatus::Mismatch})
        texts.insert(QString::fromStdString(glossaro::signatureProblemText(s)));
    QCOMPARE(texts.size(), 4);
    // An empty text from any status would show up as an empty QString in the set.
    QVERIFY(!texts.contains(QString()));
}

// Runs the tests without a GUI application object, because only QtCore is used here.
QTEST_GUILESS_MAIN(TestSignature)
#include "test_signature.moc"
