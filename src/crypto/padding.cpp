/*
 * Adds 0x80 padding in place, and measures PKCS#7 padding without changing the data.
 */
#include "crypto/padding.h"

namespace zrskf {

void pad80_always(secure_bytes& data, size_t block_size)
{
    data.push_back(0x80);
    // The marker is already counted here, so 16 bytes become 17 and then 32.
    data.resize(round_up(data.size(), block_size));
}

void pad80_unaligned(secure_bytes& data, size_t block_size)
{
    if (data.size() % block_size != 0) pad80_always(data, block_size);
}

unpad_result pkcs7_unpad(size_t block_size, byte_view data, size_t& unpadded_length)
{
    if (data.size() % block_size != 0) return unpad_result::partial_block;

    // Empty data ends as bad_padding. The upper bound also keeps last(count) inside the data.
    const size_t count = data.empty() ? 0 : data.back();
    if (count == 0 || count > block_size) return unpad_result::bad_padding;
    if (!std::ranges::all_of(data.last(count), [&](u8 byte) { return byte == count; }))
        return unpad_result::bad_padding;

    unpadded_length = data.size() - count;
    return unpad_result::done;
}

} // namespace zrskf
