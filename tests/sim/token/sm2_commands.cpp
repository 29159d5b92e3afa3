/*
 * Reads the SM2 commands, runs them on key pairs and lays out the answers. Pairs sit in a
 * container's signing and exchange slots or in token.ram.external_pair, which the RSA commands use
 * too, so a new external pair of either kind replaces the last. Ciphertexts travel as records,
 * which sm2_cipher_record() writes and read_ciphertext() takes apart, for the session key commands
 * as well. A pair imported into a container goes through matching_pair(), so its slot changes only
 * once secret and stated point are known to agree.
 */
#include "tests/sim/token/commands.h"

namespace sim::chip {
namespace {

constexpr u32 sgd_sm2_signing = 0x00020100;
constexpr u32 sgd_sm2_encryption = 0x00020400;
constexpr u8 uncompressed_point = 0x04;
constexpr std::size_t point_size = 2 * sm2_size;
constexpr std::size_t blob_field = 64; // GM/T 0016 right-aligns each value in a field of this size

// P1 of the signing commands: the data is a signer's id and a message, or the finished digest.
constexpr u8 message_mode = 1;
constexpr u8 digest_mode = 2;
constexpr range signing_modes{message_mode, digest_mode};

void require_bits(u32 bits)
{
    require(bits == sm2_bits, sw::bad_parameter);
}

bytes read_blob_field(reader& in)
{
    return in.right_aligned(blob_field, sm2_size);
}

sm2_ciphertext read_ciphertext(reader& in)
{
    require_bits(in.be32());
    require(in.byte() == uncompressed_point, sw::bad_parameter);
    // The braces fix the order of the reads. Bits, marker, point, check and length make 4 + 1 + 64
    // + 32 + 4 = 105 bytes around the data, so a wrapped 16-byte key gives a record of 121.
    return {in.take(point_size), in.take(sm2_size), in.take(in.be32())};
}

sm2_key_pair matching_pair(const bytes& point, const bytes& secret)
{
    // The point is computed from the secret and then compared, so a secret of another pair, or one
    // deciphered with the wrong key, is refused.
    const sm2_key_pair pair = sm2_key_pair::from_secret(secret);
    require(pair.point == point, sw::bad_data);
    return pair;
}

const sm2_key_pair& read_private_pair(state& token, reader& in, u8 usage)
{
    return pair_of<sm2_key_pair>(read_user_container(token, in).box.keys[usage]);
}

// The key size in 4 bytes, then r and s: 68 bytes in all.
bytes signature_answer(const sm2_key_pair& pair, const bytes& digest)
{
    return join(be32(sm2_bits), pair.sign(digest));
}

bytes decrypt_record(const sm2_key_pair& pair, reader& in)
{
    return pair.decrypt(parse_sm2_cipher_record(in.take(in.be32())));
}

reply generate_pair(state& token, request& in)
{
    key_pair& slot = read_user_container(token, in).box.keys[signing];
    require_bits(in.be32());
    // generate() has finished before emplace() discards the old pair. emplace() returns the new
    // pair, whose point is the answer.
    return slot.emplace<sm2_key_pair>(sm2_key_pair::generate()).point;
}

// The signing pair unwraps a session key, which deciphers the private key of the exchange pair.
reply import_enveloped_pair(state& token, request& in)
{
    container& box = read_user_container(token, in).box;
    require(in.be32() == sgd_sm2_encryption, sw::bad_parameter);
    const cipher_algorithm algorithm(in.be32());
    // Read in place and not through parse_sm2_cipher_record(), which refuses trailing data: the
    // public key and the enciphered secret still follow.
    const sm2_ciphertext wrapped_key = read_ciphertext(in);
    const sm2_public_key stated = read_sm2_public_key(in);
    require(in.be32() == sm2_size, sw::bad_parameter);

    const bytes key = pair_of<sm2_key_pair>(box.keys[signing]).decrypt(wrapped_key);
    // Just the 32 bytes of the secret are deciphered; there is no padding as in the RSA import.
    const bytes secret = cipher_stream(algorithm, key, direction::decrypt).run(in.take(sm2_size));
    box.keys[exchange] = matching_pair(stated.point, secret);
    return {};
}

reply import_plain_pair(state& token, request& in)
{
    container& box = read_user_container(token, in).box;
    require_bits(in.le32());
    // x and y go into variables first because C++ leaves open in which order function arguments
    // are evaluated, and the fields must be read in sequence.
    const bytes x = read_blob_field(in);
    const bytes y = read_blob_field(in);
    box.keys[in.p1] = matching_pair(join(x, y), read_blob_field(in));
    return {};
}

// P1 says what the data is, and usage which pair signs. In message mode the data is a length, the
// signer's id and the message, and the token signs the SM3 digest of z and the message. In digest
// mode the data goes to sign() unhashed, which refuses a length other than 32.
reply sign_with(state& token, request& in, u8 usage)
{
    const sm2_key_pair& pair = read_private_pair(token, in, usage);
    if (in.p1 == digest_mode) return signature_answer(pair, in.rest());
    const bytes z = pair.z_value(in.take(in.be32()));
    return signature_answer(pair, hash(hash_kind::sm3, join(z, in.rest())));
}

reply sign(state& token, request& in)
{
    return sign_with(token, in, signing);
}

reply sign_with_chosen_pair(state& token, request& in)
{
    // P1 already holds the mode, so the slot comes from P2. In the matching RSA command it is P1.
    return sign_with(token, in, in.p2);
}

reply sign_interactively(state& token, request& in)
{
    in.be16(); // the time-out: polls count here, not seconds
    // Signed before the wait, so data that cannot be signed is refused without a confirmation.
    const reply signature = sign_with(token, in, in.p2);
    await_confirmation(token);
    return signature;
}

reply verify(state&, request& in)
{
    const sm2_public_key key = read_sm2_public_key(in);
    const bytes digest = in.take(in.be32());
    // A digest whose stated length is not 32 is refused by key.verify() itself, with wrong_length
    // and not bad_signature.
    require(key.verify(digest, in.take(2 * sm2_size)), sw::bad_signature);
    return {};
}

reply encrypt(state&, request& in)
{
    const sm2_public_key key = read_sm2_public_key(in);
    return sm2_cipher_record(key.encrypt(in.take(in.be32())));
}

reply decrypt(state& token, request& in)
{
    // The container is read while the arguments are evaluated, so decrypt_record() finds the
    // reader at the length of the record.
    return decrypt_record(read_private_pair(token, in, in.p1), in);
}

reply generate_external_pair(state& token, request& in)
{
    require_bits(in.be16());
    // Answers with the secret alone, right-aligned in 64 bytes. The public half is fetched with
    // export_external_public_key().
    return right_aligned(token.ram.external_pair.emplace<sm2_key_pair>(sm2_key_pair::generate()).secret, blob_field);
}

reply export_external_public_key(state& token, request&)
{
    const bytes& point = pair_of<sm2_key_pair>(token.ram.external_pair).point;
    return join(be32(sgd_sm2_signing), be32(sm2_bits), right_aligned(slice(point, 0, sm2_size), blob_field),
                right_aligned(slice(point, sm2_size, sm2_size), blob_field));
}

reply load_external_pair(state& token, request& in)
{
    require(in.le32() == sgd_sm2_signing, sw::bad_parameter);
    require_bits(in.le32());
    // The fields for x and y must be zero. The point is computed from the secret after them, so
    // there is no stated one to compare.
    require(in.take(2 * blob_field) == bytes(2 * blob_field), sw::bad_parameter);
    token.ram.external_pair = sm2_key_pair::from_secret(read_blob_field(in));
    return {};
}

reply sign_with_external_pair(state& token, request& in)
{
    return signature_answer(pair_of<sm2_key_pair>(token.ram.external_pair), in.rest());
}

reply decrypt_with_external_pair(state& token, request& in)
{
    return decrypt_record(pair_of<sm2_key_pair>(token.ram.external_pair), in);
}

// 0xC0 0x80, 0x82 and 0x84 also stand in the RSA table. P1 keeps them apart: 1 there, 2 here.
constexpr command rows[] = {
    {0x80, 0x70, 0, 0, form::data_le, generate_pair},
    {0x80, 0x72, 0, 0, form::data, import_enveloped_pair},
    {0x80, 0x74, signing_modes, 0, form::data, sign},
    {0x80, 0x76, 0, 0, form::data, verify},
    {0x80, 0x7A, 0, 0, form::data_le, encrypt},
    {0xC0, 0x28, flag, 0, form::data_le, decrypt},
    {0xC0, 0x2A, signing_modes, flag, form::data, sign_with_chosen_pair},
    {0xC0, 0x2C, flag, 0, form::data, import_plain_pair},
    {0xC0, 0x80, 2, 1, form::data_le, generate_external_pair},
    {0xC0, 0x82, 2, 0, form::le, export_external_public_key},
    {0xC0, 0x84, 2, 0, form::data, load_external_pair},
    {0xC0, 0x88, 0, 0, form::data_le, sign_with_external_pair},
    {0xC0, 0x88, 1, 0, form::data_le, decrypt_with_external_pair},
    {0xC0, 0xA2, signing_modes, flag, form::data, sign_interactively},
    {0xC0, 0xA2, signing_modes, flag, form::bare, cancel_confirmation},
};

} // namespace

const command_table sm2_commands = rows;

sm2_public_key read_sm2_public_key(reader& in)
{
    require_bits(in.be32());
    return {in.take(point_size)};
}

sm2_ciphertext parse_sm2_cipher_record(const bytes& record)
{
    reader in(record);
    const sm2_ciphertext ciphertext = read_ciphertext(in);
    // The record's own lengths have to account for every byte: with 16 bytes of data, a record of
    // 122 is refused.
    require(in.left() == 0, sw::wrong_length);
    return ciphertext;
}

// Must stay the mirror image of read_ciphertext(), field by field.
bytes sm2_cipher_record(const sm2_ciphertext& ciphertext)
{
    return join(be32(sm2_bits), bytes{uncompressed_point}, ciphertext.point, ciphertext.check,
                be32(ciphertext.data.size()), ciphertext.data);
}

} // namespace sim::chip
