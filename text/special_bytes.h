#pragma once

#include <cstddef>
#include <cstdint>

namespace glossaro::special_bytes {

// The bytes the prose split stops at: the sentence marks ". ! ?", the brackets "( )", the
// straight double quote, and 0xE2, the lead byte of the ellipsis, curly quotes and bullets.
bool isSpecial(unsigned char c);

// Writes for each of count blocks of 64 bytes (read from blocks on, end to end) a mask with
// bit k set when byte k of the block is special.
using MaskBlocks = void (*)(const char* blocks, std::size_t count, std::uint64_t* masks);

// The fastest way this processor has; the same bits as portable().
MaskBlocks best();
// A way that runs on any processor.
MaskBlocks portable();

} // namespace glossaro::special_bytes
