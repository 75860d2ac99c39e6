#pragma once

// A sentence of the translation page waiting for the translation service: the request goes off
// the window's thread (tonline); meanwhile the cursor is busy, the bar runs and every input but
// STOP waits. The answers come back to the page, or STOP ends the sentence without them.

#include "translate/online_translator.h"
#include "translate/sentence_translator.h"

#include <memory>

class QObject;

namespace glossaro {

class TranslationPage;
class WindowContext;
struct OnlineRun;

class ServiceWait {
public:
    ServiceWait(WindowContext& window, TranslationPage& page) : m_window(window), m_page(page) {}

    bool running() const { return m_run != nullptr; }
    // The sentence's online step: sent off when it has words for the service, and the page
    // completes the sentence when the answers are back; else completed at once.
    void translate(PendingSentence pending);
    // STOP: the request is dropped and the sentence ends without its answers.
    void cancel();
    // Closing: the request is dropped and nothing more happens.
    void drop();

private:
    friend class tonline;

    void start(PendingSentence pending, OnlineStep step);
    // The answers are back (on the window's thread).
    void done(const std::shared_ptr<OnlineRun>& run);
    void endBusy();

    WindowContext& m_window;
    TranslationPage& m_page;
    std::shared_ptr<OnlineRun> m_run; // the request under way
    QObject* m_inputBlocker = nullptr;
    int m_barMaximum = 100;
    int m_barValue = 0;
};

} // namespace glossaro
