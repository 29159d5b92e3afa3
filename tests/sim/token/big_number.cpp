#include "tests/sim/token/big_number.h"

namespace sim::chip {
namespace {

gcry_mpi_t scan(gcry_mpi_format format, const void* data, std::size_t size)
{
    gcry_mpi_t value = nullptr;
    require(!gcry_mpi_scan(&value, format, data, size, nullptr), sw::internal_error);
    return value;
}

} // namespace

big_number::big_number(const bytes& big_endian)
    : big_number(scan(GCRYMPI_FMT_USG, big_endian.data(), big_endian.size()))
{
}

big_number big_number::from_hex(const char* digits)
{
    return big_number(scan(GCRYMPI_FMT_HEX, digits, 0));
}

bytes big_number::to_bytes(std::size_t width) const
{
    bytes digits(width);
    std::size_t size = 0;
    require(!gcry_mpi_print(GCRYMPI_FMT_USG, digits.data(), width, &size, get()), sw::bad_data);
    return right_aligned(slice(digits, 0, size), width);
}

big_number big_number::operator%(const big_number& modulus) const
{
    require(big_number() < modulus, sw::bad_data); // libgcrypt would end the process
    return apply(gcry_mpi_mod, modulus);
}

big_number big_number::power(const big_number& exponent, const big_number& modulus) const
{
    big_number result;
    gcry_mpi_powm(result.get(), (*this % modulus).get(), exponent.get(), modulus.get());
    return result;
}

big_number big_number::inverse(const big_number& modulus) const
{
    big_number result;
    require(gcry_mpi_invm(result.get(), (*this % modulus).get(), modulus.get()), sw::bad_data);
    return result;
}

big_number big_number::apply(void (*operation)(gcry_mpi_t, gcry_mpi_t, gcry_mpi_t), const big_number& other) const
{
    big_number result;
    operation(result.get(), get(), other.get());
    return result;
}

} // namespace sim::chip
