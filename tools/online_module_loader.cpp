/*
 * Finds glossaro-online.so beside the program or in ../lib/glossaro, loads it with dlopen, checks
 * its exported ABI number against this build's, and only then calls its entry function for the
 * module object. The result is kept in a function-local static under a mutex, so later calls from
 * any thread get the same module without loading again. A failure stores nothing and throws, so a
 * later call tries the whole search again.
 */
#include "tools/online_module.h"

#include "platform/version.h"

#include <QDir>
#include <QFileInfo>

#include <cstdint>
#include <mutex>
#include <stdexcept>

#include <dlfcn.h>

namespace glossaro {

const OnlineModule& loadOnlineModule(const QString& programDir) {
    static std::mutex mutex;
    static const OnlineModule* loaded = nullptr;
    // Held over the whole load, so two threads never open the library or call the entry twice.
    std::lock_guard lock(mutex);
    if (loaded)
        return *loaded;

    const QDir here(programDir);
    const QString name = QString::fromLatin1(OnlineModuleFile);
    QString path;
    for (const QString& candidate :
         {here.filePath(name), here.filePath(QStringLiteral("../lib/glossaro/") + name)}) {
        if (QFileInfo::exists(candidate)) {
            path = QDir::cleanPath(candidate);
            break;
        }
    }
    // The message names the installed location, the place an installation would put the module.
    if (path.isEmpty())
        throw std::runtime_error(
            "Online translation is not installed: " +
            QDir::cleanPath(here.filePath(QStringLiteral("../lib/glossaro/") + name)).toStdString() +
            " not found");
    const std::string file = path.toStdString();
    // An exact path: no library search path takes part. Never closed: the transport, the key
    // store and the threads they start live until the end.
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* error = ::dlerror();
        throw std::runtime_error("Cannot load " + file + ": " + (error ? error : "unknown error"));
    }
    // The number first, read as data: a module of another build is never called.
    const auto* abi = static_cast<const std::uint64_t*>(::dlsym(handle, OnlineModuleAbiSymbol));
    using Entry = const OnlineModule* (*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(handle, OnlineModuleEntry));
    // Both symbols must be present before anything is read or called.
    if (abi == nullptr || entry == nullptr)
        throw std::runtime_error("Cannot load " + file + ": it is not Glossaro's online module");
    if (*abi != onlineModuleAbi(ProgramVersion))
        throw std::runtime_error("Cannot load " + file +
                                 ": it belongs to another version of Glossaro; install the module of "
                                 "the same build as the program");
    loaded = entry();
    // A null from the entry is refused; loaded stays null, so a later call starts over.
    if (loaded == nullptr)
        throw std::runtime_error("Cannot load " + file + ": it is not Glossaro's online module");
    return *loaded;
}

} // namespace glossaro
