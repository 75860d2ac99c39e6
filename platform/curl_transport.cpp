/*
 * Performs HTTPS GET, POST and streamed downloads through libcurl behind the HttpTransport
 * interface. perform gathers settings, hooks, the byte cap and the secrets to mask into a
 * Transfer. The header, write, progress and certificate callbacks all receive that Transfer and
 * record the status, headers, body and any reason to stop, halting the transfer by returning a
 * failure value. Afterwards perform cuts the caller's sink back on failure and throws the hook's
 * exception, HttpAnswerTooLarge, HttpUnreachable or HttpError; every message has keys masked.
 */
#include "platform/http_client.h"

#include "platform/text.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace glossaro {

namespace {

constexpr const char* UserAgent = "Mozilla/3.0 (compatible; Indy Library)";
// Paired with streamLowSpeedSeconds: a download slower than this many bytes per second for that
// long is abandoned.
constexpr long LowSpeedBytesPerSecond = 1024;
// Longest reason phrase kept in a status message, in characters.
constexpr std::size_t MaxReasonLength = 80;

void initCurlOnce() {
    static std::once_flag once;
    // The result is kept, so every later call throws the same error rather than retrying the
    // initialisation.
    static CURLcode result = CURLE_OK;
    std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (result != CURLE_OK)
        throw HttpError(std::string("Cannot start the network library: ") + curl_easy_strerror(result));
}

bool isPrintableAscii(char c) {
    return c >= 0x20 && c < 0x7f;
}

// The address as it may appear in a message: no user info, no query, no fragment, because
// the API key travels in the query.
std::string addressForMessages(const std::string& url) {
    std::string address = url.substr(0, url.find_first_of("?#"));
    const std::size_t scheme = address.find("://");
    const std::size_t authorityStart = scheme == std::string::npos ? 0 : scheme + 3;
    std::size_t authorityEnd = address.find('/', authorityStart);
    if (authorityEnd == std::string::npos)
        authorityEnd = address.size();
    const std::size_t at = address.rfind('@', authorityEnd);
    if (at != std::string::npos && at >= authorityStart)
        address.erase(authorityStart, at + 1 - authorityStart);
    std::replace_if(
        address.begin(), address.end(), [](char c) { return !isPrintableAscii(c); }, '?');
    return address;
}

// Parts of the address that must never show up in a message, should the library ever echo
// them back in its own error text.
std::vector<std::string> secretParts(const std::string& url) {
    std::vector<std::string> parts;
    auto addPieces = [&parts](const std::string& text, const char* separators) {
        std::size_t start = 0;
        while (start <= text.size()) {
            const std::size_t end = std::min(text.find_first_of(separators, start), text.size());
            // Shorter pieces ("en", "1") carry no secret and would mangle ordinary words.
            if (end - start >= 4)
                parts.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    };
    const std::size_t query = url.find_first_of("?#");
    if (query != std::string::npos) {
        parts.push_back(url.substr(query + 1));
        addPieces(url.substr(query + 1), "&=#?;");
    }
    const std::size_t scheme = url.find("://");
    const std::size_t authorityStart = scheme == std::string::npos ? 0 : scheme + 3;
    const std::size_t at = url.find('@', authorityStart);
    // User info counts only when its '@' comes before the path, query or fragment; its
    // colon-separated pieces of four or more characters are masked.
    if (at != std::string::npos && at < url.find_first_of("/?#", authorityStart))
        addPieces(url.substr(authorityStart, at - authorityStart), ":");
    // Longest first, so a whole query is masked before one of its pieces could split it and leave
    // the rest readable.
    std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    return parts;
}

std::string filteredDetail(std::string detail, const std::string& url,
                           const std::vector<std::string>& extraSecrets = {}) {
    std::vector<std::string> secrets = secretParts(url);
    secrets.insert(secrets.end(), extraSecrets.begin(), extraSecrets.end());
    // Sorted again after merging the header secrets, longest first for the same reason as in
    // secretParts; stable, so equal lengths keep their order.
    std::stable_sort(secrets.begin(), secrets.end(),
                     [](const auto& a, const auto& b) { return a.size() > b.size(); });
    for (const std::string& secret : secrets) {
        if (secret.empty())
            continue;
        // The search resumes just past the inserted mask, so text already replaced is not searched
        // again.
        for (std::size_t pos = detail.find(secret); pos != std::string::npos;
             pos = detail.find(secret, pos + 3))
            detail.replace(pos, secret.size(), "***");
    }
    // Control and non-ASCII bytes become spaces, and trailing spaces, such as those left by a
    // closing CR LF, are dropped.
    std::replace_if(
        detail.begin(), detail.end(), [](char c) { return !isPrintableAscii(c); }, ' ');
    while (!detail.empty() && detail.back() == ' ')
        detail.pop_back();
    return detail;
}

// These deleters let unique_ptr free the handle and the header list on every exit, thrown errors
// included.
struct CurlHandleDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlHandle = std::unique_ptr<CURL, CurlHandleDeleter>;
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;

// State of one request, shared with the library's callbacks on the requesting thread.
struct Transfer {
    HttpSettings settings;
    HttpClient::WorkBegin onWorkBegin;
    HttpClient::Work onWork;
    std::function<bool()> abortCheck;
    std::string safeAddress;
    std::string url;                        // only to mask its secrets in what the server says
    std::vector<std::string> headerSecrets; // header values and the request's secrets, masked likewise

    // The caller's string; body bytes are appended after whatever it already holds.
    std::string* sink = nullptr;
    // Most body bytes accepted: the limit for the request kind, lowered by hooks.maxBytes.
    std::int64_t cap = 0;
    std::int64_t received = 0;

    // Per-response values, reset by each status line; -1 means no Retry-After or no Content-Length
    // was seen.
    int status = 0;
    int retryAfter = -1;
    std::string reason;
    std::int64_t contentLength = -1;
    // Set only when a complete header block had a 2xx status and passed the size check; body bytes
    // that arrive earlier are rejected.
    bool headersDone = false;

    std::string failure; // our own reason for stopping the transfer, when we stopped it
    bool tooLarge = false;
    bool cancelled = false;
    // An exception from a hook cannot pass through libcurl's C callbacks, so it is kept here and
    // rethrown by perform.
    std::exception_ptr callbackError;

    std::string tooLargeMessage() const {
        return "The answer from " + safeAddress + " is larger than " + std::to_string(cap) + " bytes";
    }
    std::string statusMessage() const {
        std::string text = "HTTP error " + std::to_string(status);
        if (!reason.empty())
            text += ' ' + reason;
        text += " (" + safeAddress + ')';
        if (status >= 300 && status < 400)
            text += ": redirects are not followed";
        return text;
    }

    // Called at the blank line that ends a header block. Returning false makes headerCallback
    // return 0, which aborts the transfer. An unknown length (-1) reaches onWorkBegin as 0.
    bool headersComplete() {
        if (status < 200 || status >= 300) {
            failure = statusMessage();
            return false;
        }
        if (contentLength > cap) {
            failure = tooLargeMessage();
            tooLarge = true;
            return false;
        }
        headersDone = true;
        // The declared length is reserved once, so later appends in writeCallback do not
        // reallocate repeatedly.
        if (contentLength > 0)
            sink->reserve(sink->size() + static_cast<std::size_t>(contentLength));
        if (onWorkBegin) {
            try {
                onWorkBegin(HttpClient::Direction::Receiving, std::max<std::int64_t>(contentLength, 0));
            } catch (...) {
                callbackError = std::current_exception();
                return false;
            }
        }
        return true;
    }

    void statusLine(const std::string& line) {
        // Every response, interim 1xx ones included, starts with its own status line, so all
        // per-response state starts over here.
        status = 0;
        reason.clear();
        contentLength = -1;
        retryAfter = -1;
        headersDone = false;
        const std::size_t space = line.find(' ');
        if (space == std::string::npos)
            return;
        const std::string rest =
            std::string(text::trimmedSpacesTabsLineBreaks(std::string_view(line).substr(space + 1)));
        const char* begin = rest.data();
        // Only the first three characters form the code: "HTTP/1.1 429 Too Many Requests" gives
        // 429 and the phrase "Too Many Requests". A code that does not parse to its end leaves 0.
        const char* end = begin + std::min<std::size_t>(rest.size(), 3);
        if (std::from_chars(begin, end, status).ptr != end)
            status = 0;
        std::string phrase =
            rest.size() > 3 ? std::string(text::trimmedSpacesTabsLineBreaks(std::string_view(rest).substr(3)))
                            : std::string();
        std::replace_if(
            phrase.begin(), phrase.end(), [](char c) { return !isPrintableAscii(c); }, '?');
        // A server or proxy may echo the request, key included, in its reason phrase.
        reason = filteredDetail(phrase, url, headerSecrets).substr(0, MaxReasonLength);
    }

    // Delay-seconds or an HTTP-date; a date in the past asks for no wait. Longer than a day is
    // held to a day.
    void retryAfterHeader(const std::string& line) {
        constexpr int MaxSeconds = 24 * 3600;
        const std::string value =
            std::string(text::trimmedSpacesTabsLineBreaks(std::string_view(line).substr(line.find(':') + 1)));
        int seconds = 0;
        const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
        // A number of digits too large for int is held to a day, as is "90000", which becomes
        // 86400; a negative number leaves -1.
        if (ec == std::errc::result_out_of_range) {
            retryAfter = MaxSeconds;
        } else if (ec == std::errc() && ptr == value.data() + value.size()) {
            if (seconds >= 0)
                retryAfter = std::min(seconds, MaxSeconds);
        } else if (const time_t when = curl_getdate(value.c_str(), nullptr); when != -1) {
            const time_t now = std::time(nullptr);
            retryAfter = when <= now ? 0 : static_cast<int>(std::min<time_t>(when - now, MaxSeconds));
        }
    }

    void contentLengthHeader(const std::string& line) {
        const std::string value =
            std::string(text::trimmedSpacesTabsLineBreaks(std::string_view(line).substr(line.find(':') + 1)));
        std::int64_t length = 0;
        const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
        // A length too large to parse exceeds every cap, so headersComplete refuses the answer; a
        // negative or malformed value leaves the length unknown.
        if (ec == std::errc::result_out_of_range)
            contentLength = INT64_MAX;
        else if (ec == std::errc() && ptr == value.data() + value.size() && length >= 0)
            contentLength = length;
    }
};

std::size_t headerCallback(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    // libcurl hands over one header line per call, line break included; returning anything but
    // bytes aborts the transfer.
    const std::size_t bytes = size * count;
    const std::string line(data, bytes);
    if (text::startsWithIgnoringAsciiCase(line, "http/")) {
        t->statusLine(line);
    } else if (line == "\r\n" || line == "\n") {
        // An interim 1xx answer is followed by the real one.
        if (t->status >= 100 && t->status < 200)
            return bytes;
        if (!t->headersComplete())
            return 0;
    } else if (text::startsWithIgnoringAsciiCase(line, "content-length:")) {
        t->contentLengthHeader(line);
    } else if (text::startsWithIgnoringAsciiCase(line, "retry-after:")) {
        t->retryAfterHeader(line);
    }
    return bytes;
}

std::size_t writeCallback(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // Body bytes before a completed 2xx header block mean the answer is not shaped as expected.
    if (!t->headersDone) {
        t->failure = "Malformed answer from " + t->safeAddress;
        return 0;
    }
    // Checked before appending, so the sink never gains more than cap bytes; returning 0 aborts
    // the transfer.
    if (t->received + static_cast<std::int64_t>(bytes) > t->cap) {
        t->failure = t->tooLargeMessage();
        t->tooLarge = true;
        return 0;
    }
    t->sink->append(data, bytes);
    t->received += static_cast<std::int64_t>(bytes);
    if (t->onWork && bytes > 0) {
        try {
            // onWork receives the running total of body bytes, not the size of this piece.
            t->onWork(HttpClient::Direction::Receiving, t->received);
        } catch (...) {
            t->callbackError = std::current_exception();
            return 0;
        }
    }
    return bytes;
}

int progressCallback(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (!t->abortCheck)
        return 0;
    try {
        if (t->abortCheck()) {
            t->cancelled = true;
            // A non-zero return aborts the transfer; cancelled makes the message report a
            // cancellation instead of libcurl's error.
            return 1;
        }
    } catch (...) {
        t->callbackError = std::current_exception();
        return 1;
    }
    return 0;
}

// Adds the extra CA file to the roots the library has loaded, so that a corporate CA is
// trusted besides the system's roots rather than instead of them.
CURLcode sslContextCallback(CURL*, void* sslContext, void* user) {
    auto* t = static_cast<Transfer*>(user);
    // X509_STORE_load_file adds to the store the context already holds.
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    if (store == nullptr || X509_STORE_load_file(store, t->settings.extraCaFile.c_str()) != 1) {
        // Leaves no stale OpenSSL error on this thread's queue; the message in failure names the
        // file and takes precedence over libcurl's text.
        ERR_clear_error();
        t->failure = "Cannot load the extra CA file " + t->settings.extraCaFile;
        return CURLE_SSL_CACERT_BADFILE;
    }
    return CURLE_OK;
}

std::string failureMessage(CURLcode code, const Transfer& t, const char* errorBuffer,
                           const std::string& url) {
    // Precedence: a cancellation first, then a reason this code set itself, then a message chosen
    // by the library's code with its error text masked.
    if (t.cancelled)
        return "Request to " + t.safeAddress + " cancelled";
    if (!t.failure.empty())
        return t.failure;
    std::string detail = filteredDetail(errorBuffer, url, t.headerSecrets);
    // When the error buffer is empty, the library's generic text for the code is used instead.
    if (detail.empty())
        detail = curl_easy_strerror(code);
    const std::string& address = t.safeAddress;
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
        return "Only https addresses are allowed: " + address;
    case CURLE_URL_MALFORMAT:
        return "Invalid address: " + address;
    case CURLE_COULDNT_RESOLVE_HOST:
        return "Cannot find the host of " + address + ": " + detail;
    case CURLE_COULDNT_CONNECT:
        return "Cannot connect to " + address + ": " + detail;
    case CURLE_OPERATION_TIMEDOUT:
        return "Time-out waiting for " + address + ": " + detail;
    case CURLE_PEER_FAILED_VERIFICATION:
        return "The certificate of " + address + " is not accepted: " + detail;
    case CURLE_SSL_CONNECT_ERROR:
        return "TLS handshake with " + address + " failed: " + detail;
    case CURLE_SSL_CACERT_BADFILE:
        return "Cannot load the trusted certificates for " + address + ": " + detail;
    case CURLE_PARTIAL_FILE:
        return "The answer from " + address + " ended early: " + detail;
    case CURLE_GOT_NOTHING:
        return "Empty answer from " + address;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return "Connection to " + address + " broken: " + detail;
    default:
        return "Request to " + address + " failed: " + detail;
    }
}

// Any option the library refuses throws before a connection is tried.
template <typename T> void setOption(CURL* handle, CURLoption option, T value) {
    const CURLcode result = curl_easy_setopt(handle, option, value);
    if (result != CURLE_OK)
        throw HttpError(std::string("Cannot set up the request: ") + curl_easy_strerror(result));
}

class CurlTransport final : public HttpTransport {
public:
    void perform(const HttpSettings& settings, const std::string& url, Kind kind, const std::string* body,
                 std::string& sink, const HttpClient::Hooks& hooks,
                 const HttpClient::PostOptions* options) override;
};

void CurlTransport::perform(const HttpSettings& settings, const std::string& url, Kind kind,
                            const std::string* body, std::string& sink, const HttpClient::Hooks& hooks,
                            const HttpClient::PostOptions* options) {
    // The cap and secrets are set before any callback can run, and the abort check comes before a
    // handle is made, so a request already cancelled opens no connection.
    initCurlOnce();

    Transfer t;
    t.settings = settings;
    t.onWorkBegin = hooks.onWorkBegin;
    t.onWork = hooks.onWork;
    t.abortCheck = hooks.abortCheck;
    t.safeAddress = addressForMessages(url);
    t.url = url;
    if (options) {
        for (const std::string& header : options->headers) {
            const std::size_t colon = header.find(':');
            const std::string value = colon == std::string::npos
                                          ? std::string()
                                          : std::string(text::trimmedSpacesTabsLineBreaks(
                                                std::string_view(header).substr(colon + 1)));
            // Each header value of four or more characters is a secret, and so is its last word:
            // "Authorization: Bearer abcd1234" masks "Bearer abcd1234" and "abcd1234".
            if (value.size() >= 4)
                t.headerSecrets.push_back(value);
            // The key alone, without its scheme word ("DeepL-Auth-Key KEY").
            const std::size_t blank = value.rfind(' ');
            if (blank != std::string::npos && value.size() - blank - 1 >= 4)
                t.headerSecrets.push_back(value.substr(blank + 1));
        }
        for (const std::string& secret : options->secrets) {
            if (!secret.empty())
                t.headerSecrets.push_back(secret);
        }
    }
    t.sink = &sink;
    t.cap = kind == Kind::Stream ? t.settings.maxStreamBytes : t.settings.maxTextBytes;
    // hooks.maxBytes can only lower the cap: a text limit of 1000 with maxBytes 500 gives 500.
    if (hooks.maxBytes)
        t.cap = std::min(t.cap, *hooks.maxBytes);
    if (t.abortCheck && t.abortCheck())
        throw HttpError("Request to " + t.safeAddress + " cancelled");

    // A handle per request: the window thread and a job thread never share one.
    CurlHandle handle(curl_easy_init());
    if (!handle)
        throw HttpError("Cannot set up the request to " + t.safeAddress);
    CURL* h = handle.get();

    CurlList headers;
    auto addHeader = [&](const char* line) {
        // curl_slist_append returns the head of the list, which is new only on the first append,
        // so ownership is taken just then. On failure the list built so far stays owned and is
        // freed.
        curl_slist* head = curl_slist_append(headers.get(), line);
        if (head == nullptr)
            throw HttpError("Cannot set up the request to " + t.safeAddress);
        if (!headers)
            headers.reset(head);
    };
    addHeader("Accept: */*");
    // An empty Expect header keeps libcurl from adding its own Expect line to a POST.
    addHeader("Expect:");
    if (kind == Kind::Post) {
        const std::string contentType =
            "Content-Type: " +
            (options ? options->contentType : std::string("application/x-www-form-urlencoded"));
        addHeader(contentType.c_str());
        if (options) {
            for (const std::string& header : options->headers)
                addHeader(header.c_str());
        }
    }

    char errorBuffer[CURL_ERROR_SIZE] = {};
    setOption(h, CURLOPT_ERRORBUFFER, errorBuffer);
    setOption(h, CURLOPT_URL, url.c_str());
    // Only https is allowed, for the request and for any redirect. Redirects are not followed, so
    // a 3xx answer fails in headersComplete.
    setOption(h, CURLOPT_PROTOCOLS_STR, "https");
    setOption(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    setOption(h, CURLOPT_FOLLOWLOCATION, 0L);
    setOption(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    // An empty proxy together with NOPROXY "*" connects directly, ignoring proxy environment
    // variables.
    setOption(h, CURLOPT_PROXY, "");
    setOption(h, CURLOPT_NOPROXY, "*");
    // Without signals, timeouts work on any thread.
    setOption(h, CURLOPT_NOSIGNAL, 1L);
    // Each connection is closed after its one request.
    setOption(h, CURLOPT_FORBID_REUSE, 1L);
    // TLS 1.2 is the lowest version accepted; both the peer certificate and the host name are
    // verified.
    setOption(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    setOption(h, CURLOPT_SSL_VERIFYPEER, 1L);
    setOption(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // A cached store could be shared with a later handle after we have added to it.
    curl_easy_setopt(h, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    // The certificate callback is installed only when an extra CA file is named.
    if (!t.settings.extraCaFile.empty()) {
        setOption(h, CURLOPT_SSL_CTX_FUNCTION, &sslContextCallback);
        setOption(h, CURLOPT_SSL_CTX_DATA, static_cast<void*>(&t));
    }
    setOption(h, CURLOPT_USERAGENT, UserAgent);
    setOption(h, CURLOPT_HTTPHEADER, headers.get());
    setOption(h, CURLOPT_CONNECTTIMEOUT_MS, t.settings.connectTimeoutMs);
    if (kind == Kind::Stream) {
        // A large download may take long; only a stalled one fails.
        setOption(h, CURLOPT_LOW_SPEED_LIMIT, LowSpeedBytesPerSecond);
        setOption(h, CURLOPT_LOW_SPEED_TIME, t.settings.streamLowSpeedSeconds);
        setOption(h, CURLOPT_TIMEOUT_MS, t.settings.streamTimeoutMs);
    } else {
        setOption(h, CURLOPT_TIMEOUT_MS, t.settings.textTimeoutMs);
    }
    setOption(h, CURLOPT_HEADERFUNCTION, &headerCallback);
    setOption(h, CURLOPT_HEADERDATA, static_cast<void*>(&t));
    setOption(h, CURLOPT_WRITEFUNCTION, &writeCallback);
    setOption(h, CURLOPT_WRITEDATA, static_cast<void*>(&t));
    setOption(h, CURLOPT_NOPROGRESS, 0L);
    setOption(h, CURLOPT_XFERINFOFUNCTION, &progressCallback);
    setOption(h, CURLOPT_XFERINFODATA, static_cast<void*>(&t));
    if (kind == Kind::Post) {
        setOption(h, CURLOPT_POST, 1L);
        // For a POST, body must be non-null. libcurl reads it from the caller's buffer during
        // curl_easy_perform without copying it.
        setOption(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
        setOption(h, CURLOPT_POSTFIELDS, body->data());
        // Called outside any try, so an exception here reaches the caller before the transfer
        // starts, with the sink untouched.
        if (t.onWorkBegin)
            t.onWorkBegin(HttpClient::Direction::Sending, static_cast<std::int64_t>(body->size()));
    } else {
        setOption(h, CURLOPT_HTTPGET, 1L);
    }

    // The sink may already hold data; on any failure it is cut back to this size, so the caller
    // never sees a partial answer.
    const std::size_t sinkStart = sink.size();
    const CURLcode result = curl_easy_perform(h);
    if (t.callbackError) {
        sink.resize(sinkStart);
        std::rethrow_exception(t.callbackError);
    }
    if (result != CURLE_OK) {
        sink.resize(sinkStart);
        // A too-large answer gets its own exception type unless a cancellation came first.
        if (t.tooLarge && !t.cancelled)
            throw HttpAnswerTooLarge(failureMessage(result, t, errorBuffer, url));
        // Only failures the library met on its own count as unreachable; one this code caused by
        // stopping the transfer falls through.
        if (!t.cancelled && t.failure.empty() && !t.callbackError) {
            switch (result) {
            case CURLE_COULDNT_RESOLVE_HOST:
            case CURLE_COULDNT_CONNECT:
            case CURLE_OPERATION_TIMEDOUT:
            case CURLE_GOT_NOTHING:
            case CURLE_RECV_ERROR:
            case CURLE_SEND_ERROR:
                throw HttpUnreachable(failureMessage(result, t, errorBuffer, url));
            default:
                break;
            }
        }
        // The status and Retry-After go into the error only when a non-2xx status line stopped the
        // transfer, recognised by failure holding exactly the status message.
        const bool statusFailure = !t.cancelled && (t.status < 200 || t.status >= 300) && t.status != 0 &&
                                   t.failure == t.statusMessage();
        throw HttpError(failureMessage(result, t, errorBuffer, url), statusFailure ? t.status : 0,
                        statusFailure ? t.retryAfter : -1);
    }
    long status = 0;
    // Success from libcurl still needs a 2xx code and a completed header block; otherwise the
    // error carries the code libcurl reports.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status >= 300 || !t.headersDone) {
        sink.resize(sinkStart);
        t.status = static_cast<int>(status);
        throw HttpError(t.statusMessage(), t.status, t.retryAfter);
    }
}

} // namespace

// CurlTransport holds no members; each perform makes and frees its own handle.
std::unique_ptr<HttpTransport> makeCurlTransport() {
    return std::make_unique<CurlTransport>();
}

// Here, beside the transport it makes, rather than with the other members: a program that
// gives its clients another transport then links no libcurl.
HttpClient::HttpClient(HttpSettings settings) : HttpClient(std::move(settings), makeCurlTransport()) {}

} // namespace glossaro
