#pragma once

#include "foundation/bytes.h"

namespace zrskf {

// Appends 0x80 and zeros up to the next block boundary (ISO/IEC 7816-4): always, or only to a partial block.
void pad80_always(secure_bytes& data, size_t block_size);
void pad80_unaligned(secure_bytes& data, size_t block_size);

// The number, and the value, of the PKCS#7 pad bytes that follow `length` bytes.
constexpr size_t pkcs7_pad_len(size_t block_size, size_t length)
{
    return block_size - length % block_size;
}

enum class unpad_result { done = 0, partial_block = 1, bad_padding = 2 };

// Writes `unpadded_length` only when done.
unpad_result pkcs7_unpad(size_t block_size, byte_view data, size_t& unpadded_length);

} // namespace zrskf
