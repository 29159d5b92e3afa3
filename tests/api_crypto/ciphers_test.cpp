#include "tests/api_crypto/crypto_test.h"

namespace test {
namespace {

struct cipher_functions {
    decltype(&SKF_EncryptInit) init;
    decltype(&SKF_Encrypt) whole;
    decltype(&SKF_EncryptUpdate) update;
    decltype(&SKF_EncryptFinal) final;
};

const cipher_functions encrypting{SKF_EncryptInit, SKF_Encrypt, SKF_EncryptUpdate, SKF_EncryptFinal};
const cipher_functions decrypting{SKF_DecryptInit, SKF_Decrypt, SKF_DecryptUpdate, SKF_DecryptFinal};

class ciphers : public crypto_test {
protected:
    void start(const cipher_functions& way, ULONG algorithm, bool padded, const bytes& iv = {})
    {
        if (key_) SKF_CloseHandle(key_);
        key_ = load_key(algorithm);
        EXPECT_EQ(way.init(key_, cipher_parameters(padded, iv)), SAR_OK);
        device_->clear_records();
    }

    // With exactly the room that the library asks for, in the buffer that holds the input.
    bytes in_place(decltype(&SKF_Encrypt) function, bytes data)
    {
        const auto size = static_cast<ULONG>(data.size());
        ULONG length = 0;
        EXPECT_EQ(function(key_, data.data(), size, nullptr, &length), SAR_OK);
        data.resize(std::max(size, length));
        EXPECT_EQ(function(key_, data.data(), size, data.data(), &length), SAR_OK);
        return part(data, 0, length);
    }

    // A piece size of 0 takes the function for a whole message.
    bytes run(const cipher_functions& way, const bytes& input, size_t piece)
    {
        if (piece == 0) return in_place(way.whole, input);

        bytes result;
        for (size_t offset = 0; offset < input.size(); offset += piece)
            result = joined(result, in_place(way.update, part(input, offset, piece)));
        return joined(result, output_of(way.final, key_));
    }

    void expect_sm4_as_openssl(ULONG algorithm, const bytes& iv, const std::string& vector)
    {
        const bytes cipher = from_openssl(vector);
        for (const size_t piece : {0U, 100U, 1023U, 1024U, 1040U, 1536U, 2097U, 3000U}) {
            SCOPED_TRACE(vector + " in pieces of " + std::to_string(piece));
            start(encrypting, algorithm, true, iv);
            EXPECT_BYTES(run(encrypting, message, piece), cipher);
            start(decrypting, algorithm, true, iv);
            EXPECT_BYTES(run(decrypting, cipher, piece), message);
        }
    }

