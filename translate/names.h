#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace glossaro {

// Names written in Cyrillic: the form Russian has established for a name (our list,
// dist/data/names.tsv, compiled in), else a transcription by the letter groups of English
// spelling; initials by the sound of their letter.

struct ListedName {
    std::string_view russian; // equal to the name itself for names Russian text keeps in Latin
    // The name is also a common English word (Will, Mark, Bill): at a sentence's start the
    // dictionary's sense wins.
    bool commonWord = false;
};

// The list's entry for a name as written (first letter capital), or nothing.
std::optional<ListedName> listedName(std::string_view name);

// The Cyrillic transcription of a Latin name by letter groups (sh -> ш, j -> дж, ee -> и, a
// silent final e...), with its first letter capital. Apostrophes stay; other bytes than ASCII
// letters and apostrophes are copied as they are.
std::string transcribeName(std::string_view name);

// A name's form: the listed one, else its transcription; a hyphenated name part by part
// (Jean-Paul -> Жан-Поль), a possessive ending dropped (Alice's -> Алиса).
std::string nameForm(std::string_view name);

// The Cyrillic initial for a capital letter A-Z (J -> Дж, R -> Р), without the full stop.
std::string initialForm(char letter);

// Whether a word is a Roman numeral of at least two letters (II, XIV, MCMXC), in capitals.
bool isRomanNumeral(std::string_view word);

} // namespace glossaro
