#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace glossaro {

// Raised for every failed request. The text never holds the query string of the address,
// because the translation service's API key travels there, nor a header's value.
class HttpError : public std::runtime_error {
public:
    explicit HttpError(const std::string& text, int status = 0, int retryAfterSeconds = -1)
        : std::runtime_error(text), m_status(status), m_retryAfter(retryAfterSeconds) {}
    // The answer's status when the server answered with an error status, else 0.
    int status() const { return m_status; }
    // The server's Retry-After in seconds (a date counts from now), or -1 when it sent none.
    int retryAfterSeconds() const { return m_retryAfter; }

private:
    int m_status;
    int m_retryAfter;
};

// No answer came: the host was not found, nobody accepted the connection, it broke, or the
// time-out ran out. A caller that asks again and again may take this as the service being gone.
class HttpUnreachable final : public HttpError {
public:
    using HttpError::HttpError;
};

// The answer was larger than the request's cap; it was not read further.
class HttpAnswerTooLarge final : public HttpError {
public:
    using HttpError::HttpError;
};

struct HttpSettings {
    std::string extraCaFile; // trusted besides the system roots, when not empty
    long connectTimeoutMs = 10000;
    long textTimeoutMs = 30000;            // whole request, for get-as-text and post
    long streamLowSpeedSeconds = 30;       // a download slower than 1 KiB/s for this long fails
    long streamTimeoutMs = 30 * 60 * 1000; // a download that trickles on still ends
    std::int64_t maxTextBytes = 4 * 1024 * 1024;
    std::int64_t maxStreamBytes = 512LL * 1024 * 1024;
};

class HttpTransport;

// The program's HTTP client: HTTP/1.0, fixed headers, no cookies, no proxy, no redirects,
// https only with TLS 1.2 or later and full verification. Each request uses its own
// connection, so requests from different threads never share a handle.
class HttpClient {
public:
    enum class Direction { Receiving, Sending };
    using WorkBegin = std::function<void(Direction, std::int64_t expectedBytes)>;
    using Work = std::function<void(Direction, std::int64_t bytesSoFar)>;

    // What one request reports while it runs and how its caller stops it. Each is called on
    // the thread that makes the request, and only for that request.
    struct Hooks {
        WorkBegin onWorkBegin;
        Work onWork;
        std::function<bool()> abortCheck;     // the request fails soon after this returns true
        std::optional<std::int64_t> maxBytes; // a smaller cap on the answer than the settings'
        // Tighter time-outs than the settings' for this request; the smaller of the two applies.
        std::optional<long> connectTimeoutMs;
        std::optional<long> totalTimeoutMs;
    };

    // How a post differs from the plain form post: its content type, extra header lines
    // ("Name: value"; their values never reach a message), tighter time-outs (0: the
    // client's own; otherwise the smaller of the two applies), and the request's secrets: texts
    // masked in every message, wherever the request carries them (address, header or body),
    // should a server echo them back.
    struct PostOptions {
        std::string contentType = "application/x-www-form-urlencoded";
        std::vector<std::string> headers;
        long connectTimeoutMs = 0;
        long totalTimeoutMs = 0;
        std::vector<std::string> secrets;
    };

    // A client over libcurl.
    explicit HttpClient(HttpSettings settings = {});
    // A client over the given transport; with none, every request fails with HttpError. A
    // program that goes online only when asked loads its transport then, and links no
    // network library before.
    HttpClient(HttpSettings settings, std::unique_ptr<HttpTransport> transport);
    ~HttpClient();

    void setSettings(const HttpSettings& settings);
    HttpSettings settings() const;

    std::string get(const std::string& url, const Hooks& hooks = {});
    void getInto(const std::string& url, std::string& stream, const Hooks& hooks = {}); // appends the body
    std::string post(const std::string& url, const std::string& body, const Hooks& hooks = {});
    std::string post(const std::string& url, const std::string& body, const PostOptions& options,
                     const Hooks& hooks = {});
    void disconnect();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// What carries an HttpClient's requests over the network, under the client's rules above.
class HttpTransport {
public:
    enum class Kind { Text, Stream, Post };
    virtual ~HttpTransport() = default;
    // Appends the answer's body to sink, or throws HttpError and leaves sink as it was. body
    // and options only for a post; options may be null for the plain form post. settings
    // already hold the request's own tighter time-outs.
    virtual void perform(const HttpSettings& settings, const std::string& url, Kind kind,
                         const std::string* body, std::string& sink, const HttpClient::Hooks& hooks,
                         const HttpClient::PostOptions* options) = 0;
};

// libcurl's transport (with OpenSSL): what HttpClient's first constructor uses.
std::unique_ptr<HttpTransport> makeCurlTransport();

} // namespace glossaro
