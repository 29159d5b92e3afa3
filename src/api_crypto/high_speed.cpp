#include "api_crypto/high_speed.h"

#include "crypto/padding.h"

namespace zrskf {
namespace {

ULONG begin_high_speed(const key_ref& at, const BLOCKCIPHERPARAM& parameters)
{
    at.key.set_iv(first_at_most(parameters.IV, parameters.IVLen));
    at.key.set_first_chunk(true);
    begin_operation(at, parameters.PaddingType);
    return SAR_OK;
}

// What is to follow the pending bytes.
secure_bytes padding_for(gm_sc_key& key)
{
    const size_t count = key.pads() ? pkcs7_pad_len(key.block_size(), key.block_buffer().size()) : 0;
    secure_bytes padding(count, static_cast<u8>(count));
    return padding;
}

// All that is pending, also a partial block of a mode that allows one.
ULONG send_all(cipher_stream& stream, gm_sc_key& key)
{
    if (const ULONG error = stream.send_chunks(false)) return error;
    return stream.send_chunk(key.block_buffer().size());
}

} // namespace

ULONG SKF_EncryptInitHS(const key_ref& at, const BLOCKCIPHERPARAM& parameters)
{
    api_call call("SKF_EncryptInitHS");
    return call.run([&]() -> ULONG {
        return at.key.is_bad_iv_length(parameters.IVLen) ? SAR_INVALIDPARAMERR : begin_high_speed(at, parameters);
    });
}

ULONG SKF_EncryptUpdateHS(const key_ref& at, const cipher_io& io)
{
    api_call call("SKF_EncryptUpdateHS", ", ulDataLen=%ld", io.input_size);
    return call.run([&] { return cipher_update(at, cipher_direction::encrypt, io); });
}

ULONG SKF_EncryptFinalHS(const key_ref& at, const cipher_io& io)
{
    api_call call("SKF_EncryptFinalHS");
    return call.run([&]() -> ULONG {
        app_hs_control(at.transport(), false);
        if (const auto result = ends_before_final_encryption(at, io)) return *result;

        // Padded apart from the pending bytes, so that a repeated call does not pad twice.
        cipher_stream stream(at, cipher_direction::encrypt, io);
        secure_bytes last;
        append_bytes(last, at.key.block_buffer().data());
        append_bytes(last, padding_for(at.key));
        if (const ULONG error = stream.send_last(last)) return error;
        return stream.finish();
    });
}

ULONG SKF_EncryptHS(const key_ref& at, const cipher_io& io)
{
    api_call call("SKF_EncryptHS", ", ulDataLen=%ld", io.input_size);
    return call.run([&]() -> ULONG {
        const u64 total = u64{at.key.block_buffer().size()} + io.input_size;
        if (!io.is_query() && at.key.is_misaligned(total)) return SAR_INVALIDPARAMERR;
        if (const auto result = io.ends_before(at.key.padded_length(io.input_size))) return *result;

        cipher_stream stream(at, cipher_direction::encrypt, io);
        at.key.block_buffer().append(padding_for(at.key));
        if (const ULONG error = send_all(stream, at.key)) return error;
        return stream.finish();
    });
}

ULONG SKF_DecryptInitHS(const key_ref& at, const BLOCKCIPHERPARAM& parameters)
{
    api_call call("SKF_DecryptInitHS");
    return call.run([&] { return begin_high_speed(at, parameters); });
}

ULONG SKF_DecryptUpdateHS(const key_ref& at, const cipher_io& io)
{
    api_call call("SKF_DecryptUpdateHS", ", ulEncryptedLen=%ld", io.input_size);
    return call.run([&] {
        const ULONG result = guarded([&] { return cipher_update(at, cipher_direction::decrypt, io); });
        app_hs_control(at.transport(), false);
        return result;
    });
}

ULONG SKF_DecryptFinalHS(const key_ref& at, const cipher_io& io)
{
    api_call call("SKF_DecryptFinalHS", ", pulPlainTextLen=%ld", io.output_size);
    return call.run([&]() -> ULONG {
        const gm_sc_block_buffer& pending = at.key.block_buffer();
        if (const auto result = ends_before_final_decryption(at, io)) return *result;

        cipher_stream stream(at, cipher_direction::decrypt, io);
        if (const ULONG error = stream.send_last(pending.data())) return error;
        if (at.key.pads() && pending.size() != 0)
            if (const ULONG error = stream.remove_padding()) return error;
        return stream.finish();
    });
}

ULONG SKF_DecryptHS(const key_ref& at, const cipher_io& io)
{
    api_call call("SKF_DecryptHS", ", ulEncryptedLen=%ld", io.input_size);
    return call.run([&]() -> ULONG {
        if (const auto result = io.ends_before(io.input_size)) return *result;
        *io.output_size = io.input_size;
        if ((u64{at.key.block_buffer().size()} + io.input_size) % at.key.block_size() != 0) return SAR_INDATALENERR;

        cipher_stream stream(at, cipher_direction::decrypt, io);
        if (const ULONG error = send_all(stream, at.key)) return error;
        at.key.block_buffer().release();
        if (at.key.pads())
            if (const ULONG error = stream.remove_padding()) return error;
        return stream.deliver_output();
    });
}

} // namespace zrskf
