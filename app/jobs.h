#pragma once

#include <QPointer>
#include <QThread>

#include <functional>
#include <stdexcept>

class TForm1;

// A one-shot background job on a thread of its own. It starts when created, runs Execute
// once and deletes itself. Everything that touches the window or its shared data is handed
// to the window's thread through RunOnWindowThread.
class Job : public QThread {
    Q_OBJECT

public:
    // Thrown into a job whose window has closed: the job then ends quietly.
    class WindowGone : public std::runtime_error {
    public:
        WindowGone() : std::runtime_error("The window has closed") {}
    };

    static int runningCount();
    // True while the program is shutting down: long work should stop soon.
    static bool shuttingDown();
    // Called once the window has closed: stops hand-overs, lets running jobs end and
    // waits for them while serving the window thread's events, so nothing blocks. False
    // when a job still runs after a minute.
    static bool shutdownAll();
    // Serves events until no job runs or the time is up; true when none runs.
    static bool waitForAll(int timeoutMs);

protected:
    explicit Job(TForm1& form);
    // Starts the worker; the job deletes itself when Execute ends.
    void begin();
    // Runs work on the window's thread and returns when it has finished. A failure inside
    // work is rethrown here; WindowGone when the window has closed.
    void RunOnWindowThread(const std::function<void()>& work);
    // The window; use it only inside RunOnWindowThread.
    TForm1& form() const { return *m_form; }
    bool cancelled() const { return shuttingDown(); }

    virtual void Execute() = 0;

private:
    void run() final;

    QPointer<TForm1> m_form;
};

// Splits a loaded text into sentences.
class tload final : public Job {
public:
    static void Create(TForm1& form);

protected:
    using Job::Job;
    void Execute() override;
};

// One step of the sentence loop.
class tread final : public Job {
public:
    static void Create(TForm1& form);

protected:
    using Job::Job;
    void Execute() override;
};

// Fills the list of new words or of the personal dictionary.
class tdict final : public Job {
public:
    static void Create(TForm1& form);

protected:
    using Job::Job;
    void Execute() override;
};

// Downloads the update installer.
class tupdate final : public Job {
public:
    static void Create(TForm1& form);

protected:
    using Job::Job;
    void Execute() override;
};
