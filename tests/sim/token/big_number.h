#pragma once

#include "tests/sim/token/wire.h"

#include <gcrypt.h>

#include <memory>

namespace sim::chip {

// An integer of libgcrypt, so that RSA and SM2 read like their formulas. The schemes are put together
// here because libgcrypt's own draw on its strong random source, which is slow on an emulated processor.
class big_number {
public:
    big_number(unsigned value = 0) : big_number(gcry_mpi_set_ui(nullptr, value)) {}
    explicit big_number(gcry_mpi_t owned) : value_(owned, gcry_mpi_release) {}
    explicit big_number(const bytes& big_endian);
    static big_number from_hex(const char* digits);

    gcry_mpi_t get() const { return value_.get(); }
    bytes to_bytes(std::size_t width) const;

    big_number operator+(const big_number& other) const { return apply(gcry_mpi_add, other); }
    big_number operator-(const big_number& other) const { return apply(gcry_mpi_sub, other); }
    big_number operator*(const big_number& other) const { return apply(gcry_mpi_mul, other); }
    big_number operator%(const big_number& modulus) const; // never negative
    big_number power(const big_number& exponent, const big_number& modulus) const;
    big_number inverse(const big_number& modulus) const;

    bool operator==(const big_number& other) const { return gcry_mpi_cmp(get(), other.get()) == 0; }
    bool operator<(const big_number& other) const { return gcry_mpi_cmp(get(), other.get()) < 0; }

private:
    big_number apply(void (*operation)(gcry_mpi_t, gcry_mpi_t, gcry_mpi_t), const big_number& other) const;

    std::unique_ptr<gcry_mpi, decltype(&gcry_mpi_release)> value_;
};

} // namespace sim::chip
