#include "foundation/byte_writer.h"

#include "foundation/byte_order.h"

namespace zrskf {

byte_writer& byte_writer::u8(size_t value)
{
    return fill(1, static_cast<std::uint8_t>(value));
}

byte_writer& byte_writer::u16(size_t value)
{
    std::array<std::uint8_t, 2> encoded{};
    zr_utility::put_u16_be(static_cast<std::uint32_t>(value), encoded);
    return bytes(encoded);
}

byte_writer& byte_writer::u32(size_t value)
{
    std::array<std::uint8_t, 4> encoded{};
    zr_utility::put_u32_be(static_cast<std::uint32_t>(value), encoded);
    return bytes(encoded);
}

byte_writer& byte_writer::u16_le(size_t value)
{
    return u16(zr_utility::swap16(static_cast<std::uint32_t>(value)));
}

byte_writer& byte_writer::u32_le(size_t value)
{
    return u32(zr_utility::swap32(static_cast<std::uint32_t>(value)));
}

byte_writer& byte_writer::bytes(byte_view field)
{
    if (make_room(field.size())) append_bytes(bytes_, field);
    return *this;
}

byte_writer& byte_writer::fill(size_t count, std::uint8_t value)
{
    if (make_room(count)) bytes_.resize(bytes_.size() + count, value);
    return *this;
}

byte_writer& byte_writer::field(byte_view content, size_t width, std::uint8_t filler)
{
    const byte_view kept = first_at_most(content, width);
    return bytes(kept).fill(width - kept.size(), filler);
}

bool byte_writer::make_room(size_t count)
{
    // Enough for most commands, which start with a run of small fields.
    constexpr size_t first_capacity = 64;

    if (count > limit_ - bytes_.size()) overflowed_ = true;
    if (overflowed_) return false;
    bytes_.reserve(first_capacity);
    return true;
}

} // namespace zrskf
