#include "crypto/algorithms.h"
#include "tests/support/test.h"

namespace test {
namespace {

using namespace zrskf;

TEST(algorithms, ciphers_have_their_codes_key_lengths_and_block_sizes)
{
    const std::tuple<u32, u32, size_t, size_t> ciphers[] = {
        {0x801, 0x80000211, 8, 8},     {0x802, 0x80000212, 8, 8},     {0x1001, 0x80000221, 16, 8},
        {0x1002, 0x80000222, 16, 8},   {0x2001, 0x80000241, 24, 8},   {0x2002, 0x80000242, 24, 8},
        {1, 0x80000241, 24, 8},        {2, 0x80000242, 24, 8},        {0x4001, 0x80000111, 16, 16},
        {0x4002, 0x80000112, 16, 16},  {0x8001, 0x80000121, 24, 16},  {0x8002, 0x80000122, 24, 16},
        {0x10001, 0x80000141, 32, 16}, {0x10002, 0x80000142, 32, 16}, {0x401, 0x401, 16, 16},
        {0x403, 0x403, 16, 16},
    };
    for (const auto& [identifier, code, key_length, block_size] : ciphers) {
        SCOPED_TRACE(identifier);
        EXPECT_EQ(skf_sym_alg_to_internal(identifier), code);
        EXPECT_EQ(skf_sym_alg_to_internal(code), code);
        EXPECT_EQ(skf_alg_key_length(code), key_length);
        EXPECT_EQ(skf_alg_block_size(code), block_size);
    }
}

TEST(algorithms, no_other_codes_are_supported_than_these)
{
    std::vector<u32> ciphers, hashes;
    for (const u32 base : {0U, 0x10000U, 0x80000000U}) {
        for (u32 code = base; code < base + 0x1000; ++code) {
            if (!skf_is_unsupported_sym_alg(code)) ciphers.push_back(code);
            if (!skf_is_unsupported_hash_alg(code)) hashes.push_back(code);
        }
    }
    EXPECT_EQ(ciphers,
              (std::vector<u32>{0x101,      0x102,      0x104,      0x108,      0x110,      0x201,      0x202,
                                0x204,      0x208,      0x210,      0x401,      0x402,      0x404,      0x408,
                                0x410,      0x80000111, 0x80000112, 0x80000121, 0x80000122, 0x80000141, 0x80000142,
                                0x80000211, 0x80000212, 0x80000221, 0x80000222, 0x80000241, 0x80000242}));
    EXPECT_EQ(hashes, (std::vector<u32>{1, 2, 4, 0x80, 0x81, 0x82, 0x83}));
}

TEST(algorithms, hashes_have_their_codes_and_lengths)
{
    const std::tuple<u32, u32, size_t> hashes[] = {{1, 1, 32},      {2, 2, 20},       {4, 3, 32},
                                                   {0x80, 0x80, 0}, {0x81, 0x81, 16}, {0x83, 0x83, 0}};
    for (const auto& [identifier, code, length] : hashes) {
        EXPECT_EQ(skf_hash_alg_to_token(identifier), code);
        EXPECT_EQ(skf_hash_length(identifier), length);
        EXPECT_EQ(skf_hash_length(code), length);
    }
}

} // namespace
} // namespace test
