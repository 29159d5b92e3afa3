#include "crypto/der_key.h"

#include "crypto/mbedtls_object.h"

#include <mbedtls/asn1.h>
#include <mbedtls/pk.h>

namespace zrskf {
namespace {

// Writes the number into the last `size` bytes of the field.
bool export_number(const mbedtls_mpi& number, byte_span field, size_t size)
{
    return size <= field.size() && mbedtls_mpi_write_binary(&number, field.last(size).data(), size) == 0;
}

// The SEQUENCE that the bytes open, without what follows it, such as the zeros that filled the last block of a
// decryption without padding: the parser would refuse those. Empty when the bytes open no SEQUENCE, so that
// PEM text, which the parser would take too, is refused.
byte_view leading_sequence(byte_view der)
{
    auto* cursor = const_cast<unsigned char*>(der.data()); // only read
    size_t length = 0;
    if (mbedtls_asn1_get_tag(&cursor, der.data() + der.size(), &length,
                             MBEDTLS_ASN1_CONSTRUCTED | MBEDTLS_ASN1_SEQUENCE) != 0)
        return {};
    return der.first(static_cast<size_t>(cursor - der.data()) + length);
}

// The parser draws random numbers only to derive the public point of an EC key, which is refused anyway. It gets
// none, so that the conversion never depends on chance.
int no_random_numbers(void*, unsigned char*, size_t)
{
    return MBEDTLS_ERR_ECP_RANDOM_FAILED;
}

bool export_key(const mbedtls_rsa_context& rsa, RSAPRIVATEKEYBLOB& blob)
{
    mbedtls_number n, e, d, p, q, dp, dq, qp;
    if (mbedtls_rsa_export(&rsa, n.get(), p.get(), q.get(), d.get(), e.get()) != 0 ||
        mbedtls_rsa_export_crt(&rsa, dp.get(), dq.get(), qp.get()) != 0)
        return false;

    const size_t size = mbedtls_rsa_get_len(&rsa);
    const size_t half = size / 2;
    blob.AlgID = SGD_RSA;
    blob.BitLen = static_cast<ULONG>(size * 8);
    return export_number(*n.get(), blob.Modulus, size) &&
           export_number(*e.get(), blob.PublicExponent, sizeof blob.PublicExponent) &&
           export_number(*d.get(), blob.PrivateExponent, size) && export_number(*p.get(), blob.Prime1, half) &&
           export_number(*q.get(), blob.Prime2, half) && export_number(*dp.get(), blob.Prime1Exponent, half) &&
           export_number(*dq.get(), blob.Prime2Exponent, half) && export_number(*qp.get(), blob.Coefficient, half);
}

} // namespace

bool der_rsa_private_key_to_blob(byte_view der, RSAPRIVATEKEYBLOB& blob)
{
    const byte_view key_der = leading_sequence(der);
    if (key_der.empty()) return false;

    mbedtls_object<mbedtls_pk_context, mbedtls_pk_init, mbedtls_pk_free> key;
    if (mbedtls_pk_parse_key(key.get(), key_der.data(), key_der.size(), nullptr, 0, no_random_numbers, nullptr) != 0)
        return false;
    if (mbedtls_pk_get_type(key.get()) != MBEDTLS_PK_RSA) return false;

    // A trial run first, so that a number that does not fit leaves the caller's blob as it was.
    const mbedtls_rsa_context& rsa = *mbedtls_pk_rsa(*key.get());
    wiped<RSAPRIVATEKEYBLOB> trial;
    return export_key(rsa, trial) && export_key(rsa, blob);
}

} // namespace zrskf
