// The online module of glossaro-translate: the program's own transport and key store, built
// into a shared object that only an online run loads.
#include "tools/online_module.h"

#include "platform/version.h"
#include "settings/keychain_store.h"

#include <cstdint>

namespace glossaro {
namespace {

class Module final : public OnlineModule {
public:
    std::unique_ptr<HttpTransport> makeTransport() const override { return makeCurlTransport(); }
    std::unique_ptr<KeyStore> makeKeyStore(const std::string& service) const override {
        return std::make_unique<KeychainStore>(service);
    }
};

} // namespace
} // namespace glossaro

// Built for another version only by the tests, which must see such a module refused.
#ifndef GLOSSARO_ONLINE_MODULE_VERSION
#define GLOSSARO_ONLINE_MODULE_VERSION glossaro::ProgramVersion
#endif

// Data, not code: the program compares it before it calls into the module.
extern "C" __attribute__((visibility("default"))) const std::uint64_t glossaro_online_abi =
    glossaro::onlineModuleAbi(GLOSSARO_ONLINE_MODULE_VERSION);

extern "C" __attribute__((visibility("default"))) const glossaro::OnlineModule* glossaro_online_module() {
    static const glossaro::Module module;
    return &module;
}
