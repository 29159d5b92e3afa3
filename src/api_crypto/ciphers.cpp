// Symmetric encryption and decryption through commands. The token ciphers and pads; the library cuts the
// input into chunks and holds back what the token must see last.

#include "api_crypto/high_speed.h"
#include "command/cipher_commands.h"

using namespace zrskf;

namespace {

using cipher_function = ULONG(const key_ref&, const cipher_io&);

ULONG on_either_path(api_call& call, HANDLE key, const cipher_io& io, cipher_function& normal,
                     cipher_function& high_speed)
{
    return call.on(find_key(key), [&](const key_ref& at) -> ULONG {
        if (!io.is_valid()) return SAR_INVALIDPARAMERR;
        return at.dev.use_high_speed() ? high_speed(at, io) : normal(at, io);
    });
}

ULONG start(const key_ref& at, const cipher_parameters& parameters, decltype(app_encrypt_init)& send)
{
    if (const ULONG error = error_of(send(at.transport(), at.address(), parameters))) return error;
    begin_operation(at, parameters.padding);
    return SAR_OK;
}

ULONG send_rest_and_finish(const key_ref& at, cipher_stream& stream)
{
    if (const ULONG error = stream.send_last(at.key.block_buffer().data())) return error;
    return stream.finish();
}

ULONG encrypt_update(const key_ref& at, const cipher_io& io)
{
    return cipher_update(at, cipher_direction::encrypt, io);
}

ULONG decrypt_update(const key_ref& at, const cipher_io& io)
{
    return cipher_update(at, cipher_direction::decrypt, io);
}

ULONG encrypt_final(const key_ref& at, const cipher_io& io)
{
    if (const auto result = ends_before_final_encryption(at, io)) return *result;

    cipher_stream stream(at, cipher_direction::encrypt, io);
    if (const ULONG error = stream.send_chunk(round_down(at.key.block_buffer().size(), at.key.block_size())))
        return error;
    return send_rest_and_finish(at, stream);
}

ULONG decrypt_final(const key_ref& at, const cipher_io& io)
{
    if (const auto result = ends_before_final_decryption(at, io)) return *result;

    cipher_stream stream(at, cipher_direction::decrypt, io);
    const size_t pending = at.key.block_buffer().size();
    if (const ULONG error = stream.send_chunk(pending - std::min(pending, at.key.block_size()))) return error;
    return send_rest_and_finish(at, stream);
}

ULONG whole_message(const key_ref& at, cipher_direction direction, const cipher_io& io)
{
    cipher_stream stream(at, direction, io);
    if (const ULONG error = stream.send_chunks(direction == cipher_direction::decrypt)) return error;
    return send_rest_and_finish(at, stream);
}

ULONG encrypt_message(const key_ref& at, const cipher_io& io)
{
    if (at.key.is_misaligned(io.input_size)) return SAR_INVALIDPARAMERR;
    if (const auto result = io.ends_before(at.key.padded_length(io.input_size))) return *result;
    return whole_message(at, cipher_direction::encrypt, io);
}

ULONG decrypt_message(const key_ref& at, const cipher_io& io)
{
    if (const auto result = io.ends_before(io.input_size)) return *result;
    const ULONG result =
        io.input_size % at.key.block_size() == 0 ? whole_message(at, cipher_direction::decrypt, io) : SAR_INDATALENERR;

    // A call that had the room leaves the predicted length, unless it knows better.
    if (result != SAR_OK && result != SAR_BUFFER_TOO_SMALL) *io.output_size = io.input_size;
    return result;
}

} // namespace

