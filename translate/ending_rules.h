#pragma once

#include <string>
#include <vector>

namespace glossaro {

class IniStore;

// The endings that have a partial translation rule: section [ending] of words.ini, read at
// start-up and again whenever the rules editor saves it.
class EndingRules {
public:
    // words.ini; without one there are no rules.
    void setStore(IniStore* wordsIni) { m_words = wordsIni; }
    IniStore* store() const { return m_words; }

    // The endings in file order.
    void ReadEndings();
    // The ending, a blank and its rule text, at most 255 bytes.
    std::string ApplyEndingRule(const std::string& ending) const;

    std::vector<std::string> Endings;

private:
    IniStore* m_words = nullptr;
};

} // namespace glossaro
