#pragma once

#include "foundation/bytes.h"

namespace zrskf {

// The platform is little-endian; tokens mostly speak big-endian.
struct zr_utility {
    static constexpr void reverse(byte_span bytes) { std::ranges::reverse(bytes); }

    static constexpr void put_u16_be(u32 value, std::span<u8, 2> out)
    {
        out[0] = static_cast<u8>(value >> 8);
        out[1] = static_cast<u8>(value);
    }

    static constexpr void put_u32_be(u32 value, std::span<u8, 4> out)
    {
        put_u16_be(value >> 16, out.first<2>());
        put_u16_be(value, out.last<2>());
    }

    static constexpr u16 swap16(u32 value) { return static_cast<u16>((value & 0xFF) << 8 | (value >> 8 & 0xFF)); }

    static constexpr u32 swap32(u32 value) { return u32{swap16(value)} << 16 | swap16(value >> 16); }
};

} // namespace zrskf
