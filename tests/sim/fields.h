#pragma once

#include "tests/sim/hex.h"

#include <algorithm>

// Fields of raw messages. What lies beyond a message's end reads as zero and is not written.
namespace sim::fields {

inline bytes slice(const bytes& message, size_t offset, size_t size)
{
    bytes part(size);
    if (offset < message.size() && size != 0)
        std::copy_n(&message[offset], std::min(size, message.size() - offset), part.begin());
    return part;
}

inline bool is_zero_from(const bytes& message, size_t offset)
{
    return std::ranges::all_of(byte_view(message).subspan(std::min(offset, message.size())),
                               [](std::uint8_t byte) { return byte == 0; });
}

inline std::uint32_t little_endian(const bytes& message, size_t offset, size_t size)
{
    std::uint32_t value = 0;
    for (size_t index = offset + size; index-- > offset;)
        value = value << 8 | (index < message.size() ? message[index] : 0U);
    return value;
}

inline std::uint32_t big_endian_16(const bytes& message, size_t offset)
{
    return little_endian(message, offset, 1) << 8 | little_endian(message, offset + 1, 1);
}

inline void put(bytes& message, size_t offset, const bytes& part)
{
    if (offset < message.size())
        std::copy_n(part.begin(), std::min(part.size(), message.size() - offset), &message[offset]);
}

inline void put_little_endian(bytes& message, size_t offset, size_t size, size_t value)
{
    for (size_t index = offset; index < offset + size; ++index, value >>= 8)
        message.at(index) = static_cast<std::uint8_t>(value);
}

// HID and SCSI wrap an APDU and its answer alike: this tag, a big-endian length, the bytes.
constexpr std::uint8_t apdu_tag = 0x12;
constexpr size_t apdu_head_size = 3;

inline bytes wrap_answer(const bytes& answer)
{
    bytes wrapped{apdu_tag, static_cast<std::uint8_t>(answer.size() >> 8), static_cast<std::uint8_t>(answer.size())};
    wrapped.resize(apdu_head_size + answer.size());
    put(wrapped, apdu_head_size, answer);
    return wrapped;
}

inline std::optional<bytes> unwrap_command(const bytes& wrapped)
{
    const size_t size = big_endian_16(wrapped, 1);
    if (wrapped.size() != apdu_head_size + size || wrapped[0] != apdu_tag) return std::nullopt;
    return slice(wrapped, apdu_head_size, size);
}

} // namespace sim::fields
