#include "platform/desktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace glossaro {

void SystemDesktop::openUrl(const QString& address) {
    QDesktopServices::openUrl(QUrl(address));
}

bool SystemDesktop::openFile(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool SystemDesktop::installPackage(const QString& path) {
    // The handler by its MIME type, not by the opener's guess: with none, an opener would
    // fail quietly or hand the package to an archive viewer.
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                             QStringLiteral("application/vnd.debian.binary-package")});
    if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) {
        query.kill();
        query.waitForFinished(1000);
        return false;
    }
    const QString handler = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
    if (handler.isEmpty() || !handler.endsWith(QStringLiteral(".desktop")))
        return false;
    const QString desktopFile = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, handler);
    if (desktopFile.isEmpty())
        return false;
    return QProcess::startDetached(
        QStringLiteral("gio"), {QStringLiteral("launch"), desktopFile, QFileInfo(path).absoluteFilePath()});
}

} // namespace glossaro
