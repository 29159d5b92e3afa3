// Session keys that come or go wrapped under a public key.

#include "api_crypto/key_wrapping.h"

#include "api/attributes.h"
#include "api/call_frame.h"
#include "api/containers.h"
#include "api/output.h"
#include "api_crypto/sm2.h"
#include "api_crypto/token_records.h"
#include "command/ecc_commands.h"
#include "command/rsa_commands.h"
#include "command/session_key_commands.h"

using namespace zrskf;

namespace {

constexpr size_t max_wrapped_data_size = 1024;
constexpr size_t max_sm2_export_answer = 229;

// The only key size that the token unwraps from an SM2 ciphertext itself.
constexpr ULONG token_unwrapped_key_size = 16;
constexpr ULONG decrypt_on_host_attribute = 0x80002001;

// Null unless the data holds a whole blob, cipher bytes included.
const ECCCIPHERBLOB* as_cipher_blob(const BYTE* data, ULONG size)
{
    if (size < ecc_cipher_blob_header_size) return nullptr;
    const auto* blob = reinterpret_cast<const ECCCIPHERBLOB*>(data);
    return blob->CipherLen <= size - ecc_cipher_blob_header_size ? blob : nullptr;
}

// What the token is sent; no value when it does not fit.
std::optional<secure_bytes> wrapped_data(u8 container_type, const BYTE* data, ULONG size)
{
    if (container_type != CONTAINER_TYPE_ECC) {
        if (size > max_wrapped_data_size) return std::nullopt;
        return secure_bytes(data, data + size);
    }
    const ECCCIPHERBLOB* blob = as_cipher_blob(data, size);
    if (!blob || blob->CipherLen > max_wrapped_data_size - ecc_cipher_record_header_size) return std::nullopt;
    return ecccipherblob_to_token(*blob);
}

ULONG decrypt_and_load(HCONTAINER container, ULONG algorithm, const ECCCIPHERBLOB& blob, HANDLE* handle)
{
    ZRF_SetContainerExtAtttr(container, decrypt_on_host_attribute);

    secure_array<max_sm2_cipher_size> key;
    ULONG size = max_sm2_cipher_size;
    if (const ULONG error = SKF_ECCPrvKeyDecryptEx(container, exchange_key, &blob, key.data(), &size)) return error;
    // The rest of a key that is longer than the plaintext would be zeros.
    if (size < skf_alg_key_length(skf_sym_alg_to_internal(algorithm))) return SAR_INDATALENERR;
    return SKF_SetSessionKey(container, key.data(), algorithm, handle);
}

ULONG take_wrapped_key(exec_result result, const answer_buffer& answer, ECCCIPHERBLOB& blob)
{
    if (const ULONG error = error_of(result)) return error;
    return ecccipherblob_from_token(answer.view(), max_wrapped_key_size, blob) && blob.CipherLen != 0 ? SAR_OK
                                                                                                      : SAR_FAIL;
}

ULONG take_wrapped_key(exec_result result, const answer_buffer& answer, BYTE* output, ULONG& length)
{
    if (const ULONG error = error_of(result)) return error;
    return answer.size() != 0 ? deliver(answer.view(), output, length) : SAR_FAIL;
}

ULONG export_under_sm2(const char* name, HANDLE key, const ECCPUBLICKEYBLOB* public_key, ECCCIPHERBLOB* blob,
                       decltype(app_ecc_export_session_key_ex)& send)
{
    api_call call(name);
    return call.on(find_key(key), [&](const key_ref& at) -> ULONG {
        if (!public_key || !blob) return SAR_INVALIDPARAMERR;

        answer_buffer answer(max_sm2_export_answer);
        return take_wrapped_key(send(at.transport(), at.address(), ecc_pubkey_record(*public_key), answer), answer,
                                *blob);
    });
}

} // namespace