    HANDLE key_ = nullptr;
};

TEST_F(ciphers, sm4_agrees_with_openssl_however_the_input_is_split)
{
    expect_sm4_as_openssl(SGD_SM4_ECB, {}, "sm4_ecb");
    expect_sm4_as_openssl(SGD_SM4_CBC, cipher_iv, "sm4_cbc");
    EXPECT_FALSE(log_.reveals(part(message, 64, 16)));
}

TEST_F(ciphers, other_modes_and_algorithms_agree_with_openssl)
{
    const bytes plain = counting_bytes(48);
    for (const auto& [algorithm, vector, padded, block] : {std::tuple(SGD_SM4_CFB, "sm4_cfb", false, 16U),
                                                           {SGD_SM4_OFB, "sm4_ofb", false, 16U},
                                                           {SGD_AES128_CBC, "aes_128_cbc", true, 16U},
                                                           {SGD_3DES112_CBC, "des_ede_cbc", true, 8U}}) {
        SCOPED_TRACE(vector);
        start(encrypting, static_cast<ULONG>(algorithm), padded, part(cipher_iv, 0, block));
        EXPECT_BYTES(run(encrypting, plain, 1), from_openssl(vector));
        start(decrypting, static_cast<ULONG>(algorithm), padded, part(cipher_iv, 0, block));
        EXPECT_BYTES(run(decrypting, from_openssl(vector), 7), plain);
    }
}

TEST_F(ciphers, a_message_goes_in_full_chunks_and_its_padding_block_goes_last)
{
    start(encrypting, SGD_SM4_ECB, true);
    const bytes cipher = output_of(SKF_Encrypt, key_, message);
    EXPECT_TRUE(sent({"80 A8 0000 000406" KEY_IDS "00 01 ...", "80 A8 0000 000406" KEY_IDS "14 15 ...",
                      "80 A8 0000 000036" KEY_IDS "28 29 ...", "80 AA 0000 00000A" KEY_IDS "58595A5B 0000"}));

    start(decrypting, SGD_SM4_ECB, true);
    output_of(SKF_Decrypt, key_, cipher);
    EXPECT_TRUE(sent({"80 B0 0000 0003F6 ...", "80 B0 0000 0003F6 ...", "80 B0 0000 000056 ...",
                      "80 B2 0000 000016" KEY_IDS + to_hex(part(cipher, 2096)) + "0000"}));

    start(decrypting, SGD_SM4_ECB, false);
    output_of(SKF_Decrypt, key_, cipher);
    EXPECT_TRUE(sent({"80 B0 0000 000406 ...", "80 B0 0000 000406 ...", "80 B0 0000 000046 ...",
                      "80 B2 0000 000006" KEY_IDS "0000"}));
}

TEST_F(ciphers, sm1_and_ssf33_pass_their_parameters_and_data_to_the_token)
{
    create_container();
    for (const auto& [algorithm, code] : {std::pair(SGD_SM1_CFB, "00000104"), {SGD_SSF33_CBC, "00000202"}}) {
        BLOCKCIPHERPARAM parameters = cipher_parameters(false, bytes(16, 0x11));
        parameters.PaddingType = 2; // no padding, but sent as it is
        parameters.FeedBitLen = 128;
        script()
            .expect("C0 12 0000 000028" CONTAINER_IDS + std::string(code) + "...", "0107 9000")
            .expect("80 A4 0000 000020" CONTAINER_IDS "0107 0010 11*16 00000002 00000080", "9000")
            .expect("80 A8 0000 000016" CONTAINER_IDS "0107 22*16 0000", "33*16 9000")
            .expect("80 AA 0000 000006" CONTAINER_IDS "0107 0000", "9000")
            .expect("80 AC 0000 000020" CONTAINER_IDS "0107 0010 11*16 00000002 00000080 0000", "9000")
            .expect("80 B0 0000 000016" CONTAINER_IDS "0107 33*16 0000", "22*16 9000")
            .expect("80 B2 0000 000006" CONTAINER_IDS "0107 0000", "9000");

        key_ = load_key(static_cast<ULONG>(algorithm));
        EXPECT_EQ(SKF_EncryptInit(key_, parameters), SAR_OK);
        EXPECT_BYTES(run(encrypting, bytes(16, 0x22), 0), "33*16");
        EXPECT_EQ(SKF_DecryptInit(key_, parameters), SAR_OK);
        EXPECT_BYTES(run(decrypting, bytes(16, 0x33), 16), "22*16");
    }
    EXPECT_TRUE(log_.has("enter SKF_EncryptInit() ivlen = 16, padding = 2"));
}

TEST_F(ciphers, only_encryption_with_a_national_cipher_insists_on_an_iv_of_one_block)
{
    key_ = load_key(SGD_SM4_CBC);
    const HANDLE des = load_key(SGD_3DES112_CBC);
    BLOCKCIPHERPARAM too_long{};
    too_long.IVLen = 33;
    EXPECT_EQ(SKF_EncryptInit(key_, {}), SAR_INVALIDPARAMERR);
    EXPECT_EQ(SKF_EncryptInit(des, too_long), SAR_INVALIDPARAMERR);
    EXPECT_EQ(SKF_DecryptInit(des, too_long), SAR_INVALIDPARAMERR);
    EXPECT_TRUE(sent({}));

    EXPECT_EQ(SKF_DecryptInit(key_, {}), SAR_OK);
    EXPECT_EQ(SKF_EncryptInit(des, {}), SAR_OK);
}

TEST_F(ciphers, a_new_start_drops_pending_bytes_unless_the_token_refuses_it)
{
    start(encrypting, SGD_SM4_ECB, true);
    output_of(SKF_EncryptUpdate, key_, bytes(5, 0x55));
    EXPECT_EQ(SKF_EncryptInit(key_, cipher_parameters(true)), SAR_OK);
    output_of(SKF_EncryptUpdate, key_, part(message, 0, 5));

    script().expect("80 A4 ...", "6A80");
    EXPECT_EQ(SKF_EncryptInit(key_, cipher_parameters(false)), SAR_INVALIDPARAMERR);
    EXPECT_BYTES(output_of(SKF_Encrypt, key_, part(message, 5)), from_openssl("sm4_ecb"));
}

TEST_F(ciphers, a_refusal_ends_the_call_and_decryption_has_then_written_the_length)
{
    start(decrypting, SGD_SM4_ECB, true);
    script().alter("80 B0 ...", [](bytes&) {}).expect("80 B0 ...", "6A8C");
    output out(4000);
    EXPECT_EQ(call(SKF_Decrypt, key_, from_openssl("sm4_ecb"), out), SAR_KEYNOTFOUNTERR);
    EXPECT_TRUE(sent({"80 B0 ...", "80 B0 ..."}));
    EXPECT_TRUE(out.is_unwritten());
    EXPECT_EQ(out.length, 2112U);

    output query;
    EXPECT_EQ(call(SKF_Decrypt, nullptr, bytes(33), query), SAR_OK);
    EXPECT_EQ(query.length, 33U);
}

TEST_F(ciphers, an_answer_that_is_too_short_or_too_long_writes_nothing)
{
    // 32 bytes go as one EncryptUpdate and an EncryptFinal that gives the padding block.
    for (const auto& [command, answer] : {std::pair("80 A8 ...", "00*31 9000"),
                                          {"80 AA ...", "9000"},
                                          {"80 A8 ...", "00*48 9000"},
                                          {"80 AA ...", "00*17 9000"}}) {
        start(encrypting, SGD_SM4_ECB, true);
        script().expect(command, answer);
        output out(96);
        EXPECT_EQ(call(SKF_Encrypt, key_, bytes(32), out), SAR_FAIL) << answer;
        EXPECT_TRUE(out.is_unwritten());
    }
    for (const auto& [way, answer] : {std::pair(&encrypting, "00*17 9000"), {&decrypting, "00*32 9000"}}) {
        start(*way, SGD_SM4_ECB, false);
        script().expect("80 ?? ...", answer);
        output out(96);
        EXPECT_EQ(call(way->whole, key_, bytes(16), out), SAR_FAIL) << answer;
        EXPECT_TRUE(out.is_unwritten());
    }
}

// What holds on the normal path (false) and on the high-speed path (true) alike.
class cipher_paths : public ciphers, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override { connect_high_speed(GetParam() ? 1025 : 1024); }
};

INSTANTIATE_TEST_SUITE_P(both, cipher_paths, testing::Bool());

TEST_P(cipher_paths, asking_for_the_length_or_lacking_room_takes_no_input)
{
    start(encrypting, SGD_SM4_ECB, true);
    expect_two_calls(16, SKF_EncryptUpdate, key_, bytes(20));
    expect_two_calls(32, SKF_EncryptUpdate, key_, bytes(28));
    expect_two_calls(16, SKF_EncryptFinal, key_);
    EXPECT_EQ(log_.text().find("enter SKF_EncryptFinalHS()") != std::string::npos, GetParam());

    for (const auto& [plain, cipher] : {std::pair(0U, 16U), {30U, 32U}, {32U, 48U}}) {
        start(encrypting, SGD_SM4_ECB, true);
        expect_two_calls(cipher, SKF_Encrypt, key_, bytes(plain));
    }

    start(decrypting, SGD_SM4_ECB, false);
    expect_two_calls(16, SKF_DecryptUpdate, key_, bytes(20));
    start(decrypting, SGD_SM4_ECB, false);
    expect_two_calls(32, SKF_Decrypt, key_, bytes(32));
}

TEST_P(cipher_paths, decryption_holds_the_last_block_back_and_needs_room_for_its_content_only)
{
    const bytes cipher = from_openssl("sm4_ecb");
    for (const ULONG room : {0U, 3U, 4U}) {
        start(decrypting, SGD_SM4_ECB, true);
        EXPECT_BYTES(output_of(SKF_DecryptUpdate, key_, part(cipher, 2064, 16)), "");
        EXPECT_BYTES(output_of(SKF_DecryptUpdate, key_, part(cipher, 2080)), part(message, 2064, 32));

        output out(room);
        EXPECT_EQ(call(SKF_DecryptFinal, key_, out), room == 3 ? SAR_BUFFER_TOO_SMALL : SAR_OK);
        EXPECT_EQ(out.length, room == 0 ? 16U : 4U);
    }
}

TEST_P(cipher_paths, a_partial_block_is_refused_or_enciphered_but_never_dropped)
{
    output out(64);
    start(encrypting, SGD_SM4_CBC, false, cipher_iv);
    EXPECT_EQ(call(SKF_Encrypt, key_, bytes(30), out), SAR_INVALIDPARAMERR);
    output_of(SKF_EncryptUpdate, key_, bytes(30));
    EXPECT_EQ(call(SKF_EncryptFinal, key_, out), SAR_INVALIDPARAMERR);

    start(decrypting, SGD_SM4_ECB, true);
    output_of(SKF_DecryptUpdate, key_, bytes(17));
    EXPECT_EQ(call(SKF_DecryptFinal, key_, out), SAR_INDATALENERR);
    start(decrypting, SGD_SM4_ECB, true);
    EXPECT_EQ(call(SKF_Decrypt, key_, bytes(33), out), SAR_INDATALENERR);
    EXPECT_EQ(out.length, 33U);
    EXPECT_TRUE(out.is_unwritten());

    for (const size_t piece : {0U, 1000U}) {
        start(encrypting, SGD_SM4_OFB, false, bytes(16));
        EXPECT_BYTES(run(encrypting, message, piece), from_openssl("sm4_ofb_zero_iv"));
    }
}

TEST_P(cipher_paths, padding_type_1_pads_in_the_feedback_modes_too)
{
    // Each vector enciphers the message with its padding: two bytes 02 after 30 bytes, a block of 10 after 48.
    for (const auto& [algorithm, plain, padded, vector] :
         {std::tuple(SGD_SM4_CFB, 30U, 32U, "sm4_cfb_padded"), {SGD_SM4_OFB, 48U, 64U, "sm4_ofb_padded"}}) {
        SCOPED_TRACE(vector);
        const bytes input = part(message, 0, plain);
        const bytes cipher = from_openssl(vector);
        const auto mode = static_cast<ULONG>(algorithm);

        start(encrypting, mode, true, bytes(16));
        EXPECT_BYTES(expect_two_calls(padded, SKF_Encrypt, key_, input), cipher);

        start(encrypting, mode, true, bytes(16));
        const ULONG whole_blocks = plain / 16 * 16;
        const bytes first = expect_two_calls(whole_blocks, SKF_EncryptUpdate, key_, input);
        EXPECT_BYTES(joined(first, expect_two_calls(padded - whole_blocks, SKF_EncryptFinal, key_)), cipher);

        start(decrypting, mode, true, bytes(16));
        EXPECT_BYTES(run(decrypting, cipher, 0), input);
    }
}

class high_speed : public ciphers {
protected:
    // Like sent(), for the blocks of all SCSI requests that carry something to the token.
    testing::AssertionResult requested(const std::vector<std::string>& patterns)
    {
        std::vector<bytes> blocks;
        for (const sim::transfer& transfer : device_->traffic(request::scsi_out))
            blocks.push_back(transfer.cdb);
        return were_sent(blocks, patterns);
    }

