#pragma once

// The sentence loop's state, apart from the controls that show it: which step is queued and
// for which text, whether it runs automatic mode or continues a run in bursts, and the
// sentence STOP left loaded but untranslated. Every load raises the text's generation, so a
// step queued before it finds another number and does nothing. One chain of steps at a time.
namespace glossaro {

class SentenceLoop {
public:
    // The text's number; a step remembers it when queued.
    int generation() const { return m_generation; }
    // A step waits for its turn on the window's thread.
    bool queued() const { return m_queued; }
    // The queued step was started in automatic mode.
    bool automatic() const { return m_automatic; }

    // A new text: a queued step (and a run's queued burst) of the old one is dropped. True when
    // one was queued, whose end (STOP) the caller then gives back itself.
    bool dropText() {
        ++m_generation;
        const bool dropped = m_queued;
        m_queued = false;
        m_continuation = false;
        return dropped;
    }
    // Queues a step unless one is queued already; false then.
    bool queueStep(bool automatic) {
        if (m_queued)
            return false;
        m_queued = true;
        m_automatic = automatic;
        return true;
    }
    // Queues the next burst of an automatic run unless a step is queued already; false then.
    bool queueBurst() {
        if (!queueStep(true))
            return false;
        m_continuation = true;
        m_burstGeneration = m_generation;
        return true;
    }
    // The queued burst's turn: true (and no longer queued as a burst) when it is still this
    // text's and was not taken back.
    bool takeBurst() {
        if (!m_continuation || m_burstGeneration != m_generation)
            return false;
        m_continuation = false;
        return true;
    }
    // STOP during a run: a queued burst is taken back; true when there was one, whose step
    // the caller then runs at once to end the run.
    bool takeBackBurst() {
        const bool queuedBurst = m_continuation;
        m_continuation = false;
        return queuedBurst;
    }
    // The queued step runs now.
    void stepRuns() { m_queued = false; }

    // A step loaded a sentence and did not translate it (automatic mode was switched off): when
    // the step was automatic, STOP cut the run there, and the next automatic start translates
    // that sentence first.
    void loadedWithoutTranslation() { m_resume = m_automatic; }
    // The sentence in hand was translated or another chosen: nothing to resume.
    void forgetResume() { m_resume = false; }
    // Where a start goes on from next: one sentence back when an automatic start resumes.
    int startIndex(int next, bool automatic) {
        if (m_resume && automatic && next > 0)
            --next;
        m_resume = false;
        return next;
    }

private:
    int m_generation = 0;
    bool m_queued = false;
    bool m_automatic = false;
    bool m_continuation = false; // the queued step is a run's next burst
    int m_burstGeneration = 0;
    bool m_resume = false;
};

} // namespace glossaro
