// RSA signatures and operations, with a container's key or with one that the host gives.

#include "api/call_frame.h"
#include "api/output.h"
#include "api_crypto/interactive.h"
#include "api_crypto/token_records.h"
#include "command/rsa_commands.h"
#include "foundation/byte_writer.h"

using namespace zrskf;

namespace {

// The parameters of the standard's signature, for which the host has hashed and encoded the data itself.
constexpr u8 signature_p1 = 0x02;
constexpr u8 no_hash = 0x80;

constexpr size_t max_sign_data_size = 245;
constexpr size_t max_sign_ex_size = 244;

// The room for an answer.
constexpr size_t raw_result_size = 512;
constexpr size_t cipher_result_size = 1024;
constexpr size_t signature_size = 2048;

// The buffers of a function that turns an input into an output.
struct rsa_io {
    const BYTE* input;
    ULONG input_size;
    BYTE* output;
    ULONG* output_size;

    bool is_valid() const { return !is_missing(input, input_size) && output_size; }
    byte_view data() const { return {input, input_size}; }

    // Only a decrypted message can be empty.
    ULONG deliver_answer(exec_result result, const answer_buffer& answer, bool may_be_empty = false) const
    {
        if (const ULONG error = error_of(result)) return error;
        return answer.size() == 0 && !may_be_empty ? SAR_FAIL : deliver(answer.view(), output, *output_size);
    }
};

u8 token_hash(ULONG identifier)
{
    return low_byte(skf_hash_alg_to_token(identifier));
}

bool is_modulus_size(ULONG size)
{
    return size == 128 || size == 256;
}

std::optional<secure_bytes> key_record(const RSAPUBLICKEYBLOB* key, rsa_record_form form)
{
    return key ? rsa_pubkey_record(*key, form) : std::nullopt;
}

ULONG with_container_key(const cont_ref& at, u8 selector, const rsa_io& io, decltype(app_rsa_public)& operation,
                         size_t room, bool may_be_empty = false)
{
    if (!io.is_valid()) return SAR_INVALIDPARAMERR;

    answer_buffer answer(room);
    return io.deliver_answer(operation(at.transport(), at.container(), selector, io.data(), answer), answer,
                             may_be_empty);
}

ULONG with_public_key(const dev_ref& at, const RSAPUBLICKEYBLOB* key, const rsa_io& io,
                      decltype(app_ex_rsa_pub_key_encrypt)& operation)
{
    const auto record = key_record(key, rsa_record_form::operation);
    if (!record || !io.is_valid()) return SAR_INVALIDPARAMERR;

    answer_buffer answer(raw_result_size);
    return io.deliver_answer(operation(at.transport(), *record, io.data(), answer), answer);
}

ULONG verify(const dev_ref& at, const std::optional<secure_bytes>& key, u8 hash, const BYTE* data, ULONG data_size,
             const BYTE* signature, ULONG size)
{
    if (!key || !data || !signature || !is_modulus_size(size)) return SAR_INVALIDPARAMERR;
    return error_of(app_rsa_verify(at.transport(), signature_p1, hash, *key, {data, data_size}, {signature, size}));
}

} // namespace

ULONG DEVAPI SKF_RSASignData(HCONTAINER hContainer, const BYTE* pbData, ULONG ulDataLen, BYTE* pbSignature,
                             ULONG* pulSignLen)
{
    const rsa_io io{pbData, ulDataLen, pbSignature, pulSignLen};

    api_call call("SKF_RSASignData", ", ulDataLen=%ld", ulDataLen);
    return call.on(find_container(hContainer), [&](const cont_ref& at) -> ULONG {
        if (!at.app.is_verified()) return call.leave_silently(SAR_USER_NOT_LOGGED_IN);
        if (!io.is_valid() || ulDataLen > max_sign_data_size) return SAR_INVALIDPARAMERR;

        answer_buffer signature(signature_size);
        return io.deliver_answer(
            app_rsa_sign_data(at.transport(), at.container(), signature_p1, no_hash, io.data(), signature), signature);
    });
}

ULONG DEVAPI SKF_RSASignEx(HCONTAINER hContainer, BYTE bSignFlag, ULONG ulHashAlgID, const BYTE* pbData,
                           ULONG ulDataLen, BYTE* pbSignature, ULONG* pulSignLen)
{
    const rsa_io io{pbData, ulDataLen, pbSignature, pulSignLen};

    api_call call("SKF_RSASignEx", ", ulDataLen=%ld", ulDataLen);
    return call.on(find_container(hContainer), [&](const cont_ref& at) -> ULONG {
        if (!io.is_valid() || ulDataLen > max_sign_ex_size) return SAR_INVALIDPARAMERR;
        if (!at.app.is_verified()) return SAR_USER_NOT_LOGGED_IN;

        answer_buffer signature(signature_size);
        return io.deliver_answer(
            app_rsa_sign_ex(at.transport(), at.container(), bSignFlag, token_hash(ulHashAlgID), io.data(), signature),
            signature);
    });
}

