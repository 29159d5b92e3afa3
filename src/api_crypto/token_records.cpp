#include "api_crypto/token_records.h"

#include "foundation/byte_writer.h"

namespace zrskf {
namespace {

constexpr u8 uncompressed_point = 0x04;

// The cipher bytes run on past the end of the declared record.
byte_view cipher_of(const ECCCIPHERBLOB& blob)
{
    return {record_bytes(blob).data() + ecc_cipher_blob_header_size, blob.CipherLen};
}

void write_ciphertext(byte_writer& record, const ECCCIPHERBLOB& blob)
{
    record.u8(uncompressed_point).bytes(low_half(blob.XCoordinate)).bytes(low_half(blob.YCoordinate));
    record.bytes(blob.HASH).u32(blob.CipherLen).bytes(cipher_of(blob));
}

bool read_two_values(byte_reader& answer, byte_span first, byte_span second)
{
    if (answer.remaining() < first.size() + second.size()) return false;
    answer.into(first).into(second);
    return true;
}

} // namespace

byte_view cipher_blob_bytes(const ECCCIPHERBLOB* blob, size_t max_length)
{
    if (!blob) return {};
    const size_t cipher_size = blob->CipherLen <= max_length ? blob->CipherLen : 0;
    return {record_bytes(*blob).data(), ecc_cipher_blob_header_size + cipher_size};
}

secure_bytes ecc_pubkey_record(const ECCPUBLICKEYBLOB& key)
{
    return byte_writer().u32(key.BitLen).bytes(low_half(key.XCoordinate)).bytes(low_half(key.YCoordinate)).take();
}

secure_bytes ext_ecc_key_record(const ECCPRIVATEKEYBLOB& key)
{
    constexpr size_t absent_public_key = 128;
    return byte_writer().u32_le(SGD_SM2_1).u32_le(key.BitLen).fill(absent_public_key).bytes(key.PrivateKey).take();
}

secure_bytes ecc_signature_to_token(const ECCSIGNATUREBLOB& signature)
{
    return byte_writer().bytes(low_half(signature.r)).bytes(low_half(signature.s)).take();
}

secure_bytes ecccipherblob_to_token(const ECCCIPHERBLOB& blob)
{
    byte_writer record;
    write_ciphertext(record.u32(sm2_bits), blob);
    return record.take();
}

std::optional<secure_bytes> envelopedkeyblob_to_token(const ENVELOPEDKEYBLOB& blob)
{
    if (blob.ECCCipherBlob.CipherLen > max_wrapped_key_size) return std::nullopt;
    const ULONG bits = std::min(ULONG{blob.ulBits}, sm2_bits);

    byte_writer record;
    write_ciphertext(record.u32(SGD_SM2_3).u32(blob.ulSymmAlgID).u32(bits), blob.ECCCipherBlob);
    record.u32(bits).bytes(low_half(blob.PubKey.XCoordinate)).bytes(low_half(blob.PubKey.YCoordinate));
    return record.u32(bits / 8).bytes(low_half(blob.cbEncryptedPriKey)).take();
}

bool ecc_point_from_token(byte_reader answer, ECCPUBLICKEYBLOB& key)
{
    if (!read_two_values(answer, low_half(key.XCoordinate), low_half(key.YCoordinate))) return false;
    key.BitLen = sm2_bits;
    return true;
}

bool ecc_signature_from_token(byte_reader answer, ECCSIGNATUREBLOB& signature)
{
    return read_two_values(answer.skip(4), low_half(signature.r), low_half(signature.s));
}

bool ecccipherblob_from_token(byte_view answer, size_t max_length, ECCCIPHERBLOB& blob)
{
    byte_reader record(answer);
    const byte_view x = record.skip(sizeof sm2_bits + sizeof uncompressed_point).bytes(sm2_value_size);
    const byte_view y = record.bytes(sm2_value_size);
    const byte_view hash = record.bytes(sizeof blob.HASH);
    const u32 length = record.u32();
    const bool fits = length <= max_length;
    const byte_view cipher = record.bytes(fits ? length : 0);
    if (!record.ok()) return false;

    copy_bytes(x, low_half(blob.XCoordinate));
    copy_bytes(y, low_half(blob.YCoordinate));
    copy_bytes(hash, blob.HASH);
    blob.CipherLen = length;
    copy_bytes(cipher, {record_bytes(blob).data() + ecc_cipher_blob_header_size, cipher.size()});
    return fits;
}

std::optional<secure_bytes> rsa_pubkey_record(const RSAPUBLICKEYBLOB& key, rsa_record_form form)
{
    if (key.BitLen > max_rsa_bits) return std::nullopt;

    const bool operation = form == rsa_record_form::operation;
    const size_t modulus_size = (key.BitLen + (operation ? 7 : 0)) / 8;

    byte_writer record;
    if (operation || key.BitLen == 1024 || key.BitLen == 2048)
        record.u32(key.BitLen);
    else
        record.u32_le(key.BitLen);
    return record.bytes(byte_view(key.Modulus).last(modulus_size)).bytes(key.PublicExponent).take();
}

std::optional<secure_bytes> rsaprivatekeyblob_to_token(const RSAPRIVATEKEYBLOB& key)
{
    if (key.BitLen > max_rsa_bits) return std::nullopt;
    const size_t size = (key.BitLen + 7) / 8;

    byte_writer record;
    record.u32_le(key.AlgID).u32(key.BitLen).bytes(byte_view(key.Modulus).last(size)).bytes(key.PublicExponent);
    record.bytes(byte_view(key.PrivateExponent).last(size));
    for (const auto* field : {&key.Prime1, &key.Prime2, &key.Prime1Exponent, &key.Prime2Exponent, &key.Coefficient})
        record.bytes(byte_view(*field).last(size / 2));
    return record.take();
}

bool rsa_pubkey_from_token(byte_reader answer, ULONG bits, size_t modulus_size, RSAPUBLICKEYBLOB& key)
{
    if (bits > max_rsa_bits || modulus_size == 0) return false;
    if (!read_two_values(answer, byte_span(key.Modulus).last(modulus_size), key.PublicExponent)) return false;
    key.AlgID = SGD_RSA;
    key.BitLen = bits;
    return true;
}

} // namespace zrskf
