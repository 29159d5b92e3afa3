#pragma once

// The cipher functions for a device with a high-speed channel. There the token is not told of the start of
// an operation and does not pad, so the library does. Each runs inside its exported twin, which has checked
// the arguments.

#include "api_crypto/cipher_stream.h"

namespace zrskf {

ULONG SKF_EncryptInitHS(const key_ref& at, const BLOCKCIPHERPARAM& parameters);
ULONG SKF_EncryptUpdateHS(const key_ref& at, const cipher_io& io);
ULONG SKF_EncryptFinalHS(const key_ref& at, const cipher_io& io);
ULONG SKF_EncryptHS(const key_ref& at, const cipher_io& io);

ULONG SKF_DecryptInitHS(const key_ref& at, const BLOCKCIPHERPARAM& parameters);
ULONG SKF_DecryptUpdateHS(const key_ref& at, const cipher_io& io);
ULONG SKF_DecryptFinalHS(const key_ref& at, const cipher_io& io);
ULONG SKF_DecryptHS(const key_ref& at, const cipher_io& io);

} // namespace zrskf
