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

} // namespace glossaro
