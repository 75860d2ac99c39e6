/*
 * Reads the signed release manifest and binds a downloaded installer to it. verifiedManifest
 * checks the Ed25519 signature over the raw text before parseManifest reads a single line, then
 * rejects any version that is not newer than the installed one. parseManifest needs version, size
 * and sha256 exactly once each and well formed; every failure throws ManifestError with the shared
 * Damaged prefix. checkInstaller later compares the downloaded bytes with the size and a
 * lower-case SHA-256 hex digest, which is the same form parseManifest stores. installerFileName
 * picks the saved file's name per platform.
 */
#include "update/update_manifest.h"

#include "update/signature.h"
#include "update/version_answer.h"

#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <optional>

namespace glossaro {

namespace {

constexpr std::string_view Damaged = "Описание обновления повреждено: ";

[[noreturn]] void damaged(const std::string& what) {
    throw ManifestError(std::string(Damaged) + what);
}

bool isLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// Each digest byte becomes two lower-case hex characters, high nibble first, so 0xA7 becomes "a7"
// and a 32-byte SHA-256 gives the 64 characters the manifest holds.
std::string sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw ManifestError("Не удалось вычислить контрольную сумму установщика.");
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 0x0F];
    }
    return out;
}

} // namespace

UpdateManifest parseManifest(std::string_view text) {
    std::optional<std::string> version;
    std::optional<std::int64_t> size;
    std::optional<std::string> sha256;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline: find returns npos, substr takes the rest, and text is
        // emptied so the loop ends.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // Only the first "=" splits, so a value may hold further "=" signs; lines without one and
        // unknown keys are skipped.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        if (key == "version") {
            // A repeated key is rejected rather than overwritten.
            if (version)
                damaged("version дважды");
            if (!isVersionAnswer(value) || value.find_first_of("\r\n") != std::string_view::npos)
                damaged("неверная версия");
            version = std::string(value);
        } else if (key == "size") {
            if (size)
                damaged("size дважды");
            std::int64_t n = 0;
            const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            // The whole value must be consumed: "12x" fails because ptr stops at x, "+5" fails
            // because from_chars takes no plus sign, "0" and negatives fail on n <= 0, and an
            // overflow sets ec.
            if (value.empty() || ec != std::errc() || ptr != value.data() + value.size() || n <= 0)
                damaged("неверный размер");
            size = n;
        } else if (key == "sha256") {
            if (sha256)
                damaged("sha256 дважды");
            std::string digest;
            // Upper-case A to F are folded to lower case, so "AB" becomes "ab"; other characters
            // are kept and fail the hex check below.
            for (const char c : value)
                digest += (c >= 'A' && c <= 'F') ? static_cast<char>(c - 'A' + 'a') : c;
            if (digest.size() != 64 || !std::all_of(digest.begin(), digest.end(), isLowerHex))
                damaged("неверная контрольная сумма");
            sha256 = digest;
        }
    }
    if (!version)
        damaged("нет версии");
    if (!size)
        damaged("нет размера");
    if (!sha256)
        damaged("нет контрольной суммы");
    return {*version, *size, *sha256};
}

UpdateManifest verifiedManifest(std::string_view manifest, std::string_view signature,
                                std::string_view publicKeyBase64, std::string_view ownVersion) {
    // Nothing in the text is read before the signature over its exact bytes has passed.
    verifySignature(manifest, signature, publicKeyBase64);
    UpdateManifest parsed = parseManifest(manifest);
    // An equal version is rejected as well as an older one, so the installed release is never
    // offered again.
    if (compareVersions(parsed.version, ownVersion) <= 0)
        throw ManifestError("Обновление отклонено: версия " + parsed.version + " не новее установленной " +
                            std::string(ownVersion) + ".");
    return parsed;
}

void checkInstaller(std::string_view installer, const UpdateManifest& manifest) {
    // A size mismatch short-circuits the test, so the digest is only computed for an installer of
    // the expected length.
    if (static_cast<std::int64_t>(installer.size()) != manifest.size ||
        sha256Hex(installer) != manifest.sha256)
        throw ManifestError("Установщик не совпадает с подписанным описанием обновления: файл изменён или "
                            "подменён.");
}

// On Windows the name is fixed and the manifest goes unused.
std::string installerFileName(const UpdateManifest& manifest) {
#ifdef _WIN32
    (void)manifest;
    return "update.exe";
#else
    return "glossaro_" + manifest.version + "_amd64.deb";
#endif
}

} // namespace glossaro
