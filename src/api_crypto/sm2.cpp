// SM2 key import, signatures and encryption, with a container's key or with one that the host gives.

#include "api_crypto/sm2.h"

#include "api/call_frame.h"
#include "api/output.h"
#include "api_crypto/interactive.h"
#include "api_crypto/token_records.h"
#include "command/ecc_commands.h"
#include "foundation/byte_writer.h"

using namespace zrskf;

namespace {

constexpr size_t digest_size = 32;
constexpr size_t max_signature_answer = 256;

// The longest ciphertext that a command can carry.
constexpr size_t max_sendable_cipher_size = 3983;

// What a decryption with a container's key sends at most, and takes back.
struct decryption_limits {
    size_t cipher;
    size_t plain;
};

constexpr decryption_limits container_key_limits{max_sm2_cipher_size, max_sm2_cipher_size};
constexpr decryption_limits key_spec_limits{max_sendable_cipher_size, 2048};

ULONG take_signature(exec_result result, const answer_buffer& answer, ECCSIGNATUREBLOB& signature)
{
    if (const ULONG error = error_of(result)) return error;
    return ecc_signature_from_token(byte_reader(answer.view()), signature) ? SAR_OK : SAR_FAIL;
}

// The buffers of a decryption.
struct decryption {
    const ECCCIPHERBLOB* cipher;
    BYTE* output;
    ULONG* output_size;

    bool is_valid() const { return cipher && output_size; }
    ULONG cipher_size() const { return cipher ? cipher->CipherLen : 0; }

    ULONG deliver_answer(exec_result result, const answer_buffer& plain) const
    {
        if (const ULONG error = error_of(result)) return error;
        return plain.size() < cipher_size() ? SAR_FAIL : deliver(plain.view(), output, *output_size);
    }
};

ULONG decrypt_with_container_key(const cont_ref& at, u8 selector, const decryption& io, decryption_limits limits)
{
    if (!io.is_valid()) return SAR_INVALIDPARAMERR;
    if (!io.output) return report_length(io.cipher_size(), *io.output_size);
    if (io.cipher_size() > limits.cipher) return SAR_INDATALENERR;

    answer_buffer plain(limits.plain);
    return io.deliver_answer(
        app_ecc_pri_decrypt(at.transport(), at.container(), selector, ecccipherblob_to_token(*io.cipher), plain),
        plain);
}

ULONG load_private_key(const dev_ref& at, const ECCPRIVATEKEYBLOB& key)
{
    return error_of(app_import_ext_ecc_key_pair_to_ram(at.transport(), ext_ecc_key_record(key)));
}

} // namespace

ULONG zrskf::decrypt_as_user(const cont_ref& at, const ECCCIPHERBLOB* cipher, BYTE* output, ULONG* output_size)
{
    if (!at.app.is_verified()) return SAR_USER_NOT_LOGGED_IN;
    return decrypt_with_container_key(at, exchange_key, {cipher, output, output_size}, container_key_limits);
}

ULONG DEVAPI SKF_ImportECCKeyPair(HCONTAINER hContainer, const ENVELOPEDKEYBLOB* pEnvelopedKeyBlob)
{
    api_call call(frame::no_entry_line, "SKF_ImportECCKeyPair");
    // Without the blob: with the token and its PIN, its wrapped session key gives out the private key.
    zr_logger::log("enter SKF_ImportECCKeyPair()");
    return call.on(find_container(hContainer), [&](const cont_ref& at) -> ULONG {
        if (!at.app.is_verified()) return SAR_EX_NOT_LOGGED_IN;

        const auto record = pEnvelopedKeyBlob ? envelopedkeyblob_to_token(*pEnvelopedKeyBlob) : std::nullopt;
        return record ? error_of(app_import_ecc_key_pair(at.transport(), at.container(), *record))
                      : SAR_INVALIDPARAMERR;
    });
}

