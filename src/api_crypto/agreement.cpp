// SM2 key agreement. The token keeps the temporary private keys; an agreement handle is a session key's.

#include "api/call_frame.h"
#include "api_crypto/token_records.h"
#include "command/ecc_commands.h"

using namespace zrskf;

namespace {

constexpr size_t max_temporary_key_size = 128;

struct party_id {
    const BYTE* id;
    ULONG size;

    bool is_valid() const { return !is_missing(id, size); }
    byte_view bytes() const { return {id, size}; }
};

struct other_party {
    const ECCPUBLICKEYBLOB* public_key;
    const ECCPUBLICKEYBLOB* temporary_key;
    party_id id;

    bool is_valid() const { return public_key && temporary_key && id.is_valid(); }

    // Calls send(agreement_peer).
    template <class Send>
    exec_result as_peer(Send send) const
    {
        return send({ecc_pubkey_record(*public_key), ecc_pubkey_record(*temporary_key), id.bytes()});
    }
};

// For the steps that answer with a temporary public key and a key id, through send(code, answer, key_id).
template <class Send>
ULONG make_temporary_key(const cont_ref& at, ULONG algorithm, ECCPUBLICKEYBLOB* temporary_key, HANDLE* handle,
                         Send send)
{
    if (!temporary_key || !handle) return SAR_INVALIDPARAMERR;

    const u32 code = skf_sym_alg_to_internal(algorithm);
    answer_buffer answer(max_temporary_key_size);
    u32 key_id = 0;
    if (const ULONG error = error_of(send(code, answer, key_id))) return error;
    if (!ecc_point_from_token(byte_reader(answer.view()).skip(sizeof(u32)), *temporary_key)) return SAR_FAIL;
    *handle = to_handle(at.cont.add_key(key_id, code));
    return SAR_OK;
}

ULONG respond(const char* name, HCONTAINER container, agreement_flag flag, ULONG algorithm, const other_party& sponsor,
              party_id own_id, ECCPUBLICKEYBLOB* temporary_key, HANDLE* handle)
{
    api_call call(name, ", ulAlgId=%ld", algorithm);
    call.leave_as("SKF_GenerateAgreementDataAndKeyWithECC");
    return call.on(find_container(container), [&](const cont_ref& at) -> ULONG {
        if (!sponsor.is_valid() || !own_id.is_valid()) return SAR_INVALIDPARAMERR;

        return make_temporary_key(
            at, algorithm, temporary_key, handle, [&](u32 code, answer_buffer& answer, u32& key_id) {
                return sponsor.as_peer([&](const agreement_peer& peer) {
                    return app_generate_agreement_data_and_key_with_ecc(at.transport(), at.container(), flag, code,
                                                                        peer, own_id.bytes(), answer, key_id);
                });
            });
    });
}

ULONG derive_key(const char* name, HANDLE agreement, agreement_flag flag, const other_party& responder, HANDLE* handle)
{
    api_call call(name);
    return call.on(find_key(agreement), [&](const key_ref& at) -> ULONG {
        if (!responder.is_valid() || !handle) return SAR_INVALIDPARAMERR;

        u32 key_id = 0;
        const exec_result result = responder.as_peer([&](const agreement_peer& peer) {
            return app_generate_key_with_ecc(at.transport(), at.address(), flag, peer, key_id);
        });
        if (result == exec_result::done) *handle = to_handle(at.cont.add_key(key_id, at.key.alg_id()));
        return error_of(result);
    });
}

} // namespace