ULONG DEVAPI SKF_ImportSessionKey(HCONTAINER hContainer, ULONG ulAlgId, const BYTE* pbWrappedData, ULONG ulWrappedLen,
                                  HANDLE* phKey)
{
    if (!pbWrappedData || !phKey) return refuse_arguments(find_container, hContainer);

    ULONG type = CONTAINER_TYPE_EMPTY;
    const ULONG type_error = SKF_GetContainerType(hContainer, &type);
    if (type != CONTAINER_TYPE_RSA) {
        const ECCCIPHERBLOB* blob = as_cipher_blob(pbWrappedData, ulWrappedLen);

        // With the type unknown, the data may have been right for an RSA key.
        if (!blob) return type_error != SAR_OK ? type_error : SAR_INDATALENERR;
        if (blob->CipherLen != token_unwrapped_key_size) return decrypt_and_load(hContainer, ulAlgId, *blob, phKey);
    }
    return SKF_ImportSessionKeyEx(hContainer, exchange_key, ulAlgId, pbWrappedData, ulWrappedLen, phKey);
}

ULONG DEVAPI SKF_ImportSessionKeyEx(HCONTAINER hContainer, BYTE bSignFlag, ULONG ulAlgId, const BYTE* pbWrappedData,
                                    ULONG ulWrappedLen, HANDLE* phKey)
{
    api_call call("SKF_ImportSessionKeyEx", ", ulAlgId=%ld bSignFlag = %d", ulAlgId, bSignFlag);
    const ULONG result = call.on(find_container(hContainer), [&](const cont_ref& at) -> ULONG {
        if (!pbWrappedData || !phKey) return SAR_INVALIDPARAMERR;

        container_info info;
        if (const ULONG error = read_container_info(at, info)) return error;
        const auto data = wrapped_data(info.type, pbWrappedData, ulWrappedLen);
        if (!data) return SAR_INDATALENERR;

        const u32 code = skf_sym_alg_to_internal(ulAlgId);
        u32 key_id = 0;
        const exec_result step = app_import_session_key(at.transport(), at.container(), bSignFlag, code, *data, key_id);
        if (const ULONG error = error_of(step)) return error;
        *phKey = to_handle(at.cont.add_key(key_id, code));
        return SAR_OK;
    });
    return call.leave_with(result, "leave SKF_ImportSessionKeyEx(), ret=%08x, phKey = %08x, *phKey = %08x", result,
                           phKey, value_at(phKey));
}

ULONG DEVAPI SKF_ECCExportSessionKey(HCONTAINER hContainer, ULONG ulAlgId, const ECCPUBLICKEYBLOB* pPubKey,
                                     ECCCIPHERBLOB* pData, HANDLE* phSessionKey)
{
    api_call call("SKF_ECCExportSessionKey", ", ulAlgId=%ld", ulAlgId);
    const ULONG result = call.on(find_container(hContainer), [&](const cont_ref& at) -> ULONG {
        if (!pPubKey || !pData || !phSessionKey) return SAR_INVALIDPARAMERR;

        const u32 code = skf_sym_alg_to_internal(ulAlgId);
        answer_buffer answer(max_sm2_export_answer);
        u32 key_id = 0;
        const exec_result exported = app_ecc_export_session_key(at.transport(), at.container(), code,
                                                                ecc_pubkey_record(*pPubKey), answer, key_id);
        if (const ULONG error = take_wrapped_key(exported, answer, *pData)) return error;
        *phSessionKey = to_handle(at.cont.add_key(key_id, code));
        return SAR_OK;
    });
    return call.leave_with(result, "leave SKF_ECCExportSessionKey(), ret=%08x, cipherLen = %d", result,
                           pData ? ULONG{pData->CipherLen} : 0);
}

ULONG DEVAPI SKF_ECCExportSessionKeyByHandle(HANDLE hSessionKey, const ECCPUBLICKEYBLOB* pPubKey, ECCCIPHERBLOB* pData)
{
    return export_under_sm2("SKF_ECCExportSessionKeyByHandle", hSessionKey, pPubKey, pData,
                            app_ecc_export_session_key_ex);
}

