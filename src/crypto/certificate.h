#pragma once

#include "crypto/mbedtls_object.h"
#include "foundation/bytes.h"

#include <mbedtls/x509_crt.h>

#include <optional>
#include <string>

namespace zrskf {

struct certificate_rsa_key {
    size_t bit_length;
    std::vector<u8> modulus; // big-endian, without leading zeros
    std::vector<u8> exponent;
};

// Reads fields of an X.509 certificate. It verifies nothing.
class certificate {
public:
    // Null when the bytes are not a DER certificate.
    static std::unique_ptr<certificate> load(byte_view der);

    // Empty when the name has no common name.
    std::string subject_common_name() const;
    std::string issuer_common_name() const;

    byte_view raw_issuer() const { return {parsed_->issuer_raw.p, parsed_->issuer_raw.len}; }
    byte_view raw_serial() const { return {parsed_->serial.p, parsed_->serial.len}; }

    // As YYYYMMDDhhmmss, in UTC.
    std::string valid_from() const;
    std::string valid_to() const;

    std::optional<certificate_rsa_key> rsa_public_key() const;

private:
    mbedtls_object<mbedtls_x509_crt, mbedtls_x509_crt_init, mbedtls_x509_crt_free> parsed_;
};

} // namespace zrskf
