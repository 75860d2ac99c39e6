#pragma once

// Our table of English prepositions: the Russian preposition each becomes and the case the noun
// after it takes. "to" and "of" are not in it: they depend on what follows (a verb, a person).

#include "translate/grammar/morphology.h"

#include <optional>
#include <string_view>

namespace glossaro::grammar {

struct PrepositionRule {
    std::string_view english;
    std::string_view russian;
    Gram grammaticalCase;
};

// The rule of an English preposition in small letters; nullopt when the table has none.
std::optional<PrepositionRule> prepositionRule(std::string_view english);

// The preposition as said before a word: в, с, к, о and a few more gain a vowel before a
// cluster they cannot join (во вторник, со стола, ко мне, обо мне) and о becomes об before a
// vowel (об операции). `next` is the next word, lower case UTF-8.
std::string_view voicedPreposition(std::string_view preposition, std::string_view next);

} // namespace glossaro::grammar
