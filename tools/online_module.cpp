// The online module of glossaro-translate: the program's own transport and key store, built
// into a shared object that only an online run loads.
#include "tools/online_module.h"

#include "platform/version.h"
#include "settings/keychain_store.h"

#include <cstring>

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

// The classes cross into the program as they are, so only the program built with this
// module may use it.
extern "C" __attribute__((visibility("default"))) const glossaro::OnlineModule*
glossaro_online_module(const char* programVersion) {
    static const glossaro::Module module;
    if (programVersion == nullptr || std::strcmp(programVersion, glossaro::ProgramVersion) != 0)
        return nullptr;
    return &module;
}
