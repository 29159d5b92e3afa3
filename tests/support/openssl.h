#pragma once

// The openssl command as an independent judge. Only the native build has it; where it is missing, each of
// these throws and so fails the test.

#include "tests/sim/hex.h"

#include <map>

namespace test::openssl {

using sim::byte_view;
using sim::bytes;

// What "openssl ARGUMENTS" prints, in a folder that holds these files. Throws when it fails.
bytes run(const std::string& arguments, const std::map<std::string, bytes>& files = {});

// The DER forms that openssl reads. Numbers are big-endian and may have leading zeros, so that a blob's
// fields can be passed as they are.
bytes rsa_public_key(byte_view modulus, byte_view exponent);
bytes sm2_public_key(byte_view x, byte_view y);
bytes sm2_ciphertext(byte_view x, byte_view y, byte_view hash, byte_view cipher);

// PKCS #1 v1.5 over the message's digest. `hash` is a name such as "sha256".
bool verifies_rsa(const bytes& public_key, const std::string& hash, const bytes& message, const bytes& signature);

// Over the SM3 digest of the signer's Z and the message.
bool verifies_sm2(const bytes& public_key, std::string_view signer_id, const bytes& message, byte_view r, byte_view s);

} // namespace test::openssl
