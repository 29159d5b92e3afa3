/*
 * Runs the SM2 side of the product API against a simulated token, from key generation and import
 * to signatures, encryption and the creation of the container. The helpers turn the API's
 * out-parameters into byte strings, with an empty string standing for a refusal in encrypt and
 * decrypt. Whole journeys use the token's real answers; the layout and failure tests script single
 * answers and check the exact bytes. Encryption works with a key the caller passes in, while
 * decryption uses the key of the selected usage.
 */
#include "tests/product/keys_test.h"

namespace test {
namespace {

using namespace sim::chip;

class product_sm2 : public keys_test {
protected:
    // A key or a signature. Its length is never read, so it starts at 0.
    template <class Call>
    static bytes pair_from(Call call)
    {
        // Both a point and a signature are two 32-byte numbers. With the size at 0, a call that
        // succeeds without setting it gives an empty result instead of 64 bytes of EE.
        output pair(64);
        pair.size = 0;
        EXPECT_DONE(call(pair.buffer(), &pair.size));
        return pair.value();
    }

    sm2_public_key generate() const
    {
        return {pair_from([&](BYTE* key, ULONG* size) { return PelkoECCGenKey(key, size, dev_); })};
    }

    // As a certification authority sends it: enciphered under a session key that the signing key unwraps.
    ULONG import_exchange_key(const sm2_public_key& signing_key) const
    {
        // The blob keeps each 32-byte coordinate in the last half of a 64-byte field.
        const auto fields = [](const bytes& point) {
            return join(right_aligned(slice(point, 0, 32), 64), right_aligned(slice(point, 32, 32), 64));
        };
        // The blob is packed by hand in the order of its fields, with little-endian numbers. The
        // secret is exactly two SM4 blocks, so it needs no padding, unlike the DER key in the RSA
        // tests. The final length of 16 is that of the wrapped session key.
        const sm2_ciphertext wrapped = signing_key.encrypt(session_key_);
        const bytes blob =
            join(le32(1), le32(SGD_SM4_ECB), le32(256),
                 right_aligned(sm4(direction::encrypt, session_key_, exchange_pair_.secret), 64), le32(256),
                 fields(exchange_pair_.point), fields(wrapped.point), wrapped.check, le32(16), wrapped.data);
        return PelkoECCImportKey(reinterpret_cast<const ENVELOPEDKEYBLOB*>(blob.data()), 0, nullptr, 0, 0, dev_);
    }

    bytes sign_message() const
    {
        return pair_from([&](BYTE* signature, ULONG* size) {
            return PelkoECCSignDigest(message_.data(), size_of(message_), 5, signer_id_.data(), size_of(signer_id_),
                                      signature, size, dev_);
        });
    }

    // These two are empty when they are refused.
    bytes encrypt(const sm2_public_key& key, const bytes& plain) const
    {
        // The record needs 4 + 64 bytes for the point, 4 + n for the ciphertext and 4 + 32 for the
        // check value, which makes 108 + n. The return value is ignored because a refused call
        // leaves the size at 0.
        output record(108 + size_of(plain));
        record.size = 0;
        PelkoExtECCEncrypt(plain.data(), size_of(plain), key.point.data(), 0, record.buffer(), &record.size, dev_);
        return record.value();
    }

    bytes decrypt(const bytes& record) const
    {
        output plain(1024);
        // Here the size starts at 1024, so only the return value can tell a refusal from a result.
        return PelkoECCDecrypt(record.data(), 0, plain.buffer(), &plain.size, dev_) == PELKO_SUCCESS ? plain.value()
                                                                                                     : bytes();
    }

