#include "tests/sim/token/commands.h"

#include <utility>

namespace sim::chip {
namespace {

constexpr std::size_t block_size = 16;
constexpr std::size_t challenge_size = 8;
constexpr std::size_t mac_size = 4;
constexpr std::size_t length_size = 2;

// A verification derives its key from up to 32 characters of the PIN, every other command from 16.
constexpr std::size_t verification_characters = 32;

bytes pin_key(const std::string& pin, std::size_t characters = block_size)
{
    const bytes text = zero_filled(to_bytes(pin), std::clamp(pin.size(), block_size, characters));
    return slice(hash(hash_kind::sha1, text), 0, block_size);
}

bytes plain_block(const bytes& content)
{
    return pad_80(join(slice(le32(static_cast<u32>(content.size())), 0, length_size), content), block_size);
}

// No value when the block was not made with this key.
std::optional<bytes> open_block(const bytes& key, const bytes& block)
{
    const bytes plain = sm4(direction::decrypt, key, block);
    const bytes content = slice(plain, length_size, plain[0]);
    if (plain != plain_block(content)) return std::nullopt;
    return content;
}

bytes take_challenge(state& token)
{
    require(token.ram.challenge.size() == challenge_size, sw::wrong_state);
    return std::exchange(token.ram.challenge, {});
}

void check_challenge_block(state& token, account& holder, reader& in)
{
    const bytes block = in.take(block_size);
    const bytes challenge = take_challenge(token);
    const bool right = open_block(pin_key(holder.pin, verification_characters), block) == challenge;
    if (!right) holder.logged_in = false;
    holder.pin_tries.count(right);
}

// The rest of the data is a PIN block and a MAC over the PIN in it. A wrong key costs a try.
std::string read_new_pin(reader& in, const bytes& key, retry_counter& tries, const bytes& challenge,
                         bool always_padded = true)
{
    require(in.left() >= block_size + mac_size, sw::wrong_length);
    const std::optional<bytes> pin = open_block(key, in.take(in.left() - mac_size));
    tries.count(pin.has_value());
    require(!pin->empty(), sw::bad_parameter);

    const bytes blocks = always_padded || pin->size() % block_size != 0 ? pad_80(*pin, block_size) : *pin;
    const bytes mac = cbc_mac(cipher_algorithm(sm4_ecb), key, zero_filled(challenge, block_size), blocks);
    require(in.rest() == slice(mac, 0, mac_size), sw::bad_mac);
    return {pin->begin(), pin->end()};
}

reply set_pin(account& holder, const std::string& pin)
{
    holder.pin = pin;
    holder.pin_is_default = false;
    holder.pin_tries.left = holder.pin_tries.limit;
    return {};
}

reply replace_pin(state& token, request& in, account& authority, account& holder)
{
    return set_pin(holder, read_new_pin(in, pin_key(authority.pin), authority.pin_tries, take_challenge(token)));
}

// The forms with blocks that the host prepares: a challenge block, as for a verification, and the new PIN
// in clear.
reply replace_pin_prepared(state& token, request& in, account& authority, account& holder)
{
    require(in.left() > block_size && in.left() <= 2 * block_size, sw::wrong_length);
    check_challenge_block(token, authority, in);
    return set_pin(holder, in.padded_text(in.left()));
}

reply get_pin_info(state& token, request& in)
{
    const account& holder = read_application(token, in).accounts[in.p2];
    return bytes{static_cast<u8>(holder.pin_tries.limit), static_cast<u8>(holder.pin_tries.left),
                 holder.pin_is_default};
}

reply verify_pin(state& token, request& in)
{
    account& holder = read_application(token, in).accounts[in.p2];
    require(in.left() == block_size, sw::wrong_length);
    check_challenge_block(token, holder, in);
    holder.logged_in = true;
    return {};
}

reply change_pin(state& token, request& in)
{
    account& holder = read_application(token, in).accounts[in.p2];
    return (in.p1 == 0 ? replace_pin : replace_pin_prepared)(token, in, holder, holder);
}

reply unblock_pin(state& token, request& in)
{
    auto& [admin, user] = read_application(token, in).accounts;
    return (in.p2 == 0 ? replace_pin : replace_pin_prepared)(token, in, admin, user);
}

// The remote party's secret is the administrator's PIN. A challenge under 16 bytes is filled with zeros.
reply unblock_pin_remotely(state& token, request& in)
{
    auto& [admin, user] = read_application(token, in).accounts;
    const bytes challenge = std::exchange(token.ram.remote_challenge, {});
    require(!challenge.empty(), sw::wrong_state);
    return set_pin(
        user, read_new_pin(in, pin_key(admin.pin), admin.pin_tries, challenge, token.options.remote_mac_always_padded));
}

// The key is the challenge itself and proves nothing, hence the login.
reply reload_pin(state& token, request& in)
{
    application& app = read_application(token, in);
    app.require_rights(rights::admin);
    const bytes key = zero_filled(take_challenge(token), block_size);
    return set_pin(app.accounts[user_pin], read_new_pin(in, key, app.accounts[admin_pin].pin_tries, key));
}

reply clear_security_state(state& token, request& in)
{
    read_application(token, in).log_out();
    return {};
}

constexpr command rows[] = {
    {0x80, 0x14, 0, flag, form::data_le, get_pin_info, 3},
    {0x80, 0x18, flag, flag, form::data, verify_pin},
    {0x80, 0x1C, 0, 0, form::data, clear_security_state},
    {0x84, 0x16, flag, flag, form::data, change_pin},
    {0x84, 0x1A, 0, flag, form::data, unblock_pin},
    {0x84, 0x1A, 1, 0, form::data, unblock_pin_remotely},
    {0xC4, 0x34, 0, 0, form::data, reload_pin},
};

} // namespace

const command_table pin_commands = rows;

} // namespace sim::chip
