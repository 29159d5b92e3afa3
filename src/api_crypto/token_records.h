#pragma once

// The conversions between the blobs of GM/T 0016 and the token's records. A blob keeps a 256-bit value in
// the low half of a 64-byte field; a record has the 32 bytes alone. A conversion from the token fails, with
// the blob untouched, when the answer does not hold what it announces. It writes no high half.

#include "foundation/byte_reader.h"

#include <zrskf/skf.h>

#include <optional>

namespace zrskf {

constexpr ULONG sm2_bits = 256;
constexpr size_t sm2_value_size = 32;
constexpr ULONG max_rsa_bits = MAX_RSA_MODULUS_LEN * 8;

// A wrapped session key, in an envelope or on its own, has no more than this.
constexpr size_t max_wrapped_key_size = 64;

constexpr size_t ecc_cipher_blob_header_size = offsetof(ECCCIPHERBLOB, Cipher);
constexpr size_t ecc_cipher_record_header_size = 105;

template <class Byte>
std::span<Byte, sm2_value_size> low_half(Byte (&field)[2 * sm2_value_size])
{
    return std::span(field).template last<sm2_value_size>();
}

// The blob as far as it can be trusted: with its cipher bytes only when there are at most `max_length`.
byte_view cipher_blob_bytes(const ECCCIPHERBLOB* blob, size_t max_length);

secure_bytes ecc_pubkey_record(const ECCPUBLICKEYBLOB& key);
secure_bytes ext_ecc_key_record(const ECCPRIVATEKEYBLOB& key);
secure_bytes ecc_signature_to_token(const ECCSIGNATUREBLOB& signature);

// The caller has checked CipherLen.
secure_bytes ecccipherblob_to_token(const ECCCIPHERBLOB& blob);

// No value when the wrapped key is too long.
std::optional<secure_bytes> envelopedkeyblob_to_token(const ENVELOPEDKEYBLOB& blob);

// These read from where the reader stands: X and Y; 4 unused bytes, r and s.
bool ecc_point_from_token(byte_reader answer, ECCPUBLICKEYBLOB& key);
bool ecc_signature_from_token(byte_reader answer, ECCSIGNATUREBLOB& signature);

// With a CipherLen above `max_length` it fails after it has written the fixed fields.
bool ecccipherblob_from_token(byte_view answer, size_t max_length, ECCCIPHERBLOB& blob);

// The two forms differ only for unusual key sizes.
enum class rsa_record_form {
    verify_and_wrap, // whole bytes of the modulus; any BitLen but 1024 and 2048 stays little-endian
    operation,       // a partial byte too; BitLen always big-endian
};

// No value for a key that is larger than its blob.
std::optional<secure_bytes> rsa_pubkey_record(const RSAPUBLICKEYBLOB& key, rsa_record_form form);
std::optional<secure_bytes> rsaprivatekeyblob_to_token(const RSAPRIVATEKEYBLOB& key);

// Reads the modulus and the exponent. The bytes in front of the modulus are not written.
bool rsa_pubkey_from_token(byte_reader answer, ULONG bits, size_t modulus_size, RSAPUBLICKEYBLOB& key);

} // namespace zrskf
