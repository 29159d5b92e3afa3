#include "objects/gm_sc_key.h"

#include "command/dev_channel.h"

namespace zrskf {
namespace {

secure_bytes copy_of_field(byte_view bytes)
{
    constexpr size_t field_size = 32;

    const byte_view kept = first_at_most(bytes, field_size);
    return {kept.begin(), kept.end()};
}

} // namespace

gm_sc_key::gm_sc_key(u32 key_id, u32 alg_id)
    : gm_handle(gm_handle_type::key), id_(key_id), alg_id_(alg_id), block_buffer_(get_max_data_len())
{
}

size_t gm_sc_key::next_decrypt_chunk() const
{
    const size_t chunk = next_chunk();
    return pads() ? chunk - std::min(chunk, block_size()) : chunk;
}

u64 gm_sc_key::padded_length(u64 length) const
{
    return block_floor(length + block_size() - (pads() ? 0 : 1));
}

bool gm_sc_key::is_misaligned(u64 length) const
{
    return !pads() && skf_alg_needs_whole_blocks(alg_id_) && length % block_size() != 0;
}

bool gm_sc_key::is_bad_iv_length(size_t length) const
{
    return skf_alg_needs_block_iv(alg_id_) && length != block_size();
}

void gm_sc_key::set_iv(byte_view iv)
{
    iv_ = copy_of_field(iv);
}

void gm_sc_key::set_key_value(byte_view value)
{
    key_value_ = copy_of_field(value);
}

} // namespace zrskf
