#pragma once

// The translation page's background jobs: the split of a loaded text (tload), a step of the
// sentence loop handed back to the window's thread (tread), and a sentence's online step
// (tonline). Friends of the page, they work on it only through hand-overs.

#include "gui/pages/translation_page.h"
#include "gui/support/jobs.h"
#include "platform/http_client.h"
#include "translate/online_translator.h"
#include "translate/sentence_translator.h"

#include <atomic>
#include <memory>

namespace glossaro {

// A sentence's online step under way: the window keeps the sentence; the job has its own copy
// of the step to fill.
struct OnlineRun {
    PendingSentence pending;
    OnlineStep planned; // as it left the window, without answers
    std::atomic<bool> cancel = false;
};

// Sends a sentence's online step off the window's thread and hands the answers back.
class tonline final : public PageJob<tonline, TranslationPage> {
public:
    tonline(JobRegistry& jobs, TranslationPage& page, std::shared_ptr<OnlineRun> run, HttpClient& http)
        : PageJob(jobs, page), m_run(std::move(run)), m_step(m_run->planned), m_http(http) {}
    static void start(JobRegistry& jobs, TranslationPage& page, std::shared_ptr<OnlineRun> run,
                      HttpClient& http) {
        (new tonline(jobs, page, std::move(run), http))->begin();
    }

protected:
    void Execute() override {
        HttpClient::Hooks hooks;
        hooks.abortCheck = [this] { return m_run->cancel.load() || cancelled(); };
        OnlineTranslator::run(m_step, m_http, hooks);
        if (m_run->cancel.load())
            return;
        RunOnWindowThread([this] {
            m_run->planned = std::move(m_step);
            m_page.onlineDone(m_run);
        });
    }

private:
    std::shared_ptr<OnlineRun> m_run;
    OnlineStep m_step;
    HttpClient& m_http;
};

// Splits a loaded text into sentences.
class tload final : public PageJob<tload, TranslationPage> {
public:
    using PageJob::PageJob;

protected:
    void Execute() override;
};

// One step of the sentence loop. Created on the window's thread, so it may read the page.
class tread final : public PageJob<tread, TranslationPage> {
public:
    tread(JobRegistry& jobs, TranslationPage& page)
        : PageJob(jobs, page), m_generation(page.m_loop.generation()) {}

protected:
    void Execute() override {
        RunOnWindowThread([this] {
            if (m_generation == m_page.m_loop.generation())
                m_page.readStep();
        });
    }

private:
    const int m_generation;
};

} // namespace glossaro
