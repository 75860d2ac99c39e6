#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace glossaro {

// The checks a word must pass before the dictionary page saves it with its translation, in
// the order the user meets them. Returns the message of the first check that fails, or
// nullopt when the word may be saved. Both texts are UTF-8. An empty word is
// never saved and is not checked.
std::optional<std::string> saveCheckFailure(std::string_view word, std::string_view translation);

} // namespace glossaro