ULONG DEVAPI SKF_ImportExtECCKeyPair(HCONTAINER hContainer, BYTE bSignFlag, const ECCPUBLICKEYBLOB* pPubBlob,
                                     const ECCPRIVATEKEYBLOB* pPriBlob)
{
    api_call call(frame::no_entry_line, "SKF_ImportExtECCKeyPair");
    zr_logger::log_hex(bytes_if_given(pPubBlob, sizeof *pPubBlob), "enter SKF_ImportECCKeyPair() - pubkey");
    return call.on(find_container(hContainer), [&](const cont_ref& at) -> ULONG {
        if (!pPubBlob || !pPriBlob) return SAR_INVALIDPARAMERR;

        byte_writer key_pair;
        key_pair.bytes(record_bytes(*pPubBlob)).bytes(pPriBlob->PrivateKey);
        return error_of(app_import_ext_ecc_key_pair(at.transport(), at.container(), bSignFlag, key_pair.view()));
    });
}

ULONG DEVAPI SKF_ECCSignData(HCONTAINER hContainer, const BYTE* pbData, ULONG ulDataLen, ECCSIGNATUREBLOB* pSignature)
{
    api_call call("SKF_ECCSignData", ", ulDataLen=%ld", ulDataLen);
    return call.on(find_container(hContainer), [&](const cont_ref& at) -> ULONG {
        if (!at.app.is_verified()) return call.leave_silently(SAR_USER_NOT_LOGGED_IN);
        if (!pbData || !pSignature) return SAR_INVALIDPARAMERR;
        if (ulDataLen != digest_size) return SAR_MODULUSLENERR;

        answer_buffer answer(max_signature_answer);
        ECCSIGNATUREBLOB signature{};
        if (const ULONG error = take_signature(
                app_ecc_sign_data(at.transport(), at.container(), {{pbData, ulDataLen}}, answer), answer, signature))
            return error;
        *pSignature = signature;
        return SAR_OK;
    });
}

ULONG DEVAPI SKF_ECCSignDataEx(HCONTAINER hContainer, BYTE bSignFlag, const BYTE* pbData, ULONG ulDataLen,
                               ECCSIGNATUREBLOB* pSignature)
{
    api_call call("SKF_ECCSignData", ", ulDataLen=%ld", ulDataLen);
    return call.on(find_container(hContainer), [&](const cont_ref& at) -> ULONG {
        if (!pbData || !pSignature) return SAR_INVALIDPARAMERR;
        if (ulDataLen != digest_size) return SAR_INDATALENERR;

        answer_buffer answer(max_signature_answer);
        return take_signature(
            app_ecc_sign_data_ex(at.transport(), at.container(), bSignFlag, {{pbData, ulDataLen}}, answer), answer,
            *pSignature);
    });
}

ULONG DEVAPI SKF_ECCSignDataInteractive(HCONTAINER hContainer, BYTE bSignFlag, ULONG ulSeconds, const BYTE* pbData,
                                        ULONG ulDataLen, ECCSIGNATUREBLOB* pSignature)
{
    api_call call(frame::unlocked, "SKF_ECCSignDataInteractive", ", ulDataLen=%ld", ulDataLen);
    return call.run([&]() -> ULONG {
        answer_buffer answer(max_signature_answer);
        const auto prepare = [&](const cont_ref& at) -> ULONG {
            if (!pbData || !pSignature) return SAR_INVALIDPARAMERR;
            if (ulDataLen != digest_size) return SAR_INDATALENERR;
            // There may be nothing to cancel.
            ignore_result(app_ecc_sign_data_interactive_cancel(at.transport(), ecc_sign_digest, bSignFlag));
            return SAR_OK;
        };
        const auto attempt = [&](const cont_ref& at) {
            return app_ecc_sign_data_interactive(at.transport(), at.container(), bSignFlag, ulSeconds,
                                                 {{pbData, ulDataLen}}, answer);
        };

        if (const ULONG error = sign_interactively(hContainer, ulSeconds, prepare, attempt)) return error;
        return take_signature(exec_result::done, answer, *pSignature);
    });
}

