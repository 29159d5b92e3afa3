#pragma once

#include "tests/sim/token/wire.h"

namespace sim::chip {

constexpr std::size_t rsa_exponent_size = 4;

// All numbers are big-endian and as wide as the key's size makes them.
struct rsa_public_key {
    bytes modulus;
    bytes exponent;

    std::size_t bits() const { return 8 * modulus.size(); }
    bytes raw_public(const bytes& block) const;
    bytes encrypt(const bytes& message) const; // PKCS #1 v1.5, like the other padded operations
    bool verify(const bytes& message, const bytes& signature) const;
};

struct rsa_key_pair : rsa_public_key {
    bytes d, p, q, dp, dq, q_inverse;

    static rsa_key_pair generate(std::size_t bits, bool ready_made);
    // The next ready-made pairs are those that the first ones were.
    static void restart_stock();

    bool is_consistent() const;
    bytes raw_private(const bytes& block) const;
    bytes decrypt(const bytes& block) const;
    bytes sign(const bytes& message) const;
};

} // namespace sim::chip
