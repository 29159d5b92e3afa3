#pragma once

#include "tests/sim/token/wire.h"

namespace sim::chip {

void start_libgcrypt();

// Fast and the same in every run: good for tests and for nothing else.
bytes random_bytes(std::size_t count);
void restart_random_bytes();

// The values are the hash codes of the commands.
enum class hash_kind : u8 { sm3 = 1, sha1 = 2, sha256 = 3, md5 = 0x81 };

hash_kind hash_of_code(u8 code);
bytes hash(hash_kind kind, const bytes& message);
bytes digest_info(hash_kind kind, const bytes& digest); // the DER record of PKCS #1

// The values are the low bits of an algorithm code.
enum class cipher_mode : u8 { ecb = 1, cbc = 2, cfb = 4, ofb = 8, mac = 0x10 };
enum class direction { encrypt, decrypt };

constexpr u32 sm4_ecb = 0x401;

struct cipher_algorithm {
    explicit cipher_algorithm(u32 algorithm_code);

    bool is_stream() const { return mode == cipher_mode::cfb || mode == cipher_mode::ofb; }

    u32 code;
    cipher_mode mode = cipher_mode::ecb;
    int gcrypt_id = 0;
    std::size_t key_size = 0;
    std::size_t block_size = 0;
};

// One message on its way through a cipher, in pieces and without padding.
class cipher_stream {
public:
    cipher_stream(const cipher_algorithm& algorithm, const bytes& key, direction way, const bytes& iv = {});

    direction way() const { return way_; }
    bytes run(const bytes& input);

private:
    void carry_chain(const bytes& input, const bytes& output);

    cipher_algorithm algorithm_;
    bytes key_;
    direction way_;
    bytes chain_;
};

bytes exclusive_or(bytes data, const bytes& mask);
bytes sm4(direction way, const bytes& key, const bytes& blocks);
bytes pad_80(const bytes& data, std::size_t block_size); // ISO/IEC 9797-1, method 2
bytes cbc_mac(cipher_algorithm algorithm, const bytes& key, const bytes& iv, const bytes& blocks);

} // namespace sim::chip
