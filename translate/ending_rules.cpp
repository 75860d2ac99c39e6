/*
 * Loads the [ending] section of the words store into Endings, and passes rule lookups to
 * endingRuleText over the same store.
 */
#include "translate/ending_rules.h"

#include "platform/ini_store.h"
#include "translate/stem_search.h"

namespace glossaro {

void EndingRules::ReadEndings() {
    // With no store set, or a store without [ending], the list is emptied rather than left holding
    // the previous rules.
    if (m_words && m_words->sectionExists("ending"))
        Endings = m_words->readSection("ending");
    else
        Endings.clear();
}

std::string EndingRules::ApplyEndingRule(const std::string& ending) const {
    return endingRuleText(m_words, ending);
}

} // namespace glossaro
