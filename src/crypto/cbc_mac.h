#pragma once

#include "crypto/sm4.h"

namespace zrskf {

enum class mac_padding { always, when_unaligned };

using mac4 = std::array<u8, 4>;

// The first four bytes of the SM4 CBC-MAC over the data with 0x80 padding.
mac4 sm4_cbc_mac4(sm4_key key, std::span<const u8, sm4_block_size> iv, byte_view data, mac_padding padding);

} // namespace zrskf
