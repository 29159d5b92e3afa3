#include "crypto/cbc_mac.h"
#include "crypto/padding.h"
#include "crypto/pin_block.h"
#include "tests/support/test.h"

// The values that are not GM/T 0002's own come from "openssl enc", over input padded by hand.
namespace test {
namespace {

using namespace zrskf;

constexpr std::array<u8, 16> key{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                 0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};

TEST(sm4_cipher, matches_the_first_example_of_the_standard_in_each_block)
{
    const std::string plain = to_hex(key);
    const std::string encrypted = "681EDF34 D206965E 86B3E94F 536E4246";

    bytes buffer = hex(plain + plain);
    sm4_ecb_crypt(key, buffer, cipher_direction::encrypt);
    EXPECT_BYTES(buffer, encrypted + encrypted);
    sm4_ecb_crypt(key, buffer, cipher_direction::decrypt);
    EXPECT_BYTES(buffer, plain + plain);
}

// A million rounds reach every entry of the S-box.
TEST(sm4_cipher, matches_the_second_example_of_the_standard)
{
    const sm4 cipher(key, cipher_direction::encrypt);
    std::array<u8, 16> block = key;
    for (int round = 0; round < 1'000'000; ++round)
        cipher.transform(block);
    EXPECT_BYTES(block, "595298C7 C6FD271F 0402F804 C33D3F66");
}

TEST(cbc_mac, pads_aligned_data_only_when_told_to)
{
    const struct {
        size_t size;
        const char* always;
        const char* when_unaligned;
    } cases[] = {
        {0, "562C909E", "00010203"},
        {3, "80284E7A", "80284E7A"},
        {16, "49576EAD", "2677F46B"},
        {17, "5F424B99", "5F424B99"},
    };
    const bytes iv_bytes = counting_bytes(16);
    const auto iv = byte_view(iv_bytes).first<16>();
    for (const auto& [size, always, when_unaligned] : cases) {
        EXPECT_BYTES(sm4_cbc_mac4(key, iv, counting_bytes(size), mac_padding::always), always);
        EXPECT_BYTES(sm4_cbc_mac4(key, iv, counting_bytes(size), mac_padding::when_unaligned), when_unaligned);
    }
}

TEST(pin_block, holds_a_little_endian_length_the_data_and_always_the_pad_byte)
{
    EXPECT_BYTES(encrypt_pin_block(key, bytes_of("12345678")), "1360B88B554A92915B940C56E5DBDAA1");
    EXPECT_BYTES(encrypt_pin_block(key, bytes_of("1234567890123")), "7FE7740FA2C970F2982B697EFAD694D0");
    EXPECT_BYTES(encrypt_pin_block(key, bytes_of("12345678901234")),
                 "997C01618581443A460F8752E0306E80 8C338E5A27E349BEAE39214FEDA97099");
}

TEST(pkcs7, pads_aligned_data_with_a_whole_block)
{
    EXPECT_EQ(pkcs7_pad_len(16, 0), 16U);
    EXPECT_EQ(pkcs7_pad_len(16, 16), 16U);
    EXPECT_EQ(pkcs7_pad_len(16, 17), 15U);
}

TEST(pkcs7, gives_a_length_only_for_valid_padding)
{
    constexpr size_t untouched = 99;

    const struct {
        const char* data;
        int result;
        size_t length;
    } cases[] = {
        {"AA*29 03 03 03", 0, 29}, {"10*16", 0, 0},    {"AA*29 02 03 03", 2, untouched}, {"AA*31 00", 2, untouched},
        {"11*32", 2, untouched},   {"", 2, untouched}, {"01*31", 1, untouched},
    };
    for (const auto& [data, result, expected_length] : cases) {
        size_t length = untouched;
        EXPECT_EQ(static_cast<int>(pkcs7_unpad(16, hex(data), length)), result) << data;
        EXPECT_EQ(length, expected_length) << data;
    }
}

} // namespace
} // namespace test
