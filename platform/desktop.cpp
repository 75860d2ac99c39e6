#include "platform/desktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace glossaro {

void SystemDesktop::openUrl(const QString& address) {
    QDesktopServices::openUrl(QUrl(address));
}

bool SystemDesktop::openFile(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

} // namespace glossaro
