#include "tests/sim/token/primitives.h"

#include "tests/sim/guarded.h"

#include <gcrypt.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <mutex>
#include <random>

namespace sim::chip {
namespace {

struct cipher_family {
    u32 code; // without the mode
    u32 modes;
    int gcrypt_id;
    std::size_t key_size;
};

constexpr u32 all_modes = 0x1F;
constexpr u32 ecb_and_cbc = 0x03;
constexpr std::size_t des_key_size = 8;

constexpr cipher_family cipher_families[] = {
    {0x00000400, all_modes, GCRY_CIPHER_SM4, 16},      {0x80000210, ecb_and_cbc, GCRY_CIPHER_DES, 8},
    {0x80000220, ecb_and_cbc, GCRY_CIPHER_3DES, 16},   {0x80000240, ecb_and_cbc, GCRY_CIPHER_3DES, 24},
    {0x80000110, ecb_and_cbc, GCRY_CIPHER_AES128, 16}, {0x80000120, ecb_and_cbc, GCRY_CIPHER_AES192, 24},
    {0x80000140, ecb_and_cbc, GCRY_CIPHER_AES256, 32},
};

int gcrypt_hash(hash_kind kind)
{
    switch (kind) {
    case hash_kind::sm3: return GCRY_MD_SM3;
    case hash_kind::sha1: return GCRY_MD_SHA1;
    case hash_kind::sha256: return GCRY_MD_SHA256;
    case hash_kind::md5: return GCRY_MD_MD5;
    }
    throw refusal{sw::wrong_p1_p2};
}

int gcrypt_mode(cipher_mode mode)
{
    switch (mode) {
    case cipher_mode::ecb: return GCRY_CIPHER_MODE_ECB;
    case cipher_mode::cbc: return GCRY_CIPHER_MODE_CBC;
    case cipher_mode::cfb: return GCRY_CIPHER_MODE_CFB;
    case cipher_mode::ofb: return GCRY_CIPHER_MODE_OFB;
    case cipher_mode::mac: break;
    }
    throw refusal{sw::wrong_state};
}

auto open_cipher(const cipher_algorithm& algorithm, const bytes& key)
{
    gcry_cipher_hd_t raw = nullptr;
    require(!gcry_cipher_open(&raw, algorithm.gcrypt_id, gcrypt_mode(algorithm.mode), 0), sw::internal_error);
    std::unique_ptr<gcry_cipher_handle, decltype(&gcry_cipher_close)> handle(raw, gcry_cipher_close);

    // libgcrypt still reports a weak DES key that it was told to take.
    gcry_cipher_ctl(raw, GCRYCTL_SET_ALLOW_WEAK_KEY, nullptr, 1);
    const gcry_error_t error = gcry_cipher_setkey(raw, key.data(), key.size());
    require(!error || gcry_err_code(error) == GPG_ERR_WEAK_KEY, sw::internal_error);
    return handle;
}

} // namespace

void start_libgcrypt()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gcry_check_version(nullptr);
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_ENABLE_QUICK_RANDOM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    });
}

bytes random_bytes(std::size_t count)
{
    const guarded<std::mt19937> engine;
    bytes random(count);
    std::ranges::generate(random, [&] { return static_cast<u8>((*engine)()); });
    return random;
}

void restart_random_bytes()
{
    guarded<std::mt19937>()->seed();
}

hash_kind hash_of_code(u8 code)
{
    gcrypt_hash(hash_kind{code}); // refuses an unknown one
    return hash_kind{code};
}

bytes hash(hash_kind kind, const bytes& message)
{
    bytes digest(gcry_md_get_algo_dlen(gcrypt_hash(kind)));
    gcry_md_hash_buffer(gcrypt_hash(kind), digest.data(), message.data(), message.size());
    return digest;
}

