/*
 * HttpClient passes each request to its transport through Impl::perform. That method copies the
 * settings under the mutex, narrows their time-outs by the request's hooks and post options, and
 * gives the copy to the transport. setSettings may swap the settings from another thread, while a
 * request already running keeps its own copy. get and post gather the body into a fresh string,
 * and getInto appends to the caller's.
 */
#include "platform/http_client.h"

#include <mutex>
#include <utility>

namespace glossaro {

struct HttpClient::Impl {
    mutable std::mutex mutex;
    HttpSettings settings;
    std::unique_ptr<HttpTransport> transport;

    void perform(const std::string& url, HttpTransport::Kind kind, const std::string* body, std::string& sink,
                 const Hooks& hooks, const PostOptions* options = nullptr) {
        // Thrown before any settings are read, so a client built without a transport fails every
        // request the same way.
        if (!transport)
            throw HttpError("This program has not loaded its network part");
        HttpSettings now;
        {
            // The lock covers only the copy, so a slow transport never holds back setSettings or
            // another request.
            std::lock_guard lock(mutex);
            now = settings;
        }
        // A request's value wins only when positive and smaller: own 30000 with asked 5000 gives
        // 5000, while asked 0 or 60000 keeps 30000.
        const auto tighter = [](long own, long asked) { return asked > 0 && asked < own ? asked : own; };
        // The hooks' pair comes first, then the options' pair. Absent values count as 0 and change
        // nothing, and each total limit narrows both the text and the stream time-out.
        for (const auto& [connect, total] :
             {std::pair(hooks.connectTimeoutMs.value_or(0), hooks.totalTimeoutMs.value_or(0)),
              options ? std::pair(options->connectTimeoutMs, options->totalTimeoutMs) : std::pair(0L, 0L)}) {
            now.connectTimeoutMs = tighter(now.connectTimeoutMs, connect);
            now.textTimeoutMs = tighter(now.textTimeoutMs, total);
            now.streamTimeoutMs = tighter(now.streamTimeoutMs, total);
        }
        transport->perform(now, url, kind, body, sink, hooks, options);
    }
};

HttpClient::HttpClient(HttpSettings settings, std::unique_ptr<HttpTransport> transport)
    : d(std::make_unique<Impl>()) {
    d->settings = std::move(settings);
    d->transport = std::move(transport);
}

HttpClient::~HttpClient() = default;

void HttpClient::setSettings(const HttpSettings& settings) {
    std::lock_guard lock(d->mutex);
    d->settings = settings;
}

HttpSettings HttpClient::settings() const {
    std::lock_guard lock(d->mutex);
    return d->settings;
}

std::string HttpClient::get(const std::string& url, const Hooks& hooks) {
    std::string text;
    d->perform(url, HttpTransport::Kind::Text, nullptr, text, hooks);
    return text;
}

void HttpClient::getInto(const std::string& url, std::string& stream, const Hooks& hooks) {
    d->perform(url, HttpTransport::Kind::Stream, nullptr, stream, hooks);
}

std::string HttpClient::post(const std::string& url, const std::string& body, const Hooks& hooks) {
    std::string text;
    d->perform(url, HttpTransport::Kind::Post, &body, text, hooks);
    return text;
}

std::string HttpClient::post(const std::string& url, const std::string& body, const PostOptions& options,
                             const Hooks& hooks) {
    std::string text;
    d->perform(url, HttpTransport::Kind::Post, &body, text, hooks, &options);
    return text;
}

void HttpClient::disconnect() {
    // Every request closes its own connection when it ends; nothing stays open here.
}

} // namespace glossaro
