/*
 * Runs the SM2 calls of the SKF interface against values made by OpenSSL and against scripted
 * token answers. The blobs hold each number in a 64-byte field of which SM2 uses the last 32
 * bytes, while the token exchanges 32-byte values, so many tests look at how the upper halves are
 * treated. The fixture's signature and ciphertext are shared and changed by the tests: a signing
 * call fills the signature that the next verification reads. Other tests cover length limits,
 * failed key loading, login checks and what the log may show.
 */
#include "tests/api_crypto/crypto_test.h"

namespace test {
namespace {

// Two 64-byte fields, X and Y or r and s, whose upper halves still hold the EE of an unwritten
// blob.
constexpr const char* low_halves_only = "EE*32 ??*32 EE*32 ??*32";

class sm2 : public crypto_test {
protected:
    void SetUp() override { create_container(); }

    // Checks whatever signature_ holds at the moment, so a test must sign or assign it first.
    ULONG verify(const ECCPUBLICKEYBLOB& key) { return call(SKF_ECCVerify, dev_, &key, digest_, &signature_); }

    // Builds an ENVELOPEDKEYBLOB: version 1, the algorithm, 0x100 = 256 bits in little-endian
    // order, the encrypted private key behind 32 bytes of padding, the public key, and last the
    // ciphertext of the session key.
    bytes envelope() const
    {
        const bytes head = joined(hex("01000000 01040000 00010000 00*32"), from_openssl("sm2_encrypted_secret"));
        return joined(joined(head, to_bytes(sm2_public_)), from_openssl("sm2_wrapped_key"));
    }

    // The blob is read in place through a cast, so the bytes must outlive the call. A temporary
    // passed as the argument does.
    ULONG import(const bytes& blob)
    {
        return SKF_ImportECCKeyPair(cont_, reinterpret_cast<const ENVELOPEDKEYBLOB*>(blob.data()));
    }

