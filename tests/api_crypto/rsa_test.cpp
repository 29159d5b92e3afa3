/*
 * Runs the RSA calls of the SKF interface and compares their results with values computed by
 * OpenSSL, with the commands that reached the token, and with what was written to the log. Each
 * test starts from a fresh container and imports or generates the key pair it needs, as signing
 * and exchange keys are looked up separately. Some tests script the token's answers to bring about
 * refusals and answers of the wrong length. Others check that a size or login error is found
 * before a command goes out.
 */
#include "tests/api_crypto/crypto_test.h"

namespace test {
namespace {

class rsa : public crypto_test {
protected:
    void SetUp() override { create_container(); }

    const bytes digest_ = from_openssl("sha256");
    // SKF_RSASignData and SKF_RSAVerify take this whole DER structure, while the calls with an
    // algorithm argument take the bare digest. The prefix has 19 bytes and the digest 32, so 51
    // bytes are signed.
    const bytes digest_info_ = joined(hex("3031300D060960864801650304020105000420"), digest_);
    const bytes signature_ = from_openssl("rsa_signature");
    // A raw operation adds no padding, so the block is as long as a 2048-bit modulus.
    const bytes raw_plain_ = counting_bytes(256);
    const bytes raw_cipher_ = from_openssl("rsa_raw");
};

TEST_F(rsa, signatures_are_those_of_openssl)
{
    import_rsa_pair(signing_pair);
    EXPECT_BYTES(output_of(SKF_RSASignData, cont_, digest_info_), signature_);
    EXPECT_BYTES(output_of(SKF_RSASignEx, cont_, signing_pair, SGD_SHA256, digest_), signature_);
    // The lengths count the four bytes of the container's identifiers: 0x37 is 4 + 51 for the
    // DigestInfo, 0x24 is 4 + 32 for the bare digest.
    EXPECT_TRUE(sent({"80 58 0280 000037" CONTAINER_IDS "3031 ...", "C0 1C 0103 000024" CONTAINER_IDS "..."}));
    expect_two_calls(256, SKF_RSASignData, cont_, digest_info_);
}

TEST_F(rsa, a_signature_of_openssl_verifies_without_login_and_a_changed_one_does_not)
{
    import_rsa_pair(exchange_pair);
    log_out();
    bytes signature = signature_;
    // The first round takes the signature as it is. The bit flipped at the end of that round makes
    // all three calls report a mismatch in the second.
    for (const auto result : {SAR_OK, SAR_HASHNOTEQUALERR}) {
        EXPECT_EQ(call(SKF_RSAVerify, dev_, &rsa_public_, digest_info_, signature), result);
        EXPECT_EQ(call(SKF_ExtRSAVerify, dev_, &rsa_public_, SGD_SHA256, digest_, signature), result);
        EXPECT_EQ(call(SKF_RSAVerifyEx, cont_, exchange_pair, SGD_SHA256, digest_, signature), result);
        EXPECT_TRUE(sent({"80 5E 0280 ...", "80 5E 0203 ...", "C0 1E 0003 ..."}));
        signature.back() ^= 1;
    }
    EXPECT_TRUE(log_.has("enter SKF_ExtRSAVerify(), ulSignLen=256, sizeof(ULONG) = 4"));
    EXPECT_TRUE(log_.has("RSAPUBLICKEYBLOB:"));
}

TEST_F(rsa, decrypts_what_openssl_and_the_token_encrypted)
{
    import_rsa_pair(exchange_pair);
    // The ciphertexts come from OpenSSL, from the container's public key and from the host's copy
    // of that key. One private key must open all three.
    for (const bytes& cipher :
         {from_openssl("rsa_wrapped_key"), output_of(SKF_RSAEncrypt, cont_, exchange_pair, session_key),
          output_of(SKF_ExtRSAEncrypt, dev_, &rsa_public_, session_key)})
        EXPECT_BYTES(output_of(SKF_RSAPrvKeyDecrypt, cont_, cipher), session_key);
    EXPECT_FALSE(log_.reveals(session_key));

    // Just the exchange pair was imported, so asking for the signing key finds none.
    output out(256);
    EXPECT_EQ(call(SKF_RSADecrypt, cont_, signing_pair, raw_cipher_, out), SAR_KEYNOTFOUNTERR);
}

TEST_F(rsa, raw_operations_agree_with_openssl)
{
    import_rsa_pair(signing_pair);
    EXPECT_BYTES(output_of(SKF_RSAPublicOperation, cont_, signing_pair, raw_plain_), raw_cipher_);
    EXPECT_BYTES(output_of(SKF_RSAPrivateOperation, cont_, signing_pair, raw_cipher_), raw_plain_);
    EXPECT_BYTES(output_of(SKF_ExtRSAPubKeyOperation, dev_, &rsa_public_, raw_plain_), raw_cipher_);

    device_->clear_records();
    EXPECT_BYTES(output_of(SKF_ExtRSAPriKeyOperation, dev_, &rsa_private_, raw_cipher_), raw_plain_);
    // The private key blob of 1164 bytes is loaded in two commands, 0x10C = 268 bytes up to the
    // public exponent and 0x380 = 896 bytes of secret fields. The third command carries the 256
    // bytes to operate on.
    EXPECT_TRUE(sent({"D0 84 0100 00010C 00000100 00080000 ...", "C0 84 0100 000380 ...", "C0 86 0100 000100 ..."}));
    EXPECT_FALSE(log_.reveals(byte_view(rsa_private_.Prime1).first(16)));

    expect_two_calls(256, SKF_ExtRSAPriKeyOperation, dev_, &rsa_private_, raw_cipher_);
    device_->clear_records();
    expect_two_calls(256, SKF_ExtRSAPubKeyOperation, dev_, &rsa_public_, raw_plain_);
    // Both calls of the helper send the operation; the first is not answered from the key size
    // alone.
    EXPECT_TRUE(sent({"80 60 0000 ...", "80 60 0000 ..."}));
}

TEST_F(rsa, a_key_that_fails_to_load_is_not_used)
{
    output out(256);
    // The first call is refused at the first half of the key and must stop there. The second gets
    // past that half and fails at the other. No C0 86 may follow, as it would run without the key
    // that was asked for.
    script().expect("D0 84 ...", "6A84").expect("C0 84 ...", "6984");
    EXPECT_EQ(call(SKF_ExtRSAPriKeyOperation, dev_, &rsa_private_, raw_cipher_, out), SAR_NO_ROOM);
    EXPECT_EQ(call(SKF_ExtRSAPriKeyOperation, dev_, &rsa_private_, raw_cipher_, out), SAR_INDATAERR);
    EXPECT_TRUE(sent({"D0 84 ...", "D0 84 ...", "C0 84 ..."}));
}

TEST_F(rsa, an_unusual_key_size_has_one_form_for_verifying_and_another_for_operations)
{
    // The length FC030000 is little-endian for 1020 bits, which is 127.5 bytes. Verifying rounds
    // down, sends BB*127 and keeps the byte order of the length. Operations round up, send 0A
    // BB*127 and turn the length to 000003FC. The command lengths follow: 0x8D = 4 + 128 + 4 + 4 +
    // 1.
    auto key = to_blob<RSAPUBLICKEYBLOB>(hex("00000100 FC030000 00*128 0A BB*127 00010001"));
    script()
        .expect("80 5E 0280 00010E FC030000 BB*127 00010001 00000001 55 0080 66*128", "9000")
        .expect("80 60 0100 00008D 000003FC 0A BB*127 00010001 00000001 55 0000", "77*128 9000");
    EXPECT_EQ(call(SKF_RSAVerify, dev_, &key, hex("55"), hex("66*128")), SAR_OK);
    EXPECT_BYTES(output_of(SKF_ExtRSAEncrypt, dev_, &key, hex("55")), "77*128");
}

TEST_F(rsa, a_generated_pair_is_the_one_that_is_exported_and_signs)
{
    auto key = unwritten<RSAPUBLICKEYBLOB>();
    EXPECT_EQ(SKF_GenRSAKeyPair(cont_, 1024, &key), SAR_OK);
    // Generating a 1024-bit key leaves the upper half of the modulus field as the caller had it,
    // here EE. Exporting the same key fills that half with zeros, so the two blobs are compared
    // from offset 136 = 8 + 128 on.
    EXPECT_BYTES(to_bytes(key), "00000100 00040000 EE*128 ??*128 00010001");
    EXPECT_BYTES(output_of(SKF_ExportPublicKey, cont_, TRUE),
                 "00000100 00040000 00*128 " + to_hex(part(to_bytes(key), 136)));
    EXPECT_EQ(call(SKF_RSAVerify, dev_, &key, digest_, output_of(SKF_RSASignData, cont_, digest_)), SAR_OK);

    EXPECT_EQ(SKF_GenRSAKeyPairEx(cont_, exchange_pair, 2048, &key), SAR_OK);
    // A 2048-bit modulus fills its field, so here the whole blobs must agree.
    EXPECT_BYTES(output_of(SKF_ExportPublicKey, cont_, FALSE), to_bytes(key));
    expect_two_calls(268, SKF_ExportPublicKey, cont_, FALSE);
    EXPECT_TRUE(log_.has("leave SKF_GenRSAKeyPairEx(), ret=00000000 sw=00000000"));
    // The log shows a try with 267 bytes, one too few. It is answered with an error code and the
    // 268 bytes needed.
    EXPECT_TRUE(log_.has("enter SKF_ExportPublicKey()  bSignFlag=0  * pulBlobLen = 267"));
    EXPECT_TRUE(log_.has("leave SKF_ExportPublicKey(), ret=0a000020, pulBlobLen=268"));
}

TEST_F(rsa, a_pair_generated_for_the_host_can_be_used_and_stays_out_of_the_log)
{
    auto pair = unwritten<RSAPRIVATEKEYBLOB>();
    EXPECT_EQ(SKF_GenExtRSAKey(dev_, 1024, &pair), SAR_OK);
    EXPECT_BYTES(to_bytes(pair), "00000100 00040000 00*128 ...");

    // The private blob begins with the same fields as the public one, so its first bytes serve as
    // the public key.
    const auto key = to_blob<RSAPUBLICKEYBLOB>(to_bytes(pair));
    const bytes cipher = output_of(SKF_ExtRSAPubKeyOperation, dev_, &key, counting_bytes(128));
    EXPECT_BYTES(output_of(SKF_ExtRSAPriKeyOperation, dev_, &pair, cipher), counting_bytes(128));
    // The primes of a 1024-bit key take the last 64 bytes of their 128-byte fields. The first
    // bytes would be padding and prove nothing.
    EXPECT_FALSE(log_.reveals(byte_view(pair.Prime1).last(16)));
}

TEST_F(rsa, a_key_that_its_answer_or_its_blob_cannot_hold_is_a_failure)
{
    output out(268);
    // A 2048-bit key needs 256 + 4 = 260 bytes after its length, so 259 is one short. 0x808 bits
    // come complete with 257 + 4 bytes but exceed the blob. The rest have an absurd or zero
    // length, too few bytes, or no data at all.
    for (const char* answer : {"00000800 11*259", "00000808 11*261", "FFFFFFFF 11*260", "00000000 11*260",
                               "00000100 11*63", "00000400 11*124", ""}) {
        script().expect("80 88 ...", answer + std::string(" 9000"));
        EXPECT_EQ(call(SKF_ExportPublicKey, cont_, TRUE, out), SAR_FAIL) << answer;
    }
    EXPECT_TRUE(out.is_unwritten());

    auto key = unwritten<RSAPUBLICKEYBLOB>();
    // This answer has no length field, so its size must be exactly 260 for the 2048 bits
    // requested.
    for (const char* answer : {"11*259 9000", "11*261 9000"}) {
        script().expect("80 54 ...", answer);
        EXPECT_EQ(SKF_GenRSAKeyPair(cont_, 2048, &key), SAR_FAIL) << answer;
    }
    EXPECT_BYTES(to_bytes(key), "EE*268");

    auto pair = unwritten<RSAPRIVATEKEYBLOB>();
    // The secret part of a 2048-bit key is 256 + 5 * 128 = 896 bytes, and one more or less is
    // refused. In the last case that size is right, but the public part claims 0x1000 = 4096 bits.
    for (const auto& [secret, known] : {std::pair("11*897 9000", "00010000 00000800 22*260 9000"),
                                        {"11*895 9000", "00010000 00000800 22*260 9000"},
                                        {"11*896 9000", "00010000 00001000 22*260 9000"}}) {
        script().expect("C0 80 ...", secret).expect("C0 82 ...", known);
        EXPECT_EQ(SKF_GenExtRSAKey(dev_, 2048, &pair), SAR_FAIL) << secret;
    }
    EXPECT_BYTES(to_bytes(pair), "EE*1164");
}

TEST_F(rsa, only_a_decrypted_message_may_be_empty)
{
    output out(256);
    // Every command succeeds without data. For a signature or a ciphertext that is a failure, but
    // a decrypted message may have length zero.
    script().always("...", "9000");
    EXPECT_EQ(call(SKF_RSASignData, cont_, digest_, out), SAR_FAIL);
    EXPECT_EQ(call(SKF_RSAEncrypt, cont_, exchange_pair, digest_, out), SAR_FAIL);
    EXPECT_EQ(call(SKF_ExtRSAEncrypt, dev_, &rsa_public_, digest_, out), SAR_FAIL);
    EXPECT_BYTES(output_of(SKF_RSADecrypt, cont_, exchange_pair, raw_cipher_), "");
}

TEST_F(rsa, sizes_beyond_the_limits_are_refused_before_anything_is_sent)
{
    output out(256);
    RSAPUBLICKEYBLOB key = rsa_public_;
    RSAPRIVATEKEYBLOB pair = rsa_private_;
    key.BitLen = pair.BitLen = 2049;
    // The calls all run while the list is built, and the loop just compares. Most values lie one
    // step past a limit: 2049 bits, or 246 bytes where PKCS #1 padding leaves 256 - 11 = 245.
    // 0x10400 would pass for 1024 if cut to 16 bits.
    for (const ULONG result :
         {SKF_GenRSAKeyPair(app_, 1536, &key), // ahead of the lookup
          SKF_GenRSAKeyPairEx(cont_, signing_pair, 2049, &key), SKF_GenExtRSAKey(dev_, 0x10400, &pair),
          SKF_ImportExtRSAKeyPair(cont_, signing_pair, &pair), call(SKF_RSASignData, cont_, bytes(246), out),
          call(SKF_RSASignEx, cont_, signing_pair, 0, bytes(245), out),
          call(SKF_RSAVerify, dev_, &rsa_public_, digest_, bytes(255)),
          call(SKF_RSAVerify, dev_, &key, digest_, signature_), call(SKF_ExtRSAEncrypt, dev_, &key, digest_, out),
          call(SKF_ExtRSAPubKeyOperation, dev_, &rsa_public_, bytes(200), out),
          call(SKF_ExtRSAPriKeyOperation, dev_, &pair, raw_cipher_, out)})
        EXPECT_EQ(result, SAR_INVALIDPARAMERR);
    EXPECT_TRUE(sent({}));

    // The longest inputs that are accepted: 245 bytes for SKF_RSASignData, one less for
    // SKF_RSASignEx with algorithm 0.
    import_rsa_pair(signing_pair);
    output_of(SKF_RSASignData, cont_, bytes(245));
    output_of(SKF_RSASignEx, cont_, signing_pair, 0, bytes(244));
}

TEST_F(rsa, private_keys_need_the_login_and_public_ones_do_not)
{
    import_rsa_pair(signing_pair);
    log_out();
    const log_mark log;
    output out(256);
    RSAPUBLICKEYBLOB key{};
    for (const ULONG result :
         {SKF_GenRSAKeyPair(cont_, 1024, &key), SKF_GenRSAKeyPairEx(cont_, signing_pair, 1024, &key),
          SKF_ImportExtRSAKeyPair(cont_, signing_pair, &rsa_private_),
          call(SKF_RSASignData, cont_, bytes(246), out), // ahead of the length
          call(SKF_RSASignEx, cont_, signing_pair, SGD_SHA256, digest_, out),
          call(SKF_RSADecrypt, cont_, signing_pair, raw_cipher_, out),
          call(SKF_RSAPrivateOperation, cont_, signing_pair, raw_cipher_, out),
          call(SKF_RSASignDataInteractive, cont_, signing_pair, 0, digest_, 1, out),
          SKF_RSASignDataInteractiveCancel(cont_, signing_pair, 0)})
        EXPECT_EQ(result, SAR_USER_NOT_LOGGED_IN);
    // Here the length is tested ahead of the login, the reverse of SKF_RSASignData above, which
    // got 246 bytes and still reported the login.
    EXPECT_EQ(call(SKF_RSASignEx, cont_, signing_pair, 0, bytes(245), out), SAR_INVALIDPARAMERR);
    EXPECT_TRUE(sent({}));
    // These functions return on a missing login without writing their closing log line.
    for (const std::string name : {"SKF_RSASignData", "SKF_RSAPrivateOperation", "SKF_ImportExtRSAKeyPair"})
        EXPECT_FALSE(log.has("leave " + name + "()"));

    output_of(SKF_RSAEncrypt, cont_, signing_pair, digest_);
    output_of(SKF_RSAPublicOperation, cont_, signing_pair, raw_plain_);
    output_of(SKF_ExportPublicKey, cont_, TRUE);
}

} // namespace
} // namespace test
