// The product's SM2 functions. They work on one fixed container, which each call opens anew.

#include "api_crypto/sm2.h"

#include "api/output.h"
#include "product/key_usage.h"
#include "product/sm2_cipher.h"

using namespace zrskf;

namespace {

constexpr ULONG hash_size = 32;

u8 usage()
{
    return g_pelko_context.ecc_sign_flag;
}

HCONTAINER container_of(DEVHANDLE device)
{
    return g_pelko_context.ecc_cont_handle.of(device);
}

ULONG keep_container(DEVHANDLE device, decltype(SKF_OpenContainer)& open)
{
    return g_pelko_context.ecc_cont_handle.open(
        device, [&](HCONTAINER* opened) { return open(g_pelko_context.app_handle.of(device), product_name, opened); });
}

ULONG open_ecc_container(DEVHANDLE device)
{
    if (const ULONG error = g_pelko_context.open_app(device)) return error;
    return keep_container(device, SKF_OpenContainer);
}

bool open_or_create(DEVHANDLE device)
{
    const ULONG result = open_ecc_container(device);
    return (result == SAR_EX_CONTAINER_NOT_EXISTS ? keep_container(device, SKF_CreateContainer) : result) == SAR_OK;
}

// `given` says whether the needed pointers are.
template <class Body>
ULONG with_container(DEVHANDLE device, bool given, Body body)
{
    return product_call([&] { return given && open_ecc_container(device) == SAR_OK && body(container_of(device)); });
}

// A point or a signature leaves the product API as its two values alone.
void write_pair(byte_view first, byte_view second, BYTE* output, ULONG& length)
{
    write_output(first, output);
    write_output(second, output + first.size());
    length = 2 * sm2_value_size;
}

// It fails for an RSA key, whose blob has another size.
bool export_key(HCONTAINER container, u8 selector, ECCPUBLICKEYBLOB& key)
{
    constexpr ULONG blob_room = 1024;

    std::array<u8, blob_room> blob{};
    ULONG size = blob_room;
    if (SKF_ExportPublicKey(container, selector, blob.data(), &size) != SAR_OK || size != sizeof key) return false;
    copy_bytes(byte_view(blob).first(size), record_bytes(key));
    return true;
}

bool sign(HCONTAINER container, const BYTE* hash, ULONG size, BYTE* output, ULONG& length)
{
    ECCSIGNATUREBLOB signature{};
    if (SKF_ECCSignData(container, hash, size, &signature) != SAR_OK) return false;
    write_pair(low_half(signature.r), low_half(signature.s), output, length);
    return true;
}

} // namespace

ULONG PELKOAPI PelkoECCGetCertNo(BYTE* pbCertNo, DEVHANDLE hDev)
{
    return product_call([&] {
        if (!pbCertNo) return false;

        const ULONG opened = open_ecc_container(hDev);
        if (opened != SAR_OK && opened != SAR_EX_CONTAINER_NOT_EXISTS) return false;

        const auto info = opened == SAR_OK ? query_container(container_of(hDev)) : container_info{};
        *pbCertNo = info ? certificate_number(*info) : 0;
        return info.has_value();
    });
}

ULONG PELKOAPI PelkoECCSetCertNo(BYTE bCertNo, DEVHANDLE hDev)
{
    return select_usage(g_pelko_context.ecc_sign_flag, bCertNo, hDev);
}

ULONG PELKOAPI PelkoECCReadCert(BYTE* pbCert, ULONG* pulCertLen, DEVHANDLE hDev)
{
    return with_container(hDev, pulCertLen, [&](HCONTAINER container) {
        return SKF_ExportCertificate(container, usage(), pbCert, pulCertLen) == SAR_OK;
    });
}

ULONG PELKOAPI PelkoECCWriteCert(const BYTE* pbCert, DEVHANDLE hDev)
{
    return product_call([&] {
        return has_certificate_header(pbCert) && open_or_create(hDev) &&
               import_certificate(container_of(hDev), usage(), pbCert);
    });
}

ULONG PELKOAPI PelkoECCGetContainerName(char* pName, DEVHANDLE hDev)
{
    return with_container(hDev, pName, [&](HCONTAINER /*container*/) {
        write_output(bytes_of(product_name), pName);
        return true;
    });
}

ULONG PELKOAPI PelkoECCGenKey(BYTE* pbPubKey, ULONG* pulPubKeyLen, DEVHANDLE hDev)
{
    return product_call([&] {
        ECCPUBLICKEYBLOB key{};
        if (!pbPubKey || !pulPubKeyLen || !open_or_create(hDev)) return false;
        if (SKF_GenECCKeyPair(container_of(hDev), SGD_SM2_1, &key) != SAR_OK) return false;
        write_pair(low_half(key.XCoordinate), low_half(key.YCoordinate), pbPubKey, *pulPubKeyLen);
        return true;
    });
}

