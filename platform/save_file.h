#pragma once

#include <string>
#include <string_view>

namespace glossaro {

// Replaces the file at path with data atomically (QSaveFile, no direct-write fallback):
// afterwards the disk holds the old file or the new one, never a torn one. Missing folders
// are created. Throws std::runtime_error naming the file when anything fails.
void saveFileAtomically(const std::string& path, std::string_view data);

// Reads a whole file. Throws std::runtime_error naming the file when it cannot be read.
std::string readWholeFile(const std::string& path);

} // namespace glossaro
