// What the token makes with fresh keys or randomness, judged by the openssl command. The other direction, and
// all that has only one right result, is compared with its vectors in both builds.

#include "tests/api_crypto/crypto_test.h"
#include "tests/support/openssl.h"

namespace test {
namespace {

// The private keys lie in data files that match sm2_public_ and rsa_public_, so openssl can open
// what the token encrypts for them. An empty container is enough for a start; tests that need a
// pair make or import one.
class judged_by_openssl : public crypto_test {
protected:
    void SetUp() override { create_container(); }

    // The words key and cipher in the command are the names of the inputs listed beside it.
    static bytes decrypt(const std::string& key_file, const bytes& cipher)
    {
        return openssl::run("pkeyutl -decrypt -keyform DER -inkey key -in cipher",
                            {{"key", data_file("der/" + key_file)}, {"cipher", cipher}});
    }

    // Takes the blob apart by its layout: two coordinates of 64 bytes, 32 of hash and 4 of length,
    // which are skipped. The cipher is everything from 164 on, so the blob must be sized exactly;
    // spare bytes at its end would count as cipher.
    static bytes decrypt_sm2(const bytes& blob)
    {
        return decrypt("sm2.der", openssl::sm2_ciphertext(part(blob, 0, 64), part(blob, 64, 64), part(blob, 128, 32),
                                                          part(blob, 164)));
    }

    // Encrypts with the handle and lets openssl decrypt with the value, which succeeds only if
    // both are the same key. The padding is removed by openssl, as the 2100 bytes of the message
    // do not fill the last block.
    void expect_sm4_key(HANDLE key, const bytes& value)
    {
        EXPECT_EQ(SKF_EncryptInit(key, cipher_parameters(true)), SAR_OK);
        std::string digits = to_hex(value);
        // The key option takes hexadecimal digits without the spaces that to_hex puts in.
        std::erase(digits, ' ');
        EXPECT_BYTES(
            openssl::run("enc -d -sm4-ecb -in cipher -K " + digits, {{"cipher", output_of(SKF_Encrypt, key, message)}}),
            message);
    }
};

TEST_F(judged_by_openssl, sm2_signatures_cover_the_signer_on_old_and_current_firmware)
{
    ECCPUBLICKEYBLOB key{};
    ASSERT_EQ(SKF_GenECCKeyPair(cont_, SGD_SM2_1, &key), SAR_OK);
    const bytes public_key = openssl::sm2_public_key(key.XCoordinate, key.YCoordinate);

    // Both rounds use one key and one connection. Just the way the signer's id gets into the
    // digest may differ, and openssl must not see a difference.
    for (const BYTE major : {BYTE{1}, BYTE{2}}) {
        token_->state().options.firmware_major = major;
        HANDLE hash = nullptr;
        ECCSIGNATUREBLOB signature{};
        EXPECT_EQ(call(SKF_DigestInit, dev_, SGD_SM3, &key, hex("'alice@example.org'"), &hash), SAR_OK);
        EXPECT_EQ(call(SKF_ECCSignData, cont_, output_of(SKF_Digest, hash, message), &signature), SAR_OK);
        EXPECT_TRUE(openssl::verifies_sm2(public_key, "alice@example.org", message, signature.r, signature.s));
        // The id is part of what was signed, so the same signature must fail for another one.
        EXPECT_FALSE(openssl::verifies_sm2(public_key, "bob@example.org", message, signature.r, signature.s));
    }
}

TEST_F(judged_by_openssl, rsa_signatures_of_generated_pairs)
{
    for (const ULONG bits : {1024U, 2048U}) {
        RSAPUBLICKEYBLOB key{};
        // The second round generates into the container that still holds the first pair, so its
        // signature must come from the new key.
        ASSERT_EQ(SKF_GenRSAKeyPair(cont_, bits, &key), SAR_OK);
        const bytes public_key = openssl::rsa_public_key(key.Modulus, key.PublicExponent);
        const bytes signature = output_of(SKF_RSASignEx, cont_, signing_pair, SGD_SHA1, from_openssl("sha1"));
        EXPECT_TRUE(openssl::verifies_rsa(public_key, "sha1", message, signature));
        // Without its first byte the message has another digest, which shows that the check can
        // fail.
        EXPECT_FALSE(openssl::verifies_rsa(public_key, "sha1", part(message, 1), signature));
    }
}

TEST_F(judged_by_openssl, ciphertexts)
{
    // 200 bytes stay below the 245 that a 2048-bit RSA key can encrypt with this padding.
    const bytes plain = counting_bytes(200);
    bytes blob(164 + plain.size());
    EXPECT_EQ(call(SKF_ExtECCEncrypt, dev_, &sm2_public_, plain, as_cipher(blob)), SAR_OK);
    EXPECT_BYTES(decrypt_sm2(blob), plain);

    import_rsa_pair(exchange_pair);
    EXPECT_BYTES(decrypt("rsa2048.der", output_of(SKF_RSAEncrypt, cont_, exchange_pair, plain)), plain);
    EXPECT_BYTES(decrypt("rsa2048.der", output_of(SKF_ExtRSAEncrypt, dev_, &rsa_public_, plain)), plain);
}

TEST_F(judged_by_openssl, exported_session_keys_open_what_the_token_encrypts_with_them)
{
    HANDLE key = nullptr;
    // Exactly the room for a 16-byte key, since decrypt_sm2 reads to the end of the blob.
    bytes blob(164 + 16);
    EXPECT_EQ(SKF_ECCExportSessionKey(cont_, SGD_SM4_ECB, &sm2_public_, as_cipher(blob), &key), SAR_OK);
    expect_sm4_key(key, decrypt_sm2(blob));

    output wrapped(256);
    EXPECT_EQ(call(SKF_RSAExportSessionKey, cont_, SGD_SM4_ECB, &rsa_public_, wrapped, &key), SAR_OK);
    expect_sm4_key(key, decrypt("rsa2048.der", wrapped.content()));
}

} // namespace
} // namespace test
