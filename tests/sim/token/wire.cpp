#include "tests/sim/token/wire.h"

#include <algorithm>

namespace sim::chip {

bytes reader::take(std::size_t count)
{
    require(count <= left(), sw::wrong_length);
    position_ += count;
    return slice(data_, position_ - count, count);
}

u16 reader::be16()
{
    const u8 high = byte();
    return static_cast<u16>(high << 8 | byte());
}

u32 reader::be32()
{
    const u32 high = be16();
    return high << 16 | be16();
}

u32 reader::le32()
{
    const bytes field = take(4);
    return reader({field.rbegin(), field.rend()}).be32();
}

bytes reader::right_aligned(std::size_t width, std::size_t count)
{
    require(take(width - count) == bytes(width - count), sw::bad_data);
    return take(count);
}

std::string reader::padded_text(std::size_t width)
{
    const bytes field = take(width);
    const std::string text(field.begin(), std::ranges::find(field, 0));
    require(field == zero_filled(to_bytes(text), width), sw::bad_parameter);
    return text;
}

std::string reader::name(std::size_t length)
{
    const std::string text = padded_text(length);
    require(text.size() == length, sw::bad_parameter);
    return text;
}

bytes be16(std::size_t value)
{
    return {static_cast<u8>(value >> 8), static_cast<u8>(value)};
}

bytes be32(std::size_t value)
{
    return join(be16(value >> 16), be16(value));
}

bytes le32(u32 value)
{
    const bytes field = be32(value);
    return {field.rbegin(), field.rend()};
}

bytes to_bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

bytes zero_filled(bytes value, std::size_t width)
{
    value.resize(width);
    return value;
}

bytes right_aligned(const bytes& value, std::size_t width)
{
    require(value.size() <= width, sw::bad_data);
    return join(bytes(width - value.size()), value);
}

bytes slice(const bytes& data, std::size_t offset, std::size_t count)
{
    require(offset <= data.size(), sw::out_of_range);
    const byte_view part = byte_view(data).subspan(offset, std::min(count, data.size() - offset));
    return {part.begin(), part.end()};
}

void overwrite(bytes& area, std::size_t offset, const bytes& data)
{
    require(offset <= area.size() && data.size() <= area.size() - offset, sw::out_of_range);
    std::ranges::copy(data, std::span(area).subspan(offset).begin());
}

void append(bytes& data, const bytes& more)
{
    data.insert(data.end(), more.begin(), more.end());
}

} // namespace sim::chip
