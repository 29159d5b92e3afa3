#pragma once

// The API names algorithms by identifiers, the token by codes. For those of GM/T 0006 they are the same.

#include "foundation/bytes.h"

namespace zrskf {

constexpr u32 token_3des168_cbc = 0x80000242;

// An identifier without a code of its own, and a code itself, come back unchanged.
u32 skf_sym_alg_to_internal(u32 identifier);

// These take a code. One that is unknown has keys and blocks of 16 bytes.
bool skf_is_unsupported_sym_alg(u32 code);
size_t skf_alg_key_length(u32 code);
size_t skf_alg_block_size(u32 code);

// ECB and CBC: without padding they take nothing but whole blocks.
bool skf_alg_needs_whole_blocks(u32 code);

// CBC, CFB and OFB of the GM/T 0006 ciphers. The others' IVs are left to the token to check.
bool skf_alg_needs_block_iv(u32 code);

bool skf_is_unsupported_hash_alg(u32 identifier);
u32 skf_hash_alg_to_token(u32 identifier);

// 0x80 to 0x83, whose meaning is the token's. Their digests have the length that the token gives.
bool skf_is_vendor_hash_alg(u32 identifier);

// By identifier or code; 0 when it is not known. For a vendor algorithm it is only what a NULL output reports.
size_t skf_hash_length(u32 algorithm);

} // namespace zrskf
