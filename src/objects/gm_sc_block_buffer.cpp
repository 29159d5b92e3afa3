#include "objects/gm_sc_block_buffer.h"

#include <new>

namespace zrskf {

void gm_sc_block_buffer::allocate(size_t capacity, size_t block_size)
{
    release();
    storage_.reserve(capacity);
    block_size_ = block_size;
}

void gm_sc_block_buffer::release()
{
    storage_ = secure_bytes();
    begin_ = 0;
}

void gm_sc_block_buffer::append(byte_view bytes)
{
    storage_.erase(storage_.begin(), storage_.begin() + static_cast<std::ptrdiff_t>(begin_));
    begin_ = 0;

    // A chunk of headroom keeps a stream of equal updates from growing the storage more than once.
    if (bytes.size() > storage_.capacity() - size()) {
        if (u64{size()} + bytes.size() + max_chunk_ > storage_.max_size()) throw std::bad_alloc();
        storage_.reserve(size() + bytes.size() + max_chunk_);
    }
    append_bytes(storage_, bytes);
}

void gm_sc_block_buffer::consume(size_t count)
{
    if (count <= size()) begin_ += count;
}

size_t gm_sc_block_buffer::chunk_size() const
{
    if (block_size_ == 0 || size() < block_size_) return 0;
    return size() < max_chunk_ ? round_down(size(), block_size_) : max_chunk_;
}

} // namespace zrskf
