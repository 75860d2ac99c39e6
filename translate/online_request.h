#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace glossaro {

// The translate endpoint for one key. The key is percent-encoded, so that no key can add or
// change a parameter; a key of letters, digits and dots goes unchanged.
std::string onlineRequestUrl(std::string_view baseUrl, std::string_view apiKey);

// The form body "text=" and the word, percent-encoded except for the apostrophe, so that a
// word of letters, hyphens and apostrophes goes unchanged.
std::string onlineRequestBody(std::string_view word);

// The answer's text between the first "[" and the first "]", less the quote next to each
// bracket, in at most 255 bytes; nullopt when either bracket is missing. JSON escapes stay.
std::optional<std::string> cutOnlineAnswer(std::string_view answer);

} // namespace glossaro
