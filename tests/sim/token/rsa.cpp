#include "tests/sim/token/rsa.h"

#include "tests/sim/token/big_number.h"
#include "tests/sim/token/primitives.h"
#include "tests/sim/token/rsa_primes.h"

#include <algorithm>
#include <atomic>

namespace sim::chip {
namespace {

constexpr unsigned public_exponent = 65537;
constexpr u8 signature_block = 1;
constexpr u8 encryption_block = 2;
constexpr std::size_t min_filler = 8;
constexpr std::size_t frame_size = 3; // 00, the block type, and the 00 after the filler

bytes pkcs1_block(u8 type, const bytes& message, std::size_t size)
{
    require(message.size() + frame_size + min_filler <= size, sw::wrong_length);
    bytes filler(size - frame_size - message.size(), 0xFF);
    if (type == encryption_block) {
        filler = random_bytes(filler.size());
        std::ranges::replace(filler, u8{0}, u8{1});
    }
    return join(bytes{0, type}, filler, bytes{0}, message);
}

big_number operand(const bytes& block, const bytes& modulus)
{
    require(block.size() == modulus.size(), sw::wrong_length);
    require(block < modulus, sw::bad_data);
    return big_number(block);
}

rsa_key_pair from_primes(std::size_t bits, const big_number& p, const big_number& q)
{
    const big_number e = public_exponent;
    const big_number d = e.inverse((p - 1) * (q - 1));
    const std::size_t size = bits / 8;
    return {{(p * q).to_bytes(size), e.to_bytes(rsa_exponent_size)},
            d.to_bytes(size),
            p.to_bytes(size / 2),
            q.to_bytes(size / 2),
            (d % (p - 1)).to_bytes(size / 2),
            (d % (q - 1)).to_bytes(size / 2),
            q.inverse(p).to_bytes(size / 2)};
}

rsa_key_pair fresh_pair(std::size_t bits)
{
    gcry_sexp_t parameters = nullptr;
    gcry_sexp_t pair = nullptr;
    gcry_mpi_t p = nullptr;
    gcry_mpi_t q = nullptr;
    const bool failed =
        gcry_sexp_build(&parameters, nullptr, "(genkey (rsa (nbits %u) (rsa-use-e %u) (flags transient-key)))",
                        static_cast<unsigned>(bits), public_exponent) ||
        gcry_pk_genkey(&pair, parameters) ||
        gcry_sexp_extract_param(pair, "key-data!private-key", "pq", &p, &q, nullptr);
    gcry_sexp_release(parameters);
    gcry_sexp_release(pair);
    require(!failed, sw::internal_error);
    return from_primes(bits, big_number(p), big_number(q));
}

} // namespace

bytes rsa_public_key::raw_public(const bytes& block) const
{
    return operand(block, modulus).power(big_number(exponent), big_number(modulus)).to_bytes(modulus.size());
}

bytes rsa_public_key::encrypt(const bytes& message) const
{
    return raw_public(pkcs1_block(encryption_block, message, modulus.size()));
}

bool rsa_public_key::verify(const bytes& message, const bytes& signature) const
{
    require(signature.size() == modulus.size(), sw::wrong_length);
    return signature < modulus && raw_public(signature) == pkcs1_block(signature_block, message, modulus.size());
}

namespace {

// One count for all tokens: pairs made one after the other differ, wherever they are made.
std::atomic<std::size_t> stock_turn;

} // namespace

rsa_key_pair rsa_key_pair::generate(std::size_t bits, bool ready_made)
{
    require(bits == 1024 || bits == 2048, sw::bad_parameter);
    if (!ready_made) return fresh_pair(bits);

    const auto& stock = bits == 1024 ? primes_1024 : primes_2048;
    const prime_pair& primes = stock[stock_turn++ % std::size(stock)];
    return from_primes(bits, big_number::from_hex(primes.p), big_number::from_hex(primes.q));
}

void rsa_key_pair::restart_stock()
{
    stock_turn = 0;
}

bool rsa_key_pair::is_consistent() const
{
    const auto fits = [this](const bytes& prime, const bytes& prime_exponent) {
        const big_number order = big_number(prime) - 1;
        return big_number(d) % order == big_number(prime_exponent) &&
               big_number(exponent) * big_number(prime_exponent) % order == 1;
    };
    return big_number(p) * big_number(q) == big_number(modulus) && fits(p, dp) && fits(q, dq) &&
           big_number(q) * big_number(q_inverse) % big_number(p) == 1;
}

bytes rsa_key_pair::raw_private(const bytes& block) const
{
    const big_number input = operand(block, modulus);
    const big_number mod_p = input.power(big_number(dp), big_number(p));
    const big_number mod_q = input.power(big_number(dq), big_number(q));
    const big_number h = (mod_p - mod_q) * big_number(q_inverse) % big_number(p);
    return (mod_q + h * big_number(q)).to_bytes(modulus.size());
}

bytes rsa_key_pair::decrypt(const bytes& block) const
{
    const bytes padded = raw_private(block);
    require(padded[0] == 0 && padded[1] == encryption_block, sw::bad_data);
    const auto filler = padded.begin() + 2;
    const auto end = std::find(filler, padded.end(), 0);
    require(end != padded.end() && end >= filler + min_filler, sw::bad_data);
    return {end + 1, padded.end()};
}

bytes rsa_key_pair::sign(const bytes& message) const
{
    return raw_private(pkcs1_block(signature_block, message, modulus.size()));
}

} // namespace sim::chip