bytes digest_info(hash_kind kind, const bytes& digest)
{
    require(digest.size() == gcry_md_get_algo_dlen(gcrypt_hash(kind)), sw::wrong_length);

    // The SM3 prefix of libgcrypt 1.10 lacks one arc of the identifier 1.2.156.10197.1.401.
    static const bytes sm3_prefix = {0x30, 0x30, 0x30, 0x0C, 0x06, 0x08, 0x2A, 0x81, 0x1C,
                                     0xCF, 0x55, 0x01, 0x83, 0x11, 0x05, 0x00, 0x04, 0x20};
    if (kind == hash_kind::sm3) return join(sm3_prefix, digest);

    bytes prefix(32);
    std::size_t size = prefix.size();
    require(!gcry_md_get_asnoid(gcrypt_hash(kind), prefix.data(), &size), sw::internal_error);
    return join(slice(prefix, 0, size), digest);
}

cipher_algorithm::cipher_algorithm(u32 algorithm_code) : code(algorithm_code)
{
    for (const cipher_family& family : cipher_families) {
        const u32 mode_bit = code - family.code;
        if (!std::has_single_bit(mode_bit) || !(mode_bit & family.modes)) continue;
        mode = static_cast<cipher_mode>(mode_bit);
        gcrypt_id = family.gcrypt_id;
        key_size = family.key_size;
        block_size = gcry_cipher_get_algo_blklen(gcrypt_id);
        return;
    }
    throw refusal{sw::not_supported};
}

cipher_stream::cipher_stream(const cipher_algorithm& algorithm, const bytes& key, direction way, const bytes& iv)
    : algorithm_(algorithm), key_(key), way_(way), chain_(zero_filled(iv, algorithm.block_size))
{
    require(key.size() == algorithm.key_size, sw::bad_data);
    require(algorithm.mode != cipher_mode::mac, sw::wrong_state);
    require(algorithm.mode == cipher_mode::ecb || iv.empty() || iv == chain_, sw::bad_parameter);
    if (algorithm.gcrypt_id == GCRY_CIPHER_3DES && key.size() == 2 * des_key_size)
        append(key_, slice(key, 0, des_key_size));
}

bytes cipher_stream::run(const bytes& input)
{
    require(algorithm_.is_stream() || input.size() % algorithm_.block_size == 0, sw::wrong_length);
    if (input.empty()) return {};

    const auto handle = open_cipher(algorithm_, key_);
    if (algorithm_.mode != cipher_mode::ecb) gcry_cipher_setiv(handle.get(), chain_.data(), chain_.size());
    const auto transform = way_ == direction::encrypt ? gcry_cipher_encrypt : gcry_cipher_decrypt;
    bytes output = input;
    require(!transform(handle.get(), output.data(), output.size(), nullptr, 0), sw::internal_error);
    carry_chain(input, output);
    return output;
}

// Holding the chaining value, and no libgcrypt handle, keeps the token's state a plain value.
void cipher_stream::carry_chain(const bytes& input, const bytes& output)
{
    if (input.size() < chain_.size()) return;
    const std::size_t last = input.size() - chain_.size();
    if (algorithm_.mode == cipher_mode::ofb)
        chain_ = exclusive_or(slice(input, last, chain_.size()), slice(output, last, chain_.size()));
    else
        chain_ = slice(way_ == direction::encrypt ? output : input, last, chain_.size());
}

bytes exclusive_or(bytes data, const bytes& mask)
{
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] ^= mask.at(i);
    return data;
}

bytes sm4(direction way, const bytes& key, const bytes& blocks)
{
    return cipher_stream(cipher_algorithm(sm4_ecb), key, way).run(blocks);
}

bytes pad_80(const bytes& data, std::size_t block_size)
{
    return zero_filled(join(data, bytes{0x80}), (data.size() / block_size + 1) * block_size);
}

bytes cbc_mac(cipher_algorithm algorithm, const bytes& key, const bytes& iv, const bytes& blocks)
{
    algorithm.mode = cipher_mode::cbc;
    const bytes chain = cipher_stream(algorithm, key, direction::encrypt, iv).run(blocks);
    return slice(chain, chain.size() - algorithm.block_size, algorithm.block_size);
}

} // namespace sim::chip
