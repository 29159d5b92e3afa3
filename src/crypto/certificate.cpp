/*
 * Parses a DER certificate through mbed TLS and converts its names, validity times and RSA key to
 * standard types. load parses once; the getters defined here read that parsed structure and return
 * copies.
 */
#include "crypto/certificate.h"

#include <mbedtls/oid.h>

namespace zrskf {
namespace {

std::string_view text_of(const mbedtls_x509_buf& field)
{
    return {reinterpret_cast<const char*>(field.p), field.len};
}

std::string common_name(const mbedtls_x509_name& name)
{
    // The name is a linked list of attributes, and the first common name wins.
    for (const mbedtls_x509_name* item = &name; item; item = item->next)
        if (text_of(item->oid) == MBEDTLS_OID_AT_CN) return std::string(text_of(item->val));
    return {};
}

std::string decimal_text(const mbedtls_x509_time& time)
{
    std::string text;
    // Each value yields two digits, so the year is split in two: 2025 becomes 20 and 25.
    for (const int pair : {time.year / 100, time.year % 100, time.mon, time.day, time.hour, time.min, time.sec})
        text += {static_cast<char>('0' + pair / 10), static_cast<char>('0' + pair % 10)};
    return text;
}

std::vector<u8> big_endian(const mbedtls_mpi& number)
{
    // Sized to the number itself, so 65537 gives the three bytes 01 00 01.
    std::vector<u8> bytes(mbedtls_mpi_size(&number));
    mbedtls_mpi_write_binary(&number, bytes.data(), bytes.size());
    return bytes;
}

} // namespace

std::unique_ptr<certificate> certificate::load(byte_view der)
{
    auto loaded = std::make_unique<certificate>();
    if (mbedtls_x509_crt_parse_der(loaded->parsed_.get(), der.data(), der.size()) != 0) return nullptr;
    return loaded;
}

std::string certificate::subject_common_name() const
{
    return common_name(parsed_->subject);
}

std::string certificate::issuer_common_name() const
{
    return common_name(parsed_->issuer);
}

std::string certificate::valid_from() const
{
    return decimal_text(parsed_->valid_from);
}

std::string certificate::valid_to() const
{
    return decimal_text(parsed_->valid_to);
}

std::optional<certificate_rsa_key> certificate::rsa_public_key() const
{
    // The RSA context may be taken only from a key of this type, so the check comes first.
    if (mbedtls_pk_get_type(&parsed_->pk) != MBEDTLS_PK_RSA) return std::nullopt;

    mbedtls_number modulus, exponent;
    // The null arguments skip the primes and the private exponent, which a public key lacks;
    // asking for them would fail.
    if (mbedtls_rsa_export(mbedtls_pk_rsa(parsed_->pk), modulus.get(), nullptr, nullptr, nullptr, exponent.get()) != 0)
        return std::nullopt;
    return certificate_rsa_key{mbedtls_pk_get_bitlen(&parsed_->pk), big_endian(*modulus.get()),
                               big_endian(*exponent.get())};
}

} // namespace zrskf
