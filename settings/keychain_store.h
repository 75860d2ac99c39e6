#pragma once

#include "settings/key_store.h"

#include <string>

namespace glossaro {

// The API key in the desktop's credential store (Secret Service, Credential Manager)
// through QtKeychain, never its insecure fallback.
class KeychainStore final : public KeyStore {
public:
    explicit KeychainStore(std::string service);

    std::optional<std::string> readKey() override;
    void writeKey(const std::string& key) override;

private:
    std::string m_service;
};

} // namespace glossaro
