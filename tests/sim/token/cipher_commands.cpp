#include "tests/sim/token/commands.h"

#include <utility>

namespace sim::chip {
namespace {

constexpr std::size_t longest_iv = 32;
constexpr u32 pkcs7_padding = 1;
constexpr u16 short_mac_size = 4;
constexpr u16 full_mac_size = 16;

struct cipher_parameters {
    bytes iv;
    u32 padding;
    u32 feedback_bits;
};

cipher_parameters read_parameters(reader& in)
{
    const cipher_parameters parameters{in.take(in.be16()), in.be32(), in.be32()};
    require(parameters.iv.size() <= longest_iv, sw::bad_parameter);
    return parameters;
}

bytes pad(const bytes& data, std::size_t block_size)
{
    const std::size_t count = block_size - data.size() % block_size;
    return join(data, bytes(count, static_cast<u8>(count)));
}

bytes unpad(const bytes& padded, std::size_t block_size)
{
    require(!padded.empty() && padded.size() % block_size == 0, sw::wrong_length);
    require(padded.back() <= block_size, sw::bad_data);
    const bytes data = slice(padded, 0, padded.size() - padded.back());
    require(pad(data, block_size) == padded, sw::bad_data);
    return data;
}

session_key& read_running_key(state& token, reader& in, direction way)
{
    session_key& key = read_session_key(token, in);
    require(key.cipher && key.cipher->stream.way() == way, sw::wrong_state);
    return key;
}

// No IV means a zero IV. CFB and OFB feed back whole blocks only.
template <direction Way>
reply start(state& token, request& in)
{
    session_key& key = read_session_key(token, in);
    const auto [iv, padding, feedback_bits] = read_parameters(in);
    require(!key.algorithm.is_stream() || feedback_bits == 0 || feedback_bits == 8 * key.algorithm.block_size,
            sw::bad_parameter);
    key.cipher = cipher_operation{{key.algorithm, key.value, Way, iv}, padding == pkcs7_padding};
    return {};
}

template <direction Way>
reply update(state& token, request& in)
{
    session_key& key = read_running_key(token, in, Way);
    require(in.left() > 0 && in.left() % key.algorithm.block_size == 0, sw::wrong_length);
    return key.cipher->stream.run(in.rest());
}

template <direction Way>
reply finish(state& token, request& in)
{
    session_key& key = read_running_key(token, in, Way);
    auto [stream, padded] = *std::exchange(key.cipher, std::nullopt);
    if (!padded) return stream.run(in.rest());
    if (Way == direction::encrypt) return stream.run(pad(in.rest(), key.algorithm.block_size));
    return unpad(stream.run(in.rest()), key.algorithm.block_size);
}

reply start_mac(state& token, request& in)
{
    session_key& key = read_session_key(token, in);
    const bytes iv = read_parameters(in).iv;
    require(iv.empty() || iv.size() == key.algorithm.block_size, sw::bad_parameter);
    key.mac = mac_operation{iv};
    return {};
}

session_key& feed_mac(state& token, request& in)
{
    session_key& key = read_session_key(token, in);
    require(key.mac.has_value(), sw::wrong_state);
    append(key.mac->message, in.rest());
    return key;
}

reply update_mac(state& token, request& in)
{
    feed_mac(token, in);
    return {};
}

// The last CBC block of the message with 80 00 .. appended, whatever the key's mode and the padding type.
reply finish_mac(state& token, request& in)
{
    const bool is_short = token.options.short_mac;
    require(!is_short || in.le != full_mac_size, sw::ask_for_4_bytes);
    require(is_short || in.le != short_mac_size, sw::wrong_length);

    session_key& key = feed_mac(token, in);
    const auto [iv, message] = *std::exchange(key.mac, std::nullopt);
    const bytes mac = cbc_mac(key.algorithm, key.value, iv, pad_80(message, key.algorithm.block_size));
    return slice(mac, 0, is_short ? short_mac_size : full_mac_size);
}

constexpr command rows[] = {
    {0x80, 0xA4, 0, 0, form::data, start<direction::encrypt>},
    {0x80, 0xA6, 0, 0, form::data_le, finish<direction::encrypt>}, // in one command
    {0x80, 0xA8, 0, 0, form::data_le, update<direction::encrypt>},
    {0x80, 0xAA, 0, 0, form::data_le, finish<direction::encrypt>},
    {0x80, 0xAC, 0, 0, form::data_le, start<direction::decrypt>},
    {0x80, 0xAE, 0, 0, form::data_le, finish<direction::decrypt>}, // in one command
    {0x80, 0xB0, 0, 0, form::data_le, update<direction::decrypt>},
    {0x80, 0xB2, 0, 0, form::data_le, finish<direction::decrypt>},
    {0x80, 0xBC, 0, 0, form::data, start_mac},
    {0x80, 0xBE, 0, 0, form::data_le, finish_mac}, // in one command
    {0x80, 0xC0, 0, 0, form::data, update_mac},
    {0x80, 0xC2, 0, 0, form::data_le, finish_mac, full_mac_size},
    {0x80, 0xC2, 0, 0, form::data_le, finish_mac, short_mac_size},
};

} // namespace

const command_table cipher_commands = rows;

// A transfer names no key, carries no IV and does not say where a message starts; the mode switch comes in
// the middle of messages, so it cannot say either. The key is the one loaded last. Its chain starts from a
// zero IV and runs on over all transfers until the direction changes. So outside ECB a second message in
// the same direction needs the key loaded again.
bytes run_high_speed(state& token, u32 algorithm, direction way, const bytes& data)
{
    require(token.ram.session_keys.contains(token.ram.newest_key_id), sw::unknown_session_key);
    session_key& key = token.ram.session_keys.at(token.ram.newest_key_id);
    require(algorithm == key.algorithm.code, sw::bad_parameter);
    if (!key.high_speed || key.high_speed->way() != way) key.high_speed.emplace(key.algorithm, key.value, way);
    return key.high_speed->run(data);
}

} // namespace sim::chip
