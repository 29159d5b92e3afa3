// The generation of RSA and SM2 key pairs, and the export of their public keys.

#include "api/call_frame.h"
#include "api/output.h"
#include "api_crypto/token_records.h"
#include "command/container_commands.h"
#include "command/ecc_commands.h"
#include "command/rsa_commands.h"

using namespace zrskf;

namespace {

constexpr size_t max_key_answer = 512;

// An exported public key of up to this size is an SM2 key.
constexpr size_t max_sm2_key_answer = 128;

ULONG generated_rsa_key(exec_result result, const answer_buffer& answer, ULONG bits, RSAPUBLICKEYBLOB& blob)
{
    if (const ULONG error = error_of(result)) return error;
    return rsa_pubkey_from_token(byte_reader(answer.view()), bits, bits / 8, blob) ? SAR_OK : SAR_FAIL;
}

ULONG deliver_public_key(byte_view answer, BYTE* output, ULONG& length)
{
    byte_reader reader(answer);
    const u32 bits = reader.u32();
    // An RSA key that was cut short must not pass for an SM2 key.
    if (answer.size() <= max_sm2_key_answer && bits != 1024 && bits != 2048) {
        ECCPUBLICKEYBLOB key{};
        return ecc_point_from_token(reader, key) ? deliver(record_bytes(key), output, length) : SAR_FAIL;
    }
    RSAPUBLICKEYBLOB key{};
    return rsa_pubkey_from_token(reader, bits, (bits + 7) / 8, key) ? deliver(record_bytes(key), output, length)
                                                                    : SAR_FAIL;
}

} // namespace

ULONG DEVAPI SKF_GenRSAKeyPair(HCONTAINER hContainer, ULONG ulBitsLen, RSAPUBLICKEYBLOB* pBlob)
{
    api_call call("SKF_GenRSAKeyPair", ", ulBitsLen=%ld", ulBitsLen);
    if ((ulBitsLen != 1024 && ulBitsLen != 2048) || !hContainer || !pBlob) return call.refuse(SAR_INVALIDPARAMERR);

    return call.on(find_container(hContainer), [&](const cont_ref& at) -> ULONG {
        if (!at.app.is_verified()) return SAR_USER_NOT_LOGGED_IN;

        answer_buffer key(MAX_RSA_MODULUS_LEN + MAX_RSA_EXPONENT_LEN);
        const exec_result result =
            app_gen_rsa_key_pair(at.transport(), at.container(), static_cast<u16>(ulBitsLen), key);
        return generated_rsa_key(result, key, ulBitsLen, *pBlob);
    });
}

ULONG DEVAPI SKF_GenRSAKeyPairEx(HCONTAINER hContainer, BYTE bSignFlag, ULONG ulBitsLen, RSAPUBLICKEYBLOB* pBlob)
{
    api_call call("SKF_GenRSAKeyPairEx", ", bSignFlag=%d, ulBitsLen=%ld", bSignFlag, ulBitsLen);
    const ULONG result = call.on(find_container(hContainer), [&](const cont_ref& at) -> ULONG {
        if (!pBlob || ulBitsLen > max_rsa_bits) return SAR_INVALIDPARAMERR;
        if (!at.app.is_verified()) return SAR_USER_NOT_LOGGED_IN;

        answer_buffer key(max_key_answer);
        const exec_result generated =
            app_gen_rsa_key_pair_ex(at.transport(), at.container(), static_cast<u16>(ulBitsLen), bSignFlag, key);
        return generated_rsa_key(generated, key, ulBitsLen, *pBlob);
    });
    return call.leave_with(result, "leave SKF_GenRSAKeyPairEx(), ret=%08x sw=%08x", result,
                           skf_error_from_sw(get_last_sw()));
}