ULONG DEVAPI SKF_ECCSignDataInteractiveCancel(HCONTAINER hContainer, BYTE bSignFlag)
{
    api_call call("SKF_ECCSignDataInteractiveCancel");
    return call.on(find_container(hContainer), [&](const cont_ref& at) {
        return error_of(app_ecc_sign_data_interactive_cancel(at.transport(), ecc_sign_digest, bSignFlag));
    });
}

ULONG DEVAPI SKF_ExtECCSign(DEVHANDLE hDev, const ECCPRIVATEKEYBLOB* pECCPriKeyBlob, const BYTE* pbData,
                            ULONG ulDataLen, ECCSIGNATUREBLOB* pSignature)
{
    api_call call("SKF_ExtECCSign", ", ulDataLen=%ld", ulDataLen);
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (!pECCPriKeyBlob || !pbData || !pSignature) return SAR_INVALIDPARAMERR;
        if (const ULONG error = load_private_key(at, *pECCPriKeyBlob)) return error;
        if (ulDataLen != digest_size) return SAR_INDATALENERR;

        answer_buffer answer(max_signature_answer);
        return take_signature(app_ecc_operation(at.transport(), {pbData, ulDataLen}, answer), answer, *pSignature);
    });
}

ULONG DEVAPI SKF_ECCVerify(DEVHANDLE hDev, const ECCPUBLICKEYBLOB* pECCPubKeyBlob, const BYTE* pbData, ULONG ulDataLen,
                           const ECCSIGNATUREBLOB* pSignature)
{
    api_call call("SKF_ECCVerify", ", ulDataLen=%ld", ulDataLen);
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (!pECCPubKeyBlob || !pbData || !pSignature) return SAR_INVALIDPARAMERR;

        zr_logger::log_hex(record_bytes(*pSignature), "pSignature:");
        return error_of(app_ecc_verify(at.transport(), ecc_pubkey_record(*pECCPubKeyBlob), {pbData, ulDataLen},
                                       ecc_signature_to_token(*pSignature)));
    });
}

ULONG DEVAPI SKF_ExtECCVerify(DEVHANDLE hDev, const ECCPUBLICKEYBLOB* pECCPubKeyBlob, const BYTE* pbData,
                              ULONG ulDataLen, const ECCSIGNATUREBLOB* pSignature)
{
    api_call call(frame::unlocked, "SKF_ExtECCVerify", ", ulDataLen=%ld", ulDataLen);
    return call.run([&] { return SKF_ECCVerify(hDev, pECCPubKeyBlob, pbData, ulDataLen, pSignature); });
}

ULONG DEVAPI SKF_ExtECCEncrypt(DEVHANDLE hDev, const ECCPUBLICKEYBLOB* pECCPubKeyBlob, const BYTE* pbPlainText,
                               ULONG ulPlainTextLen, ECCCIPHERBLOB* pCipherText)
{
    constexpr size_t answer_overhead = 197;

    api_call call("SKF_ExtECCEncrypt", ", ulPlainTextLen=%ld", ulPlainTextLen);
    const ULONG result = call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (!pECCPubKeyBlob || !pbPlainText || !pCipherText) return SAR_INVALIDPARAMERR;

        *pCipherText = {};
        answer_buffer record(std::min<size_t>(ulPlainTextLen, max_answer_size) + answer_overhead);
        const exec_result step = app_ex_ecc_encrypt(at.transport(), ecc_pubkey_record(*pECCPubKeyBlob),
                                                    {pbPlainText, ulPlainTextLen}, record);
        if (const ULONG error = error_of(step)) return error;
        if (ecccipherblob_from_token(record.view(), ulPlainTextLen, *pCipherText) &&
            pCipherText->CipherLen == ulPlainTextLen)
            return SAR_OK;

        // A shorter ciphertext has lost data, and a CipherLen beyond the blob's room must not stay in it.
        *pCipherText = {};
        return SAR_FAIL;
    });

    zr_logger::log_hex(cipher_blob_bytes(result == SAR_OK ? pCipherText : nullptr, ulPlainTextLen),
                       "leave SKF_ExtECCEncrypt(), ret=%08x", result);
    return call.leave_silently(result);
}

