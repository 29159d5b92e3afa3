#pragma once

#include <zrskf/skf.h>

namespace zrskf {

// An RSA key pair encrypted under a session key, which is wrapped under the container's signing key.
struct wrapped_key_pair {
    ULONG algorithm;
    const BYTE* wrapped_key;
    ULONG wrapped_key_size;
    const BYTE* encrypted_pair;
    ULONG encrypted_pair_size;

    bool is_complete() const { return wrapped_key && encrypted_pair; }
};

// SKF_ImportRSAKeyPairDER under one lock, and always through commands. The library does not export it.
ULONG import_rsa_key_pair_der_locked(HCONTAINER container, const wrapped_key_pair& input);

} // namespace zrskf
