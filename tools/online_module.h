#pragma once

#include "platform/http_client.h"
#include "settings/key_store.h"

#include <QString>

#include <memory>
#include <string>

namespace glossaro {

// What glossaro-translate needs to go online: libcurl's transport and the desktop's key
// store. They live in a module of their own that the program loads only for --online, so
// that an offline run maps none of libcurl, OpenSSL, QtKeychain, D-Bus and the libraries
// they pull in (about a third of the program's resident memory).
class OnlineModule {
public:
    virtual std::unique_ptr<HttpTransport> makeTransport() const = 0;
    virtual std::unique_ptr<KeyStore> makeKeyStore(const std::string& service) const = 0;

protected:
    ~OnlineModule() = default;
};

// The module's file, beside the program in the build tree and in ../lib/glossaro as installed.
inline constexpr char OnlineModuleFile[] = "glossaro-online.so";
// Its one exported function: extern "C" const OnlineModule* NAME(const char* programVersion),
// which answers null to a program of another version.
inline constexpr char OnlineModuleEntry[] = "glossaro_online_module";

// Loads the module found from programDir, once; it stays loaded until the process ends.
// Throws std::runtime_error naming the file and the reason when it cannot be used.
const OnlineModule& loadOnlineModule(const QString& programDir);

} // namespace glossaro
