#pragma once

#include <stdexcept>

namespace glossaro {

// Bad or unreadable import input; the text names the file and, where known, the offset or line.
class ImportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace glossaro
