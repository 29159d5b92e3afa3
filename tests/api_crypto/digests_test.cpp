/*
 * Checks the digest calls by the results they return and by the commands that reach the token. A
 * test starts a digest through a fixture helper or SKF_DigestInit itself, which leaves the handle
 * in hash_, then feeds data and compares both the digest and the recorded commands. A matching
 * sent() uses up the records, so the next list names just what came after it. Answers that the
 * simulated token would not give by itself are put in through script().
 */
#include "tests/api_crypto/crypto_test.h"

namespace test {
namespace {

constexpr const char* get_dev_info = "80 04 ...";

class digests : public crypto_test {
protected:
    // The version may change after connecting, because SKF_DigestInit asks for the device
    // information again when it is given a key.
    void connect_firmware(std::uint8_t major, std::uint8_t minor)
    {
        if (!dev_) connect();
        token_->state().options.firmware_major = major;
        token_->state().options.firmware_minor = minor;
    }

    // Drops the start command from the records, so that a test sees just the data commands that
    // follow.
    void start(ULONG algorithm)
    {
        if (!dev_) connect();
        EXPECT_EQ(SKF_DigestInit(dev_, algorithm, nullptr, nullptr, 0, &hash_), SAR_OK);
        device_->clear_records();
    }

    ULONG start_for_signer(const bytes& id) { return call(SKF_DigestInit, dev_, SGD_SM3, &sm2_public_, id, &hash_); }

    std::string point() const
    {
        // The coordinates stand right-aligned in wider fields, and the command carries their last
        // 32 bytes.
        return to_hex(byte_view(sm2_public_.XCoordinate).last(32)) +
               to_hex(byte_view(sm2_public_.YCoordinate).last(32));
    }

