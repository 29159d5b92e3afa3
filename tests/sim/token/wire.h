#pragma once

#include "tests/sim/token.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace sim::chip {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using byte_view = std::span<const u8>;

namespace sw {
constexpr u16 ok = 0x9000;
constexpr u16 tries_left = 0x63C0;
constexpr u16 wrong_length = 0x6700;
constexpr u16 not_permitted = 0x6982;
constexpr u16 blocked = 0x6983;
constexpr u16 bad_data = 0x6984;
constexpr u16 wrong_state = 0x6985;
constexpr u16 bad_mac = 0x6988;
constexpr u16 bad_parameter = 0x6A80;
constexpr u16 not_supported = 0x6A81;
constexpr u16 no_room = 0x6A84;
constexpr u16 wrong_p1_p2 = 0x6A86;
constexpr u16 unknown_application_id = 0x6A88;
constexpr u16 application_exists = 0x6A89;
constexpr u16 not_found = 0x6A8B; // an application by its name, or a finger
constexpr u16 unknown_session_key = 0x6A8C;
constexpr u16 unknown_container_name = 0x6A91;
constexpr u16 file_exists = 0x6A92;
constexpr u16 unknown_file = 0x6A93;
constexpr u16 unknown_container_id = 0x6A94;
constexpr u16 no_key_pair = 0x6A95;
constexpr u16 no_certificate = 0x6A96;
constexpr u16 bad_signature = 0x6A98;
constexpr u16 more_data = 0x6A9E;
constexpr u16 out_of_range = 0x6B00;
constexpr u16 ask_for_4_bytes = 0x6C04;
constexpr u16 unknown_command = 0x6D00;
constexpr u16 container_exists = 0x6E02;
constexpr u16 internal_error = 0x6F00;
constexpr u16 waiting_for_user = 0x6F01;
constexpr u16 user_refused = 0x6F02;
constexpr u16 presses_left = 0x6F08; // their number goes into bits 4 to 7
constexpr u16 capture_cancelled = 0x6F0C;
constexpr u16 sensor_waiting = 0x6F0D;
} // namespace sw

// Thrown to end a command with a status word and no data.
struct refusal {
    u16 status;
};

inline void require(bool condition, u16 status)
{
    if (!condition) throw refusal{status};
}

// Takes the fields of a record in order. Reading past its end refuses the command.
class reader {
public:
    explicit reader(bytes data) : data_(std::move(data)) {}

    std::size_t position() const { return position_; }
    std::size_t left() const { return data_.size() - position_; }

    bytes take(std::size_t count);
    bytes rest() { return take(left()); }
    u8 byte() { return take(1)[0]; }
    u16 be16();
    u32 be32();
    u32 le32();
    bytes right_aligned(std::size_t width, std::size_t count); // the bytes before the value must be zero
    std::string padded_text(std::size_t width);
    std::string name(std::size_t length); // no NUL may be sent with it
    std::string name() { return name(left()); }

private:
    bytes data_;
    std::size_t position_ = 0;
};

bytes be16(std::size_t value);
bytes be32(std::size_t value);
bytes le32(u32 value);
bytes to_bytes(std::string_view text);
bytes zero_filled(bytes value, std::size_t width); // cut or filled at the end
bytes right_aligned(const bytes& value, std::size_t width);
bytes slice(const bytes& data, std::size_t offset, std::size_t count); // shorter where the data ends
void overwrite(bytes& area, std::size_t offset, const bytes& data);
void append(bytes& data, const bytes& more);

template <typename... Fields>
bytes join(const Fields&... fields)
{
    bytes all;
    (append(all, fields), ...);
    return all;
}

} // namespace sim::chip
