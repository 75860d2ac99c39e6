#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace glossaro {

// The ending typed into the rules editor as it is stored: blanks and control characters cut
// from both ends. Nullopt when the editor refuses it: empty, longer than 4 bytes, or holding
// anything but a-z and the apostrophe.
std::optional<std::string> acceptedEnding(std::string_view typed);
// Why the editor refuses the typed ending, for the user; nullopt when acceptedEnding takes it.
std::optional<std::string> endingRefusal(std::string_view typed);

} // namespace glossaro
