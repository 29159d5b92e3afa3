/*
 * Imports an RSA key pair in the forms that SKF_ImportRSAKeyPair accepts: a plain blob, a standard
 * form that the token decrypts itself, and two that the library decrypts with an unwrapped session
 * key before it sends the plain blob. The command lists show which way was taken, in the order
 * unwrap, load, decrypt, import and destroy. Whatever the outcome, no session key may stay on the
 * token and no secret may show up in the log.
 */
#include "tests/api_crypto/crypto_test.h"

namespace test {
namespace {

constexpr const char* unwrap = "C0 1A 0100 000104" CONTAINER_IDS "...";
// The first 0000 is the length of the initial vector, and the 00000001 after it asks the token to
// remove padding.
constexpr const char* start_padded = "80 AC 0000 000010" KEY_IDS "0000 00000001 00000000 0000";
constexpr const char* decrypt_part = "80 B0 ...";
constexpr const char* decrypt_end = "80 B2 ...";
// D0 marks a command that others continue, and C0 the last one of the chain.
constexpr const char* import_header = "D0 20 0000 000004" CONTAINER_IDS;
// The blob has 1164 bytes, sent as 1024 and 140 (8C). It starts with the algorithm and the 1024
// bits in little-endian order; then come 128 zeros, because the modulus is right-aligned in its
// field of 256 bytes.
constexpr const char* import_part = "D0 20 0000 000400 00000100 00040000 00*128 ...";
constexpr const char* import_end = "C0 20 0000 00008C ...";
constexpr const char* destroy_key = "80 C4 0000 000006" KEY_IDS;

class rsa_import : public crypto_test {
protected:
    ULONG import(ULONG algorithm, const bytes& data)
    {
        return call(SKF_ImportRSAKeyPair, cont_, algorithm, from_openssl("rsa_wrapped_key"), data);
    }

    // The token itself has checked that the private numbers belong to the public ones.
    void expect_imported()
    {
        EXPECT_BYTES(output_of(SKF_ExportPublicKey, cont_, FALSE), part(pair_, 0, 268));
        EXPECT_TRUE(token_->state().ram.session_keys.empty());
        EXPECT_FALSE(log_.reveals(session_key));
        // Offset 600 lies inside the first prime, whose field starts at 524 and whose 64 bytes
        // fill the end of it, so these are 16 secret bytes and no zeros.
        EXPECT_FALSE(log_.reveals(part(pair_, 600, 16)));
    }

    // With the token and its PIN, the wrapped session key would give out the private key.
    void expect_only_headers_of_the_wrapped_pair(const bytes& data)
    {
        EXPECT_TRUE(log_.has_bare_header("pbWrappedKey:"));
        EXPECT_TRUE(log_.has_bare_header("pbEncryptedData:"));
        EXPECT_FALSE(log_.reveals(from_openssl("rsa_wrapped_key")));
        EXPECT_FALSE(log_.reveals(data));
    }

