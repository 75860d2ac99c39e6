#include "app/jobs.h"

#include "app/tform1.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <exception>

namespace {
std::atomic<int> s_running{0};
std::atomic<bool> s_shuttingDown{false};
} // namespace

Job::Job(TForm1& form) : m_form(&form) {
    // Counted down on the window's thread, so that waitForAll also sees the job deleted.
    connect(this, &QThread::finished, this, [this] {
        --s_running;
        deleteLater();
    });
}

void Job::begin() {
    ++s_running;
    start();
}

void Job::run() {
    try {
        Execute();
    } catch (...) {
        // A failure that escapes a job ends it quietly.
    }
}

void Job::RunOnWindowThread(const std::function<void()>& work) {
    if (s_shuttingDown)
        throw WindowGone();
    bool ran = false;
    std::exception_ptr failure;
    const QPointer<TForm1> form = m_form;
    // Qt orders the two threads through a semaphore that ThreadSanitizer cannot see; this
    // release/acquire pair states the same order in a form it checks.
    std::atomic<bool> handedOver{true};
    std::atomic<bool> handedBack{false};
    handedOver.store(true, std::memory_order_release);
    // Whether the window is still there is decided on its own thread, where it is destroyed.
    const bool delivered = QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            (void)handedOver.load(std::memory_order_acquire);
            if (form && !form->isClosed() && !s_shuttingDown) {
                ran = true;
                try {
                    work();
                } catch (...) {
                    failure = std::current_exception();
                }
            }
            handedBack.store(true, std::memory_order_release);
        },
        Qt::BlockingQueuedConnection);
    (void)handedBack.load(std::memory_order_acquire);
    if (!delivered || !ran)
        throw WindowGone();
    if (failure)
        std::rethrow_exception(failure);
}

int Job::runningCount() {
    return s_running;
}

bool Job::shuttingDown() {
    return s_shuttingDown;
}

bool Job::waitForAll(int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (s_running > 0 && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return s_running == 0;
}

bool Job::shutdownAll() {
    s_shuttingDown = true;
    return waitForAll(60000);
}

void tload::Create(TForm1& form) {
    (new tload(form))->begin();
}

void tread::Create(TForm1& form) {
    (new tread(form))->begin();
}

void tdict::Create(TForm1& form) {
    (new tdict(form))->begin();
}

void tupdate::Create(TForm1& form) {
    (new tupdate(form))->begin();
}
