#include "translate/stem_search.h"

#include "platform/ini_store.h"
#include "translate/word_cut.h"

#include <algorithm>

namespace glossaro {
namespace {

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace

bool hasEndingRule(const std::vector<std::string>& endings, std::string_view ending) {
    return std::any_of(endings.begin(), endings.end(),
                       [&](const std::string& e) { return equalsIgnoringAsciiCase(e, ending); });
}

std::string endingRuleText(const IniStore* wordsIni, std::string_view ending) {
    std::string text(ending);
    text += ' ';
    if (wordsIni)
        text += wordsIni->readString("ending", ending, "");
    return cutTo255(text);
}

std::string ruleVariant(std::string_view endingRule) {
    std::string variant = "+";
    variant += endingRule;
    return cutTo255(variant);
}

} // namespace glossaro
