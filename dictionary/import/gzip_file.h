#pragma once

#include <string>
#include <string_view>

namespace glossaro {

// The uncompressed content of a gzip file (.gz, or dictzip's .dz, which is gzip with an index
// in its header). Concatenated members are read one after another. Throws ImportError naming
// the file and the compressed offset when the data is truncated or corrupt.
std::string gunzip(std::string_view compressed, const std::string& fileName);

// Reads a file whole; a name ending in .gz or .dz is uncompressed on the way.
std::string readMaybeCompressed(const std::string& path);

} // namespace glossaro
