#pragma once

#include <QObject>
#include <QPointer>

#include <csignal>

class QSocketNotifier;
class QWidget;

namespace glossaro {

// Closes the window through its own close when the session ends the program (SIGTERM at
// logout or shutdown, SIGINT from a terminal, SIGHUP when the terminal goes away), so the
// close work runs and the settings are written as after a click on the close box.
class CloseOnTermination : public QObject {
    Q_OBJECT

public:
    explicit CloseOnTermination(QWidget* window);
    ~CloseOnTermination() override;

    CloseOnTermination(const CloseOnTermination&) = delete;
    CloseOnTermination& operator=(const CloseOnTermination&) = delete;

private:
    void onSignal();
    void closeNext();

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_rejectedModal;
    QSocketNotifier* m_notifier = nullptr;
    struct sigaction m_previous[3] = {};
};

} // namespace glossaro
