#include "api/call_frame.h"
#include "api/output.h"
#include "api_crypto/sm2_z.h"
#include "api_crypto/token_records.h"
#include "command/device_commands.h"
#include "command/digest_commands.h"
#include "command/file_commands.h"

using namespace zrskf;

namespace {

constexpr size_t max_digest_size = 256;
constexpr size_t max_z_size = 64;

// The arguments of a start.
struct digest_request {
    ULONG algorithm;
    const ECCPUBLICKEYBLOB* key;
    const BYTE* id;
    ULONG id_size;
    HANDLE* handle;

    byte_view id_bytes() const { return bytes_if_given(id, id_size); }
    bool is_sm3_with_key() const { return algorithm == SGD_SM3 && key; }

    void trace() const
    {
        zr_logger::log_hex(bytes_if_given(key, sizeof *key), "ECCPUBLICKEY:");
        zr_logger::log_hex(id_bytes(), "USERID:");
    }
};

// Older firmware does not compute Z itself.
bool is_old_firmware(VERSION version)
{
    return version.major == 1 && version.minor < 82;
}

ULONG start_on_token(const dev_ref& at, const digest_request& request, bool with_key, bool display)
{
    if (!request.handle || skf_is_unsupported_hash_alg(request.algorithm)) return SAR_INVALIDPARAMERR;

    secure_bytes key_record;
    if (with_key) {
        ECCPUBLICKEYBLOB key = *request.key;
        if (key.BitLen > sm2_bits) key.BitLen = sm2_bits;
        key_record = ecc_pubkey_record(key);
    }

    const u32 hash = skf_hash_alg_to_token(request.algorithm);
    const exec_result step = app_digest_init(at.transport(), low_byte(hash), key_record, request.id_bytes(), display);
    if (const ULONG error = error_of(step)) return error;
    *request.handle = to_handle(at.dev.add_digest(hash));
    return SAR_OK;
}

ULONG skf_digest_init_token(const dev_ref& at, const digest_request& request)
{
    api_call call("SKF_DigestInit", ", ulAlgID=%ld, phHash = %0x", request.algorithm, request.handle);
    request.trace();
    return call.run(
        [&] { return start_on_token(at, request, request.is_sm3_with_key() && !request.id_bytes().empty(), false); });
}

ULONG start_sm3_with(device_handle dev, byte_view first_input)
{
    if (const ULONG error = error_of(app_digest_init(dev, SGD_SM3, {}, {}, false))) return error;
    return error_of(app_digest_update(dev, first_input, false));
}

// Has the token hash the preimage of Z, and then starts the real digest with Z.
ULONG SKF_DigestInit_SW(const dev_ref& at, const digest_request& request)
{
    api_call call("SKF_DigestInit_SW", ", ulAlgID=%ld", request.algorithm);
    request.trace();
    return call.run([&]() -> ULONG {
        if (!request.handle || is_missing(request.id, request.id_size) || request.id_size > max_sm2_id_size)
            return SAR_INVALIDPARAMERR;

        answer_buffer z(max_z_size);
        if (const ULONG error = start_sm3_with(at.transport(), sm2_z_preimage(*request.key, request.id_bytes())))
            return error;
        if (const ULONG error = error_of(app_digest_final(at.transport(), {}, z))) return error;

        // Z is an SM3 digest. With any other length the host's digest would start wrong, and nothing would say so.
        if (z.size() != skf_hash_length(SGD_SM3)) return SAR_FAIL;

        if (const ULONG error = start_sm3_with(at.transport(), z.view())) return error;
        *request.handle = to_handle(at.dev.add_digest(SGD_SM3));
        return SAR_OK;
    });
}

ULONG update(HANDLE hash, const BYTE* data, ULONG size, bool display)
{
    api_call call("SKF_DigestUpdate", ", ulDataLen=%ld", size);
    return call.on(find_digest(hash), [&](const digest_ref& at) -> ULONG {
        if (is_missing(data, size)) return SAR_INVALIDPARAMERR;
        return error_of(app_digest_update_in_pieces(at.transport(), {data, size}, display));
    });
}

// Takes the rest of the message and delivers the digest.
ULONG finish(const digest_ref& at, const BYTE* data, ULONG size, BYTE* output, ULONG* length)
{
    if (!length) return SAR_INVALIDPARAMERR;
    if (!output) return report_length(at.digest.digest_length(), *length);
    if (is_missing(data, size)) return SAR_INVALIDPARAMERR;

    answer_buffer digest(max_digest_size);
    if (const ULONG error = error_of(app_digest_rest(at.transport(), {data, size}, digest))) return error;
    // A digest of SM3, SHA-1 or SHA-256 of another length would be a wrong one. A vendor algorithm's is the token's.
    if (!at.digest.is_vendor() && digest.size() != at.digest.digest_length()) return SAR_FAIL;
    return deliver(digest.view(), output, *length);
}

} // namespace

