#include "foundation/byte_reader.h"

#include "foundation/byte_order.h"

namespace zrskf {

u8 byte_reader::u8()
{
    return static_cast<std::uint8_t>(number(1));
}

u16 byte_reader::u16()
{
    return static_cast<std::uint16_t>(number(2));
}

u32 byte_reader::u32()
{
    return number(4);
}

u16 byte_reader::u16_le()
{
    return zr_utility::swap16(u16());
}

u32 byte_reader::u32_le()
{
    return zr_utility::swap32(u32());
}

byte_view byte_reader::bytes(size_t count)
{
    if (count <= rest_.size()) return take_piece(rest_, count);
    rest_ = {};
    ok_ = false;
    return {};
}

byte_reader& byte_reader::into(byte_span destination)
{
    copy_bytes(bytes(destination.size()), destination);
    return *this;
}

byte_reader& byte_reader::skip(size_t count)
{
    bytes(count);
    return *this;
}

u32 byte_reader::number(size_t width)
{
    std::uint32_t value = 0;
    for (const std::uint8_t byte : bytes(width))
        value = value << 8 | byte;
    return value;
}

} // namespace zrskf