ULONG DEVAPI SKF_RSASignDataInteractive(HCONTAINER hContainer, BYTE bSignFlag, ULONG ulHashAlgID, const BYTE* pbData,
                                        ULONG ulDataLen, ULONG ulSeconds, BYTE* pbSignature, ULONG* pulSignLen)
{
    const rsa_io io{pbData, ulDataLen, pbSignature, pulSignLen};
    const u8 hash = token_hash(ulHashAlgID);

    api_call call(frame::unlocked, "SKF_RSASignDataInteractive", ", ulInputLen=%ld", ulDataLen);
    return call.run([&]() -> ULONG {
        answer_buffer signature(cipher_result_size);
        const auto prepare = [&](const cont_ref& at) -> ULONG {
            if (!io.is_valid()) return SAR_INVALIDPARAMERR;
            if (!at.app.is_verified()) return SAR_USER_NOT_LOGGED_IN;
            if (ulDataLen > max_rsa_interactive_size) return SAR_INDATALENERR;
            // There may be nothing to cancel.
            ignore_result(app_rsa_sign_interactive_cancel(at.transport(), bSignFlag, hash));
            return SAR_OK;
        };
        const auto attempt = [&](const cont_ref& at) {
            return app_rsa_sign_interactive(at.transport(), at.container(), bSignFlag, hash, ulSeconds, io.data(),
                                            signature);
        };

        if (const ULONG error = sign_interactively(hContainer, ulSeconds, prepare, attempt)) return error;
        return io.deliver_answer(exec_result::done, signature);
    });
}

ULONG DEVAPI SKF_RSASignDataInteractiveCancel(HCONTAINER hContainer, BYTE bSignFlag, ULONG ulHashAlgID)
{
    api_call call("SKF_RSASignDataInteractiveCancel");
    return call.on(find_container(hContainer), [&](const cont_ref& at) -> ULONG {
        if (!at.app.is_verified()) return SAR_USER_NOT_LOGGED_IN;
        return error_of(app_rsa_sign_interactive_cancel(at.transport(), bSignFlag, token_hash(ulHashAlgID)));
    });
}

ULONG DEVAPI SKF_RSAVerify(DEVHANDLE hDev, const RSAPUBLICKEYBLOB* pRSAPubKeyBlob, const BYTE* pbData, ULONG ulDataLen,
                           const BYTE* pbSignature, ULONG ulSignLen)
{
    api_call call("SKF_RSAVerify", ", ulSignLen=%ld", ulSignLen);
    return call.on(find_dev(hDev), [&](const dev_ref& at) {
        const auto key = key_record(pRSAPubKeyBlob, rsa_record_form::verify_and_wrap);
        return verify(at, key, no_hash, pbData, ulDataLen, pbSignature, ulSignLen);
    });
}

ULONG DEVAPI SKF_ExtRSAVerify(DEVHANDLE hDev, const RSAPUBLICKEYBLOB* pRSAPubKeyBlob, ULONG ulHashAlgID,
                              const BYTE* pbData, ULONG ulDataLen, const BYTE* pbSignature, ULONG ulSignLen)
{
    api_call call("SKF_ExtRSAVerify", ", ulSignLen=%ld, sizeof(ULONG) = %d", ulSignLen, sizeof(ULONG));
    return call.on(find_dev(hDev), [&](const dev_ref& at) {
        const auto key = key_record(pRSAPubKeyBlob, rsa_record_form::verify_and_wrap);
        if (key) zr_logger::log_hex(byte_writer().field(*key, sizeof(RSAPUBLICKEYBLOB)).view(), "RSAPUBLICKEYBLOB:");
        return verify(at, key, token_hash(ulHashAlgID), pbData, ulDataLen, pbSignature, ulSignLen);
    });
}

ULONG DEVAPI SKF_RSAVerifyEx(HCONTAINER hContainer, BYTE bSignFlag, ULONG ulHashAlgID, const BYTE* pbData,
                             ULONG ulDataLen, const BYTE* pbSignature, ULONG ulSignLen)
{
    api_call call("SKF_RSAVerifyEx", ", ulSignLen=%ld", ulSignLen);
    return call.on(find_container(hContainer), [&](const cont_ref& at) -> ULONG {
        if (!pbData || !pbSignature) return SAR_INVALIDPARAMERR;
        return error_of(app_rsa_verify_ex(at.transport(), at.container(), bSignFlag, token_hash(ulHashAlgID),
                                          {pbData, ulDataLen}, {pbSignature, ulSignLen}));
    });
}

ULONG DEVAPI SKF_RSAEncrypt(HCONTAINER hContainer, BYTE bSignFlag, const BYTE* pbInput, ULONG ulInputLen,
                            BYTE* pbOutput, ULONG* pulOutputLen)
{
    api_call call("SKF_RSAEncrypt", ", ulInputLen=%ld", ulInputLen);
    return call.on(find_container(hContainer), [&](const cont_ref& at) {
        return with_container_key(at, bSignFlag, {pbInput, ulInputLen, pbOutput, pulOutputLen}, app_rsa_encrypt,
                                  cipher_result_size);
    });
}

