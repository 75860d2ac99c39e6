#include "gui/support/window_context.h"

#include "platform/ini_store.h"

namespace glossaro {

// Builds an IniStore for path, logs any error its constructor reports as a red line, and tells the
// caller through unread whether that happened.
std::unique_ptr<IniStore> openStore(WindowContext& window, const char* path, bool* unread) {
    std::string error;
    auto store = std::make_unique<IniStore>(path, &error);
    if (!error.empty())
        window.addLogLine(QString::fromUtf8(error), true);
    if (unread)
        *unread = !error.empty();
    return store;
}

} // namespace glossaro