ULONG PELKOAPI PelkoECCGetPubKey(BYTE* pbPubKey, ULONG* pulPubKeyLen, DEVHANDLE hDev)
{
    return with_container(hDev, pbPubKey && pulPubKeyLen, [&](HCONTAINER container) {
        ECCPUBLICKEYBLOB key{};
        if (!export_key(container, usage(), key)) return false;
        write_pair(low_half(key.XCoordinate), low_half(key.YCoordinate), pbPubKey, *pulPubKeyLen);
        return true;
    });
}

ULONG PELKOAPI PelkoECCImportKey(const ENVELOPEDKEYBLOB* pBlob, ULONG /*ulReserved1*/, const BYTE* /*pbReserved2*/,
                                 ULONG /*ulReserved3*/, ULONG /*ulReserved4*/, DEVHANDLE hDev)
{
    return with_container(hDev, pBlob,
                          [&](HCONTAINER container) { return SKF_ImportECCKeyPair(container, pBlob) == SAR_OK; });
}

ULONG PELKOAPI PelkoECCSign(const BYTE* pbHash, ULONG ulHashLen, BYTE* pbSignature, ULONG* pulSignLen, DEVHANDLE hDev)
{
    if (ulHashLen != hash_size) return SAR_INVALIDPARAMERR;
    return with_container(hDev, pbHash && pbSignature && pulSignLen, [&](HCONTAINER container) {
        return sign(container, pbHash, ulHashLen, pbSignature, *pulSignLen);
    });
}

ULONG PELKOAPI PelkoECCSignDigest(const BYTE* pbData, ULONG ulDataLen, BYTE bHash, const BYTE* pbID, ULONG ulIDLen,
                                  BYTE* pbSignature, ULONG* pulSignLen, DEVHANDLE hDev)
{
    const bool given = (pbData || ulDataLen == 0) && (pbID || ulIDLen == 0) && pbSignature && pulSignLen;
    return with_container(hDev, given, [&](HCONTAINER container) {
        // The signing key signs whatever usage is selected, so Z must be made from it.
        ECCPUBLICKEYBLOB key{};
        if (!export_key(container, signing_key, key)) return false;

        const ULONG hash = bHash == PELKO_HASH_SM3 ? SGD_SM3 : bHash;
        const auto digest = hash_on_token(hDev, hash, pbData, ulDataLen, &key, pbID, ulIDLen);
        return digest && sign(container, digest->bytes.data(), digest->size, pbSignature, *pulSignLen);
    });
}

ULONG PELKOAPI PelkoExtECCEncrypt(const BYTE* pbPlainText, ULONG ulPlainTextLen, const BYTE* pbPubKey,
                                  ULONG /*ulReserved*/, BYTE* pbCipher, ULONG* pulCipherLen, DEVHANDLE hDev)
{
    return product_call([&] {
        if (!pbPubKey || !pbCipher || !pulCipherLen || ulPlainTextLen > pelko_sm2_cipher::max_length) return false;

        ECCPUBLICKEYBLOB key{};
        ecc_point_from_token(byte_reader({pbPubKey, 2 * sm2_value_size}), key);
        pelko_sm2_cipher cipher;
        if (SKF_ExtECCEncrypt(hDev, &key, pbPlainText, ulPlainTextLen, cipher.blob()) != SAR_OK) return false;

        const secure_bytes record = cipher.to_record();
        write_output(record, pbCipher);
        *pulCipherLen = static_cast<ULONG>(record.size());
        return true;
    });
}

ULONG PELKOAPI PelkoECCDecrypt(const BYTE* pbCipher, ULONG /*ulReserved*/, BYTE* pbPlainText, ULONG* pulPlainTextLen,
                               DEVHANDLE hDev)
{
    pelko_sm2_cipher cipher;
    return with_container(hDev, pbCipher && pulPlainTextLen && cipher.read_record(pbCipher), [&](HCONTAINER container) {
        if (cipher.blob()->CipherLen <= max_sm2_cipher_size)
            return SKF_ECCPrvKeyDecryptEx(container, usage(), cipher.blob(), pbPlainText, pulPlainTextLen) == SAR_OK;

        const ULONG key_spec = usage() == signing_key ? key_spec_signature : key_spec_exchange;
        return SKF_PrvKeyDecrypt(container, key_spec, cipher.blob(), pbPlainText, pulPlainTextLen) == SAR_OK;
    });
}