ULONG DEVAPI SKF_ECCExportSessionKeyByHandleEx(HANDLE hSessionKey, const ECCPUBLICKEYBLOB* pPubKey,
                                               ECCCIPHERBLOB* pData)
{
    return export_under_sm2("SKF_ECCExportSessionKeyByHandleEx", hSessionKey, pPubKey, pData,
                            app_ecc_export_session_key_ex_2);
}

ULONG DEVAPI SKF_RSAExportSessionKey(HCONTAINER hContainer, ULONG ulAlgId, const RSAPUBLICKEYBLOB* pPubKey,
                                     BYTE* pbData, ULONG* pulDataLen, HANDLE* phSessionKey)
{
    api_call call("SKF_RSAExportSessionKey", ", ulAlgId=%ld", ulAlgId);
    if (!hContainer || !pPubKey || !phSessionKey) return call.refuse(SAR_INVALIDPARAMERR);

    return call.on(find_container(hContainer), [&](const cont_ref& at) -> ULONG {
        const auto public_key = rsa_pubkey_record(*pPubKey, rsa_record_form::verify_and_wrap);
        if (!public_key || !pulDataLen) return SAR_INVALIDPARAMERR;

        const u32 code = skf_sym_alg_to_internal(ulAlgId);
        answer_buffer answer(max_wrapped_data_size);
        u32 key_id = 0;
        const exec_result exported =
            app_rsa_export_session_key(at.transport(), at.container(), code, *public_key, answer, key_id);
        if (const ULONG error = take_wrapped_key(exported, answer, pbData, *pulDataLen)) return error;
        if (pbData) *phSessionKey = to_handle(at.cont.add_key(key_id, code));
        return SAR_OK;
    });
}

ULONG DEVAPI SKF_RSAExportSessionKeyByHandle(HANDLE hSessionKey, const RSAPUBLICKEYBLOB* pPubKey, BYTE* pbData,
                                             ULONG* pulDataLen)
{
    api_call call("SKF_RSAExportSessionKeyByHandle");
    return call.on(find_key(hSessionKey), [&](const key_ref& at) -> ULONG {
        const auto public_key = pPubKey ? rsa_pubkey_record(*pPubKey, rsa_record_form::verify_and_wrap) : std::nullopt;
        if (!public_key || !pulDataLen) return SAR_INVALIDPARAMERR;

        answer_buffer answer(max_wrapped_data_size);
        return take_wrapped_key(app_rsa_export_session_key_ex(at.transport(), at.address(), *public_key, answer),
                                answer, pbData, *pulDataLen);
    });
}

ULONG zrskf::SKF_ImportSessionKeyWithKey(HCONTAINER hContainer, BYTE /*bSignFlag*/, ULONG ulAlgId,
                                         const ECCCIPHERBLOB* pWrappedKey, ULONG /*ulReserved*/, HANDLE* phKey,
                                         BYTE* pbPlainKey, ULONG* pulPlainKeyLen)
{
    constexpr u32 host_key_id = 10;

    api_call call(frame::unlocked, "SKF_ImportSessionKeyWithKey", ", ulAlgId=%ld", ulAlgId);
    return call.on(find_container(hContainer), [&](const cont_ref& at) -> ULONG {
        if (!phKey || !pbPlainKey) return SAR_INVALIDPARAMERR;
        if (const ULONG error = decrypt_as_user(at, pWrappedKey, pbPlainKey, pulPlainKeyLen)) return error;
        const size_t key_length = skf_alg_key_length(ulAlgId);
        if (*pulPlainKeyLen < key_length) return SAR_INDATALENERR;

        gm_sc_key& key = at.cont.add_key(host_key_id, ulAlgId);
        key.set_key_value({pbPlainKey, key_length});
        *phKey = to_handle(key);
        return SAR_OK;
    });
}
