#include "api_crypto/cipher_stream.h"

#include "command/cipher_commands.h"
#include "crypto/padding.h"

namespace zrskf {

void begin_operation(const key_ref& at, u32 padding)
{
    at.key.set_padding(padding);
    at.key.init_block_buffer(2 * at.dev.max_data_len());
}

cipher_stream::cipher_stream(const key_ref& at, cipher_direction direction, const cipher_io& io)
    : at_(at), direction_(direction), io_(io)
{
    gm_sc_block_buffer& pending = at.key.block_buffer();
    if (at.dev.use_high_speed()) pending.set_max_chunk(at.dev.hs_chunk_size());
    pending.append({io.input, io.input_size});
    output_.reserve(pending.size() + at.key.block_size());
}

ULONG cipher_stream::send_chunks(bool hold_back)
{
    while (const size_t size = hold_back ? at_.key.next_decrypt_chunk() : at_.key.next_chunk())
        if (const ULONG error = send_chunk(size)) return error;
    return SAR_OK;
}

ULONG cipher_stream::send_chunk(size_t size)
{
    if (size == 0) return SAR_OK;

    const byte_view chunk = at_.key.block_buffer().data().first(size);
    if (const ULONG error = at_.dev.use_high_speed() ? transfer(chunk) : command(chunk, false)) return error;
    at_.key.block_buffer().consume(size);
    at_.key.set_first_chunk(false);
    return SAR_OK;
}

ULONG cipher_stream::send_last(byte_view data)
{
    if (!at_.dev.use_high_speed()) return command(data, true);
    return data.empty() ? SAR_OK : transfer(data);
}

ULONG cipher_stream::remove_padding()
{
    size_t length = 0;
    if (pkcs7_unpad(at_.key.block_size(), output_, length) != unpad_result::done) return SAR_DECRYPTPADERR;
    output_.resize(length);
    return SAR_OK;
}

ULONG cipher_stream::deliver_output() const
{
    return deliver(output_, io_.output, *io_.output_size);
}

ULONG cipher_stream::finish() const
{
    const ULONG result = deliver_output();
    if (result == SAR_OK) at_.key.block_buffer().release();
    return result;
}

ULONG cipher_stream::transfer(byte_view data)
{
    const gm_sc_key& key = at_.key;
    const hs_parameters parameters{key.alg_id(), at_.app.id(), at_.cont.id(), key.id(), key.first_chunk(), key.iv()};
    const auto send = direction_ == cipher_direction::encrypt ? app_hs_encrypt : app_hs_decrypt;
    return error_of(send(at_.transport(), parameters, data, output_));
}

ULONG cipher_stream::command(byte_view data, bool last)
{
    const bool encrypting = direction_ == cipher_direction::encrypt;
    const auto update = encrypting ? app_encrypt_update : app_decrypt_update;
    const auto final = encrypting ? app_encrypt_final : app_decrypt_final;

    answer_buffer answer(max_answer_size);
    if (const ULONG error = error_of((last ? final : update)(at_.transport(), at_.address(), data, answer)))
        return error;
    if (!is_whole_answer(answer.size(), data.size(), last)) return SAR_FAIL;
    append_bytes(output_, answer.view());
    return SAR_OK;
}

// A token that answers with less than the least has lost data, and one that answers with more than the
// most has made some up.
bool cipher_stream::is_whole_answer(size_t answer, size_t sent, bool last) const
{
    const gm_sc_key& key = at_.key;
    const auto within = [&](size_t least, size_t most) { return answer >= least && answer <= most; };

    if (!last) return within(round_down(sent, key.block_size()), sent);
    if (!key.pads()) return within(sent, sent);
    if (direction_ == cipher_direction::decrypt) return within(sent - std::min(sent, key.block_size()), sent);
    // The token pads in every mode, the feedback modes too.
    const size_t padded = sent + pkcs7_pad_len(key.block_size(), sent);
    return within(padded, padded);
}

ULONG cipher_update(const key_ref& at, cipher_direction direction, const cipher_io& io)
{
    const u64 total = u64{at.key.block_buffer().size()} + io.input_size;
    if (const auto result = io.ends_before(at.key.block_floor(total))) return *result;

    cipher_stream stream(at, direction, io);
    const bool decrypting = direction == cipher_direction::decrypt;
    if (decrypting && at.dev.use_high_speed()) app_hs_control(at.transport(), true);
    if (const ULONG error = stream.send_chunks(decrypting)) return error;
    return stream.deliver_output();
}

std::optional<ULONG> ends_before_final_encryption(const key_ref& at, const cipher_io& io)
{
    const size_t pending = at.key.block_buffer().size();
    if (!io.is_query() && at.key.is_misaligned(pending)) return SAR_INVALIDPARAMERR;
    return io.ends_before(at.key.padded_length(pending));
}

std::optional<ULONG> ends_before_final_decryption(const key_ref& at, const cipher_io& io)
{
    // The room is tested afterwards: how much is padding shows only then.
    const size_t pending = at.key.block_buffer().size();
    if (io.is_query()) return report_length(pending, *io.output_size);
    if (pending % at.key.block_size() != 0) return SAR_INDATALENERR;
    return std::nullopt;
}

} // namespace zrskf
