#include "gui/termination.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace glossaro {

namespace {

constexpr int HandledSignals[3] = {SIGTERM, SIGINT, SIGHUP};

// A signal handler may do next to nothing: it only wakes the event loop through this pair.
int wakeFds[2] = {-1, -1};

extern "C" void wakeOnSignal(int) {
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFds[0], &byte, 1);
    errno = savedErrno;
}

} // namespace

CloseOnTermination::CloseOnTermination(QWidget* window) : m_window(window) {
    if (wakeFds[0] != -1)
        throw std::runtime_error("The termination handler is already installed");
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wakeFds) != 0) {
        // The program still runs; a signal then ends it without the close work.
        qWarning("Cannot watch for the session's end: %s", std::strerror(errno));
        wakeFds[0] = wakeFds[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(wakeFds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CloseOnTermination::onSignal);

    struct sigaction action = {};
    action.sa_handler = wakeOnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        ::sigaction(HandledSignals[i], &action, &m_previous[i]);
}

CloseOnTermination::~CloseOnTermination() {
    if (!m_notifier)
        return;
    for (int i = 0; i < 3; ++i)
        ::sigaction(HandledSignals[i], &m_previous[i], nullptr);
    delete m_notifier;
    ::close(wakeFds[0]);
    ::close(wakeFds[1]);
    wakeFds[0] = wakeFds[1] = -1;
}

void CloseOnTermination::onSignal() {
    char buffer[64];
    while (::read(wakeFds[1], buffer, sizeof buffer) > 0) {
    }
    closeNext();
}

void CloseOnTermination::closeNext() {
    if (!m_window)
        return;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != m_window) {
        // A box that stays open after being cancelled: closing the window under it would pull
        // the stores from the handler still waiting on it, so the window stays as it is.
        if (modal == m_rejectedModal)
            return;
        // A box's own loop ends first, so the handler that opened it finishes before the
        // window's close work runs.
        m_rejectedModal = modal;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QMetaObject::invokeMethod(this, &CloseOnTermination::closeNext, Qt::QueuedConnection);
        return;
    }
    // Nobody is there to answer a question about unsaved work: the window keeps it unasked.
    m_window->setProperty("closingForTermination", true);
    m_window->close();
}

} // namespace glossaro
