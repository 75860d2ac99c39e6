#include "translate/online_request.h"

#include "platform/text.h"

namespace glossaro {

namespace {

constexpr std::size_t MaxAnswerBytes = 255;
constexpr std::string_view TranslatePath = "/api/v1.5/tr.json/translate?lang=en-ru&key=";

// RFC 3986 encoding on bytes, as QUrl::toPercentEncoding does on UTF-8, but byte for byte:
// a word cut inside a character must not turn into replacement characters.
std::string percentEncoded(std::string_view text, std::string_view keep) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                                b == '-' || b == '.' || b == '_' || b == '~';
        if (unreserved || keep.find(c) != std::string_view::npos) {
            out += c;
        } else {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 0x0F];
        }
    }
    return out;
}

} // namespace

std::string onlineRequestUrl(std::string_view baseUrl, std::string_view apiKey) {
    std::string url(baseUrl);
    url += TranslatePath;
    url += percentEncoded(apiKey, {});
    return url;
}

std::string onlineRequestBody(std::string_view word) {
    return "text=" + percentEncoded(word, "'");
}

std::optional<std::string> cutOnlineAnswer(std::string_view answer) {
    const std::size_t open = answer.find('[');
    const std::size_t close = answer.find(']');
    if (open == std::string_view::npos || close == std::string_view::npos)
        return std::nullopt;
    // One byte past the bracket, and one byte short of the other: the quotes of the first
    // and last string of the array.
    const auto length = static_cast<std::ptrdiff_t>(close) - static_cast<std::ptrdiff_t>(open) - 3;
    if (length <= 0)
        return std::string();
    return std::string(text::prefixAtCharacterBoundary(
        answer.substr(open + 2, static_cast<std::size_t>(length)), MaxAnswerBytes));
}

} // namespace glossaro