    const bytes digest_ = from_openssl("sm3_with_z");
    const bytes plain_ = counting_bytes(256);
    // Not const, because tests overwrite its CipherLen.
    bytes cipher_ = from_openssl("sm2_cipher");
    ECCSIGNATUREBLOB signature_ = unwritten<ECCSIGNATUREBLOB>();
};

TEST_F(sm2, a_signature_of_openssl_verifies_and_a_changed_one_does_not)
{
    signature_ = to_blob<ECCSIGNATUREBLOB>(from_openssl("sm2_signature"));
    for (const auto result : {SAR_OK, SAR_HASHNOTEQUALERR}) {
        EXPECT_EQ(verify(sm2_public_), result);
        EXPECT_EQ(call(SKF_ExtECCVerify, dev_, &sm2_public_, digest_, &signature_), result);
        // The numbers are big-endian and right-aligned, so this is the lowest byte of s.
        signature_.s[63] ^= 1;
    }
    EXPECT_TRUE(log_.has("pSignature:"));
    EXPECT_TRUE(log_.has("leave SKF_ExtECCVerify(), ret=0a00001a"));
}

TEST_F(sm2, a_generated_pair_is_the_one_that_is_exported_and_signs)
{
    auto key = unwritten<ECCPUBLICKEYBLOB>();
    // The algorithm is refused before anything is sent: the list below has one command, that of
    // the call with SGD_SM2_2. Its length of 8 is 4 bytes of container identifiers and 4 for the
    // 0x100 = 256 bits.
    EXPECT_EQ(SKF_GenECCKeyPair(cont_, SGD_SM2_3, &key), SAR_INVALIDPARAMERR);
    EXPECT_EQ(SKF_GenECCKeyPair(cont_, SGD_SM2_2, &key), SAR_OK);
    EXPECT_TRUE(sent({"80 70 0000 000008" CONTAINER_IDS "00000100 0000"}));
    EXPECT_BYTES(to_bytes(key), "00010000" + std::string(low_halves_only));

    const bytes written = to_bytes(key);
    // Exporting writes zeros where generating left the EE alone. The lower halves lie at 4 + 32 =
    // 36 for X and 4 + 64 + 32 = 100 for Y.
    EXPECT_BYTES(output_of(SKF_ExportPublicKey, cont_, TRUE),
                 "00010000 00*32 " + to_hex(part(written, 36, 32)) + " 00*32 " + to_hex(part(written, 100)));
    expect_two_calls(132, SKF_ExportPublicKey, cont_, TRUE);

    EXPECT_EQ(call(SKF_ECCSignData, cont_, digest_, &signature_), SAR_OK);
    // SKF_ECCSignData clears the upper halves of r and s, unlike the signing calls in the next
    // test.
    EXPECT_BYTES(to_bytes(signature_), "00*32 ??*32 00*32 ??*32");
    EXPECT_EQ(verify(key), SAR_OK);
}

TEST_F(sm2, signs_with_a_selected_key_and_with_one_generated_for_the_host)
{
    import_sm2_pair(exchange_pair);
    EXPECT_EQ(call(SKF_ECCSignDataEx, cont_, exchange_pair, digest_, &signature_), SAR_OK);
    EXPECT_TRUE(sent({"C0 2A 0200 000024" CONTAINER_IDS + to_hex(digest_)}));
    EXPECT_EQ(verify(sm2_public_), SAR_OK);
    // The Ex variant enters the log under the name of the plain function.
    EXPECT_TRUE(log_.has("enter SKF_ECCSignData(), ulDataLen=32"));

    auto key = unwritten<ECCPUBLICKEYBLOB>();
    auto secret = unwritten<ECCPRIVATEKEYBLOB>();
    EXPECT_EQ(SKF_GenExtECCKeyPair(dev_, &key, &secret), SAR_OK);
    EXPECT_BYTES(to_bytes(key), "00010000 00*32 ??*32 00*32 ??*32");
    EXPECT_BYTES(to_bytes(secret), "00010000 00*32 ??*32");
    EXPECT_EQ(call(SKF_ExtECCSign, dev_, &secret, digest_, &signature_), SAR_OK);
    EXPECT_EQ(verify(key), SAR_OK);
    // The same blob went through SKF_ECCSignDataEx before, so the EE shows that neither call
    // touched the upper halves. It verifies all the same, as just the lower halves go to the
    // token.
    EXPECT_BYTES(to_bytes(signature_), low_halves_only);

    // The last bytes of the field are searched for, since the first 32 are padding.
    EXPECT_FALSE(log_.reveals(byte_view(secret.PrivateKey).last(16)));
    EXPECT_FALSE(log_.reveals(byte_view(sm2_private_.PrivateKey).last(16)));
}

TEST_F(sm2, the_hosts_keys_signatures_and_ciphertexts_reach_the_token_as_32_byte_values)
{
    // Each number has its own filler byte, so a swapped or shifted field shows up in the commands
    // below.
    const auto key = to_blob<ECCPUBLICKEYBLOB>(hex("00010000 00*32 0A*32 00*32 0B*32"));
    const auto secret = to_blob<ECCPRIVATEKEYBLOB>(hex("00010000 00*32 0D*32"));
    const auto signature = to_blob<ECCSIGNATUREBLOB>(hex("00*32 01*32 00*32 02*32"));
    // 0xC8 = 200 bytes: two words of 4, the 128 bytes of a public key left zero, and the 64-byte
    // private field.
    const std::string loaded_secret = "C0 84 0200 0000C8 00010200 00010000 00*128 00*32 0D*32";
    const std::string token_key = "00000100 0A*32 0B*32";
    // The token puts the length 256 and the point tag 04 ahead of X, Y and the hash, then a
    // big-endian data length. The blob has no tag and holds that length as 04000000.
    const std::string token_cipher = "00000100 04 11*32 22*32 33*32 00000004 44*4";
    // An ECCCIPHERBLOB takes 64 + 64 + 32 + 4 = 164 bytes ahead of its data.
    bytes cipher(164 + 4, 0xEE);
    output plain(4);

    // The expected commands stand in the order of the calls below. The host's private key is
    // loaded again before the decryption, although the signing call has already loaded it. The
    // last length, 0x71 = 113, is a 4-byte count and the 0x6D = 109 bytes of the ciphertext
    // record.
    script()
        .expect("C0 2C 0100 0000C8" CONTAINER_IDS "00010000 00*32 0A*32 00*32 0B*32 00*32 0D*32", "9000")
        .expect(loaded_secret, "9000")
        .expect("C0 88 0000 000020 5A*32 0000", "00000000 01*32 02*32 9000")
        .expect("80 76 0000 00008C " + token_key + " 00000004 'data' 01*32 02*32", "9000")
        .expect("80 7A 0000 00004C " + token_key + " 00000004 'data' 0000", token_cipher + " 9000")
        .expect(loaded_secret, "9000")
        .expect("C0 88 0100 000071 0000006D " + token_cipher + " 0000", "'data' 9000");
    EXPECT_EQ(SKF_ImportExtECCKeyPair(cont_, signing_pair, &key, &secret), SAR_OK);
    EXPECT_EQ(call(SKF_ExtECCSign, dev_, &secret, hex("5A*32"), &signature_), SAR_OK);
    EXPECT_BYTES(to_bytes(signature_), "EE*32 01*32 EE*32 02*32");
    EXPECT_EQ(call(SKF_ECCVerify, dev_, &key, hex("'data'"), &signature), SAR_OK);
    EXPECT_EQ(call(SKF_ExtECCEncrypt, dev_, &key, hex("'data'"), as_cipher(cipher)), SAR_OK);
    EXPECT_BYTES(cipher, "00*32 11*32 00*32 22*32 33*32 04000000 44*4");
    EXPECT_EQ(call(SKF_ExtECCDecrypt, dev_, &secret, as_cipher(cipher), plain), SAR_OK);
    EXPECT_BYTES(plain.content(), "'data'");
    script().verify();
}

TEST_F(sm2, only_a_digest_of_32_bytes_is_signed)
{
    // This function reports a wrong length with a code of its own, unlike the others here.
    EXPECT_EQ(call(SKF_ECCSignData, cont_, bytes(20), &signature_), SAR_MODULUSLENERR);
    EXPECT_EQ(call(SKF_ECCSignDataEx, cont_, signing_pair, bytes(33), &signature_), SAR_INDATALENERR);
    EXPECT_EQ(call(SKF_ECCSignDataInteractive, cont_, signing_pair, 1, bytes(31), &signature_), SAR_INDATALENERR);
    EXPECT_TRUE(sent({}));
    // SKF_ExtECCSign loads the key before it tests the length, so one command goes out even though
    // nothing is signed.
    EXPECT_EQ(call(SKF_ExtECCSign, dev_, &sm2_private_, bytes(31), &signature_), SAR_INDATALENERR);
    EXPECT_TRUE(sent({"C0 84 0200 0000C8 ..."}));
}

TEST_F(sm2, every_decryption_reads_a_ciphertext_of_openssl)
{
    import_sm2_pair(exchange_pair);
    const ECCCIPHERBLOB* cipher = as_cipher(cipher_);
    EXPECT_BYTES(output_of(SKF_ECCDecrypt, cont_, cipher), plain_);
    EXPECT_BYTES(output_of(SKF_ECCPrvKeyDecrypt, cont_, cipher), plain_);
    EXPECT_BYTES(output_of(SKF_ECCPrvKeyDecryptEx, cont_, exchange_pair, cipher), plain_);
    // Key specification 1 selects the exchange pair.
    EXPECT_BYTES(output_of(SKF_PrvKeyDecrypt, cont_, 1, cipher), plain_);
    EXPECT_BYTES(output_of(SKF_ExtECCDecrypt, dev_, &sm2_private_, cipher), plain_);
    EXPECT_FALSE(log_.reveals(part(plain_, 64, 16)));
    EXPECT_TRUE(log_.has("enter SKF_ECCPrvKeyDecrypt(), CipherLen = 00000100"));

    device_->clear_records();
    expect_two_calls(256, SKF_ECCDecrypt, cont_, cipher);
    EXPECT_TRUE(sent({"C0 28 0000 ...", "C0 28 0000 ..."}));
    expect_two_calls(256, SKF_ExtECCDecrypt, dev_, &sm2_private_, cipher);
}

TEST_F(sm2, only_the_decryption_by_key_specification_takes_more_than_256_bytes)
{
    import_sm2_pair(signing_pair);
    bytes cipher = from_openssl("sm2_long_cipher");
    // Both 0 and 2 select the signing pair. The value 3 below selects none.
    for (const int signing_spec : {0, 2})
        EXPECT_BYTES(output_of(SKF_PrvKeyDecrypt, cont_, signing_spec, as_cipher(cipher)), counting_bytes(300));

    output out(300);
    EXPECT_EQ(call(SKF_PrvKeyDecrypt, cont_, 3, as_cipher(cipher), out), SAR_KEYNOTFOUNTERR);
    // One more than the 256 bytes allowed. The data behind it is longer than that, so it is the
    // limit that refuses the call and not a short blob.
    as_cipher(cipher)->CipherLen = 257;
    EXPECT_EQ(call(SKF_ECCDecrypt, cont_, as_cipher(cipher), out), SAR_INDATALENERR);
    EXPECT_EQ(call(SKF_ECCPrvKeyDecryptEx, cont_, signing_pair, as_cipher(cipher), out), SAR_INDATALENERR);
}

TEST_F(sm2, an_absurd_cipher_length_is_neither_dumped_nor_copied)
{
    output out(256);
    bytes enveloped = envelope();
    // The second length wraps a 32-bit sum: 0xFFFFFFA0 + 164 gives 68, which would look like a
    // small blob. The buffers keep their real size, so logging or copying by the claimed length
    // would read past their end.
    for (const ULONG length : {0x10000U, 0xFFFFFFA0U}) {
        as_cipher(cipher_)->CipherLen = length;
        reinterpret_cast<ENVELOPEDKEYBLOB*>(enveloped.data())->ECCCipherBlob.CipherLen = length;
        EXPECT_EQ(call(SKF_ECCPrvKeyDecryptEx, cont_, exchange_pair, as_cipher(cipher_), out), SAR_INDATALENERR);
        EXPECT_EQ(call(SKF_PrvKeyDecrypt, cont_, 1, as_cipher(cipher_), out), SAR_INDATALENERR);
        EXPECT_EQ(call(SKF_ExtECCDecrypt, dev_, &sm2_private_, as_cipher(cipher_), out), SAR_INDATALENERR);
        EXPECT_EQ(import(enveloped), SAR_INVALIDPARAMERR);
    }
    EXPECT_TRUE(sent({}));
}

TEST_F(sm2, encryption_fills_a_blob_with_just_the_room_of_the_plaintext)
{
    bytes cipher(164 + plain_.size(), 0xEE);
    EXPECT_EQ(call(SKF_ExtECCEncrypt, dev_, &sm2_public_, plain_, as_cipher(cipher)), SAR_OK);
    // The run of 64 free bytes is the lower half of Y followed by the 32-byte hash. The length
    // 00010000 is 256 in little-endian order.
    EXPECT_BYTES(cipher, "00*32 ??*32 00*32 ??*64 00010000 ??*256");
    EXPECT_BYTES(output_of(SKF_ExtECCDecrypt, dev_, &sm2_private_, as_cipher(cipher)), plain_);
    EXPECT_FALSE(log_.reveals(part(plain_, 64, 16)));
    EXPECT_TRUE(log_.has("leave SKF_ExtECCEncrypt(), ret=00000000"));
}

TEST_F(sm2, encryption_fails_unless_the_ciphertext_is_as_long_as_the_plaintext)
{
    // For 16 bytes of plaintext the answers hold 17 bytes, 15 bytes, a claim of 16 with 15
    // present, and a length far beyond the data.
    for (const char* tail : {"00000011 22*17", "0000000F 22*15", "00000010 22*15", "FFFFFFFF 22*16"}) {
        script().expect("80 7A ...", "00000100 04 11*96 " + std::string(tail) + " 9000");
        bytes cipher(164 + 16, 0xEE);
        EXPECT_EQ(call(SKF_ExtECCEncrypt, dev_, &sm2_public_, bytes(16), as_cipher(cipher)), SAR_FAIL) << tail;
        // After a failure the 164 bytes ahead of the data and at least the first data byte are
        // zero, so the caller finds no partial ciphertext.
        EXPECT_BYTES(cipher, "00*165 ...");
    }
}

TEST_F(sm2, imports_a_pair_that_openssl_enveloped)
{
    // The container's signing key has to be there first, as it opens the session key in the
    // envelope. The enveloped pair then becomes the exchange pair, which the export with FALSE and
    // the decryption confirm.
    import_sm2_pair(signing_pair);
    EXPECT_EQ(import(envelope()), SAR_OK);
    EXPECT_BYTES(output_of(SKF_ExportPublicKey, cont_, FALSE), to_bytes(sm2_public_));
    EXPECT_BYTES(output_of(SKF_ECCDecrypt, cont_, as_cipher(cipher_)), plain_);

    // With the token and its PIN, the wrapped session key would give out the private key.
    EXPECT_TRUE(log_.has_bare_header("enter SKF_ImportECCKeyPair()"));
    EXPECT_FALSE(log_.reveals(from_openssl("sm2_wrapped_key")));
    EXPECT_FALSE(log_.reveals(from_openssl("sm2_encrypted_secret")));
}

TEST_F(sm2, a_short_answer_or_a_refused_key_leaves_the_outputs_unwritten)
{
    auto key = unwritten<ECCPUBLICKEYBLOB>();
    auto secret = unwritten<ECCPRIVATEKEYBLOB>();
    output out(256);
    // Each answer is too short: a public key needs 64 bytes, a signature 4 + 64 = 68, and a
    // plaintext must not be missing.
    script().expect("80 70 ...", "11*63 9000").expect("80 74 ...", "11*67 9000").expect("C0 28 ...", "9000");
    EXPECT_EQ(SKF_GenECCKeyPair(cont_, SGD_SM2_1, &key), SAR_FAIL);
    EXPECT_EQ(call(SKF_ECCSignData, cont_, digest_, &signature_), SAR_FAIL);
    EXPECT_EQ(call(SKF_ECCDecrypt, cont_, as_cipher(cipher_), out), SAR_FAIL);
    // One byte is not enough either, where the ciphertext's length calls for 256.
    script().expect("C0 28 ...", "11 9000");
    EXPECT_EQ(call(SKF_ECCDecrypt, cont_, as_cipher(cipher_), out), SAR_FAIL);

    // The pair arrives in two answers, and each case cuts one of them by a single byte.
    for (const auto& [first, second] : {std::pair("11*63 9000", "11*136 9000"), {"11*64 9000", "11*135 9000"}}) {
        script().expect("C0 80 ...", first).expect("C0 82 ...", second);
        EXPECT_EQ(SKF_GenExtECCKeyPair(dev_, &key, &secret), SAR_FAIL);
    }

    // Otherwise the key that was loaded before would be used.
    device_->clear_records();
    script().always("C0 84 ...", "6984");
    EXPECT_EQ(call(SKF_ExtECCSign, dev_, &sm2_private_, digest_, &signature_), SAR_INDATAERR);
    EXPECT_EQ(call(SKF_ExtECCDecrypt, dev_, &sm2_private_, as_cipher(cipher_), out), SAR_INDATAERR);
    EXPECT_TRUE(sent({"C0 84 ...", "C0 84 ..."}));
    // The three blobs have 132 + 68 + 128 = 328 bytes, and none may have changed through all the
    // failures above.
    EXPECT_BYTES(joined(joined(to_bytes(key), to_bytes(secret)), to_bytes(signature_)), "EE*328");
}

TEST_F(sm2, some_functions_test_the_login_and_the_others_leave_it_to_the_token)
{
    log_out();
    ECCPUBLICKEYBLOB key{};
    output out(256);
    // The login is tested ahead of the arguments: the algorithm here and the 20-byte digest below
    // are both invalid, yet the login is what gets reported.
    EXPECT_EQ(SKF_GenECCKeyPair(cont_, SGD_SM2_3, &key), SAR_EX_NOT_LOGGED_IN);
    EXPECT_EQ(import(envelope()), SAR_EX_NOT_LOGGED_IN);
    EXPECT_EQ(call(SKF_ECCSignData, cont_, bytes(20), &signature_), SAR_USER_NOT_LOGGED_IN);
    EXPECT_EQ(call(SKF_ECCDecrypt, cont_, as_cipher(cipher_), out), SAR_USER_NOT_LOGGED_IN);
    EXPECT_EQ(call(SKF_PrvKeyDecrypt, cont_, 1, as_cipher(cipher_), out), SAR_USER_NOT_LOGGED_IN);
    EXPECT_TRUE(sent({}));
    EXPECT_FALSE(log_.has("leave SKF_ECCSignData"));
    EXPECT_FALSE(log_.has("leave SKF_ECCPrvKeyDecrypt"));
    EXPECT_TRUE(log_.has("leave SKF_PrvKeyDecrypt"));

    // These calls do reach the token, and its refusal is turned into the login error. Four calls
    // make five commands, because the interactive signature sends C0 A2 twice, first without data.
    for (const ULONG result : {SKF_ImportExtECCKeyPair(cont_, signing_pair, &sm2_public_, &sm2_private_),
                               call(SKF_ECCSignDataEx, cont_, signing_pair, digest_, &signature_),
                               call(SKF_ECCSignDataInteractive, cont_, signing_pair, 1, digest_, &signature_),
                               call(SKF_ECCPrvKeyDecryptEx, cont_, signing_pair, as_cipher(cipher_), out)})
        EXPECT_EQ(result, SAR_USER_NOT_LOGGED_IN);
    EXPECT_TRUE(sent({"C0 2C 01 ...", "C0 2A 0201 ...", "C0 A2 0201", "C0 A2 0201 ...", "C0 28 01 ..."}));
}

} // namespace
} // namespace test
