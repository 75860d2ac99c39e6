#pragma once

#include "platform/http_client.h"
#include "settings/key_store.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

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
// Its exported number, as data: extern "C" const std::uint64_t NAME. The program reads it
// before it calls anything in the module, since the classes above cross as they are.
inline constexpr char OnlineModuleAbiSymbol[] = "glossaro_online_abi";
// Its one exported function: extern "C" const OnlineModule* NAME().
inline constexpr char OnlineModuleEntry[] = "glossaro_online_module";

// Changed whenever OnlineModule or what crosses with it changes shape.
inline constexpr std::uint32_t OnlineModuleInterface = 2;

// The module's number for a program version: the interface, the version and the compiler
// together, so that only a module of the same build matches (FNV-1a).
constexpr std::uint64_t onlineModuleAbi(std::string_view programVersion) {
    std::uint64_t hash = 14695981039346656037ULL;
    const auto add = [&hash](std::string_view bytes) {
        for (const char c : bytes) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ULL;
        }
        hash ^= 0xFF; // ends each part, so that "1.0" + "2" differs from "1" + ".02"
        hash *= 1099511628211ULL;
    };
    for (int shift = 0; shift < 32; shift += 8) {
        hash ^= (OnlineModuleInterface >> shift) & 0xFFU;
        hash *= 1099511628211ULL;
    }
    add(programVersion);
    add(__VERSION__);
    return hash;
}

// Loads the module found from programDir, once; it stays loaded until the process ends.
// Throws std::runtime_error naming the file and the reason when it cannot be used.
const OnlineModule& loadOnlineModule(const QString& programDir);

} // namespace glossaro