    HANDLE hash_ = nullptr;
};

TEST_F(digests, agree_with_openssl_whole_and_in_parts)
{
    for (const auto& [algorithm, vector] : {std::pair(SGD_SM3, "sm3"), {SGD_SHA1, "sha1"}, {SGD_SHA256, "sha256"}}) {
        start(static_cast<ULONG>(algorithm));
        EXPECT_BYTES(output_of(SKF_Digest, hash_, message), from_openssl(vector));

        start(static_cast<ULONG>(algorithm));
        // The message has 2100 bytes. The piece of 7 goes out at once, the empty one sends
        // nothing, and the remaining 2093 are split into 1024, 1024 and 45 (2D).
        for (const bytes& piece : {part(message, 0, 7), bytes(), part(message, 7)})
            EXPECT_EQ(call(SKF_DigestUpdate, hash_, piece), SAR_OK);
        EXPECT_BYTES(output_of(SKF_DigestFinal, hash_), from_openssl(vector));
        EXPECT_TRUE(sent({"80 B8 0000 000007 ...", "80 B8 0000 000400 ...", "80 B8 0000 000400 ...",
                          "80 B8 0000 00002D ...", "80 BA 0000 000000"}));
    }
}

// 1023 bytes (3FF) still fit into the single command 80 B6. From 1024 on, the data goes out with
// 80 B8 and an empty 80 BA fetches the digest. An empty message needs 80 BA alone.
TEST_F(digests, a_whole_message_takes_one_command_only_below_the_data_limit)
{
    start(SGD_SM3);
    output_of(SKF_Digest, hash_, bytes(1023));
    EXPECT_TRUE(sent({"80 B6 0000 0003FF 00*1023 0000"}));

    start(SGD_SM3);
    output_of(SKF_Digest, hash_, bytes(1024));
    EXPECT_TRUE(sent({"80 B8 0000 000400 00*1024", "80 BA 0000 000000"}));

    start(SGD_SHA1);
    EXPECT_BYTES(output_of(SKF_Digest, hash_, bytes()), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
    EXPECT_TRUE(sent({"80 BA 0000 000000"}));
}

TEST_F(digests, current_firmware_computes_z_itself)
{
    // 0.5 counts as current although it is below 1.82, so the rule is no plain comparison of
    // versions. The 88 data bytes (58) are 4 for the bit length, 64 for the point, 4 for the
    // length of the id and 16 for the id.
    for (const auto& [major, minor] : {std::pair<BYTE, BYTE>(1, 82), {2, 0}, {0, 5}}) {
        connect_firmware(major, minor);
        EXPECT_EQ(start_for_signer(signer_id), SAR_OK);
        EXPECT_TRUE(sent({get_dev_info, "80 B4 0001 000058 00000100" + point() + "00000010 '1234567812345678'"}));
        EXPECT_BYTES(output_of(SKF_Digest, hash_, message), from_openssl("sm3_with_z"));
        device_->clear_records();
    }
    EXPECT_TRUE(log_.has("enter SKF_DigestInit(), ulAlgID=1, phHash = "));
    EXPECT_TRUE(log_.has("ECCPUBLICKEY:"));
    EXPECT_TRUE(log_.has("USERID:"));
}

TEST_F(digests, old_firmware_is_made_to_hash_the_preimage_of_z)
{
    connect_firmware(1, 81);
    // The preimage is the id length in bits (2 bytes), the id, 128 bytes of curve parameters and
    // the 64-byte point. Without an id that makes 194 bytes (C2), and with 16 bytes of id 210
    // (D2). An id of 830 bytes has 6640 bits (19F0) and fills one command of 1024 bytes exactly.
    // The 32-byte result then becomes the first data of a second digest.
    for (const auto& [id, head] : {std::pair(bytes(), "0000C2 0000"),
                                   {bytes(830, 0x41), "000400 19F0 41*830"},
                                   {signer_id, "0000D2 0080 '1234567812345678'"}}) {
        EXPECT_EQ(start_for_signer(id), SAR_OK);
        EXPECT_TRUE(sent({get_dev_info, "80 B4 0001", "80 B8 0000" + std::string(head) + " ??*128 " + point(),
                          "80 BA 0000 000000", "80 B4 0001", "80 B8 0000 000020 ??*32"}));
    }
    // This continues the digest of the last round, so signer_id has to stay last in the list
    // above.
    EXPECT_BYTES(output_of(SKF_Digest, hash_, message), from_openssl("sm3_with_z"));
    EXPECT_TRUE(log_.has("leave SKF_DigestInit_SW(), ret=00000000"));
}

TEST_F(digests, a_start_on_old_firmware_that_fails_anywhere_gives_no_handle)
{
    connect_firmware(1, 0);
    // One byte more than the longest id whose preimage fits into a single command.
    EXPECT_EQ(start_for_signer(bytes(831)), SAR_INVALIDPARAMERR);
    EXPECT_EQ(SKF_DigestInit(dev_, SGD_SM3, &sm2_public_, nullptr, 16, &hash_), SAR_INVALIDPARAMERR);

    // A start takes six commands here: device information, start, preimage, end, start again and
    // Z. The alterations that change nothing let the first ones pass, and the next one is refused.
    // With passed = 2, for instance, the preimage fails and three commands are on record.
    for (size_t passed = 0; passed < 6; ++passed) {
        device_->clear_records();
        for (size_t count = 0; count < passed; ++count)
            script().alter("...", [](bytes&) {});
        script().expect("...", "6581");
        EXPECT_EQ(start_for_signer(signer_id), SAR_UNKNOWNERR);
        EXPECT_EQ(device_->commands().size(), passed + 1);
    }

    // Z must have exactly 32 bytes, so one byte less or more is refused even with a good status.
    for (const char* z : {"00*31 9000", "00*33 9000"}) {
        script().expect("80 BA ...", z);
        EXPECT_EQ(start_for_signer(signer_id), SAR_FAIL) << z;
        // No start in this test succeeds, so this also covers the failures further up.
        EXPECT_EQ(hash_, nullptr);
    }
}

TEST_F(digests, the_key_is_sent_for_sm3_with_an_id_or_for_the_display)
{
    connect();
    ECCPUBLICKEYBLOB key = sm2_public_;
    // The caller's bit length is not passed on: the display command below still carries 256 (100).
    key.BitLen = 512;
    EXPECT_EQ(SKF_DigestInit(dev_, SGD_SM3, &key, nullptr, 0, &hash_), SAR_OK);
    EXPECT_EQ(call(SKF_DigestInit, dev_, SGD_SHA256, &key, signer_id, &hash_), SAR_OK);
    EXPECT_TRUE(sent({get_dev_info, "80 B4 0001", get_dev_info, "80 B4 0003"}));

    EXPECT_EQ(SKF_DigestInit_Display(dev_, SGD_SM3, &key, nullptr, 0, &hash_), SAR_OK);
    EXPECT_EQ(call(SKF_DigestUpdate_Display, hash_, hex("'pay 5'")), SAR_OK);
    EXPECT_TRUE(sent({"80 B4 0101 000048 00000100" + point() + "00000000", "80 B8 0100 000005 'pay 5'"}));
}

TEST_F(digests, the_length_is_known_without_the_token_and_a_shorter_answer_fails)
{
    connect();
    EXPECT_EQ(SKF_DigestInit(dev_, 3, nullptr, nullptr, 0, &hash_), SAR_INVALIDPARAMERR);

    script().always("80 B4 ...", "9000").always("80 BA ...", "11*19 9000");
    // The length query is answered from the algorithm number alone, hence the empty list of
    // commands. SHA-1 (2) comes last because the checks after the loop go on with its 20 bytes.
    for (const auto& [algorithm, size] : {std::pair(0x80U, 0U), {0x81U, 16U}, {4U, 32U}, {2U, 20U}}) {
        start(algorithm);
        output query;
        EXPECT_EQ(call(SKF_DigestFinal, hash_, query), SAR_OK);
        EXPECT_EQ(query.length, size);
        EXPECT_TRUE(sent({}));
    }

    output out(64);
    EXPECT_EQ(call(SKF_DigestFinal, hash_, out), SAR_FAIL);
    script().always("80 B6 ...", "11*20 9000");
    expect_two_calls(20, SKF_Digest, hash_, bytes(5));
    script().expect("80 B6 ...", "11*21 9000");
    EXPECT_EQ(call(SKF_Digest, hash_, bytes(5), out), SAR_FAIL) << "longer than a SHA-1 digest";
    EXPECT_TRUE(out.is_unwritten());
}

TEST_F(digests, of_a_vendor_algorithm_have_the_length_that_the_token_gives)
{
    const bytes digest = "D1*20"_hex;
    connect();
    start(0x81);

    // The 16 bytes reported here are no limit: the token answers with 20 below, and all of them
    // are handed out.
    output query;
    EXPECT_EQ(call(SKF_Digest, hash_, message, query), SAR_OK);
    EXPECT_EQ(query.length, 16U);
    EXPECT_EQ(call(SKF_DigestFinal, hash_, query), SAR_OK);
    EXPECT_EQ(query.length, 16U);
    EXPECT_TRUE(sent({}));

    script().expect("80 B6 ...", "D1*20 9000");
    EXPECT_BYTES(output_of(SKF_Digest, hash_, bytes(5)), digest);
    EXPECT_EQ(call(SKF_DigestUpdate, hash_, bytes(5)), SAR_OK);
    script().expect("80 BA ...", "D1*20 9000");
    EXPECT_BYTES(output_of(SKF_DigestFinal, hash_), digest);
    EXPECT_TRUE(sent({"80 B6 0000 000005 00*5 0000", "80 B8 0000 000005 00*5", "80 BA 0000 000000"}));
}

TEST_F(digests, are_empty_only_for_a_vendor_algorithm)
{
    connect();
    script().always("80 B4 ...", "9000").always("80 BA ...", "9000").always("80 B6 ...", "9000");
    // An answer without data is a valid empty digest for 0x80, but an error for SM3, whose length
    // is fixed. In both cases the caller's buffer stays untouched.
    for (const auto& [algorithm, result] : {std::pair(0x80U, SAR_OK), {SGD_SM3, SAR_FAIL}}) {
        start(algorithm);
        output final(64);
        EXPECT_EQ(call(SKF_DigestFinal, hash_, final), result) << algorithm;
        output whole(64);
        EXPECT_EQ(call(SKF_Digest, hash_, bytes(5), whole), result) << algorithm;
        EXPECT_TRUE(sent({"80 BA 0000 000000", "80 B6 0000 000005 00*5 0000"}));
        EXPECT_TRUE(final.is_unwritten() && whole.is_unwritten());
        if (result == SAR_OK) {
            EXPECT_EQ(final.length, 0U);
            EXPECT_EQ(whole.length, 0U);
        }
    }
}

TEST_F(digests, a_file_is_hashed_on_the_token_from_an_offset_to_its_end)
{
    open_application();
    auto& files = token_->state().application_named(app_name).files;
    files.push_back({"F", joined(bytes(5), message)});
    files.push_back({"BIG", bytes(0x10000)});
    const char* get_file_info = "80 36 ...";

    start(SGD_SM3);
    // Hashing starts behind the 5 leading bytes and runs to the end of the file in steps of 1024,
    // 1024 and 52 (34); the last argument, 77, does not shorten it. The offsets grow with it: 5,
    // 405 and 805 in hexadecimal.
    EXPECT_EQ(SKF_DigestFile(hash_, app_, "F", 5, 77), SAR_OK);
    EXPECT_TRUE(
        sent({get_file_info, "C0 90 0000 000009 1A01 0005 0400 0001 'F' 0400",
              "C0 90 0000 000009 1A01 0405 0400 0001 'F' 0400", "C0 90 0000 000009 1A01 0805 0034 0001 'F' 0034"}));
    // An offset equal to the file size of 2105 (839) is allowed and sends one command for zero
    // bytes; one more is refused once the size is known.
    EXPECT_EQ(SKF_DigestFile(hash_, app_, "F", 2105, 0), SAR_OK);
    EXPECT_TRUE(sent({get_file_info, "C0 90 0000 000009 1A01 0839 0000 0001 'F' 0000"}));

    EXPECT_EQ(SKF_DigestFile(hash_, app_, "F", 2106, 0), SAR_INVALIDPARAMERR);
    // The command has two bytes for an offset, and this file is 65536 bytes long.
    EXPECT_EQ(SKF_DigestFile(hash_, app_, "BIG", 0, 0), SAR_INVALIDPARAMERR);
    EXPECT_EQ(SKF_DigestFile(hash_, app_, "NONE", 0, 0), SAR_FILE_NOT_EXIST);
    EXPECT_TRUE(sent({get_file_info, get_file_info, get_file_info}));

    // The file is described, but its name does not fit the digest command.
    const std::string long_name(121, 'F');
    files.push_back({long_name, message});
    EXPECT_EQ(SKF_DigestFile(hash_, app_, long_name.c_str(), 0, 0), SAR_NAMELENERR);
    EXPECT_TRUE(sent({"80 36 1A01 00 0079 46*121 000C"}));
    script().expect("C0 90 ...", "6982");
    EXPECT_EQ(SKF_DigestFile(hash_, app_, "F", 0, 0), SAR_USER_NOT_LOGGED_IN);
    // The digest is still that of the message alone, so neither the empty range nor the refused
    // calls have added anything.
    EXPECT_BYTES(output_of(SKF_DigestFinal, hash_), from_openssl("sm3"));
}

} // namespace
} // namespace test
