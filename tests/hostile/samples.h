#pragma once

#include "tests/sim/token/rsa.h"
#include "tests/sim/token/sm2.h"

namespace hostile {

using sim::bytes;

// What the furnished token holds.
constexpr const char* token_name = "SIMTOKEN0001";
constexpr const char* product_name = "VORN_ECC"; // its application, and its SM2 container
constexpr const char* rsa_container_name = "RSA";
constexpr const char* stored_file_name = "FILE";
constexpr const char* any_pin = "secret-pin";
constexpr std::uint8_t enrolled_finger = 1;

// Its keys, and inputs that go with them, laid out as a host passes them.
struct sample_set {
    sample_set();

    sim::chip::rsa_key_pair rsa;
    sim::chip::sm2_key_pair sm2;

    bytes message; // whole blocks, and more than one command carries
    bytes digest;
    bytes session_key;
    bytes certificate;

    bytes rsa_public_blob, rsa_private_blob;
    bytes rsa_der, encrypted_rsa_der;          // the second under the session key
    bytes rsa_signature, rsa_digest_signature; // of the digest as it is, and encoded as one of SHA-256
    bytes rsa_wrapped_key;

    bytes sm2_public_blob, sm2_private_blob;
    bytes sm2_signature, sm2_wrapped_key;
    bytes sm2_envelope, sm2_product_record;
};

const sample_set& samples();

} // namespace hostile
