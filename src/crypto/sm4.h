#pragma once

#include "foundation/bytes.h"

namespace zrskf {

constexpr size_t sm4_block_size = 16;

using sm4_key = std::span<const u8, 16>;

enum class cipher_direction : u8 { decrypt = 0, encrypt = 1 };

// The block cipher of GM/T 0002, under one key and in one direction.
class sm4 {
public:
    sm4(sm4_key key, cipher_direction direction);

    void transform(std::span<u8, sm4_block_size> block) const;

private:
    wiped<std::array<u32, 32>> round_keys_;
};

// Transforms the whole blocks of the buffer in place.
void sm4_ecb_crypt(sm4_key key, byte_span buffer, cipher_direction direction);

} // namespace zrskf