ULONG DEVAPI SKF_GenExtRSAKey(DEVHANDLE hDev, ULONG ulBitsLen, RSAPRIVATEKEYBLOB* pBlob)
{
    api_call call("SKF_GenExtRSAKey", ", ulBitsLen=%ld", ulBitsLen);
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (!pBlob || ulBitsLen > max_rsa_bits) return SAR_INVALIDPARAMERR;

        // The two answers are the two parts of the blob as they stand, but for a big-endian BitLen.
        answer_buffer private_part(max_answer_size);
        answer_buffer public_part(max_key_answer);
        const exec_result step = app_gen_ext_rsa_key_pair(at.transport(), static_cast<u16>(ulBitsLen), private_part);
        if (const ULONG error = error_of(step)) return error;
        if (const ULONG error = error_of(app_export_ext_rsa_pub_key(at.transport(), public_part))) return error;

        const u32 bits = byte_reader(public_part.view()).skip(offsetof(RSAPUBLICKEYBLOB, BitLen)).u32();
        if (public_part.size() != sizeof(RSAPUBLICKEYBLOB) ||
            public_part.size() + private_part.size() != sizeof *pBlob || bits == 0 || bits > max_rsa_bits)
            return SAR_FAIL;

        copy_bytes(public_part.view(), record_bytes(*pBlob));
        copy_bytes(private_part.view(), record_bytes(*pBlob).last(private_part.size()));
        pBlob->AlgID = SGD_RSA;
        pBlob->BitLen = bits;
        return SAR_OK;
    });
}

ULONG DEVAPI SKF_GenECCKeyPair(HCONTAINER hContainer, ULONG ulAlgId, ECCPUBLICKEYBLOB* pBlob)
{
    api_call call("SKF_GenECCKeyPair", ", ulAlgId=%08x", ulAlgId);
    if (!hContainer || !pBlob) return call.refuse(SAR_INVALIDPARAMERR);

    return call.on(find_container(hContainer), [&](const cont_ref& at) -> ULONG {
        if (!at.app.is_verified()) return SAR_EX_NOT_LOGGED_IN;
        if (ulAlgId != SGD_SM2_1 && ulAlgId != SGD_SM2_2) return SAR_INVALIDPARAMERR;

        answer_buffer point(max_key_answer);
        if (const ULONG error = error_of(app_gen_ecc_key_pair(at.transport(), at.container(), sm2_bits, point)))
            return error;
        return ecc_point_from_token(byte_reader(point.view()), *pBlob) ? SAR_OK : SAR_FAIL;
    });
}

ULONG DEVAPI SKF_GenExtECCKeyPair(DEVHANDLE hDev, ECCPUBLICKEYBLOB* pPubBlob, ECCPRIVATEKEYBLOB* pPriBlob)
{
    api_call call("SKF_GenExtECCKeyPair");
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (!pPubBlob || !pPriBlob) return SAR_INVALIDPARAMERR;

        answer_buffer private_key(max_key_answer);
        answer_buffer public_key(max_key_answer);
        if (const ULONG error = error_of(app_gen_ext_sm2_key_pair(at.transport(), private_key))) return error;
        if (const ULONG error = error_of(app_export_ext_sm2_pub_key(at.transport(), public_key))) return error;

        // Unlike the other answers, these hold whole 64-byte fields.
        ECCPUBLICKEYBLOB point{sm2_bits, {}, {}};
        const bool has_point =
            byte_reader(public_key.view()).skip(8).into(point.XCoordinate).into(point.YCoordinate).ok();
        if (!has_point || private_key.size() < sizeof pPriBlob->PrivateKey) return SAR_FAIL;

        *pPubBlob = point;
        pPriBlob->BitLen = sm2_bits;
        copy_bytes(private_key.view(), pPriBlob->PrivateKey);
        return SAR_OK;
    });
}

ULONG DEVAPI SKF_ExportPublicKey(HCONTAINER hContainer, BOOL bSignFlag, BYTE* pbBlob, ULONG* pulBlobLen)
{
    api_call call("SKF_ExportPublicKey", "  bSignFlag=%d  * pulBlobLen = %ld", bSignFlag, value_at(pulBlobLen));
    const ULONG result = call.on(find_container(hContainer), [&](const cont_ref& at) -> ULONG {
        if (!pulBlobLen) return SAR_INVALIDPARAMERR;

        answer_buffer key(max_key_answer);
        const exec_result step = app_export_public_key(at.transport(), at.container(), low_byte(bSignFlag), key);
        if (const ULONG error = error_of(step)) return error;
        return deliver_public_key(key.view(), pbBlob, *pulBlobLen);
    });
    return call.leave_with(result, "leave SKF_ExportPublicKey(), ret=%08x, pulBlobLen=%ld", result,
                           value_at(pulBlobLen));
}
