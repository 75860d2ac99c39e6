/*
 * Runs one-shot background jobs and lets them call into the window's thread. A Job registers
 * itself before its thread starts, runs Execute inside run, and reports the end through jobEnded;
 * once its thread finishes, it unlists itself and is deleted later. RunOnWindowThread queues a
 * shared HandOver record to the registry's thread and blocks on the condition variable until that
 * record is Done or Refused. close refuses every waiting record, while waitForAll serves pending
 * records itself until no Execute is still running and then deletes the listed jobs. All shared
 * state is read and written under m_mutex, and each change is announced on m_changed.
 */
#include "gui/support/jobs.h"

#include <chrono>
#include <exception>

namespace glossaro {

// A record moves from Waiting to Running to Done, or from Waiting straight to Refused through
// close; failure holds whatever work threw.
struct JobRegistry::HandOver {
    enum class State { Waiting, Running, Done, Refused };
    std::function<void()> work;
    State state = State::Waiting;
    std::exception_ptr failure;
};

JobRegistry::JobRegistry(QObject* parent) : QObject(parent) {}

JobRegistry::~JobRegistry() {
    // Closing first refuses the waiting hand-overs and makes cancelled() true, so the jobs can
    // reach their end; -1 waits with no limit.
    close();
    waitForAll(-1);
}

int JobRegistry::runningCount() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_jobs.size());
}

bool JobRegistry::closed() const {
    std::lock_guard lock(m_mutex);
    return m_closed;
}

void JobRegistry::close() {
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        // A hand-over already running finishes; the waiting ones never will.
        for (const auto& call : m_pending)
            call->state = HandOver::State::Refused;
        m_pending.clear();
    }
    m_changed.notify_all();
}

void JobRegistry::add(Job* job) {
    std::lock_guard lock(m_mutex);
    m_jobs.push_back(job);
    // m_active counts only the Execute calls still running, while m_jobs keeps ended jobs until
    // their objects are deleted.
    ++m_active;
}

void JobRegistry::forget(Job* job) {
    std::lock_guard lock(m_mutex);
    // Does nothing when the pointer is no longer listed.
    std::erase(m_jobs, job);
}

void JobRegistry::jobEnded() {
    {
        std::lock_guard lock(m_mutex);
        --m_active;
    }
    m_changed.notify_all();
}

void JobRegistry::handOver(const std::function<void()>& work) {
    auto call = std::make_shared<HandOver>();
    call->work = work;
    {
        std::lock_guard lock(m_mutex);
        // Checked under the lock, so a later close still finds this call in m_pending and refuses
        // it.
        if (m_closed)
            throw Job::WindowGone();
        m_pending.push_back(call);
    }
    // The lambda holds its own shared_ptr, which keeps the record alive until it runs on the
    // registry's thread.
    QMetaObject::invokeMethod(
        this, [this, call] { runHandOver(call); }, Qt::QueuedConnection);
    std::unique_lock lock(m_mutex);
    // The predicate skips spurious wakes and notifications that were meant for other calls.
    m_changed.wait(lock, [&] {
        return call->state == HandOver::State::Done || call->state == HandOver::State::Refused;
    });
    if (call->state == HandOver::State::Refused)
        throw Job::WindowGone();
    // The exception from work surfaces in the job's thread as if RunOnWindowThread had thrown it.
    if (call->failure)
        std::rethrow_exception(call->failure);
}

void JobRegistry::runHandOver(const std::shared_ptr<HandOver>& call) {
    {
        std::lock_guard lock(m_mutex);
        // Already run by waitForAll, or refused by close.
        if (call->state != HandOver::State::Waiting)
            return;
        call->state = HandOver::State::Running;
        // Taken out of m_pending so that waitForAll never picks it a second time.
        std::erase(m_pending, call);
    }
    try {
        call->work();
    } catch (...) {
        // Written outside the lock; the job reads it only after seeing Done under the mutex, which
        // orders this write before that read.
        call->failure = std::current_exception();
    }
    {
        std::lock_guard lock(m_mutex);
        call->state = HandOver::State::Done;
    }
    m_changed.notify_all();
}

bool JobRegistry::waitForAll(int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    // A negative timeout means no limit, and the deadline then goes unused.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    std::unique_lock lock(m_mutex);
    while (m_active > 0) {
        if (!m_pending.empty()) {
            // The window's thread is here, not in its event loop: it serves the hand-over itself.
            const std::shared_ptr<HandOver> call = m_pending.front();
            // runHandOver takes m_mutex itself, and work may call back into the registry.
            lock.unlock();
            runHandOver(call);
            lock.lock();
            continue;
        }
        if (timeoutMs < 0)
            m_changed.wait(lock);
        else if (m_changed.wait_until(lock, deadline) == std::cv_status::timeout)
            break;
    }
    // The wait timed out while a job was still inside Execute: nothing is deleted.
    if (m_active > 0)
        return false;
    // Every Execute has returned; the threads end at once, and their objects go now.
    const std::vector<Job*> ended = std::move(m_jobs);
    // A moved-from vector has an unspecified state; clear leaves it surely empty.
    m_jobs.clear();
    lock.unlock();
    for (Job* job : ended) {
        job->wait();
        delete job;
    }
    return true;
}

Job::Job(JobRegistry& registry) : m_registry(registry) {
    // When the thread ends, the job unlists itself, and its deletion waits for the event loop of
    // the thread the job object lives in.
    connect(this, &QThread::finished, this, [this] {
        m_registry.forget(this);
        deleteLater();
    });
}

void Job::begin() {
    // Listed and counted before start, so runningCount and waitForAll see the job even before run
    // begins.
    m_registry.add(this);
    start();
}

void Job::run() {
    try {
        Execute();
    } catch (...) {
        // A failure that escapes a job ends it quietly.
    }
    // After the catch, so m_active drops whether Execute returned or threw.
    m_registry.jobEnded();
}

void Job::RunOnWindowThread(const std::function<void()>& work) {
    m_registry.handOver(work);
}

} // namespace glossaro
