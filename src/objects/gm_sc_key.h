#pragma once

#include "crypto/algorithms.h"
#include "objects/gm_handle.h"
#include "objects/gm_sc_block_buffer.h"

namespace zrskf {

// A session key on the token, and the state of the cipher operation that runs with it.
class gm_sc_key : public gm_handle {
public:
    static constexpr u32 pkcs7_padding = 1;

    gm_sc_key(u32 key_id, u32 alg_id);

    u32 id() const { return id_; }
    u32 alg_id() const { return alg_id_; }
    size_t block_size() const { return skf_alg_block_size(alg_id_); }

    bool pads() const { return padding_ == pkcs7_padding; }
    void set_padding(u32 type) { padding_ = type; }

    gm_sc_block_buffer& block_buffer() { return block_buffer_; }
    void init_block_buffer(size_t capacity) { block_buffer_.allocate(capacity, block_size()); }
    size_t next_chunk() const { return block_buffer_.chunk_size(); }

    // With padding, the last block is held back for the step that removes it.
    size_t next_decrypt_chunk() const;

    // In 64 bits, since a caller's length can be anything.
    u64 padded_length(u64 length) const;
    u64 block_floor(u64 length) const { return length - length % block_size(); }

    bool is_misaligned(u64 length) const;
    bool is_bad_iv_length(size_t length) const;

    // The high-speed path keeps these itself, since the token is not told of the start.
    byte_view iv() const { return iv_; }
    void set_iv(byte_view iv);
    bool first_chunk() const { return first_chunk_; }
    void set_first_chunk(bool first) { first_chunk_ = first; }

    byte_view key_value() const { return key_value_; }
    void set_key_value(byte_view value);

private:
    u32 id_;
    u32 alg_id_;
    u32 padding_ = 0;
    bool first_chunk_ = true;
    secure_bytes iv_;
    secure_bytes key_value_;
    gm_sc_block_buffer block_buffer_;
};

} // namespace zrskf