    static constexpr const char* mode_on = "FB 01 ...";
    static constexpr const char* mode_off = "FB 00 ...";
};

TEST_F(high_speed, sm4_agrees_with_openssl_however_the_input_is_split)
{
    connect_high_speed(1536);
    expect_sm4_as_openssl(SGD_SM4_ECB, {}, "sm4_ecb");
    expect_sm4_as_openssl(SGD_SM4_CBC, bytes(16), "sm4_cbc_zero_iv");
    EXPECT_TRUE(sent({}));
    EXPECT_FALSE(log_.reveals(part(message, 64, 16)));
}

TEST_F(high_speed, a_start_sends_nothing_and_the_mode_is_switched_in_two_functions_only)
{
    connect_high_speed(1536);
    key_ = load_key(SGD_SM4_CBC);
    EXPECT_EQ(SKF_EncryptInit(key_, {}), SAR_INVALIDPARAMERR);
    EXPECT_EQ(SKF_EncryptInit(key_, cipher_parameters(true, bytes(16))), SAR_OK);
    const bytes cipher = run(encrypting, message, message.size());
    EXPECT_TRUE(requested(
        {"FF 01 01 02040000 0006 ...", "FF 01 01 02040000 3002 ...", mode_off, "FF 01 01 02040000 1000 ..."}));

    EXPECT_EQ(SKF_DecryptInit(key_, cipher_parameters(true)), SAR_OK);
    run(decrypting, cipher, cipher.size());
    EXPECT_TRUE(requested({mode_off, // from asking for the length
                           mode_on, "FF 01 00 02040000 F005 ...", "FF 01 00 02040000 4002 ...", mode_off,
                           "FF 01 00 02040000 1000 ..."}));

    start(decrypting, SGD_SM4_CBC, true);
    run(decrypting, cipher, 0);
    EXPECT_TRUE(requested({"FF 01 00 02040000 0006 ...", "FF 01 00 02040000 4002 ..."}));
}

TEST_F(high_speed, the_normal_path_switches_the_mode_on_before_it_starts_to_encrypt)
{
    connect_high_speed(1024);
    key_ = load_key(SGD_SM4_ECB);
    EXPECT_EQ(SKF_DecryptInit(key_, {}), SAR_OK);
    EXPECT_TRUE(requested({"FE 01 ..."}));

    device_->fail(request::scsi_out);
    EXPECT_EQ(SKF_EncryptInit(key_, {}), SAR_OK);
    EXPECT_TRUE(requested({mode_on, "FE 01 ..."}));
}

TEST_F(high_speed, a_transfer_stays_within_the_length_field)
{
    connect_high_speed(0x20000);
    start(encrypting, SGD_SM4_ECB, false);
    EXPECT_EQ(run(encrypting, bytes(0x10000), 0).size(), 0x10000U);
    EXPECT_TRUE(requested({"FF 01 01 01040000 00FE ...", "FF 01 01 01040000 0002 ..."}));
}

TEST_F(high_speed, a_failed_transfer_is_reported_as_such)
{
    connect_high_speed(1536);
    for (const cipher_functions& way : {encrypting, decrypting}) {
        output out(32);
        start(way, SGD_SM4_ECB, false);
        device_->fail(request::scsi_out, fault::scsi_status);
        EXPECT_EQ(call(way.whole, key_, bytes(32), out), SAR_IO_SEND);

        start(way, SGD_SM4_ECB, false);
        device_->fail(request::scsi_in, fault::scsi_status);
        EXPECT_EQ(call(way.update, key_, bytes(32), out), SAR_IO_RECEIVE);
        EXPECT_TRUE(out.is_unwritten());
    }
    EXPECT_FALSE(token_->state().ram.high_speed_mode);
}

TEST_F(high_speed, bad_padding_gives_no_output)
{
    connect_high_speed(1536);
    for (const char* block : {"55*15 00", "11*16", "55*13 02 03 03"}) {
        start(encrypting, SGD_SM4_ECB, false);
        const bytes cipher = run(encrypting, hex(block), 0);

        output out(16);
        start(decrypting, SGD_SM4_ECB, true);
        EXPECT_EQ(call(SKF_Decrypt, key_, cipher, out), SAR_DECRYPTPADERR) << block;
        start(decrypting, SGD_SM4_ECB, true);
        output_of(SKF_DecryptUpdate, key_, cipher);
        EXPECT_EQ(call(SKF_DecryptFinal, key_, out), SAR_DECRYPTPADERR) << block;
        EXPECT_TRUE(out.is_unwritten());
    }
}

} // namespace
} // namespace test
