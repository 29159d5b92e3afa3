/*
 * Carries out the token's RSA commands. The table at the end ties a command header to a handler,
 * which reads its fields from the request in wire order, finds or stores a pair, and returns the
 * answer or refuses through require(). Pairs live in two places: the signing and exchange slots of
 * a container, and the one external pair in token.ram, which has to be generated or loaded before
 * it can be exported or used. Numbers in the commands are read as big-endian, those in a private
 * key blob as little-endian.
 */
#include "tests/sim/token/commands.h"

namespace sim::chip {
namespace {

constexpr u32 sgd_rsa = 0x00010000;
constexpr u8 no_hash = 0x80;

// The fields of an RSAPRIVATEKEYBLOB (GM/T 0016), in which the numbers stand right-aligned.
constexpr std::size_t modulus_field = 256;
constexpr std::size_t prime_field = 128;
// The blob up to and including the exponent: 4 + 4 + 256 + 4 = 268 bytes.
constexpr std::size_t public_blob_size = 268;
// The public part, then d and the five prime fields: 268 + 256 + 5 * 128 = 1164 bytes.
constexpr std::size_t private_blob_size = 1164;
// In blob order. Reading a blob and answering with a new external pair both walk this list, so
// reordering it changes both layouts.
constexpr std::array prime_fields = {&rsa_key_pair::p, &rsa_key_pair::q, &rsa_key_pair::dp, &rsa_key_pair::dq,
                                     &rsa_key_pair::q_inverse};

// Bytes needed for that many bits, rounded up: 1024 gives 128, 1025 gives 129. The bounds keep the
// result between 64 and 256, so it fits modulus_field.
std::size_t modulus_size(u32 bits)
{
    require(bits >= 512 && bits <= 8 * modulus_field, sw::bad_parameter);
    return (bits + 7) / 8;
}

rsa_key_pair read_private_blob(reader& in)
{
    in.le32(); // the algorithm id, which hosts fill as they like
    const std::size_t size = modulus_size(in.le32());
    rsa_key_pair pair;
    pair.modulus = in.right_aligned(modulus_field, size);
    pair.exponent = in.take(rsa_exponent_size);
    pair.d = in.right_aligned(modulus_field, size);
    // These numbers take half the modulus, rounded up: 64 bytes for a modulus of 128, 65 for one
    // of 129.
    for (const auto field : prime_fields)
        pair.*field = in.right_aligned(prime_field, (size + 1) / 2);
    // Callers assign the result straight to a slot, so an inconsistent pair has to be refused
    // before it can replace what the slot holds.
    require(pair.is_consistent(), sw::bad_data);
    return pair;
}

const rsa_public_key& read_public_half(state& token, reader& in, u8 usage)
{
    return pair_of<rsa_key_pair>(read_container(token, in).box.keys[usage]);
}

const rsa_key_pair& read_private_pair(state& token, reader& in, u8 usage)
{
    return pair_of<rsa_key_pair>(read_user_container(token, in).box.keys[usage]);
}

// With a hash code the data is a digest and gets its DigestInfo; with 0 or 0x80 it is signed as it is.
bytes signed_content(u8 hash_code, const bytes& data)
{
    return hash_code == 0 || hash_code == no_hash ? data : digest_info(hash_of_code(hash_code), data);
}

reply generate_into(state& token, request& in, u8 usage)
{
    key_pair& slot = read_user_container(token, in).box.keys[usage];
    // Generated before the slot is touched, so the old pair stays if this throws.
    const rsa_key_pair pair = rsa_key_pair::generate(in.be16(), token.options.ready_made_rsa_keys);
    slot = pair;
    return join(pair.modulus, pair.exponent);
}

reply generate_signing_pair(state& token, request& in)
{
    return generate_into(token, in, signing);
}

reply generate_chosen_pair(state& token, request& in)
{
    return generate_into(token, in, in.p1);
}

// The signing pair unwraps a session key, which deciphers the blob of the exchange pair and its padding.
reply import_wrapped_pair(state& token, request& in)
{
    container& box = read_user_container(token, in).box;
    const cipher_algorithm algorithm(in.be32());
    const bytes wrapped_key = in.take(in.be32());
    require(in.be32() == 0, sw::bad_parameter);
    const u32 size = in.be32();
    in.end_of_header();
    // Padding adds at least one byte to the blob, so the size must exceed 1164, and it must cover
    // exactly what is left of the data.
    require(size == in.left() && size > private_blob_size, sw::wrong_length);

    const bytes key = pair_of<rsa_key_pair>(box.keys[signing]).decrypt(wrapped_key);
    // The deciphered bytes get a reader of their own. The blob is taken from its front, and the
    // padding behind it stays unread.
    reader blob(cipher_stream(algorithm, key, direction::decrypt).run(in.rest()));
    box.keys[exchange] = read_private_blob(blob);
    return {};
}

reply import_plain_pair(state& token, request& in)
{
    container& box = read_user_container(token, in).box;
    in.end_of_header();
    box.keys[in.p1] = read_private_blob(in);
    return {};
}

reply sign_with(state& token, request& in, u8 usage)
{
    const rsa_key_pair& pair = read_private_pair(token, in, usage);
    return pair.sign(signed_content(in.p2, in.rest()));
}

reply sign(state& token, request& in)
{
    return sign_with(token, in, signing);
}

reply sign_with_chosen_pair(state& token, request& in)
{
    return sign_with(token, in, in.p1);
}

reply sign_interactively(state& token, request& in)
{
    in.be16(); // the time-out: polls count here, not seconds
    // Signing comes before the wait: if it throws, no confirmation is awaited, and the finished
    // signature goes out only once await_confirmation() has returned.
    const reply signature = sign_with(token, in, in.p1);
    await_confirmation(token);
    return signature;
}

reply verify_with_given_key(state&, request& in)
{
    const rsa_public_key key = read_rsa_public_key(in);
    // The content is taken in a statement of its own because it precedes the signature in the
    // request and has to leave the reader first.
    const bytes content = signed_content(in.p2, in.take(in.be32()));
    require(key.verify(content, in.take(in.be16())), sw::bad_signature);
    return {};
}

reply verify(state& token, request& in)
{
    const rsa_public_key& key = read_public_half(token, in, in.p1);
    const bytes content = signed_content(in.p2, in.take(in.be32()));
    require(key.verify(content, in.rest()), sw::bad_signature);
    return {};
}

// Serves operations on a public key that comes with the data, so no container is involved. The
// table names the member function as the template argument.
template <auto Operation>
reply use_given_key(state&, request& in)
{
    const rsa_public_key key = read_rsa_public_key(in);
    return (key.*Operation)(in.take(in.be32()));
}

// ReadKey settles how the container is reached and which half of the pair is seen, Operation what
// happens to the data. P1 picks the slot.
template <auto ReadKey, auto Operation>
reply use_pair(state& token, request& in)
{
    const auto& key = ReadKey(token, in, in.p1);
    return (key.*Operation)(in.rest());
}

reply generate_external_pair(state& token, request& in)
{
    const rsa_key_pair pair = rsa_key_pair::generate(in.be16(), token.options.ready_made_rsa_keys);
    token.ram.external_pair = pair;
    // The answer is d and the prime fields, 256 + 5 * 128 = 896 bytes. Modulus and exponent are
    // fetched with export_external_public_key().
    bytes private_part = right_aligned(pair.d, modulus_field);
    for (const auto field : prime_fields)
        append(private_part, right_aligned(pair.*field, prime_field));
    return private_part;
}

reply export_external_public_key(state& token, request&)
{
    const auto& pair = pair_of<rsa_key_pair>(token.ram.external_pair);
    // Laid out like the first 268 bytes of a private blob, but with the two leading numbers
    // big-endian.
    return join(be32(sgd_rsa), be32(pair.bits()), right_aligned(pair.modulus, modulus_field), pair.exponent);
}

reply load_external_pair(state& token, request& in)
{
    // The first piece of the chain has to end right after the exponent. The pieces are already
    // joined here, so its size must come from the request.
    require(in.first_piece_size == public_blob_size, sw::wrong_length);
    token.ram.external_pair = read_private_blob(in);
    return {};
}

reply use_external_pair(state& token, request& in)
{
    return pair_of<rsa_key_pair>(token.ram.external_pair).raw_private(in.rest());
}

// Rows may share a header if their shapes differ: 0xC0 0xA0 with data and Le starts an interactive
// signature, and bare it cancels the confirmation.
constexpr command rows[] = {
    {0x80, 0x54, 0, 0, form::data_le, generate_signing_pair},
    {0x80, 0x56, 0, 0, form::chained, import_wrapped_pair},
    {0x80, 0x58, 2, no_hash, form::data, sign},
    {0x80, 0x5E, 2, any, form::data, verify_with_given_key},
    {0x80, 0x60, 0, 0, form::data_le, use_given_key<&rsa_public_key::raw_public>},
    {0x80, 0x60, 1, 0, form::data_le, use_given_key<&rsa_public_key::encrypt>},
    {0xC0, 0x14, flag, 0, form::data_le, use_pair<read_public_half, &rsa_public_key::raw_public>},
    {0xC0, 0x16, flag, 0, form::data_le, use_pair<read_private_pair, &rsa_key_pair::raw_private>},
    {0xC0, 0x18, flag, 0, form::data_le, use_pair<read_public_half, &rsa_public_key::encrypt>},
    {0xC0, 0x1A, flag, 0, form::data_le, use_pair<read_private_pair, &rsa_key_pair::decrypt>},
    {0xC0, 0x1C, flag, any, form::data_le, sign_with_chosen_pair},
    {0xC0, 0x1E, flag, any, form::data, verify},
    {0xC0, 0x20, flag, 0, form::chained, import_plain_pair},
    {0xC0, 0x26, flag, 0, form::data_le, generate_chosen_pair},
    {0xC0, 0x80, 1, 1, form::data_le, generate_external_pair},
    {0xC0, 0x82, 1, 0, form::le, export_external_public_key},
    {0xC0, 0x84, 1, 0, form::chained, load_external_pair},
    {0xC0, 0x86, 1, 0, form::data_le, use_external_pair},
    {0xC0, 0xA0, flag, any, form::data_le, sign_interactively},
    {0xC0, 0xA0, flag, any, form::bare, cancel_confirmation},
};

} // namespace

const command_table rsa_commands = rows;

rsa_public_key read_rsa_public_key(reader& in)
{
    // Braces evaluate from left to right, so the modulus is taken before the exponent. Function
    // arguments would not promise that order.
    return {in.take(modulus_size(in.be32())), in.take(rsa_exponent_size)};
}

} // namespace sim::chip
