#include "platform/desktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace glossaro {

void SystemDesktop::openUrl(const QString& address) {
    QDesktopServices::openUrl(QUrl(address));
}

void SystemDesktop::openFile(const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

} // namespace glossaro