ULONG DEVAPI SKF_DigestInit(DEVHANDLE hDev, ULONG ulAlgID, const ECCPUBLICKEYBLOB* pPubKey, const BYTE* pucID,
                            ULONG ulIDLen, HANDLE* phHash)
{
    const digest_request request{ulAlgID, pPubKey, pucID, ulIDLen, phHash};

    // The start that is chosen writes the trace.
    const api_lock lock;
    return guarded([&]() -> ULONG {
        const auto at = find_dev(hDev);
        if (!at) return SAR_INVALIDPARAMERR;

        dev_info_record info;
        if (const ULONG error = error_of(app_get_dev_info(at->transport(), info))) return error;
        const bool computes_z_here = request.is_sm3_with_key() && is_old_firmware(info.firmware_version());
        return computes_z_here ? SKF_DigestInit_SW(*at, request) : skf_digest_init_token(*at, request);
    });
}

ULONG DEVAPI SKF_DigestInit_Display(DEVHANDLE hDev, ULONG ulAlgID, const ECCPUBLICKEYBLOB* pPubKey, const BYTE* pucID,
                                    ULONG ulIDLen, HANDLE* phHash)
{
    const digest_request request{ulAlgID, pPubKey, pucID, ulIDLen, phHash};

    api_call call("SKF_DigestInit", ", ulAlgID=%ld", ulAlgID);
    request.trace();
    return call.on(find_dev(hDev),
                   [&](const dev_ref& at) { return start_on_token(at, request, request.is_sm3_with_key(), true); });
}

ULONG DEVAPI SKF_DigestUpdate(HANDLE hHash, const BYTE* pbData, ULONG ulDataLen)
{
    return update(hHash, pbData, ulDataLen, false);
}

ULONG DEVAPI SKF_DigestUpdate_Display(HANDLE hHash, const BYTE* pbData, ULONG ulDataLen)
{
    return update(hHash, pbData, ulDataLen, true);
}

ULONG DEVAPI SKF_DigestFinal(HANDLE hHash, BYTE* pHashData, ULONG* pulHashLen)
{
    api_call call("SKF_DigestFinal", ", pulHashLen=%ld", pulHashLen);
    return call.on(find_digest(hHash),
                   [&](const digest_ref& at) { return finish(at, nullptr, 0, pHashData, pulHashLen); });
}

ULONG DEVAPI SKF_Digest(HANDLE hHash, const BYTE* pbData, ULONG ulDataLen, BYTE* pbHashData, ULONG* pulHashLen)
{
    api_call call("SKF_Digest", ", ulDataLen=%ld", ulDataLen);
    return call.on(find_digest(hHash),
                   [&](const digest_ref& at) { return finish(at, pbData, ulDataLen, pbHashData, pulHashLen); });
}

ULONG DEVAPI SKF_DigestFile(HANDLE hHash, HAPPLICATION hApplication, const char* szFileName, ULONG ulOffset,
                            ULONG /*ulReserved*/)
{
    api_call call("SKF_DigestFile", ", ulOffset=%ld", ulOffset);
    return call.on(find_app(hApplication), [&](const app_ref& at) -> ULONG {
        if (!find_digest(hHash)) return SAR_INVALIDHANDLEERR;
        if (!szFileName) return SAR_INVALIDPARAMERR;

        file_info file;
        if (const ULONG error = error_of(app_get_file_info(at.transport(), at.app.id(), szFileName, file)))
            return error;
        if (ulOffset > file.size || file.size > max_file_size) return SAR_INVALIDPARAMERR;

        return error_of(app_digest_file_range(at.transport(), at.app.id(), szFileName, static_cast<u16>(ulOffset),
                                              static_cast<u16>(file.size)));
    });
}
