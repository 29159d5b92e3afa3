#pragma once

#include "tests/sim/token/wire.h"

namespace sim::chip {

constexpr u32 sm2_bits = 256;
constexpr std::size_t sm2_size = 32; // of a coordinate, a private key, r, s and an SM3 digest

struct sm2_ciphertext {
    bytes point; // C1: x, y
    bytes check; // C3
    bytes data;  // C2
};

// The schemes of GM/T 0003. A signature is r followed by s.
struct sm2_public_key {
    bytes point; // x, y

    bytes z_value(const bytes& signer_id) const;
    bool verify(const bytes& digest, const bytes& signature) const;
    sm2_ciphertext encrypt(const bytes& message) const;
};

struct sm2_key_pair : sm2_public_key {
    bytes secret;

    static sm2_key_pair generate();
    static sm2_key_pair from_secret(const bytes& secret);

    bytes sign(const bytes& digest) const;
    bytes decrypt(const sm2_ciphertext& ciphertext) const;
};

} // namespace sim::chip
