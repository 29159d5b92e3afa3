#pragma once

#include "foundation/bytes.h"

namespace zrskf {

// How a command names a container on the token.
struct cont_address {
    u16 app_id;
    u16 cont_id;
};

// How it names a session key. Only the key agreement sends more than 16 bits of the key id.
struct key_address {
    cont_address container;
    u32 key_id;
};

// The key selectors: which of a container's two key pairs, or certificates, a command means.
constexpr u8 exchange_key = 0;
constexpr u8 signing_key = 1;

// What the token is to know at the start of a cipher or MAC operation.
struct cipher_parameters {
    byte_view iv;
    u32 padding = 0;
    u32 feedback_bits = 0;
    bool iv_is_secret = false;
};

} // namespace zrskf
