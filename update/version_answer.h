#pragma once

#include <cstdint>
#include <string_view>

namespace glossaro {

// Bytes read of the update server's version answer: a real one is a few bytes, so a portal's
// page or a runaway body is cut off at once instead of being fetched whole.
constexpr std::int64_t VersionAnswerMaxBytes = 64;

// True when the answer reads as a version: digits in groups separated by single dots, at most
// 32 bytes, alone on its line (one line break, LF or CR LF, may end it).
bool isVersionAnswer(std::string_view answer);

// A version answer without its line break.
std::string_view versionOfAnswer(std::string_view answer);

// Compares two versions group by group as numbers of any length ("1.0.0.10" is above
// "1.0.0.9"; a missing group counts as 0): below 0, 0 or above 0, as a is lower, equal or
// higher. Both must be versions as isVersionAnswer reads them, without a line break.
int compareVersions(std::string_view a, std::string_view b);

} // namespace glossaro
