#pragma once

#include "foundation/bytes.h"

#include <zrskf/skf.h>

namespace zrskf {

constexpr u8 der_sequence_tag = 0x30;

// Converts an unencrypted PKCS#8 or PKCS#1 RSA key. False, with the blob untouched, for anything else
// and for a key that does not fit. The bytes in front of each number are not written.
[[nodiscard]] bool der_rsa_private_key_to_blob(byte_view der, RSAPRIVATEKEYBLOB& blob);

} // namespace zrskf
