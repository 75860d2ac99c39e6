#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace glossaro {

// What a search puts into the translation field for a word the dictionary lacks.
inline constexpr std::string_view NotFoundMarker = "no found!";

// The checks a word must pass before the dictionary page saves it with its translation, in
// the order the user meets them. Returns the message of the first check that fails, or
// nullopt when the word may be saved. Both texts are UTF-8. An empty word is
// never saved and is not checked. After the word's checks, the not-found marker of a search
// (blanks around it included) is refused as a translation.
std::optional<std::string> saveCheckFailure(std::string_view word, std::string_view translation);

} // namespace glossaro
