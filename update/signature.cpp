/*
 * Checks an Ed25519 signature over a block of data against a public key given as base64, using
 * OpenSSL, and turns each outcome into a status and a Russian message for the user. checkSignature
 * first runs the key through keyStatus, which trims it, treats blank as missing and strictly
 * decodes it to exactly 32 bytes. It then checks that the signature is 64 bytes and only after
 * that builds the OpenSSL key and verifies. verifySignature and requireUsablePublicKey throw
 * SignatureError with that message; the second checks only the key, so a caller can stop before
 * downloading anything.
 */
#include "update/signature.h"

#include "platform/text.h"

#include <QByteArray>

#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>
#include <optional>

namespace glossaro {

namespace {

// Owning handles free the key and the context on every return path of checkSignature.
struct PkeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// Any character outside the base64 alphabet aborts the decode, and a result of any length but 32
// bytes also gives nullopt; 44 characters ending in one "=" decode to exactly 32 bytes.
std::optional<QByteArray> decodeKey(std::string_view base64) {
    const auto decoded =
        QByteArray::fromBase64Encoding(QByteArray(base64.data(), static_cast<qsizetype>(base64.size())),
                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != static_cast<qsizetype>(Ed25519PublicKeySize))
        return std::nullopt;
    return decoded.decoded;
}

// Trimming first makes a key of only spaces or line breaks count as missing rather than malformed.
SignatureStatus keyStatus(std::string_view base64) {
    base64 = text::trimmedSpacesTabsLineBreaks(base64);
    if (base64.empty())
        return SignatureStatus::NoPublicKey;
    return decodeKey(base64) ? SignatureStatus::Valid : SignatureStatus::BadPublicKey;
}

} // namespace

SignatureStatus checkSignature(std::string_view data, std::string_view signature,
                               std::string_view publicKeyBase64) {
    const SignatureStatus key = keyStatus(publicKeyBase64);
    if (key != SignatureStatus::Valid)
        return key;
    if (signature.size() != Ed25519SignatureSize)
        return SignatureStatus::MalformedSignature;

    // keyStatus has already decoded this same trimmed text, so the optional holds a value here.
    const QByteArray raw = *decodeKey(text::trimmedSpacesTabsLineBreaks(publicKeyBase64));
    std::unique_ptr<EVP_PKEY, PkeyDeleter> pkey(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(raw.constData()),
        static_cast<std::size_t>(raw.size())));
    std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
    // Ed25519 hashes internally: no digest is named, and the whole message goes in at once.
    static const unsigned char empty = 0;
    // For empty data the pointer is taken from a static byte with length 0, so OpenSSL never gets
    // a null message pointer.
    const auto* bytes = data.empty() ? &empty : reinterpret_cast<const unsigned char*>(data.data());
    // A null key or context short-circuits the chain and leaves valid false; only a return of 1
    // from each call counts as success.
    const bool valid = pkey && ctx &&
                       EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) == 1 &&
                       EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                                        signature.size(), bytes, data.size()) == 1;
    // A failed check leaves its reason on this thread's error queue, where a later TLS
    // failure on the same thread would be reported with it.
    ERR_clear_error();
    // A key that decoded to 32 bytes but that OpenSSL still refused is reported as a bad key, not
    // as a mismatch.
    if (!pkey)
        return SignatureStatus::BadPublicKey;
    return valid ? SignatureStatus::Valid : SignatureStatus::Mismatch;
}

std::string signatureProblemText(SignatureStatus status) {
    switch (status) {
    case SignatureStatus::Valid:
        return {};
    case SignatureStatus::NoPublicKey:
        return "Установка обновления невозможна: в настройках установки не задан ключ проверки подписи "
               "(update-public-key).";
    case SignatureStatus::BadPublicKey:
        return "Установка обновления невозможна: ключ проверки подписи в настройках установки "
               "(update-public-key) неверен.";
    case SignatureStatus::MalformedSignature:
        return "Подпись обновления не прошла проверку: подпись повреждена.";
    case SignatureStatus::Mismatch:
        return "Подпись обновления не прошла проверку: файл изменён или подписан чужим ключом.";
    }
    // Reached only for a value outside the named enumerators, since each case above returns.
    return "Подпись обновления не прошла проверку.";
}

void verifySignature(std::string_view data, std::string_view signature, std::string_view publicKeyBase64) {
    const SignatureStatus status = checkSignature(data, signature, publicKeyBase64);
    if (status != SignatureStatus::Valid)
        throw SignatureError(signatureProblemText(status));
}

void requireUsablePublicKey(std::string_view publicKeyBase64) {
    const SignatureStatus status = keyStatus(publicKeyBase64);
    if (status != SignatureStatus::Valid)
        throw SignatureError(signatureProblemText(status));
}

} // namespace glossaro
