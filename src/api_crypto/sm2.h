#pragma once

#include "objects/object_refs.h"

#include <zrskf/skf.h>

namespace zrskf {

// The longest ciphertext that the SM2 decryptions take, except SKF_PrvKeyDecrypt.
constexpr size_t max_sm2_cipher_size = 256;

// The key specifications of the platform's cryptographic interface.
constexpr u32 key_spec_exchange = 1;
constexpr u32 key_spec_signature = 2;

// The work of SKF_ECCDecrypt, for a caller that has the frame.
ULONG decrypt_as_user(const cont_ref& at, const ECCCIPHERBLOB* cipher, BYTE* output, ULONG* output_size);

} // namespace zrskf
