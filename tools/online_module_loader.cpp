#include "tools/online_module.h"

#include "platform/version.h"

#include <QDir>
#include <QFileInfo>

#include <mutex>
#include <stdexcept>

#include <dlfcn.h>

namespace glossaro {

const OnlineModule& loadOnlineModule(const QString& programDir) {
    static std::mutex mutex;
    static const OnlineModule* loaded = nullptr;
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
    using Entry = const OnlineModule* (*)(const char*);
    const auto entry = reinterpret_cast<Entry>(::dlsym(handle, OnlineModuleEntry));
    if (entry == nullptr)
        throw std::runtime_error("Cannot load " + file + ": it is not Glossaro's online module");
    loaded = entry(ProgramVersion);
    if (loaded == nullptr)
        throw std::runtime_error("Cannot load " + file + ": it belongs to another version of Glossaro");
    return *loaded;
}

} // namespace glossaro
