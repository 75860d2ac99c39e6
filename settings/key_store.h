#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace glossaro {

// Raised when the protected store cannot be reached, does not answer in time or refuses the
// operation. Its text never holds the key.
class KeyStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The desktop's protected store for the translation service's API key: one entry for this
// program.
class KeyStore {
public:
    virtual ~KeyStore() = default;
    // The stored key, or nullopt when the store has no entry. Throws KeyStoreError.
    virtual std::optional<std::string> readKey() = 0;
    // Stores the key (an empty key is stored as empty). Throws KeyStoreError.
    virtual void writeKey(const std::string& key) = 0;

    // The same for a named entry of its own (each translation service keeps one); the entry
    // "api-key" is the one above. A store that keeps one key only refuses other entries.
    virtual std::optional<std::string> readKey(const std::string& entry) {
        if (entry == DefaultEntry)
            return readKey();
        throw KeyStoreError("This key store keeps one key only");
    }
    virtual void writeKey(const std::string& entry, const std::string& key) {
        if (entry != DefaultEntry)
            throw KeyStoreError("This key store keeps one key only");
        writeKey(key);
    }

    static constexpr const char* DefaultEntry = "api-key";
};

} // namespace glossaro