ULONG DEVAPI SKF_GenerateAgreementDataWithECC(HCONTAINER hContainer, ULONG ulAlgId,
                                              ECCPUBLICKEYBLOB* pTempECCPubKeyBlob, const BYTE* pbID, ULONG ulIDLen,
                                              HANDLE* phAgreementHandle)
{
    api_call call("SKF_GenerateAgreementDataWithECC", ", ulAlgId=%ld", ulAlgId);
    return call.on(find_container(hContainer), [&](const cont_ref& at) -> ULONG {
        if (is_missing(pbID, ulIDLen)) return SAR_INVALIDPARAMERR;

        return make_temporary_key(at, ulAlgId, pTempECCPubKeyBlob, phAgreementHandle,
                                  [&](u32 code, answer_buffer& answer, u32& key_id) {
                                      return app_generate_agreement_data_with_ecc(at.transport(), at.container(), code,
                                                                                  {pbID, ulIDLen}, answer, key_id);
                                  });
    });
}

ULONG DEVAPI SKF_GenerateAgreementDataAndKeyWithECC(HCONTAINER hContainer, ULONG ulAlgId,
                                                    const ECCPUBLICKEYBLOB* pSponsorECCPubKeyBlob,
                                                    const ECCPUBLICKEYBLOB* pSponsorTempECCPubKeyBlob,
                                                    ECCPUBLICKEYBLOB* pTempECCPubKeyBlob, const BYTE* pbID,
                                                    ULONG ulIDLen, const BYTE* pbSponsorID, ULONG ulSponsorIDLen,
                                                    HANDLE* phKeyHandle)
{
    const other_party sponsor{pSponsorECCPubKeyBlob, pSponsorTempECCPubKeyBlob, {pbSponsorID, ulSponsorIDLen}};
    return respond("SKF_GenerateAgreementDataAndKeyWithECC", hContainer, std::nullopt, ulAlgId, sponsor,
                   {pbID, ulIDLen}, pTempECCPubKeyBlob, phKeyHandle);
}

ULONG DEVAPI SKF_GenerateAgreementDataAndKeyWithECCEx(HCONTAINER hContainer, BYTE bFlag, ULONG ulAlgId,
                                                      const ECCPUBLICKEYBLOB* pSponsorECCPubKeyBlob,
                                                      const ECCPUBLICKEYBLOB* pSponsorTempECCPubKeyBlob,
                                                      ECCPUBLICKEYBLOB* pTempECCPubKeyBlob, const BYTE* pbID,
                                                      ULONG ulIDLen, const BYTE* pbSponsorID, ULONG ulSponsorIDLen,
                                                      HANDLE* phKeyHandle)
{
    const other_party sponsor{pSponsorECCPubKeyBlob, pSponsorTempECCPubKeyBlob, {pbSponsorID, ulSponsorIDLen}};
    return respond("SKF_GenerateAgreementDataAndKeyWithECCEx", hContainer, bFlag, ulAlgId, sponsor, {pbID, ulIDLen},
                   pTempECCPubKeyBlob, phKeyHandle);
}

ULONG DEVAPI SKF_GenerateKeyWithECC(HANDLE hAgreementHandle, const ECCPUBLICKEYBLOB* pECCPubKeyBlob,
                                    const ECCPUBLICKEYBLOB* pTempECCPubKeyBlob, const BYTE* pbID, ULONG ulIDLen,
                                    HANDLE* phKeyHandle)
{
    return derive_key("SKF_GenerateKeyWithECC", hAgreementHandle, std::nullopt,
                      {pECCPubKeyBlob, pTempECCPubKeyBlob, {pbID, ulIDLen}}, phKeyHandle);
}

ULONG DEVAPI SKF_GenerateKeyWithECCEx(HANDLE hAgreementHandle, BYTE bFlag, const ECCPUBLICKEYBLOB* pECCPubKeyBlob,
                                      const ECCPUBLICKEYBLOB* pTempECCPubKeyBlob, const BYTE* pbID, ULONG ulIDLen,
                                      HANDLE* phKeyHandle)
{
    return derive_key("SKF_GenerateKeyWithECCEx", hAgreementHandle, bFlag,
                      {pECCPubKeyBlob, pTempECCPubKeyBlob, {pbID, ulIDLen}}, phKeyHandle);
}