    const bytes signer_id_ = "'alice@example.org'"_hex;
    const sm2_key_pair exchange_pair_ = sm2_key_pair::generate();
};

TEST_F(product_sm2, from_a_blank_token_to_signatures_and_decryption)
{
    EXPECT_EQ(certificate_number(PelkoECCGetCertNo), 0);
    const sm2_public_key key = generate();
    EXPECT_BYTES(read(PelkoECCGetPubKey), key.point);
    ASSERT_DONE(PelkoECCWriteCert(certificate_of(700).data(), dev_));
    EXPECT_EQ(certificate_number(PelkoECCGetCertNo), 1);
    EXPECT_BYTES(read(PelkoECCReadCert), certificate_of(700));

    // PelkoECCSign takes a finished digest, so the test itself hashes Z, which depends on the
    // signer's id and public key, followed by the message.
    const bytes digest = hash(hash_kind::sm3, join(key.z_value(signer_id_), message_));
    leave_for_openssl("sm2_message", key.point, sign_message());
    leave_for_openssl("sm2_digest", key.point, pair_from([&](BYTE* signature, ULONG* size) {
                          return PelkoECCSign(digest.data(), 32, signature, size, dev_);
                      }));

    ASSERT_DONE(import_exchange_key(key));
    ASSERT_DONE(PelkoECCSetCertNo(2, dev_));
    ASSERT_DONE(PelkoECCWriteCert(certificate_of(4096).data(), dev_));
    EXPECT_REFUSED(PelkoECCWriteCert(certificate_of(4097).data(), dev_));
    EXPECT_EQ(certificate_number(PelkoECCGetCertNo), 3);
    EXPECT_BYTES(read(PelkoECCReadCert), certificate_of(4096));
    EXPECT_BYTES(read(PelkoECCGetPubKey), exchange_pair_.point);
    EXPECT_BYTES(decrypt(encrypt(exchange_pair_, message_)), message_);
    EXPECT_FALSE(log_.reveals(exchange_pair_.secret));
    EXPECT_TRUE(log_.has_bare_header("enter SKF_ImportECCKeyPair()"));

    // The signing key signs, and Z is made from it, although the other usage is selected.
    leave_for_openssl("sm2_other_usage", key.point, sign_message());

    // Eight letters in nine bytes: the EE left at the end shows that no terminating zero is
    // written.
    output name(9);
    EXPECT_DONE(PelkoECCGetContainerName(name.text(), dev_));
    EXPECT_BYTES(name.data, "'VORN_ECC' EE");
    EXPECT_EQ(container_count(), 1U);
    // The RSA calls do not count the two certificates that were just stored through the ECC calls.
    EXPECT_EQ(certificate_number(PelkoGetCertNo), 0);
}

TEST_F(product_sm2, the_cipher_record_has_its_three_fields_after_their_lengths)
{
    // The command length 0174 is 372 = 4 + 64 + 4 + 300. The token answers with big-endian lengths
    // and the check value (33) before the ciphertext (44); the record has little-endian lengths
    // and the check value last, so 0000012C becomes 2C010000.
    script().expect("80 7A 00 00 00 0174 00000100 58*32 59*32 0000012C 50*300 0000",
                    "00000100 04 11*32 22*32 33*32 0000012C 44*300 9000");
    EXPECT_BYTES(encrypt({"58*32 59*32"_hex}, "50*300"_hex), "40000000 11*32 22*32 2C010000 44*300 20000000 33*32");
    EXPECT_BYTES(take_instructions(), "7A");

    // The two fixed lengths are not read.
    generate();
    // The inner length 6B is 107 = 4 + 1 + 96 + 4 + 2. The FF bytes stand where the record's two
    // fixed lengths belong, and only the ciphertext's length, 2, reaches the command.
    script().expect("C0 28 01 00 00 0073 ?? ?? ?? ?? 0000006B 00000100 04 11*32 22*32 33*32 00000002 4444 0000",
                    "5050 9000");
    EXPECT_BYTES(decrypt("FF*4 11*32 22*32 02000000 4444 FF*4 33*32"_hex), "5050");
}

TEST_F(product_sm2, up_to_860_bytes_are_decrypted_with_the_selected_key)
{
    const sm2_public_key signing_key = generate();
    ASSERT_DONE(import_exchange_key(signing_key));
    for (const size_t size : {1U, 256U, 257U, 860U}) {
        const bytes plain = counting_bytes(size);
        PelkoECCSetCertNo(1, dev_);
        EXPECT_BYTES(decrypt(encrypt(signing_key, plain)), plain);
        PelkoECCSetCertNo(2, dev_);
        EXPECT_BYTES(decrypt(encrypt(exchange_pair_, plain)), plain);
    }
    // The loop leaves the exchange usage selected, so a record made for the signing key does not
    // decrypt.
    EXPECT_BYTES(decrypt(encrypt(signing_key, message_)), "");

    take_instructions();
    EXPECT_BYTES(encrypt(signing_key, bytes(861)), "");
    // 5D030000 is 861 in little-endian order, one over the limit. No ciphertext follows it, so the
    // refusal has to come from the length alone. FFFFFFFF in the next check would wrap round if it
    // were added to another length in 32 bits.
    EXPECT_BYTES(decrypt("40000000 00*64 5D030000"_hex), "");
    EXPECT_BYTES(decrypt("40000000 00*64 FFFFFFFF"_hex), "");
    EXPECT_BYTES(take_instructions(), "");
}

TEST_F(product_sm2, a_ciphertext_longer_than_its_plaintext_is_not_copied)
{
    // The answer claims 11 hex, or 17 bytes, for a plaintext of 16. The caller's buffer has 108 +
    // 16 = 124 bytes and the record would need 125.
    script().expect("80 7A ...", "00000100 04 11*32 22*32 33*32 00000011 44*17 9000");
    EXPECT_BYTES(encrypt(exchange_pair_, bytes(16)), "");
}

TEST_F(product_sm2, a_digest_of_another_length_gives_an_error_code_and_no_command)
{
    output signature(64);
    // This refusal is a nonzero code and not 0, so success has to be tested as equal to 1.
    EXPECT_EQ(PelkoECCSign(bytes(20).data(), 20, signature.buffer(), &signature.size, dev_), 0x0A000006U);
    EXPECT_BYTES(take_instructions(), "");
}

TEST_F(product_sm2, only_a_missing_container_is_created_and_only_to_store_something)
{
    output result(64);
    EXPECT_REFUSED(PelkoECCGetContainerName(result.text(), dev_));
    EXPECT_REFUSED(PelkoECCSign(bytes(32).data(), 32, result.buffer(), &result.size, dev_));
    EXPECT_REFUSED(import_exchange_key(exchange_pair_));
    // The first three calls find no container and stop after one 42. PelkoECCGenKey would create
    // it, but 6F00 is a failure other than a missing container, so it stops as well.
    script().expect("80 42 ...", "6F00");
    EXPECT_REFUSED(PelkoECCGenKey(result.buffer(), &result.size, dev_));
    EXPECT_BYTES(take_instructions(), "42 42 42 42");
    EXPECT_BYTES(result.data, "EE*64");

    PelkoECCSetCertNo(2, dev_);
    EXPECT_DONE(PelkoECCWriteCert(certificate_of(300).data(), dev_));
    EXPECT_EQ(certificate_number(PelkoECCGetCertNo), 2);

    // The number is set to 0 between the two commands: a failing 42 leaves the caller's EE, and a
    // failing 4A leaves 0.
    for (const auto& [command, left] : {std::pair{"80 42 ...", 0xEE}, {"80 4A ...", 0}}) {
        script().expect(command, "6F00");
        BYTE number = 0xEE;
        EXPECT_REFUSED(PelkoECCGetCertNo(&number, dev_));
        EXPECT_EQ(number, left);
    }
}

TEST_F(product_sm2, an_rsa_key_in_the_container_does_not_pass_for_a_point)
{
    generate();
    // The key is swapped inside the token's state, so the library learns of the other kind only
    // from what it reads back.
    token_.application().container_named("VORN_ECC").keys[signing] = rsa_key_pair::generate(1024, true);
    EXPECT_BYTES(read(PelkoECCGetPubKey), "");
    EXPECT_TRUE(log_.has("* pulBlobLen = 1024"));
}

} // namespace
} // namespace test
