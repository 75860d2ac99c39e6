#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glossaro {

class IniStore;

// The length of the first stem that `known` accepts. Stems are the key without its last 1 to
// 5 bytes, longest first, never shorter than 2 bytes, so a stem keeps the key's section.
template <typename Known> std::optional<std::size_t> findStemLength(std::string_view key, Known&& known) {
    const std::size_t length = key.size();
    std::size_t n = length;
    while (n > 2 && n + 4 >= length) {
        --n;
        if (known(key.substr(0, n)))
            return n;
    }
    return std::nullopt;
}

// Whether an ending has a rule; endings compare without regard to ASCII case.
bool hasEndingRule(const std::vector<std::string>& endings, std::string_view ending);

// The ending, a blank and its rule text from section "ending" of words.ini, at most 255 bytes.
std::string endingRuleText(const IniStore* wordsIni, std::string_view ending);

// The extra variant that shows the ending and its rule: "+" and the rule text, at most 255 bytes.
std::string ruleVariant(std::string_view endingRule);

} // namespace glossaro