ULONG DEVAPI SKF_EncryptInit(HANDLE hKey, BLOCKCIPHERPARAM EncryptParam)
{
    api_call call("SKF_EncryptInit", " ivlen = %d, padding = %d", ULONG{EncryptParam.IVLen},
                  ULONG{EncryptParam.PaddingType});
    return call.on(find_key(hKey), [&](const key_ref& at) -> ULONG {
        if (at.dev.use_high_speed()) return SKF_EncryptInitHS(at, EncryptParam);

        const auto parameters = to_cipher_parameters(EncryptParam);
        if (!parameters || at.key.is_bad_iv_length(parameters->iv.size())) return SAR_INVALIDPARAMERR;
        app_hs_control(at.transport(), true);
        return start(at, *parameters, app_encrypt_init);
    });
}

ULONG DEVAPI SKF_Encrypt(HANDLE hKey, const BYTE* pbData, ULONG ulDataLen, BYTE* pbEncryptedData,
                         ULONG* pulEncryptedLen)
{
    api_call call("SKF_Encrypt", ", ulDataLen=%ld", ulDataLen);
    return on_either_path(call, hKey, {pbData, ulDataLen, pbEncryptedData, pulEncryptedLen}, encrypt_message,
                          SKF_EncryptHS);
}

ULONG DEVAPI SKF_EncryptUpdate(HANDLE hKey, const BYTE* pbData, ULONG ulDataLen, BYTE* pbEncryptedData,
                               ULONG* pulEncryptedLen)
{
    api_call call("SKF_EncryptUpdate", ", ulDataLen=%ld", ulDataLen);
    return on_either_path(call, hKey, {pbData, ulDataLen, pbEncryptedData, pulEncryptedLen}, encrypt_update,
                          SKF_EncryptUpdateHS);
}

ULONG DEVAPI SKF_EncryptFinal(HANDLE hKey, BYTE* pbEncryptedData, ULONG* pulEncryptedDataLen)
{
    api_call call("SKF_EncryptFinal");
    return on_either_path(call, hKey, {nullptr, 0, pbEncryptedData, pulEncryptedDataLen}, encrypt_final,
                          SKF_EncryptFinalHS);
}

ULONG DEVAPI SKF_DecryptInit(HANDLE hKey, BLOCKCIPHERPARAM DecryptParam)
{
    api_call call("SKF_DecryptInit");
    return call.on(find_key(hKey), [&](const key_ref& at) -> ULONG {
        if (at.dev.use_high_speed()) return SKF_DecryptInitHS(at, DecryptParam);

        const auto parameters = to_cipher_parameters(DecryptParam);
        return parameters ? start(at, *parameters, app_decrypt_init) : SAR_INVALIDPARAMERR;
    });
}

ULONG DEVAPI SKF_Decrypt(HANDLE hKey, const BYTE* pbEncryptedData, ULONG ulEncryptedLen, BYTE* pbData,
                         ULONG* pulDataLen)
{
    api_call call("SKF_Decrypt", ", ulEncryptedLen=%ld", ulEncryptedLen);
    if (!pbData && pulDataLen) return report_length(ulEncryptedLen, *pulDataLen);
    return on_either_path(call, hKey, {pbEncryptedData, ulEncryptedLen, pbData, pulDataLen}, decrypt_message,
                          SKF_DecryptHS);
}

ULONG DEVAPI SKF_DecryptUpdate(HANDLE hKey, const BYTE* pbEncryptedData, ULONG ulEncryptedLen, BYTE* pbData,
                               ULONG* pulDataLen)
{
    api_call call("SKF_DecryptUpdate", ", ulEncryptedLen=%ld", ulEncryptedLen);
    return on_either_path(call, hKey, {pbEncryptedData, ulEncryptedLen, pbData, pulDataLen}, decrypt_update,
                          SKF_DecryptUpdateHS);
}

ULONG DEVAPI SKF_DecryptFinal(HANDLE hKey, BYTE* pbPlainText, ULONG* pulPlainTextLen)
{
    api_call call("SKF_DecryptFinal", ", pulPlainTextLen=%ld", pulPlainTextLen);
    return on_either_path(call, hKey, {nullptr, 0, pbPlainText, pulPlainTextLen}, decrypt_final, SKF_DecryptFinalHS);
}
