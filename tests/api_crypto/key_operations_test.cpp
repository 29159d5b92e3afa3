// The two key imports that the library does not export.

#include "api/call_frame.h"
#include "api_crypto/key_wrapping.h"
#include "api_crypto/rsa_import.h"
#include "tests/api_crypto/crypto_test.h"

namespace test {
namespace {

class key_operations : public crypto_test {
protected:
    // The wrapped session key is the same in every call, so the outcome depends on data, the token
    // and the login.
    ULONG import_der(const bytes& data)
    {
        const bytes wrapped = from_openssl("rsa_wrapped_key");
        return zrskf::import_rsa_key_pair_der_locked(
            cont_, {SGD_SM4_ECB, wrapped.data(), 256, data.data(), static_cast<ULONG>(data.size())});
    }

    // Holds the library's lock for the whole call. The handle goes to key_ and the unwrapped bytes
    // to plain.
    ULONG import_with_key(output& plain, bytes blob = from_openssl("sm2_wrapped_long_key"))
    {
        const zrskf::api_lock lock;
        return call(zrskf::SKF_ImportSessionKeyWithKey, cont_, signing_pair, SGD_AES256_ECB, as_cipher(blob), 0, &key_,
                    plain);
    }

    HANDLE key_ = nullptr;
};

TEST_F(key_operations, the_locked_der_import_uses_commands_even_on_a_high_speed_token)
{
    connect_high_speed(4096);
    import_rsa_pair(signing_pair);
    EXPECT_EQ(import_der(from_openssl("import_der")), SAR_OK);
    // The session key is loaded in a field of 32 bytes, so its 16 bytes are followed by 16 zeros,
    // and the last 0000 is the expected length. 80 B0 and 80 B2 decrypt on the token in spite of
    // the high-speed connection. 80 C4 destroys the session key before the pair is sent, whereas
    // SKF_ImportRSAKeyPair does so at the end.
    EXPECT_TRUE(sent({"C0 1A 0100 ...", "C0 12 0000 000028" CONTAINER_IDS "00000401" + to_hex(session_key) + "00*18",
                      "80 AC 0000 000010" KEY_IDS "0000 00000001 00000000 0000", "80 B0 ...", "80 B2 0000 000016 ...",
                      "80 C4 0000 000006" KEY_IDS, "D0 20 0000 000004 ...", "D0 20 ...", "C0 20 ..."}));
    // The first 268 bytes of the private blob are the public one: 4 + 4 + 256 + 4 for algorithm,
    // bit length, modulus and exponent.
    EXPECT_BYTES(output_of(SKF_ExportPublicKey, cont_, FALSE), part(from_openssl("rsa1024"), 0, 268));
    EXPECT_TRUE(log_.has("leave SKF_ImportRSAKeyPairDER(), ret=00000000"));
}

TEST_F(key_operations, a_locked_der_import_that_fails_leaves_no_key_on_the_token)
{
    import_rsa_pair(signing_pair);
    // 33 bytes are no whole number of 16-byte blocks. They are refused after the session key has
    // been loaded, so it still has to be destroyed.
    EXPECT_EQ(import_der(bytes(33)), SAR_INDATALENERR);
    EXPECT_TRUE(sent({"C0 1A ...", "C0 12 ...", "80 C4 ..."}));

    // No key, and no padding: unlike the export, this form does not try again.
    for (const bytes& data : {part(from_openssl("sm4_ecb"), 2064), from_openssl("import_der_unpadded")}) {
        EXPECT_EQ(import_der(data), SAR_INDATAERR);
        EXPECT_TRUE(sent({"C0 1A ...", "C0 12 ...", "80 AC ...", "80 B0 ...", "80 B2 ...", "80 C4 ..."}));
    }

    log_out();
    EXPECT_EQ(import_der(from_openssl("import_der")), SAR_EX_NOT_LOGGED_IN);
}

TEST_F(key_operations, a_locked_der_import_whose_session_key_stays_on_the_token_imports_nothing)
{
    import_rsa_pair(signing_pair);
    // Because the session key is destroyed first, a failure here ends the import before any part
    // of the pair is sent.
    script().expect("80 C4 ...", "6581");
    EXPECT_EQ(import_der(from_openssl("import_der")), SAR_UNKNOWNERR);
    EXPECT_TRUE(sent({"C0 1A ...", "C0 12 ...", "80 AC ...", "80 B0 ...", "80 B2 ...", "80 C4 ..."}));
    EXPECT_TRUE(log_.has("leave SKF_ImportRSAKeyPairDER(), ret=0a000002"));
}

TEST_F(key_operations, the_import_with_key_hands_it_out_and_keeps_it_under_id_10)
{
    import_sm2_pair(exchange_pair);
    // The plaintext has 32 bytes, so this is one too few. The token has already unwrapped the key
    // by then, which is why the list below shows two commands.
    output plain(31);
    EXPECT_EQ(import_with_key(plain), SAR_BUFFER_TOO_SMALL);
    EXPECT_EQ(key_, nullptr);

    plain = output(64);
    ASSERT_EQ(import_with_key(plain), SAR_OK);
    // No C0 12 follows: this form does not load the key onto the token.
    EXPECT_TRUE(sent({"C0 28 0000 ...", "C0 28 0000 ..."}));
    EXPECT_BYTES(plain.content(), joined(session_key, cipher_iv));

    // The identifier is not translated, and so counts as one with a 16-byte key.
    const zrskf::gm_sc_key& key = zrskf::find_key(key_)->key;
    EXPECT_EQ(key.id(), 10U);
    EXPECT_EQ(key.alg_id(), ULONG{SGD_AES256_ECB});
    // Just the first 16 of the 32 bytes are kept as the key, although the algorithm is AES-256.
    EXPECT_BYTES(key.key_value(), session_key);

    // A plaintext shorter than the key is handed out, and makes no key.
    HANDLE const kept = key_;
    // Cleared so that the check below can tell whether the failed call has set a handle.
    key_ = nullptr;
    script().expect("C0 28 ...", "A1*8 9000");
    EXPECT_EQ(import_with_key(plain, hex("00*160 08000000 01*8")), SAR_INDATALENERR);
    EXPECT_BYTES(plain.content(), "A1*8");
    EXPECT_EQ(key_, nullptr);
    key_ = kept;

    log_out();
    EXPECT_EQ(import_with_key(plain), SAR_USER_NOT_LOGGED_IN);
}

} // namespace
} // namespace test
