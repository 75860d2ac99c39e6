#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace glossaro {

// An installer that must not be started; the text is shown to the user as it is.
class SignatureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class SignatureStatus {
    Valid,
    NoPublicKey,        // the installation names no signing key
    BadPublicKey,       // not base64 of 32 raw bytes
    MalformedSignature, // not 64 bytes
    Mismatch,           // the bytes changed, or another key signed them
};

inline constexpr std::size_t Ed25519PublicKeySize = 32;
inline constexpr std::size_t Ed25519SignatureSize = 64;

// Checks an Ed25519 signature (pure Ed25519, as `openssl pkeyutl -sign -rawin` makes it) over
// data. publicKeyBase64 is the base64 of the raw 32-byte key; blanks around it are ignored.
SignatureStatus checkSignature(std::string_view data, std::string_view signature,
                               std::string_view publicKeyBase64);

// The user's explanation of a status other than Valid (Russian).
std::string signatureProblemText(SignatureStatus status);

// Throws SignatureError with signatureProblemText unless the signature is valid.
void verifySignature(std::string_view data, std::string_view signature, std::string_view publicKeyBase64);

// Throws SignatureError unless the key is usable, so that nothing is fetched in vain.
void requireUsablePublicKey(std::string_view publicKeyBase64);

} // namespace glossaro
