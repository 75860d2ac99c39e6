#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace glossaro {

// A form the dictionary may know a word by, and the ending whose rule hints at what the word
// adds to it ("ing", "ed", "s", "er", "est"; empty when none fits).
struct BaseFormCandidate {
    std::string base;
    std::string ending;
};

// The base forms English spelling hides, in the order they are tried: the irregular forms of
// WordNet's exception lists (went -> go, children -> child, better -> good), then y for i
// (replied -> reply, cities -> city), a restored final e (having -> have) and an undoubled
// final consonant (stopped -> stop). The key is a word key: small ASCII letters, '-', '\''.
std::vector<BaseFormCandidate> baseFormCandidates(std::string_view key);

} // namespace glossaro
