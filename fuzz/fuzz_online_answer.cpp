// The service's answer cut, and the request built from a word and a key, on any bytes.
#include "platform/codepage.h"
#include "translate/online_request.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void check(bool ok) {
    if (!ok)
        std::abort();
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Percent-decodes a request part made by the program; only unreserved bytes and the kept ones
// may stand as they are, so nothing in it can end the part or start another.
std::string decoded(std::string_view encoded, std::string_view kept) {
    std::string out;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '%') {
            check(i + 2 < encoded.size());
            const int hi = hexValue(encoded[i + 1]);
            const int lo = hexValue(encoded[i + 2]);
            check(hi >= 0 && lo >= 0);
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
            continue;
        }
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        check(unreserved || kept.find(c) != std::string_view::npos);
        out += c;
    }
    return out;
}

void checkAnswer(std::string_view answer) {
    const std::optional<std::string> cut = glossaro::cutOnlineAnswer(answer);
    const std::size_t open = answer.find('[');
    const std::size_t close = answer.find(']');
    check(cut.has_value() == (open != std::string_view::npos && close != std::string_view::npos));
    if (!cut)
        return;
    check(cut->size() <= 255);
    if (cut->empty())
        return;
    // The text comes from between the brackets, one byte in from each.
    check(close >= open + 4);
    check(answer.substr(open + 2, cut->size()) == *cut);
    check(open + 2 + cut->size() <= close - 1);
    const auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    if (glossaro::codepage::isValidUtf8(answer) && ascii(answer[open + 1]) && ascii(answer[close - 1]))
        check(glossaro::codepage::isValidUtf8(*cut));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkAnswer(std::string_view(reinterpret_cast<const char*>(data), size));

    FuzzedDataProvider in(data, size);
    const std::string key = in.ConsumeRandomLengthString(128);
    const std::string word = in.ConsumeRemainingBytesAsString();
    const std::string base = "https://translate.example";
    const std::string url = glossaro::onlineRequestUrl(base, key);
    const std::size_t keyAt = url.find("&key=");
    check(url.compare(0, base.size(), base) == 0 && keyAt != std::string::npos);
    check(decoded(std::string_view(url).substr(keyAt + 5), {}) == key);
    const std::string body = glossaro::onlineRequestBody(word);
    check(body.compare(0, 5, "text=") == 0);
    check(decoded(std::string_view(body).substr(5), "'") == word);
    return 0;
}
