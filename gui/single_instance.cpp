#include "gui/single_instance.h"

#include <QDataStream>
#include <QEvent>
#include <QLocalServer>
#include <QLocalSocket>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace glossaro {

namespace {

constexpr int ConnectTimeoutMs = 1000;
const QByteArray NoticeMagic = QByteArrayLiteral("glossaro-notice-1");

// Only a copy run by the same user may speak to us, and we only hand our notice to a copy
// of our own user: the socket name alone does not prove who listens or who connects.
bool peerIsSameUser(qintptr descriptor) {
#if defined(Q_OS_LINUX)
    ucred cred{};
    socklen_t len = sizeof(cred);
    if (getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == getuid();
#else
    Q_UNUSED(descriptor);
    return true;
#endif
}

} // namespace

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), m_name(std::move(name)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultName() {
#ifdef Q_OS_UNIX
    return QStringLiteral("glossaro-%1").arg(getuid());
#else
    return QStringLiteral("glossaro-%1").arg(qEnvironmentVariable("USERNAME"));
#endif
}

bool SingleInstance::claim(const QStringList& arguments) {
    m_server = new QLocalServer(this);
#ifdef Q_OS_LINUX
    // An abstract socket vanishes with its process, so a crashed copy blocks nothing, and
    // listening on a name in use fails instead of taking it over.
    m_server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
#else
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
#endif
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (m_server->listen(m_name)) {
            connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptNotice);
            return true;
        }
        if (notifyRunningCopy(arguments))
            return false;
#ifndef Q_OS_LINUX
        // A file left by a crashed copy: nobody answered on it, so it can go.
        QLocalServer::removeServer(m_name);
#endif
    }
    // The name is held by something that is not our copy: run without the guard.
    return true;
}

void SingleInstance::stopListeningWhenClosing(QObject* window) {
    m_window = window;
    window->installEventFilter(this);
}

bool SingleInstance::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Close && m_server)
        m_server->close();
    return QObject::eventFilter(watched, event);
}

bool SingleInstance::notifyRunningCopy(const QStringList& arguments) {
    QLocalSocket socket;
#ifdef Q_OS_LINUX
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
#endif
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(ConnectTimeoutMs) || !peerIsSameUser(socket.socketDescriptor()))
        return false;
    QByteArray notice;
    QDataStream out(&notice, QIODevice::WriteOnly);
    out << NoticeMagic << arguments;
    socket.write(notice);
    if (!socket.waitForBytesWritten(ConnectTimeoutMs))
        return false;
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::acceptNotice() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsSameUser(socket->socketDescriptor())) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            QDataStream in(socket);
            in.startTransaction();
            QByteArray magic;
            QStringList params;
            in >> magic >> params;
            if (!in.commitTransaction())
                return; // wait for the rest
            socket->disconnectFromServer();
            if (magic == NoticeMagic)
                Q_EMIT otherInstance(int(params.size()), params);
        });
    }
}

} // namespace glossaro
