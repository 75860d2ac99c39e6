#pragma once

// The signed description of a release on the update server, and the checks that bind the
// installer to it: the signature covers the version, the size and the digest together, so a
// server cannot pair an old installer with a new version number.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace glossaro {

// A manifest that cannot be read, names no newer version, or an installer that does not match
// it; the text is shown to the user as it is.
class ManifestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct UpdateManifest {
    std::string version; // digits in groups separated by dots
    std::int64_t size = 0;
    std::string sha256; // 64 lower-case hex digits
};

// Reads "version=", "size=" and "sha256=" lines (LF or CR LF; other lines are ignored). Each of
// the three must be there once and well-formed.
UpdateManifest parseManifest(std::string_view text);

// The manifest, when signature is the installation key's Ed25519 signature over its bytes and
// it names a version higher than ownVersion. Throws SignatureError or ManifestError.
UpdateManifest verifiedManifest(std::string_view manifest, std::string_view signature,
                                std::string_view publicKeyBase64, std::string_view ownVersion);

// Throws ManifestError unless the installer has the manifest's size and SHA-256 digest.
void checkInstaller(std::string_view installer, const UpdateManifest& manifest);

// The file the installer is saved as: the Debian package under its own name
// ("glossaro_<version>_amd64.deb"), or "update.exe" on Windows.
std::string installerFileName(const UpdateManifest& manifest);

} // namespace glossaro
