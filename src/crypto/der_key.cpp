#include "crypto/der_key.h"

#include "crypto/mbedtls_object.h"

#include <mbedtls/pk.h>

namespace zrskf {
namespace {

// Writes the number into the last `size` bytes of the field.
bool export_number(const mbedtls_mpi& number, byte_span field, size_t size)
{
    return size <= field.size() && mbedtls_mpi_write_binary(&number, field.last(size).data(), size) == 0;
}

bool export_key(const mbedtls_rsa_context& rsa, RSAPRIVATEKEYBLOB& blob)
{
    const size_t size = mbedtls_rsa_get_len(&rsa);
    const size_t half = size / 2;
    blob.AlgID = SGD_RSA;
    blob.BitLen = static_cast<ULONG>(size * 8);
    return export_number(rsa.N, blob.Modulus, size) &&
           export_number(rsa.E, blob.PublicExponent, sizeof blob.PublicExponent) &&
           export_number(rsa.D, blob.PrivateExponent, size) && export_number(rsa.P, blob.Prime1, half) &&
           export_number(rsa.Q, blob.Prime2, half) && export_number(rsa.DP, blob.Prime1Exponent, half) &&
           export_number(rsa.DQ, blob.Prime2Exponent, half) && export_number(rsa.QP, blob.Coefficient, half);
}

} // namespace

bool der_rsa_private_key_to_blob(byte_view der, RSAPRIVATEKEYBLOB& blob)
{
    // The parser would take PEM text too.
    if (der.empty() || der.front() != der_sequence_tag) return false;

    mbedtls_object<mbedtls_pk_context, mbedtls_pk_init, mbedtls_pk_free> key;
    if (mbedtls_pk_parse_key(key.get(), der.data(), der.size(), nullptr, 0) != 0) return false;
    if (mbedtls_pk_get_type(key.get()) != MBEDTLS_PK_RSA) return false;

    // A trial run first, so that a number that does not fit leaves the caller's blob as it was.
    const mbedtls_rsa_context& rsa = *mbedtls_pk_rsa(*key.get());
    wiped<RSAPRIVATEKEYBLOB> trial;
    return export_key(rsa, trial) && export_key(rsa, blob);
}

} // namespace zrskf