ULONG DEVAPI SKF_RSADecrypt(HCONTAINER hContainer, BYTE bSignFlag, const BYTE* pbInput, ULONG ulInputLen,
                            BYTE* pbOutput, ULONG* pulOutputLen)
{
    api_call call("SKF_RSADecrypt", ", ulInputLen=%ld", ulInputLen);
    return call.on(find_container(hContainer), [&](const cont_ref& at) -> ULONG {
        if (!at.app.is_verified()) return SAR_USER_NOT_LOGGED_IN;
        return with_container_key(at, bSignFlag, {pbInput, ulInputLen, pbOutput, pulOutputLen}, app_rsa_decrypt,
                                  cipher_result_size, /*may_be_empty=*/true);
    });
}

ULONG DEVAPI SKF_RSAPrvKeyDecrypt(HCONTAINER hContainer, const BYTE* pbInput, ULONG ulInputLen, BYTE* pbOutput,
                                  ULONG* pulOutputLen)
{
    return SKF_RSADecrypt(hContainer, exchange_key, pbInput, ulInputLen, pbOutput, pulOutputLen);
}

ULONG DEVAPI SKF_RSAPublicOperation(HCONTAINER hContainer, BYTE bSignFlag, const BYTE* pbInput, ULONG ulInputLen,
                                    BYTE* pbOutput, ULONG* pulOutputLen)
{
    api_call call("SKF_RSAPublicOperation", ", ulInputLen=%ld", ulInputLen);
    return call.on(find_container(hContainer), [&](const cont_ref& at) {
        return with_container_key(at, bSignFlag, {pbInput, ulInputLen, pbOutput, pulOutputLen}, app_rsa_public,
                                  raw_result_size);
    });
}

ULONG DEVAPI SKF_RSAPrivateOperation(HCONTAINER hContainer, BYTE bSignFlag, const BYTE* pbInput, ULONG ulInputLen,
                                     BYTE* pbOutput, ULONG* pulOutputLen)
{
    api_call call("SKF_RSAPrivateOperation", ", ulInputLen=%ld", ulInputLen);
    return call.on(find_container(hContainer), [&](const cont_ref& at) -> ULONG {
        if (!at.app.is_verified()) return call.leave_silently(SAR_USER_NOT_LOGGED_IN);
        return with_container_key(at, bSignFlag, {pbInput, ulInputLen, pbOutput, pulOutputLen}, app_rsa_private,
                                  raw_result_size);
    });
}

ULONG DEVAPI SKF_ExtRSAPubKeyOperation(DEVHANDLE hDev, const RSAPUBLICKEYBLOB* pRSAPubKeyBlob, const BYTE* pbInput,
                                       ULONG ulInputLen, BYTE* pbOutput, ULONG* pulOutputLen)
{
    api_call call("SKF_ExtRSAPubKeyOperation", ", ulInputLen=%ld", ulInputLen);
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (!is_modulus_size(ulInputLen) || !pulOutputLen) return SAR_INVALIDPARAMERR;
        if (!pbOutput) return report_length(ulInputLen, *pulOutputLen);
        return with_public_key(at, pRSAPubKeyBlob, {pbInput, ulInputLen, pbOutput, pulOutputLen},
                               app_ex_rsa_pub_key_operation);
    });
}

ULONG DEVAPI SKF_ExtRSAEncrypt(DEVHANDLE hDev, const RSAPUBLICKEYBLOB* pRSAPubKeyBlob, const BYTE* pbInput,
                               ULONG ulInputLen, BYTE* pbOutput, ULONG* pulOutputLen)
{
    api_call call("SKF_ExtRSAEncrypt", ", ulInputLen=%ld", ulInputLen);
    return call.on(find_dev(hDev), [&](const dev_ref& at) {
        return with_public_key(at, pRSAPubKeyBlob, {pbInput, ulInputLen, pbOutput, pulOutputLen},
                               app_ex_rsa_pub_key_encrypt);
    });
}

ULONG DEVAPI SKF_ExtRSAPriKeyOperation(DEVHANDLE hDev, const RSAPRIVATEKEYBLOB* pRSAPriKeyBlob, const BYTE* pbInput,
                                       ULONG ulInputLen, BYTE* pbOutput, ULONG* pulOutputLen)
{
    const rsa_io io{pbInput, ulInputLen, pbOutput, pulOutputLen};

    api_call call("SKF_ExtRSAPriKeyOperation", ", ulInputLen=%ld", ulInputLen);
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (!pRSAPriKeyBlob || pRSAPriKeyBlob->BitLen > max_rsa_bits || !io.is_valid()) return SAR_INVALIDPARAMERR;

        byte_view private_part = record_bytes(*pRSAPriKeyBlob);
        const byte_view public_part = take_piece(private_part, sizeof(RSAPUBLICKEYBLOB));
        if (const ULONG error = error_of(app_import_ext_rsa_key_pair_to_ram(at.transport(), false, public_part)))
            return error;
        if (const ULONG error = error_of(app_import_ext_rsa_key_pair_to_ram(at.transport(), true, private_part)))
            return error;

        answer_buffer answer(max_answer_size);
        return io.deliver_answer(app_rsa_operation(at.transport(), io.data(), answer), answer);
    });
}
