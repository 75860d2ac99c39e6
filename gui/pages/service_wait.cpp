/*
 * Runs a sentence's online step on a job thread while the page stays busy, then brings the answers
 * back to the page. translate either completes the sentence at once or calls start. start stores
 * the run in m_run, sets the busy cursor, makes the progress bar indeterminate, installs an
 * application-wide input blocker tied to Button4 and launches tonline. The answers reach done on
 * the window's thread, while cancel and drop end the wait earlier. m_run is the shared token: done
 * completes a sentence only when the returned run is still the current one, so a cancelled
 * sentence is not completed a second time.
 */
#include "gui/pages/service_wait.h"

#include "gui/pages/translation_page.h"
#include "gui/support/jobs.h"
#include "gui/support/page_widgets.h"
#include "gui/support/window_context.h"
#include "platform/http_client.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <atomic>

namespace glossaro {

// A sentence's online step under way: the window keeps the sentence; the job has its own copy
// of the step to fill.
struct OnlineRun {
    PendingSentence pending;
    OnlineStep planned; // as it left the window, without answers
    // Written on the window's thread by cancel or drop and read on the job's thread, hence atomic.
    std::atomic<bool> cancel = false;
};

// Sends a sentence's online step off the window's thread and hands the answers back.
class tonline final : public PageJob<tonline, ServiceWait> {
public:
    tonline(JobRegistry& jobs, ServiceWait& request, std::shared_ptr<OnlineRun> run, HttpClient& http)
        : PageJob(jobs, request), m_run(std::move(run)), m_step(m_run->planned), m_http(http) {}
    static void start(JobRegistry& jobs, ServiceWait& wait, std::shared_ptr<OnlineRun> run,
                      HttpClient& http) {
        (new tonline(jobs, wait, std::move(run), http))->begin();
    }

protected:
    void Execute() override {
        HttpClient::Hooks hooks;
        // The HTTP client polls this check, so the request stops on STOP, on close, or when the
        // job registry cancels the job.
        hooks.abortCheck = [this] { return m_run->cancel.load() || cancelled(); };
        OnlineTranslator::run(m_step, m_http, hooks);
        // A cancelled run skips the hand-back, since the window side has already completed or
        // dropped the sentence.
        if (m_run->cancel.load())
            return;
        // The answers move into the shared run only on the window's thread, the same thread on
        // which cancel writes planned, so the two never overlap.
        RunOnWindowThread([this] {
            m_run->planned = std::move(m_step);
            m_page.done(m_run);
        });
    }

private:
    std::shared_ptr<OnlineRun> m_run;
    OnlineStep m_step;
    HttpClient& m_http;
};

void ServiceWait::translate(PendingSentence pending) {
    OnlineTranslator& online = m_page.m_translator.online();
    OnlineStep step = online.begin(pending.online, pending.text);
    // When the step has nothing to send, the sentence completes at once and no busy state is set
    // up.
    if (!step.send) {
        m_page.completeSentence(std::move(pending), online.finish(step));
        return;
    }
    start(std::move(pending), std::move(step));
}

void ServiceWait::start(PendingSentence pending, OnlineStep step) {
    auto run = std::make_shared<OnlineRun>();
    run->pending = std::move(pending);
    run->planned = std::move(step);
    m_run = run;
    m_window.holdLog(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    QProgressBar* bar = m_page.ProgressBar1;
    // The bar's range and value are saved so endBusy can restore them after setRange(0, 0) turns
    // the bar into a busy indicator.
    m_barMaximum = bar->maximum();
    m_barValue = bar->value();
    bar->setRange(0, 0);
    // Installed on the whole application so other input waits; endBusy removes and deletes it.
    m_inputBlocker = new InputBlocker(m_page.Button4, &m_page);
    qApp->installEventFilter(m_inputBlocker);
    tonline::start(m_window.jobs(), *this, std::move(run), m_window.httpClient());
}

void ServiceWait::endBusy() {
    // The blocker doubles as the busy flag, so a second call to endBusy does nothing.
    if (!m_inputBlocker)
        return;
    qApp->removeEventFilter(m_inputBlocker);
    delete m_inputBlocker;
    m_inputBlocker = nullptr;
    QApplication::restoreOverrideCursor();
    QProgressBar* bar = m_page.ProgressBar1;
    bar->setRange(0, m_barMaximum);
    // The loop may have stepped on meanwhile; the bar follows the sentence index.
    bar->setValue(std::min(std::max(m_barValue, m_page.SentenceIndex), m_barMaximum));
}

void ServiceWait::done(const std::shared_ptr<OnlineRun>& run) {
    if (run != m_run)
        return; // cancelled meanwhile; the sentence has ended already
    // m_run is cleared before completing, so running() is already false while the page completes
    // the sentence.
    m_run.reset();
    endBusy();
    m_page.completeSentence(std::move(run->pending), m_page.m_translator.online().finish(run->planned));
}

void ServiceWait::cancel() {
    if (!m_run)
        return;
    // m_run is moved out first, so a late done() for this run finds that it is no longer current.
    const std::shared_ptr<OnlineRun> run = std::move(m_run);
    run->cancel = true;
    endBusy();
    OnlineStep& step = run->planned;
    // Each word gets an empty answer, with failure "cancelled" at index 0, so finish builds the
    // sentence as if the service failed before any answer.
    step.answers.assign(step.words.size(), std::nullopt);
    step.failure = "cancelled";
    step.failedAt = 0;
    m_page.completeSentence(std::move(run->pending), m_page.m_translator.online().finish(step));
}

void ServiceWait::drop() {
    if (!m_run)
        return;
    // Unlike cancel, this does not complete the sentence.
    m_run->cancel = true;
    m_run.reset();
    endBusy();
}

} // namespace glossaro
