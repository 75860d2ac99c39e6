// The signature check on any key text, signature and data: it never accepts what the key did
// not sign, and always accepts what it did. The data is read as an update manifest too.
#include "update/signature.h"
#include "update/update_manifest.h"
#include "update/version_answer.h"

#include <QByteArray>

#include <fuzzer/FuzzedDataProvider.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

void check(bool ok) {
    if (!ok)
        std::abort();
}

struct PkeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

// One fixed key pair, so that the corpus stays meaningful from run to run.
EVP_PKEY* signingKey() {
    static const std::unique_ptr<EVP_PKEY, PkeyDeleter> key = [] {
        unsigned char seed[32];
        for (int i = 0; i < 32; ++i)
            seed[i] = static_cast<unsigned char>(i * 7 + 1);
        return std::unique_ptr<EVP_PKEY, PkeyDeleter>(
            EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed, sizeof seed));
    }();
    check(key != nullptr);
    return key.get();
}

const std::string& publicKeyBase64() {
    static const std::string text = [] {
        unsigned char raw[32];
        std::size_t size = sizeof raw;
        check(EVP_PKEY_get_raw_public_key(signingKey(), raw, &size) == 1 && size == 32);
        return QByteArray(reinterpret_cast<const char*>(raw), 32).toBase64().toStdString();
    }();
    return text;
}

std::string sign(const std::string& data) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    std::string sig(64, '\0');
    std::size_t size = sig.size();
    check(EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, signingKey()) == 1);
    check(EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &size,
                         reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1);
    check(size == 64);
    return sig;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using glossaro::SignatureStatus;
    FuzzedDataProvider in(bytes, size);
    const std::string keyText = in.ConsumeRandomLengthString(96);
    const std::string signature = in.ConsumeRandomLengthString(80);
    const std::size_t flip = in.ConsumeIntegral<std::size_t>();
    const std::string data = in.ConsumeRemainingBytesAsString();

    // Any key text: a key that is refused up front is refused by the check too.
    const SignatureStatus status = glossaro::checkSignature(data, signature, keyText);
    bool usable = true;
    try {
        glossaro::requireUsablePublicKey(keyText);
    } catch (const glossaro::SignatureError&) {
        usable = false;
    }
    check(usable == (status != SignatureStatus::NoPublicKey && status != SignatureStatus::BadPublicKey));
    if (usable && signature.size() != glossaro::Ed25519SignatureSize)
        check(status == SignatureStatus::MalformedSignature);
    // A random signature of the fuzzer's does not match our key's.
    if (status == SignatureStatus::Valid)
        check(signature == sign(data));

    // The real key: its own signature passes, with blanks around the key text too.
    const std::string good = sign(data);
    check(glossaro::checkSignature(data, good, publicKeyBase64()) == SignatureStatus::Valid);
    check(glossaro::checkSignature(data, good, " \t" + publicKeyBase64() + "\r\n") == SignatureStatus::Valid);
    // One changed bit of the signature or of the data is refused.
    std::string badSig = good;
    badSig[flip % badSig.size()] ^= static_cast<char>(1u << (flip / 64 % 8));
    check(glossaro::checkSignature(data, badSig, publicKeyBase64()) == SignatureStatus::Mismatch);
    if (!data.empty()) {
        std::string badData = data;
        badData[flip % badData.size()] ^= static_cast<char>(1u << (flip / 64 % 8));
        check(glossaro::checkSignature(badData, good, publicKeyBase64()) == SignatureStatus::Mismatch);
    }

    // As a manifest: well-formed fields or its own error; signed, it passes only when it names a
    // version above the running one.
    try {
        const glossaro::UpdateManifest manifest = glossaro::parseManifest(data);
        check(glossaro::isVersionAnswer(manifest.version) && manifest.size > 0 &&
              manifest.sha256.size() == 64);
        check(glossaro::compareVersions(manifest.version, manifest.version) == 0);
        const int order = glossaro::compareVersions(manifest.version, "1.0.0.9");
        check(order == -glossaro::compareVersions("1.0.0.9", manifest.version));
        try {
            const glossaro::UpdateManifest verified =
                glossaro::verifiedManifest(data, good, publicKeyBase64(), "1.0.0.9");
            check(order > 0 && verified.version == manifest.version);
        } catch (const glossaro::ManifestError&) {
            check(order <= 0);
        }
    } catch (const glossaro::ManifestError&) {
    }
    return 0;
}
