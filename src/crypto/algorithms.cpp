/*
 * Translates the API's cipher and hash identifiers into the token's codes, and answers from
 * constant tables which are supported and how long their keys, blocks and digests are. A caller
 * first maps a cipher identifier with skf_sym_alg_to_internal and passes the result to the other
 * cipher functions, which search the same table by code instead of by identifier.
 */
#include "crypto/algorithms.h"

#include <zrskf/skf.h>

namespace zrskf {
namespace {

struct vendor_cipher {
    u32 identifier;
    u32 code;
    size_t key_length;
    size_t block_size;
};

// Searches take the first match. The rows for 1 and 2 repeat the codes of 3DES168, so rows that
// share a code must agree in their sizes.
constexpr auto vendor_ciphers = std::to_array<vendor_cipher>({
    {SGD_DES_ECB, 0x80000211, 8, 8},
    {SGD_DES_CBC, 0x80000212, 8, 8},
    {SGD_3DES112_ECB, 0x80000221, 16, 8},
    {SGD_3DES112_CBC, 0x80000222, 16, 8},
    {SGD_3DES168_ECB, 0x80000241, 24, 8},
    {SGD_3DES168_CBC, 0x80000242, 24, 8},
    {1, 0x80000241, 24, 8},
    {2, 0x80000242, 24, 8},
    {SGD_AES128_ECB, 0x80000111, 16, 16},
    {SGD_AES128_CBC, 0x80000112, 16, 16},
    {SGD_AES192_ECB, 0x80000121, 24, 16},
    {SGD_AES192_CBC, 0x80000122, 24, 16},
    {SGD_AES256_ECB, 0x80000141, 32, 16},
    {SGD_AES256_CBC, 0x80000142, 32, 16},
});

constexpr size_t standard_size = 16;

// A GM/T 0006 identifier is a cipher with a mode in its low byte.
enum mode : u32 { ecb = 0x01, cbc = 0x02, cfb = 0x04, ofb = 0x08, mac = 0x10 };

// The vendor algorithms must stay the last four entries, because vendor_hashes is cut from the end
// of this table.
constexpr std::array<u32, 7> g_hash_alg_table{SGD_SM3, SGD_SHA1, SGD_SHA256, 0x80, 0x81, 0x82, 0x83};
// The meaning of these is the token's.
constexpr auto vendor_hashes = std::span(g_hash_alg_table).last<4>();

constexpr u32 token_sha256 = 3;
constexpr u32 vendor_hash_of_16_bytes = 0x81;

bool is_one_of(u32 value, std::initializer_list<u32> values)
{
    return std::ranges::find(values, value) != values.end();
}

bool is_standard_cipher(u32 code, std::initializer_list<u32> modes)
{
    // Setting the low byte to ecb leaves only the cipher to compare, so 0x402 is looked up as
    // 0x401, SGD_SM4_ECB, and its mode 0x02 is checked on its own.
    return is_one_of((code & ~0xFFU) | ecb, {SGD_SM1_ECB, SGD_SSF33_ECB, SGD_SM4_ECB}) && is_one_of(code & 0xFF, modes);
}

const vendor_cipher* find_vendor_cipher(u32 vendor_cipher::*field, u32 value)
{
    const auto* found = std::ranges::find(vendor_ciphers, value, field);
    return found != vendor_ciphers.end() ? found : nullptr;
}

} // namespace

u32 skf_sym_alg_to_internal(u32 identifier)
{
    const vendor_cipher* cipher = find_vendor_cipher(&vendor_cipher::identifier, identifier);
    return cipher ? cipher->code : identifier;
}

bool skf_is_unsupported_sym_alg(u32 code)
{
    return !is_standard_cipher(code, {ecb, cbc, cfb, ofb, mac}) && !find_vendor_cipher(&vendor_cipher::code, code);
}

size_t skf_alg_key_length(u32 code)
{
    const vendor_cipher* cipher = find_vendor_cipher(&vendor_cipher::code, code);
    return cipher ? cipher->key_length : standard_size;
}

size_t skf_alg_block_size(u32 code)
{
    const vendor_cipher* cipher = find_vendor_cipher(&vendor_cipher::code, code);
    return cipher ? cipher->block_size : standard_size;
}

bool skf_alg_needs_whole_blocks(u32 code)
{
    // Vendor codes keep their mode in the low four bits: 0x80000242 gives 2, which is cbc. A MAC
    // code ends in 0x10, gives 0 and is not held to whole blocks.
    return is_one_of(code & 0x0F, {ecb, cbc});
}

bool skf_alg_needs_block_iv(u32 code)
{
    return is_standard_cipher(code, {cbc, cfb, ofb});
}

bool skf_is_unsupported_hash_alg(u32 identifier)
{
    return std::ranges::count(g_hash_alg_table, identifier) == 0;
}

bool skf_is_vendor_hash_alg(u32 identifier)
{
    return std::ranges::count(vendor_hashes, identifier) != 0;
}

u32 skf_hash_alg_to_token(u32 identifier)
{
    // The token's 3 is not in g_hash_alg_table, so check for support before this conversion, not
    // after it.
    return identifier == SGD_SHA256 ? token_sha256 : identifier;
}

size_t skf_hash_length(u32 algorithm)
{
    // SHA-256 is listed in both forms, so the length is the same before and after
    // skf_hash_alg_to_token.
    switch (algorithm) {
    case SGD_SM3:
    case SGD_SHA256:
    case token_sha256: return 32;
    case SGD_SHA1: return 20;
    case vendor_hash_of_16_bytes: return 16;
    default: return 0;
    }
}

} // namespace zrskf
