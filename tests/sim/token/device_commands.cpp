#include "tests/sim/token/commands.h"

#include <utility>

namespace sim::chip {
namespace {

constexpr std::size_t device_info_size = 288;
constexpr std::size_t short_info_size = 68;
constexpr std::size_t long_text = 64;
constexpr std::size_t short_text = 32;
constexpr std::size_t device_key_size = 16;
constexpr std::size_t key_block_size = 32;
constexpr u16 most_random_bytes = 1024;

constexpr u32 symmetric_algorithms = 0x0000041F;  // SM4 in every mode
constexpr u32 asymmetric_algorithms = 0x00030500; // RSA; SM2 signatures and encryption
constexpr u32 hash_algorithms = 0x00000007;       // SM3, SHA-1, SHA-256
constexpr u16 basic_capabilities = 0x0100;
constexpr u16 fingerprint_capability = 0x0002;
constexpr u16 second_capabilities = 0x0200;

bytes text_field(const std::string& text, std::size_t width)
{
    return zero_filled(to_bytes(text), width);
}

// A caller's record may hold anything after a text's NUL.
std::string read_text_field(reader& in, std::size_t width)
{
    const bytes field = in.take(width);
    return {field.begin(), std::ranges::find(field, 0)};
}

reply set_text(state& token, request& in)
{
    require(in.left() <= short_text, sw::wrong_length);
    (in.p1 == 0 ? token.label : token.serial_number) = in.name();
    return {};
}

reply get_device_info(state& token, request&)
{
    const token_options& options = token.options;
    const bytes version = {1, 0};
    const bytes record =
        join(version, version, text_field(token.manufacturer, long_text), text_field(token.issuer, long_text),
             text_field(token.label, short_text), text_field(token.serial_number, short_text), version,
             bytes{options.firmware_major, options.firmware_minor}, le32(symmetric_algorithms),
             le32(asymmetric_algorithms), le32(hash_algorithms), le32(sm4_ecb), be32(token.total_space),
             be32(token.free_space()), be16(options.max_data_length),
             be16(basic_capabilities | (options.fingerprint_reader ? fingerprint_capability : 0u)),
             be16(second_capabilities));
    return zero_filled(record, device_info_size);
}

reply get_short_info(state& token, request&)
{
    return zero_filled(join(text_field(token.label, short_text), text_field(token.options.name, short_text)),
                       short_info_size);
}

reply generate_random(state& token, request& in)
{
    return (in.p1 == 0 ? token.ram.challenge : token.ram.remote_challenge) = random_bytes(in.le);
}

reply authenticate(state& token, request& in)
{
    const bytes cryptogram = in.rest();
    require(cryptogram.size() == device_key_size || cryptogram.size() == key_block_size, sw::wrong_length);
    const bytes challenge = std::exchange(token.ram.challenge, {});
    require(!challenge.empty() && challenge.size() <= cryptogram.size(), sw::wrong_state);

    token.ram.device_authenticated = false;
    token.device_key_tries.count(cryptogram ==
                                 sm4(direction::encrypt, token.device_key, zero_filled(challenge, cryptogram.size())));
    token.ram.device_authenticated = true;
    return {};
}

reply change_device_key(state& token, request& in)
{
    token.require_device_authentication();
    require(in.left() == device_key_size, sw::wrong_length);
    token.device_key = in.rest();
    return {};
}

reply control_led(state& token, request& in)
{
    token.ram.led_value = in.be32();
    token.ram.led_mode = in.p2;
    return {};
}

reply check_confirmation_tag(state& token, request& in)
{
    const bytes tag = to_bytes(token.options.confirmation_tag);
    require(in.take(tag.size()) == tag, sw::bad_parameter);
    return {};
}

// Only the texts and the total space are taken from the record: the rest describes the chip.
reply format(state& token, request& in)
{
    constexpr std::size_t versions_size = 4;
    constexpr std::size_t total_space_offset = 216;
    constexpr std::size_t options_size = 2;

    check_confirmation_tag(token, in);
    require(in.left() == device_info_size + key_block_size + options_size, sw::wrong_length);
    const bytes record = in.take(device_info_size);
    const u32 total_space = reader(slice(record, total_space_offset, 4)).be32();
    require(total_space <= token.options.capacity, sw::no_room);

    reader texts(slice(record, versions_size, device_info_size));
    token.manufacturer = read_text_field(texts, long_text);
    token.issuer = read_text_field(texts, long_text);
    token.label = read_text_field(texts, short_text);
    token.serial_number = read_text_field(texts, short_text);
    token.total_space = total_space;
    token.device_key = slice(in.rest(), 0, device_key_size);
    token.device_key_tries = {};
    token.erase_applications();
    token.ram = {};
    return {};
}

reply get_capacity(state& token, request&)
{
    return be32(token.options.capacity);
}

reply get_hardware_serial(state& token, request&)
{
    return to_bytes(token.options.hardware_serial);
}

reply get_status(state&, request&)
{
    return bytes{1};
}

reply read_oem_area(state& token, request& in)
{
    return slice(token.oem_area, in.p1_p2(), in.le);
}

reply write_oem_area(state& token, request& in)
{
    overwrite(token.oem_area, in.p1_p2(), in.rest());
    return {};
}

reply lock_operating_system(state&, request& in)
{
    in.rest();
    return {};
}

constexpr command rows[] = {
    {0x80, 0x02, flag, 0, form::data, set_text},
    {0x80, 0x04, 0, 0, form::le, get_device_info},
    {0x80, 0x04, 1, 0, form::le, get_short_info},
    {0x80, 0x10, 0, 0, form::data, authenticate},
    {0x80, 0x50, flag, 0, form::le, generate_random, {1, most_random_bytes}},
    {0xC0, 0x00, any, 0, form::data, format},
    {0xC0, 0x02, 0, 0, form::le, get_capacity, 4},
    {0xC0, 0x04, 0, 0, form::le, get_hardware_serial},
    {0xC0, 0x06, 0, 0, form::data, check_confirmation_tag}, // back to the boot loader
    {0xC0, 0x08, 0, 0, form::le, get_status},
    {0xC0, 0x0A, any, any, form::le, read_oem_area, any},
    {0xC0, 0x0C, any, any, form::data, write_oem_area},
    {0xC0, 0x0E, 0, 0, form::data, lock_operating_system},
    {0xC0, 0x36, 0, 0, form::data, change_device_key},
    {0xC0, 0x40, 0, any, form::data, control_led},
};

} // namespace

const command_table device_commands = rows;

void await_confirmation(state& token)
{
    require(token.ram.confirmation_polls++ >= token.options.polls_until_confirmation, sw::waiting_for_user);
    token.ram.confirmation_polls = 0;
    require(token.options.user_confirms, sw::user_refused);
}

// The next poll starts a new request: it cannot be told from the first poll of another signature.
reply cancel_confirmation(state& token, request&)
{
    token.ram.confirmation_polls = 0;
    return {};
}

} // namespace sim::chip
