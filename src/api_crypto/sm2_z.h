#pragma once

#include "foundation/bytes.h"

#include <zrskf/skf.h>

namespace zrskf {

// With it the preimage has 1024 bytes, and fits one command.
constexpr size_t max_sm2_id_size = 830;

// What is hashed to Z, the value that precedes a message to be signed (GM/T 0003).
secure_bytes sm2_z_preimage(const ECCPUBLICKEYBLOB& key, byte_view id);

} // namespace zrskf
