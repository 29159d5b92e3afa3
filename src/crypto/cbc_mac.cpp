/*
 * Computes a short SM4 CBC-MAC by padding a copy of the data and chaining its blocks through a
 * state that starts as the IV.
 */
#include "crypto/cbc_mac.h"

#include "crypto/padding.h"

namespace zrskf {

mac4 sm4_cbc_mac4(sm4_key key, std::span<const u8, sm4_block_size> iv, byte_view data, mac_padding padding)
{
    secure_bytes padded(data.begin(), data.end());
    (padding == mac_padding::always ? pad80_always : pad80_unaligned)(padded, sm4_block_size);

    const sm4 cipher(key, cipher_direction::encrypt);
    secure_array<sm4_block_size> state;
    copy_bytes(iv, state);
    // Empty data under when_unaligned gets no padding, so the loop is skipped and the IV's first
    // bytes are returned.
    for (byte_view rest = padded; !rest.empty();) {
        std::ranges::transform(state, take_piece(rest, sm4_block_size), state.begin(),
                               [](u8 a, u8 b) { return static_cast<u8>(a ^ b); });
        cipher.transform(state);
    }

    mac4 mac{};
    copy_bytes(state, mac);
    return mac;
}

} // namespace zrskf
