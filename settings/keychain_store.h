#pragma once

#include "settings/key_store.h"

#include <string>

namespace glossaro {

// The API key in the desktop's credential store (Secret Service, Credential Manager)
// through QtKeychain, never its insecure fallback. Each call waits for the store's answer
// for at most timeoutMs; the window thread runs no nested event loop meanwhile.
class KeychainStore final : public KeyStore {
public:
    static constexpr int DefaultTimeoutMs = 5000;
    // The entry's name under the service.
    static constexpr const char* EntryKey = "api-key";

    explicit KeychainStore(std::string service, int timeoutMs = DefaultTimeoutMs);

    std::optional<std::string> readKey() override { return readKey(EntryKey); }
    void writeKey(const std::string& key) override { writeKey(EntryKey, key); }
    std::optional<std::string> readKey(const std::string& entry) override;
    void writeKey(const std::string& entry, const std::string& key) override;
    // Removes the entry; no entry is no error. Throws KeyStoreError.
    void deleteKey(const std::string& entry = EntryKey);

private:
    std::string m_service;
    int m_timeoutMs;
};

} // namespace glossaro
