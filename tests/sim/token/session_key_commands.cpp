/*
 * Creates, imports, exports and destroys the session keys held in token.ram.session_keys. A
 * handler that makes a key reads its container and algorithm, gets the value at random, from the
 * command, from a file or by unwrapping, and ends in store(), which checks the length and gives
 * out an id. Later commands name the key by container and id, which find_key() looks up.
 */
#include "tests/sim/token/commands.h"

namespace sim::chip {
namespace {

constexpr std::size_t key_field_size = 32;

// Where a new key goes and what it is for.
struct key_order {
    place where;
    cipher_algorithm algorithm;
};

key_order read_order(state& token, reader& in)
{
    return {read_container(token, in), cipher_algorithm(in.be32())};
}

// Gives the key id as an answer carries it.
bytes store(state& token, const key_order& order, const bytes& value)
{
    // Callers hand over slices and unwrapped data as they are and rely on this test for the
    // length.
    require(value.size() == order.algorithm.key_size, sw::bad_data);
    auto& keys = token.ram.session_keys;
    require(keys.size() < token.options.session_key_room, sw::no_room);
    // The lowest free id from 1 up: with 1 and 3 in use the new key gets 2, so the id of a
    // destroyed key can come back.
    u16 id = 1;
    while (keys.contains(id))
        ++id;
    keys.emplace(id, session_key{order.where.app.id, order.where.box.id, order.algorithm, value});
    token.ram.newest_key_id = id;
    return be16(id);
}

auto find_key(state& token, reader& in)
{
    const place where = read_container(token, in);
    const auto found = token.ram.session_keys.find(in.be16());
    // An id counts only together with the container the key was stored for. In a request that
    // names another container it is unknown.
    require(found != token.ram.session_keys.end() && found->second.container_id == where.box.id,
            sw::unknown_session_key);
    return found;
}

// The kind of pair in the slot decides the format: an RSA pair takes the block as it is, an SM2
// pair needs a cipher record, which is parsed first.
bytes unwrap(const key_pair& slot, const bytes& wrapped)
{
    if (const auto* pair = std::get_if<rsa_key_pair>(&slot)) return pair->decrypt(wrapped);
    return pair_of<sm2_key_pair>(slot).decrypt(parse_sm2_cipher_record(wrapped));
}

reply generate_key(state& token, request& in)
{
    const key_order order = read_order(token, in);
    return store(token, order, random_bytes(order.algorithm.key_size));
}

reply load_key(state& token, request& in)
{
    const key_order order = read_order(token, in);
    const bytes field = in.take(key_field_size);
    const bytes value = slice(field, 0, order.algorithm.key_size);
    // The field is 32 bytes whatever the algorithm, so a 16-byte key must be followed by 16 zero
    // bytes.
    require(field == zero_filled(value, key_field_size), sw::bad_parameter);
    return store(token, order, value);
}

// The 16-bit value is the key's offset in the file. The key stays inside, so no read right is needed.
reply load_key_from_file(state& token, request& in)
{
    const key_order order = read_order(token, in);
    const u16 offset = in.be16();
    const file& source = order.where.app.file_named(in.name(in.be16()));
    return store(token, order, slice(source.content, offset, order.algorithm.key_size));
}

reply import_key(state& token, request& in)
{
    const key_order order = read_order(token, in);
    order.where.app.require_rights(rights::user);
    return store(token, order, unwrap(order.where.box.keys[in.p1], in.take(in.be32())));
}

reply destroy_key(state& token, request& in)
{
    const bytes every_key = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00};
    const bytes ids = in.take(every_key.size());
    reader one_key(ids);
    // The marker is compared before any lookup, since find_key() would first search for a
    // container by these bytes.
    if (ids == every_key)
        token.ram.session_keys.clear();
    else
        token.ram.session_keys.erase(find_key(token, one_key));
    return {};
}

reply export_new_key_rsa(state& token, request& in)
{
    const key_order order = read_order(token, in);
    const bytes value = random_bytes(order.algorithm.key_size);
    // Wrapped before store() runs, so a public key that is refused leaves no new session key
    // behind.
    const bytes wrapped = read_rsa_public_key(in).encrypt(value);
    return join(store(token, order, value), wrapped);
}

reply export_key_rsa(state& token, request& in)
{
    const session_key& key = read_session_key(token, in);
    return read_rsa_public_key(in).encrypt(key.value);
}

reply export_new_key_sm2(state& token, request& in)
{
    const place where = read_container(token, in);
    const sm2_public_key recipient = read_sm2_public_key(in);
    // The public key stands between container and algorithm here, so read_order() does not fit.
    // The answer is also turned round from the RSA one: wrapped key first, then the id.
    const key_order order{where, cipher_algorithm(in.be32())};
    const bytes value = random_bytes(order.algorithm.key_size);
    const bytes wrapped = sm2_cipher_record(recipient.encrypt(value));
    return join(wrapped, store(token, order, value));
}

reply export_key_sm2(state& token, request& in)
{
    const session_key& key = read_session_key(token, in);
    return sm2_cipher_record(read_sm2_public_key(in).encrypt(key.value));
}

// P1 tells the two loads under 0xC0 0x12 apart: 0 takes the key from the command, 1 from a file.
constexpr command rows[] = {
    {0x80, 0x5A, 0, 0, form::data_le, export_new_key_rsa}, {0x80, 0x5C, 0, 0, form::data_le, export_key_rsa},
    {0x80, 0x78, 0, 0, form::data_le, export_new_key_sm2}, {0x80, 0x80, flag, 0, form::data_le, export_key_sm2},
    {0x80, 0xA0, flag, 0, form::data_le, import_key},      {0x80, 0xC4, 0, 0, form::data, destroy_key},
    {0xC0, 0x10, 0, 0, form::data_le, generate_key},       {0xC0, 0x12, 0, 0, form::data_le, load_key},
    {0xC0, 0x12, 1, 0, form::data_le, load_key_from_file},
};

} // namespace

const command_table session_key_commands = rows;

session_key& read_session_key(state& token, reader& in)
{
    return find_key(token, in)->second;
}

} // namespace sim::chip
