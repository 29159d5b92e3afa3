/*
 * Checks how session keys get into and out of a container, wrapped with RSA or SM2. An import is
 * given a blob, an export makes one for a public key, and both leave a handle in key_. That the
 * right key is on the token is shown by encrypting the common message with it, or by unwrapping
 * the blob with the private key. The failing cases also check that no handle is set, for which
 * key_ must still be null when they start.
 */
#include "tests/api_crypto/crypto_test.h"

namespace test {
namespace {

constexpr const char* get_container_info = "80 4A ...";

class key_wrapping : public crypto_test {
protected:
    ULONG import(const bytes& wrapped, ULONG algorithm = SGD_SM4_ECB)
    {
        return call(SKF_ImportSessionKey, cont_, algorithm, wrapped, &key_);
    }

    // Uses whatever key_ holds at the moment, so the result must be taken before another import or
    // export replaces the handle.
    bytes encrypted_message()
    {
        EXPECT_EQ(SKF_EncryptInit(key_, cipher_parameters(true)), SAR_OK);
        return output_of(SKF_Encrypt, key_, message);
    }

    // Room for the longest wrapped key, and not a byte more.
    bytes blob_ = bytes(164 + 64);
    HANDLE key_ = nullptr;
};

TEST_F(key_wrapping, imports_a_key_that_openssl_wrapped_with_rsa)
{
    import_rsa_pair(exchange_pair);
    const bytes wrapped = from_openssl("rsa_wrapped_key");
    EXPECT_EQ(import(wrapped), SAR_OK);
    // The 268 data bytes (10C) are 4 for the container, 4 for the algorithm, 4 for the length and
    // 256 for the wrapped key.
    EXPECT_TRUE(sent({get_container_info, get_container_info,
                      "80 A0 0000 00010C" CONTAINER_IDS "00000401 00000100" + to_hex(wrapped) + "0000"}));
    EXPECT_BYTES(encrypted_message(), from_openssl("sm4_ecb"));

    device_->clear_records();
    EXPECT_EQ(import(bytes(1025)), SAR_INDATALENERR);
    // The 01 in the header stands for the signing pair, but just the exchange pair has been
    // imported.
    EXPECT_EQ(call(SKF_ImportSessionKeyEx, cont_, signing_pair, SGD_DES_ECB, wrapped, &key_), SAR_KEYNOTFOUNTERR);
    EXPECT_TRUE(sent({get_container_info, get_container_info, get_container_info,
                      "80 A0 0100 00010C" CONTAINER_IDS "80000211 ..."}));
}

TEST_F(key_wrapping, the_token_unwraps_16_bytes_from_sm2_and_other_sizes_pass_through_the_host)
{
    import_sm2_pair(exchange_pair);
    EXPECT_EQ(import(from_openssl("sm2_wrapped_key")), SAR_OK);
    // The wrapped key is repacked for the command: 4 bytes of bit length, the 04 of an
    // uncompressed point, 64 of point, 32 of hash, 4 of length and 16 of cipher make 121 (79).
    EXPECT_TRUE(sent({get_container_info, get_container_info,
                      "80 A0 0000 000085" CONTAINER_IDS "00000401 00000079 00000100 04 ..."}));
    EXPECT_BYTES(encrypted_message(), from_openssl("sm4_ecb"));

    device_->clear_records();
    const bytes long_key = joined(session_key, cipher_iv);
    EXPECT_EQ(import(from_openssl("sm2_wrapped_long_key"), SGD_AES256_ECB), SAR_OK);
    // A 32-byte key is unwrapped by C0 28, comes back to the host in plain and is loaded again by
    // C0 12. That is why the log is searched for it below.
    EXPECT_TRUE(sent({get_container_info, "C0 28 0000 ...",
                      "C0 12 0000 000028" CONTAINER_IDS "80000141" + to_hex(long_key) + "0000"}));
    EXPECT_TRUE(log_.has("enter ZRF_SetContainerExtAtttr()"));
    EXPECT_FALSE(log_.reveals(session_key));

    script().expect("C0 28 ...", "6984");
    EXPECT_EQ(import(from_openssl("sm2_wrapped_long_key")), SAR_INDATAERR);
    EXPECT_TRUE(sent({get_container_info, "C0 28 ..."}));
}

TEST_F(key_wrapping, a_plaintext_shorter_than_the_key_loads_no_key)
{
    import_sm2_pair(exchange_pair);
    // The blobs declare 8 and 0 bytes of cipher, little-endian. SM4 needs 16 bytes of key, so C0
    // 12 must not follow.
    for (const auto& [blob, plaintext] :
         {std::pair("00*160 08000000 01*8", "A1*8 9000"), {"00*160 00000000", "9000"}}) {
        script().expect("C0 28 ...", plaintext);
        EXPECT_EQ(import(hex(blob)), SAR_INDATALENERR) << blob;
        EXPECT_TRUE(sent({get_container_info, "C0 28 ..."}));
    }
    EXPECT_EQ(key_, nullptr);
}

TEST_F(key_wrapping, a_blob_must_fit_the_length_that_was_given)
{
    import_sm2_pair(exchange_pair);
    const bytes whole = from_openssl("sm2_wrapped_key");
    // The fixed part takes 164 bytes, so 163 cuts it off and 179 lacks the last of 16 cipher
    // bytes. FFFFFFFF would overflow if 164 were added to it. The last blob is complete with its
    // 920 bytes (398), but repacked with 105 others it would have 1025, the length that is refused
    // for RSA too.
    for (const bytes& wrapped : {part(whole, 0, 1), part(whole, 0, 163), part(whole, 0, 179),
                                 hex("00*160 FFFFFFFF 00*16"), hex("00*160 98030000 00*920")}) {
        EXPECT_EQ(import(wrapped), SAR_INDATALENERR) << wrapped.size();
        EXPECT_EQ(call(SKF_ImportSessionKeyEx, cont_, exchange_pair, SGD_SM4_ECB, wrapped, &key_), SAR_INDATALENERR);
        EXPECT_TRUE(sent({get_container_info, get_container_info}));
    }
    EXPECT_EQ(key_, nullptr);
}

TEST_F(key_wrapping, a_new_key_is_wrapped_so_that_its_recipient_gets_the_same_one)
{
    import_sm2_pair(exchange_pair);
    EXPECT_EQ(SKF_ECCExportSessionKey(cont_, SGD_3DES112_ECB, &sm2_public_, as_cipher(blob_), &key_), SAR_OK);
    EXPECT_TRUE(log_.has("leave SKF_ECCExportSessionKey(), ret=00000000, cipherLen = 16"));
    // Taken with the exported handle, before the import below overwrites key_ with its own.
    bytes expected = encrypted_message();
    EXPECT_EQ(import(blob_, SGD_3DES112_ECB), SAR_OK);
    EXPECT_BYTES(encrypted_message(), expected);

    import_rsa_pair(exchange_pair);
    output wrapped(256);
    EXPECT_EQ(call(SKF_RSAExportSessionKey, cont_, SGD_AES192_ECB, &rsa_public_, wrapped, &key_), SAR_OK);
    expected = encrypted_message();
    EXPECT_EQ(import(wrapped.content(), SGD_AES192_ECB), SAR_OK);
    EXPECT_BYTES(encrypted_message(), expected);
}

TEST_F(key_wrapping, an_existing_key_is_wrapped_by_its_handle)
{
    import_rsa_pair(exchange_pair);
    key_ = load_key(SGD_SM4_ECB);
    const bytes wrapped = output_of(SKF_RSAExportSessionKeyByHandle, key_, &rsa_public_);
    EXPECT_BYTES(output_of(SKF_RSAPrvKeyDecrypt, cont_, wrapped), session_key);
    expect_two_calls(256, SKF_RSAExportSessionKeyByHandle, key_, &rsa_public_);

    for (const auto& [wrap, p1] :
         {std::pair(&SKF_ECCExportSessionKeyByHandle, "00"), {&SKF_ECCExportSessionKeyByHandleEx, "01"}}) {
        device_->clear_records();
        EXPECT_EQ(wrap(key_, &sm2_public_, as_cipher(blob_)), SAR_OK);
        // The 74 data bytes (4A) are 6 that name the key, 4 of bit length and 64 of point.
        EXPECT_TRUE(sent({"80 80" + std::string(p1) + "00 00004A" KEY_IDS "00000100 ..."}));
        EXPECT_BYTES(output_of(SKF_ExtECCDecrypt, dev_, &sm2_private_, as_cipher(blob_)), session_key);
    }
}

TEST_F(key_wrapping, an_rsa_export_without_room_gives_the_length_and_no_handle)
{
    create_container();
    // No room at all is a question for the length and succeeds; 255 is one byte too few for a
    // 2048-bit key. Both report 256.
    for (const ULONG room : {0U, 255U}) {
        output out(room);
        EXPECT_EQ(call(SKF_RSAExportSessionKey, cont_, SGD_SM4_ECB, &rsa_public_, out, &key_),
                  room == 0 ? SAR_OK : SAR_BUFFER_TOO_SMALL);
        EXPECT_EQ(out.length, 256U);
    }
    EXPECT_EQ(key_, nullptr);
}

TEST_F(key_wrapping, an_export_whose_answer_makes_no_sense_gives_no_handle)
{
    create_container();
    // In turn: 16 bytes declared but 15 present, no cipher at all, more bytes than declared, and
    // 65 bytes where blob_ has room for 64.
    for (const char* tail : {"00000010 22*15", "00000000", "00000010 22*125", "00000041 22*65"}) {
        script().expect("80 78 ...", "00000100 04 11*96 " + std::string(tail) + " 0001 9000");
        EXPECT_EQ(SKF_ECCExportSessionKey(cont_, SGD_SM4_ECB, &sm2_public_, as_cipher(blob_), &key_), SAR_FAIL);
    }
    // Point, hash and the length 65 (41) of the last answer have been filled in, but the cipher
    // bytes are still zero.
    EXPECT_BYTES(blob_, "00*32 11*32 00*32 11*64 41000000 00*64");

    output out(2048);
    // In turn: too short for the two leading bytes, nothing behind them, and a wrapped key of 1025
    // bytes, which is refused although out has room for 2048.
    for (const char* answer : {"00 9000", "0001 9000", "0001 11*1025 9000"}) {
        script().expect("80 5A ...", answer);
        EXPECT_EQ(call(SKF_RSAExportSessionKey, cont_, SGD_SM4_ECB, &rsa_public_, out, &key_), SAR_FAIL);
    }
    EXPECT_EQ(key_, nullptr);
}

} // namespace
} // namespace test
