/*
 * Sends unknown words to a translation service in three stages over an OnlineStep. begin reads the
 * translator's state and decides whether anything goes out: it holds back when the step is
 * switched off, when a needed key is missing, while skipping after unreachable failures, or during
 * a 429 pause. The static run posts the requests and writes only into the step. finish turns the
 * answers into cut, control-free variants with their log lines and updates the translator's pause
 * and reach counters. TranslateOnline chains the three for one word on the calling thread, and
 * recorded words go to the new-words store at once or are held between beginSentence and
 * endSentence and written in one call.
 */
#include "translate/online_translator.h"

#include "platform/ini_store.h"
#include "platform/log_sink.h"
#include "platform/text.h"
#include "translate/word_translation.h"

namespace glossaro {

namespace {

// Cuts at a character boundary and never keeps more than limit bytes.
std::string cutAnswer(const std::string& text, std::size_t limit) {
    return std::string(text::prefixAtCharacterBoundary(text, limit));
}

// A wait this long stops online translation for a good part of a session: say until when.
std::string longWaitText(const std::string& name, int seconds) {
    // Seconds round up to whole minutes: 3601 s is 61 min, which is said as "1 h 1 min".
    const int minutes = (seconds + 59) / 60;
    return name + " error: the service asks for no request for " + std::to_string(minutes / 60) + " h " +
           std::to_string(minutes % 60) + " min; words are not sent until then";
}

std::string waitText(const OnlineStep& step) {
    return step.service->logName() + " error: the service asked to wait; no request for another " +
           std::to_string(step.waitSeconds) + " s";
}

} // namespace

// baseUrl becomes the v15 address only; a later setAddresses replaces the whole set, this address
// included.
OnlineTranslator::OnlineTranslator(HttpClient& http, std::string baseUrl, LogSink& log,
                                   std::function<HttpClient::Hooks()> hooks)
    : m_http(http), m_log(log), m_hooks(std::move(hooks)) {
    m_addresses.v15 = std::move(baseUrl);
}

const std::string& OnlineTranslator::apiKey(ServiceKind kind) const {
    // A static empty string, so a missing key still returns a reference that stays valid.
    static const std::string none;
    const auto found = m_keys.find(kind);
    return found == m_keys.end() ? none : found->second;
}

std::optional<std::string> OnlineTranslator::recordWord(const std::string& key) {
    // Without a store nothing is recorded or held, and that is not an error.
    if (!m_newWords)
        return std::nullopt;
    if (m_inSentence) {
        // Held as key=key pairs for flushSentence; the same word twice in a sentence is held
        // twice.
        m_heldWords.emplace_back(key, key);
        return std::nullopt;
    }
    try {
        m_newWords->writeString("words", key, key);
    } catch (const std::exception& e) {
        // The store's exception becomes the returned text, so each caller decides whether to log
        // it.
        return std::string(e.what());
    }
    return std::nullopt;
}

void OnlineTranslator::beginSentence() {
    m_inSentence = true;
}

void OnlineTranslator::endSentence() {
    if (const std::optional<std::string> error = flushSentence())
        m_log.addLog(*error, true);
}

// Sentence mode ends and the held words are moved out before the write, so after a failed write
// they are no longer held.
std::optional<std::string> OnlineTranslator::flushSentence() {
    m_inSentence = false;
    std::vector<std::pair<std::string, std::string>> words;
    words.swap(m_heldWords);
    if (words.empty() || !m_newWords)
        return std::nullopt;
    try {
        m_newWords->writeStrings("words", words);
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

std::string OnlineTranslator::TranslateOnline(const std::string& key, int sentenceIndex,
                                              const std::string& inputToken, const std::string& lookedUp) {
    // The word is recorded before begin decides anything, so it reaches the store even when
    // nothing is sent.
    const std::string word = key.substr(0, MaxWordBytes);
    if (const std::optional<std::string> error = recordWord(word))
        m_log.addLog(*error, true);
    // With exactly one word, finish gives one variant and one block of lines, which front reads;
    // the variant is the key itself when no answer came.
    OnlineStep step = begin({OnlineWord{word, sentenceIndex, inputToken, lookedUp}}, {});
    run(step, m_http, hooks());
    const OnlineOutcome outcome = finish(step);
    for (const LogLine& line : outcome.wordLines.front())
        m_log.addLog(line.text, line.isError);
    return outcome.variants.front();
}

// Reads the translator's state without changing it; the order of the checks decides what a step
// carries, and only the last check sets waitSeconds.
OnlineStep OnlineTranslator::begin(std::vector<OnlineWord> words, const std::string& sentence) const {
    OnlineStep step;
    step.service = makeService(m_service, m_addresses, m_serviceUrl);
    step.apiKey = apiKey();
    step.words = std::move(words);
    // When switched off, or when a service that needs a key has none, the step goes back unsent
    // and with no message.
    if (m_switchedOff || (step.apiKey.empty() && step.service->needsKey()))
        return step;
    if (m_sentenceMt && step.service->takesList())
        step.sentence = sentence;
    // With no words and no sentence there is nothing to ask for.
    if (step.words.empty() && step.sentence.empty())
        return step;
    const auto now = std::chrono::steady_clock::now();
    // Said once, when the skipping began; once its pause is over, finish lets it go.
    if (m_skipping && (!m_skipPause || now - m_skippingSince < *m_skipPause))
        return step;
    // A 429 seen in finish set m_notBefore; until that time each step only carries the wait, which
    // finish logs.
    if (now < m_notBefore) {
        // Rounded up and at least 1: with 2.3 s left the step says 3 s.
        const auto left = std::chrono::ceil<std::chrono::seconds>(m_notBefore - now);
        step.waitSeconds = static_cast<int>(std::max<std::chrono::seconds::rep>(left.count(), 1));
        return step;
    }
    step.send = true;
    return step;
}

// Unlike begin, this ignores the switch-off, the skipping and any 429 pause, and it uses the given
// key and address instead of the stored ones.
OnlineStep OnlineTranslator::beginCheck(ServiceKind kind, const std::string& key,
                                        const std::string& serviceUrl) const {
    OnlineStep step;
    step.service = makeService(kind, m_addresses, serviceUrl);
    step.apiKey = key;
    step.words.push_back(OnlineWord{"hello", 0, "hello", "hello"});
    step.send = !key.empty() || !step.service->needsKey();
    return step;
}

void OnlineTranslator::run(OnlineStep& step, HttpClient& http, const HttpClient::Hooks& hooks) {
    // Sized to the words before any return, so finish can index an answer for every word even when
    // nothing was sent.
    step.answers.assign(step.words.size(), std::nullopt);
    if (!step.send)
        return;
    const TranslationService& service = *step.service;
    auto post = [&](const std::vector<std::string>& texts) {
        ServiceRequest request = service.request(texts, step.apiKey);
        request.options.connectTimeoutMs = ConnectTimeoutMs;
        request.options.totalTimeoutMs = TotalTimeoutMs;
        const std::string body = http.post(request.url, request.body, request.options, hooks);
        return service.answers(body, texts.size());
    };
    // Records the failure's text and position. The retry time is taken only from an HttpError with
    // status 429, and cancelled reflects abortCheck at the moment of the failure.
    auto failed = [&](const std::exception& e, std::size_t at) {
        step.failure = e.what();
        step.failedAt = at;
        if (const auto* error = dynamic_cast<const HttpError*>(&e); error && error->status() == 429)
            step.retryAfterSeconds = error->retryAfterSeconds();
        step.unreachable = dynamic_cast<const HttpUnreachable*>(&e) != nullptr;
        step.cancelled = hooks.abortCheck && hooks.abortCheck();
    };

    if (service.takesList()) {
        // All keys go in one request with the sentence last, so each word's index holds its answer
        // and the last answer belongs to the sentence.
        std::vector<std::string> texts;
        texts.reserve(step.words.size() + 1);
        for (const OnlineWord& word : step.words)
            texts.push_back(word.key);
        if (!step.sentence.empty())
            texts.push_back(step.sentence);
        try {
            std::vector<std::optional<std::string>> answers = post(texts);
            for (std::size_t i = 0; i < step.words.size(); ++i)
                step.answers[i] = std::move(answers[i]);
            if (!step.sentence.empty())
                step.sentenceAnswer = std::move(answers.back());
        } catch (const std::exception& e) {
            // A failed list request fails every word at once; it is reported at word 0.
            failed(e, 0);
        }
        return;
    }
    // One word per request; after a failure the rest of the sentence is not sent.
    for (std::size_t i = 0; i < step.words.size(); ++i) {
        try {
            step.answers[i] = post({step.words[i].key}).front();
        } catch (const std::exception& e) {
            failed(e, i);
        }
        // The connection is dropped after every single request, whether it failed or not.
        http.disconnect();
        if (step.failure)
            break;
    }
}

OnlineOutcome OnlineTranslator::finish(const OnlineStep& step) {
    OnlineOutcome outcome;
    // Every word starts with its key as its variant and an empty log block, so unanswered words
    // come back unchanged.
    outcome.wordLines.resize(step.words.size());
    for (const OnlineWord& word : step.words)
        outcome.variants.push_back(word.key);
    const std::string name = step.service->logName();
    // An index past the words, as in a step with a sentence alone and no words, sends its lines to
    // trailingLines.
    auto placeOf = [&](std::size_t at) -> std::vector<LogLine>& {
        return at < outcome.wordLines.size() ? outcome.wordLines[at] : outcome.trailingLines;
    };
    if (step.waitSeconds > 0)
        placeOf(0).push_back({waitText(step), true});

    const bool list = step.service->takesList();
    for (std::size_t i = 0; i < step.words.size() && i < step.answers.size(); ++i) {
        if (!step.answers[i])
            continue;
        // The v1.5 cut keeps its 255 bytes already; JSON answers are cut alike.
        // A server's line breaks, escape sequences and NULs never reach a field, a file or a
        // terminal.
        outcome.variants[i] =
            text::withoutControls(list ? cutAnswer(*step.answers[i], MaxWordBytes) : *step.answers[i]);
        const OnlineWord& word = step.words[i];
        outcome.wordLines[i] = wordLogBlock(word.sentenceIndex, word.inputToken, word.lookedUp,
                                            name + ": " + outcome.variants[i]);
    }
    if (step.failure) {
        std::string text = name + " error: " + *step.failure;
        // Added only for per-word services, and only when words follow the failed one: a failure
        // at index 1 of 4 adds the note.
        if (!list && step.failedAt + 1 < step.words.size())
            text += " (the rest of the sentence is not sent)";
        placeOf(step.failedAt).push_back({text, true});
        // retryAfterSeconds stays -1 unless a 429 gave a time; a positive value makes later steps
        // from begin carry the wait until it has passed.
        if (step.retryAfterSeconds > 0)
            m_notBefore = std::chrono::steady_clock::now() + std::chrono::seconds(step.retryAfterSeconds);
        // When the wait is over an hour, a second line gives its length in hours and minutes.
        if (step.retryAfterSeconds > 3600)
            placeOf(step.failedAt).push_back({longWaitText(name, step.retryAfterSeconds), true});
    }
    // Unsent and cancelled steps are not counted, so a skipped step or a stop by abortCheck
    // neither adds to the run of unreachable failures nor ends it.
    if (step.send && !step.cancelled)
        countReach(step, name, placeOf(step.failure ? step.failedAt : 0));
    if (step.sentenceAnswer)
        outcome.sentenceTranslation =
            text::withoutControls(cutAnswer(*step.sentenceAnswer, MaxSentenceBytes));
    return outcome;
}

// Clears the skipping and the count but leaves any 429 pause in m_notBefore as it is.
void OnlineTranslator::resumeOnline() {
    m_skipping = false;
    m_unreachableInRow = 0;
}

// Keeps m_unreachableInRow as the number of consecutive sent steps whose failure was not reaching
// the service.
void OnlineTranslator::countReach(const OnlineStep& step, const std::string& name,
                                  std::vector<LogLine>& lines) {
    if (m_skipping) // its pause is over: this step was sent again
        resumeOnline();
    // Any success, or a failure other than not reaching the service, ends the run of unreachable
    // failures.
    if (!step.failure || !step.unreachable) {
        m_unreachableInRow = 0;
        return;
    }
    // With FailuresBeforeSkipping at 3, the third unreachable step in a row starts skipping; begin
    // then sends nothing until the pause is over or resumeOnline is called.
    if (++m_unreachableInRow < FailuresBeforeSkipping)
        return;
    m_skipping = true;
    m_skippingSince = std::chrono::steady_clock::now();
    std::string text = name + " error: " + std::to_string(m_unreachableInRow) +
                       " requests in a row found no service; online translation is skipped ";
    // The pause is given in whole minutes, rounded down: 600 s is said as 10 min.
    if (m_skipPause)
        text += "for " + std::to_string(m_skipPause->count() / 60) + " min or until \"translate\" is pressed";
    else
        text += "for the rest of this run";
    lines.push_back({text, true});
}

// Checked in order: an unsent step means beginCheck found no key for a service that needs one;
// then comes a failure, then an empty answer.
LogLine OnlineTranslator::checkLine(const OnlineStep& step) {
    const std::string name = step.service->logName();
    if (!step.send)
        return {name + " error: no API key for this service", true};
    if (step.failure)
        return {name + " error: " + *step.failure, true};
    if (step.answers.empty() || !step.answers.front())
        return {name + " error: the answer holds no translation", true};
    return {name + ": hello → " + text::withoutControls(cutAnswer(*step.answers.front(), MaxWordBytes)),
            false};
}

} // namespace glossaro
