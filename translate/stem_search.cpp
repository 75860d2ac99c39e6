/*
 * Helpers for ending rules. They test an ending against a list regardless of ASCII case, and build
 * the rule text as the ending, a blank and its value from the "ending" section. A variant is
 * written as "+" before the rule, and both texts are cut with cutTo255.
 */
#include "translate/stem_search.h"

#include "platform/ini_store.h"
#include "platform/text.h"
#include "translate/word_cut.h"

#include <algorithm>

namespace glossaro {
bool hasEndingRule(const std::vector<std::string>& endings, std::string_view ending) {
    return std::any_of(endings.begin(), endings.end(),
                       [&](const std::string& e) { return text::equalsIgnoringAsciiCase(e, ending); });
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
