#include "settings/settings_rules.h"

#include <algorithm>

namespace glossaro {

std::optional<std::string> acceptedEnding(std::string_view typed) {
    if (typed.empty() || typed.size() > 4)
        return std::nullopt;
    // Every character below 33 is a single byte in UTF-8, so the cut can work on bytes.
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) < 33; };
    const auto first = std::find_if_not(typed.begin(), typed.end(), isBlank);
    const auto last = std::find_if_not(typed.rbegin(), typed.rend(), isBlank).base();
    if (first >= last)
        return std::nullopt;
    const std::string ending(first, last);
    const bool allowed =
        std::all_of(ending.begin(), ending.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '\''; });
    if (!allowed)
        return std::nullopt;
    return ending;
}

} // namespace glossaro