    const bytes pair_ = from_openssl("rsa1024");
};

TEST_F(rsa_import, takes_a_plain_blob_that_is_whole)
{
    create_container();
    // One byte less than the whole blob.
    EXPECT_EQ(call(SKF_ImportRSAKeyPair, cont_, 0, nullptr, 0, part(pair_, 0, 1163)), SAR_INDATALENERR);
    EXPECT_EQ(call(SKF_ImportRSAKeyPair, cont_, 0, nullptr, 0, pair_), SAR_OK);
    EXPECT_TRUE(sent({import_header, import_part, import_end}));
    EXPECT_TRUE(log_.has("TW Mode : 0"));
    expect_imported();
}

TEST_F(rsa_import, leaves_the_standard_form_to_the_token)
{
    import_rsa_pair(signing_pair);
    EXPECT_EQ(import(SGD_SM4_ECB, from_openssl("import_standard")), SAR_OK);
    expect_only_headers_of_the_wrapped_pair(from_openssl("import_standard"));
    // The 276 bytes (114) of the first command hold the wrapped key and announce 1168 bytes (490)
    // of data, which follow as 1024 and 144 (90). 1168 is the blob of 1164 filled up to whole
    // blocks.
    EXPECT_TRUE(sent({"90 56 0000 000114" CONTAINER_IDS "00000401 00000100 ??*256 00000000 00000490",
                      "90 56 0000 000400 ...", "80 56 0000 000090 ..."}));
    EXPECT_TRUE(log_.has("GM Standard Mode : 401"));
    EXPECT_TRUE(log_.has("enter SKF_ImportRSAKeyPairRAW(), ulSymAlgId=00000401"));
    expect_imported();

    script().expect("90 56 0000 000114" CONTAINER_IDS "80000141 ...", "6A80");
    EXPECT_EQ(import(SGD_AES256_ECB, bytes(1168)), SAR_INVALIDPARAMERR);
}

TEST_F(rsa_import, unwraps_the_bjca_form_with_a_three_key_des_key)
{
    import_rsa_pair(signing_pair);
    EXPECT_EQ(import(SGD_3DES112_CBC, from_openssl("import_bjca")), SAR_OK);
    // The first 8 bytes of the 16-byte key are repeated behind it to make the third DES key, and 8
    // zeros fill the field of 32. The start command carries the 8-byte initial vector and so grows
    // from 16 to 24 bytes (18).
    EXPECT_TRUE(
        sent({unwrap,
              "C0 12 0000 000028" CONTAINER_IDS "80000242 0123456789ABCDEF FEDCBA9876543210 0123456789ABCDEF 00*8 0000",
              "80 AC 0000 000018" KEY_IDS "0008 0001020304050607 00000001 00000000 0000", decrypt_part, decrypt_end,
              import_header, import_part, import_end, destroy_key}));
    EXPECT_TRUE(log_.has("BJCA Mode : 1002"));
    expect_imported();
}

TEST_F(rsa_import, unwraps_a_der_key)
{
    import_rsa_pair(signing_pair);
    EXPECT_EQ(import(SGD_SM4_ECB, from_openssl("import_der")), SAR_OK);
    expect_only_headers_of_the_wrapped_pair(from_openssl("import_der"));
    EXPECT_TRUE(sent({unwrap, "C0 12 ...", start_padded, decrypt_part, decrypt_end, import_header, import_part,
                      import_end, destroy_key}));
    EXPECT_TRUE(log_.has("DER Mode : 401"));
    expect_imported();
}

TEST_F(rsa_import, tries_a_der_key_again_without_padding)
{
    import_rsa_pair(signing_pair);
    EXPECT_EQ(import(SGD_SM4_ECB, from_openssl("import_der_unpadded")), SAR_OK);
    // The second try starts again with padding switched off. It uses the session key that is still
    // loaded, so there is no second unwrap, and the key is destroyed once at the end.
    EXPECT_TRUE(sent({unwrap, "C0 12 ...", start_padded, decrypt_part, decrypt_end,
                      "80 AC 0000 000010" KEY_IDS "0000 00000000 00000000 0000", decrypt_part, decrypt_end,
                      import_header, import_part, import_end, destroy_key}));
    expect_imported();
}

TEST_F(rsa_import, finds_missing_padding_on_the_high_speed_path_too)
{
    connect_high_speed(4096);
    import_rsa_pair(signing_pair);
    EXPECT_EQ(import(SGD_SM4_ECB, from_openssl("import_der_unpadded")), SAR_OK);
    // No decryption command appears in this list, yet the unpadded key is still recognized and
    // imported.
    EXPECT_TRUE(sent({unwrap, "C0 12 ...", import_header, import_part, import_end, destroy_key}));
    expect_imported();
}

TEST_F(rsa_import, sends_no_blob_for_data_that_is_no_key)
{
    import_rsa_pair(signing_pair);
    // These are the last three blocks of the encrypted message. In ECB mode they decrypt by
    // themselves, with correct padding, to 36 bytes of text, so there is no second try and no
    // import.
    EXPECT_EQ(import(SGD_SM4_ECB, part(from_openssl("sm4_ecb"), 2064)), SAR_INDATAERR);
    EXPECT_TRUE(sent({unwrap, "C0 12 ...", start_padded, decrypt_part, decrypt_end, destroy_key}));
}

TEST_F(rsa_import, reports_a_refusal_at_any_step_and_leaves_no_session_key)
{
    import_rsa_pair(signing_pair);
    // Both decrypting forms pass through these steps, so one refusal is tried on each of them.
    // Failures after C0 12 are the ones that have a loaded key to remove.
    for (const char* step : {"C0 1A ...", "C0 12 ...", "80 AC ...", decrypt_end, import_end}) {
        script().always(step, "6581");
        EXPECT_EQ(import(SGD_SM4_ECB, from_openssl("import_der")), SAR_UNKNOWNERR) << step;
        EXPECT_EQ(import(SGD_3DES168_CBC, from_openssl("import_bjca")), SAR_UNKNOWNERR) << step;
        EXPECT_TRUE(token_->state().ram.session_keys.empty()) << step;
        script().verify();
    }
}

TEST_F(rsa_import, without_login_only_the_standard_form_has_its_own_code)
{
    create_container();
    log_out();
    // 1168 bytes select the standard form, which has its own code for a missing login. Another
    // length or the two-key DES algorithm leads to the other forms. The login is checked on the
    // host, so no command is sent.
    EXPECT_EQ(import(0, bytes(1168)), SAR_EX_NOT_LOGGED_IN);
    EXPECT_EQ(import(0, bytes(1200)), SAR_USER_NOT_LOGGED_IN);
    EXPECT_EQ(import(SGD_3DES112_CBC, bytes(1168)), SAR_USER_NOT_LOGGED_IN);
    EXPECT_FALSE(log_.has("leave SKF_ImportRSAKeyPairRAW"));
    EXPECT_TRUE(sent({}));
}

} // namespace
} // namespace test
