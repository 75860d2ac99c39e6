#pragma once

// The output file's safety net: earlier contents kept as numbered copies before a save
// replaces them, and a recovery file for collected lines that could not be saved at all.
// Plain logic over files; every file is written through the atomic save helper.

#include <string>
#include <vector>

namespace glossaro {

// How many earlier contents of the output file are kept: "<file>.bak" (the newest),
// "<file>.bak.1", "<file>.bak.2".
inline constexpr int OutputCopies = 3;

// Replaces the output file at path with text. When the file held something that text does
// not extend (the same bytes at its start), that is kept first as "<path>.bak", the older
// copies moving one place down and the oldest dropped. A copy's name that is a link is
// replaced by the copy, never written through. Returns whether a copy was kept. Throws
// std::runtime_error naming the file when anything fails; the output file is then as it was.
bool saveOutputKeepingCopies(const std::string& path, const std::string& text);

// Writes text to a new file beside path, "<base>.recovered-<yyyyMMdd-HHmmss>[-n].txt" (never
// an existing one), for lines that could not be saved to path. Returns the file's path.
// Throws std::runtime_error naming the file when it cannot be written.
std::string writeRecoveryFile(const std::string& path, const std::string& text);

// The recovery files beside path, by name.
std::vector<std::string> recoveryFiles(const std::string& path);

} // namespace glossaro