ULONG DEVAPI SKF_ExtECCDecrypt(DEVHANDLE hDev, const ECCPRIVATEKEYBLOB* pECCPriKeyBlob,
                               const ECCCIPHERBLOB* pCipherText, BYTE* pbPlainText, ULONG* pulPlainTextLen)
{
    const decryption io{pCipherText, pbPlainText, pulPlainTextLen};

    api_call call("SKF_ExtECCDecrypt");
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (!pECCPriKeyBlob || !io.is_valid()) return SAR_INVALIDPARAMERR;
        if (io.cipher_size() > max_sendable_cipher_size) return SAR_INDATALENERR;
        if (const ULONG error = load_private_key(at, *pECCPriKeyBlob)) return error;

        answer_buffer plain(max_sm2_cipher_size);
        return io.deliver_answer(app_ecc_operation_2(at.transport(), ecccipherblob_to_token(*pCipherText), plain),
                                 plain);
    });
}

ULONG DEVAPI SKF_ECCPrvKeyDecrypt(HCONTAINER hContainer, const ECCCIPHERBLOB* pCipherText, BYTE* pbPlainText,
                                  ULONG* pulPlainTextLen)
{
    const decryption io{pCipherText, pbPlainText, pulPlainTextLen};

    api_call call("SKF_ECCPrvKeyDecrypt", ", CipherLen = %08x", io.cipher_size());
    return call.on(find_container(hContainer), [&](const cont_ref& at) -> ULONG {
        if (!at.app.is_verified()) return call.leave_silently(SAR_USER_NOT_LOGGED_IN);
        return decrypt_with_container_key(at, exchange_key, io, container_key_limits);
    });
}

ULONG DEVAPI SKF_ECCDecrypt(HCONTAINER hContainer, const ECCCIPHERBLOB* pCipherText, BYTE* pbPlainText,
                            ULONG* pulPlainTextLen)
{
    return SKF_ECCPrvKeyDecrypt(hContainer, pCipherText, pbPlainText, pulPlainTextLen);
}

ULONG DEVAPI SKF_ECCPrvKeyDecryptEx(HCONTAINER hContainer, BYTE bSignFlag, const ECCCIPHERBLOB* pCipherText,
                                    BYTE* pbPlainText, ULONG* pulPlainTextLen)
{
    const decryption io{pCipherText, pbPlainText, pulPlainTextLen};

    api_call call("SKF_ECCPrvKeyDecryptEx", ", CipherLen = %08x , hContainer = %08x", io.cipher_size(), hContainer);
    zr_logger::log_hex(cipher_blob_bytes(pCipherText, max_sm2_cipher_size), "pCipherText:");
    return call.on(find_container(hContainer), [&](const cont_ref& at) {
        return decrypt_with_container_key(at, bSignFlag, io, container_key_limits);
    });
}

ULONG DEVAPI SKF_PrvKeyDecrypt(HCONTAINER hContainer, ULONG ulKeySpec, const ECCCIPHERBLOB* pCipherText,
                               BYTE* pbPlainText, ULONG* pulPlainTextLen)
{
    api_call call("SKF_PrvKeyDecrypt", " - keySpec = %d , dataLen = %d", ulKeySpec, value_at(pulPlainTextLen));
    zr_logger::log_hex(cipher_blob_bytes(pCipherText, max_sendable_cipher_size),
                       "enter SKF_PrvKeyDecrypt() pCipherText :");
    return call.on(find_container(hContainer), [&](const cont_ref& at) -> ULONG {
        if (!at.app.is_verified()) return SAR_USER_NOT_LOGGED_IN;

        const u8 selector = ulKeySpec == 0 || ulKeySpec == key_spec_signature ? signing_key : exchange_key;
        return decrypt_with_container_key(at, selector, {pCipherText, pbPlainText, pulPlainTextLen}, key_spec_limits);
    });
}
