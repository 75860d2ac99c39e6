#pragma once

#include <QObject>
#include <QThread>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace glossaro {

class Job;

// The window's background jobs. Closing it refuses every later hand-over, wakes the jobs
// that wait for one, and asks running work to stop; waitForAll then waits for their ends.
// Lives on the window's thread.
class JobRegistry final : public QObject {
    Q_OBJECT

public:
    explicit JobRegistry(QObject* parent = nullptr);
    // Closes and waits for every job: none may outlive what it points to.
    ~JobRegistry() override;

    // Jobs started and not yet deleted.
    int runningCount() const;
    bool closed() const;
    void close();
    // Waits until every job has ended, at most timeoutMs (negative: no limit), running the
    // hand-overs that jobs wait for meanwhile; true when none runs. On the window's thread.
    bool waitForAll(int timeoutMs);

private:
    friend class Job;
    struct HandOver;

    void add(Job* job);
    void forget(Job* job);
    void jobEnded();
    void handOver(const std::function<void()>& work);
    void runHandOver(const std::shared_ptr<HandOver>& call);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_closed = false;
    int m_active = 0;         // jobs whose Execute has not returned yet
    std::vector<Job*> m_jobs; // started and not yet deleted
    std::vector<std::shared_ptr<HandOver>> m_pending;
};

// A one-shot background job on a thread of its own. It starts when created, runs Execute
// once and deletes itself. Everything that touches the window or its pages' data is handed
// to the window's thread through RunOnWindowThread.
class Job : public QThread {
    Q_OBJECT

public:
    // Thrown into a job whose window has closed: the job then ends quietly.
    class WindowGone : public std::runtime_error {
    public:
        WindowGone() : std::runtime_error("The window has closed") {}
    };

protected:
    explicit Job(JobRegistry& registry);
    // Starts the worker; the job deletes itself when Execute ends.
    void begin();
    // Runs work on the window's thread and returns when it has finished. A failure inside
    // work is rethrown here; WindowGone once the window has closed.
    void RunOnWindowThread(const std::function<void()>& work);
    // True once the window has closed: long work should stop soon.
    bool cancelled() const { return m_registry.closed(); }

    virtual void Execute() = 0;

private:
    void run() final;

    JobRegistry& m_registry;
};

// A job of one page, which it works on through hand-overs; Create starts one.
template <typename Self, typename Page> class PageJob : public Job {
public:
    static void Create(JobRegistry& jobs, Page& page) { (new Self(jobs, page))->begin(); }
    PageJob(JobRegistry& jobs, Page& page) : Job(jobs), m_page(page) {}

protected:
    Page& m_page;
};

} // namespace glossaro
