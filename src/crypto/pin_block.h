#pragma once

#include "crypto/sm4.h"

namespace zrskf {

using pin_key = secure_array<16>;

// The start of the SHA-1 digest of the PIN's first `max_characters`, filled with zeros to 16 bytes.
pin_key derive_pin_key(std::string_view pin, size_t max_characters = 16);

// SM4-ECB of the data's length (2 bytes, little-endian), the data and 0x80 padding.
secure_bytes encrypt_pin_block(sm4_key key, byte_view data);

} // namespace zrskf
