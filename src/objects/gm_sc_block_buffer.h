#pragma once

#include "foundation/bytes.h"

namespace zrskf {

// Collects the input of a cipher operation and hands it out in chunks of whole blocks. It is wiped when released.
class gm_sc_block_buffer {
public:
    explicit gm_sc_block_buffer(size_t max_chunk) : max_chunk_(max_chunk) {}

    // Starts an operation. Whatever was pending is dropped.
    void allocate(size_t capacity, size_t block_size);
    void release();

    void append(byte_view bytes);

    // Drops bytes from the front. A count above the pending one changes nothing.
    void consume(size_t count);

    byte_view data() const { return byte_view(storage_).subspan(begin_); }
    size_t size() const { return storage_.size() - begin_; }
    size_t capacity() const { return storage_.capacity(); }

    // How much can be sent next: the pending whole blocks, or the maximum chunk as it is.
    size_t chunk_size() const;
    void set_max_chunk(size_t size) { max_chunk_ = size; }

private:
    secure_bytes storage_;
    size_t begin_ = 0; // consumed bytes stay in place until the next append
    size_t block_size_ = 0;
    size_t max_chunk_;
};

} // namespace zrskf
