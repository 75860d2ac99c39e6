#include "settings/keychain_store.h"

namespace glossaro {

KeychainStore::KeychainStore(std::string service) : m_service(std::move(service)) {}

// Not connected to the credential store yet.
std::optional<std::string> KeychainStore::readKey() {
    throw KeyStoreError("The key store is not available");
}

void KeychainStore::writeKey(const std::string&) {
    throw KeyStoreError("The key store is not available");
}

} // namespace glossaro
