// The product's RSA functions. They work on the first container that holds a key or certificate of the
// selected usage, and search for it anew on every call. The name of the container found last is kept.

#include "api/output.h"
#include "product/key_usage.h"

using namespace zrskf;

namespace {

struct found_container {
    HCONTAINER handle;
    std::string name;
};

u8 usage()
{
    return g_pelko_context.rsa_sign_flag;
}

// Opens the containers of the application other than the SM2 one in turn, until visit(found_container, info)
// returns true. False when a call fails on the way.
template <class Visit>
bool visit_listed(HAPPLICATION app, Visit visit)
{
    const auto names = list_names<256>([&](char* list, ULONG* length) { return SKF_EnumContainer(app, list, length); });
    if (!names) return false;

    for (const std::string& name : *names) {
        if (name == product_name) continue;

        HCONTAINER container = nullptr;
        const auto info =
            SKF_OpenContainer(app, name.c_str(), &container) == SAR_OK ? query_container(container) : std::nullopt;
        if (!info) return false;
        if (visit(found_container{container, name}, *info)) break;
    }
    return true;
}

template <class Visit>
bool visit_containers(DEVHANDLE device, Visit visit)
{
    return g_pelko_context.open_app(device) == SAR_OK && visit_listed(g_pelko_context.app_handle.of(device), visit);
}

bool has_selected_usage(const container_info& info)
{
    if (usage() == signing_key) return info.has_signing_certificate || info.signing_key_bits != 0;
    return info.has_exchange_certificate || info.exchange_key_bits != 0;
}

std::optional<found_container> find_rsa_container(DEVHANDLE device)
{
    if (g_pelko_context.open_app(device) != SAR_OK) return std::nullopt;
    HAPPLICATION app = g_pelko_context.app_handle.of(device);

    g_pelko_context.rsa_cont_name.clear();
    std::optional<found_container> match;
    visit_listed(app, [&](const found_container& container, const container_info& info) {
        if (has_selected_usage(info)) match = container;
        return match.has_value();
    });
    if (match) g_pelko_context.rsa_cont_name = match->name;
    return match;
}

std::optional<std::string> make_container_name(DEVHANDLE device)
{
    std::array<u8, 16> random{};
    if (SKF_GenRandom(device, random.data(), sizeof random) != SAR_OK) return std::nullopt;
    return bytes_to_hex(random);
}

// Null on failure.
HCONTAINER find_or_create(DEVHANDLE device)
{
    if (const auto found = find_rsa_container(device)) return found->handle;

    HCONTAINER created = nullptr;
    if (const auto name = make_container_name(device))
        SKF_CreateContainer(g_pelko_context.app_handle.of(device), name->c_str(), &created);
    return created;
}

template <class Call>
ULONG with_container(DEVHANDLE device, Call call)
{
    return product_call([&] {
        const auto found = find_rsa_container(device);
        return found && call(found->handle) == SAR_OK;
    });
}

// Calls use(container, hash id, digest).
template <class Use>
ULONG with_digest(DEVHANDLE device, BYTE selector, const BYTE* data, ULONG size, Use use)
{
    ULONG hash = selector;
    if (selector == PELKO_HASH_SHA1) hash = SGD_SHA1;
    if (selector == PELKO_HASH_SHA256) hash = SGD_SHA256;

    return with_container(device, [&](HCONTAINER container) -> ULONG {
        const auto digest = hash_on_token(device, hash, data, size);
        return digest ? use(container, hash, *digest) : SAR_FAIL;
    });
}

} // namespace

ULONG PELKOAPI PelkoGetCertNo(BYTE* pbCertNo, DEVHANDLE hDev)
{
    return product_call([&] {
        if (!pbCertNo) return false;

        u8 number = 0;
        const bool complete =
            visit_containers(hDev, [&](const found_container& /*container*/, const container_info& info) {
                if (info.type == CONTAINER_TYPE_RSA) number |= certificate_number(info);
                return false;
            });
        *pbCertNo = complete ? number : 0;
        return complete;
    });
}

ULONG PELKOAPI PelkoSetCertNo(BYTE bCertNo, DEVHANDLE hDev)
{
    return select_usage(g_pelko_context.rsa_sign_flag, bCertNo, hDev);
}

ULONG PELKOAPI PelkoReadCert(BYTE* pbCert, ULONG* pulCertLen, DEVHANDLE hDev)
{
    return with_container(
        hDev, [&](HCONTAINER container) { return SKF_ExportCertificate(container, usage(), pbCert, pulCertLen); });
}

ULONG PELKOAPI PelkoWriteCert(const BYTE* pbCert, DEVHANDLE hDev)
{
    return product_call([&] {
        HCONTAINER container = has_certificate_header(pbCert) ? find_or_create(hDev) : nullptr;
        return container && import_certificate(container, usage(), pbCert);
    });
}

ULONG PELKOAPI PelkoGetContainerName(char* pName, DEVHANDLE hDev)
{
    // A longer name would leave no NUL in the host's 64 bytes.
    constexpr size_t max_name_length = 63;

    return product_call([&] {
        const bool found = pName && find_rsa_container(hDev);
        const std::string& name = g_pelko_context.rsa_cont_name;
        if (!found || name.size() > max_name_length) return false;
        write_output(bytes_of(name), pName);
        return true;
    });
}

ULONG PELKOAPI PelkoGenRSAKey(RSAPUBLICKEYBLOB* pBlob, ULONG* pulBitsLen, DEVHANDLE hDev)
{
    return product_call([&] {
        HCONTAINER container = pBlob && pulBitsLen ? find_or_create(hDev) : nullptr;
        if (!container || SKF_GenRSAKeyPair(container, *pulBitsLen, pBlob) != SAR_OK) return false;
        *pulBitsLen = sizeof *pBlob;
        return true;
    });
}

ULONG PELKOAPI PelkoGetPubKey(BYTE* pbBlob, ULONG* pulBlobLen, DEVHANDLE hDev)
{
    return with_container(
        hDev, [&](HCONTAINER container) { return SKF_ExportPublicKey(container, usage(), pbBlob, pulBlobLen); });
}

ULONG PELKOAPI PelkoImportRSAKey(const BYTE* pbEncryptedData, ULONG ulEncryptedDataLen, const BYTE* pbWrappedKey,
                                 ULONG ulWrappedKeyLen, ULONG ulSymAlgId, DEVHANDLE hDev)
{
    return product_call([&] {
        HCONTAINER container =
            pbEncryptedData && (pbWrappedKey || ulWrappedKeyLen == 0) ? find_or_create(hDev) : nullptr;
        return container && SKF_ImportRSAKeyPair(container, ulSymAlgId, pbWrappedKey, ulWrappedKeyLen, pbEncryptedData,
                                                 ulEncryptedDataLen) == SAR_OK;
    });
}

ULONG PELKOAPI PelkoSign(const BYTE* pbData, ULONG ulDataLen, BYTE* pbSignature, ULONG* pulSignLen, DEVHANDLE hDev)
{
    return with_container(hDev, [&](HCONTAINER container) {
        return SKF_RSASignData(container, pbData, ulDataLen, pbSignature, pulSignLen);
    });
}

ULONG PELKOAPI PelkoSignDigest(const BYTE* pbData, ULONG ulDataLen, BYTE bHash, BYTE* pbSignature, ULONG* pulSignLen,
                               DEVHANDLE hDev)
{
    return with_digest(
        hDev, bHash, pbData, ulDataLen, [&](HCONTAINER container, ULONG hash, const message_digest& digest) {
            return SKF_RSASignEx(container, usage(), hash, digest.bytes.data(), digest.size, pbSignature, pulSignLen);
        });
}

ULONG PELKOAPI PelkoVerifyDigest(const BYTE* pbSignature, ULONG ulSignLen, BYTE bHash, const BYTE* pbData,
                                 ULONG ulDataLen, DEVHANDLE hDev)
{
    return with_digest(
        hDev, bHash, pbData, ulDataLen, [&](HCONTAINER container, ULONG hash, const message_digest& digest) {
            return SKF_RSAVerifyEx(container, usage(), hash, digest.bytes.data(), digest.size, pbSignature, ulSignLen);
        });
}

ULONG PELKOAPI PelkoRSAEncrypt(const BYTE* pbInput, ULONG ulInputLen, BYTE* pbOutput, ULONG* pulOutputLen,
                               DEVHANDLE hDev)
{
    return with_container(hDev, [&](HCONTAINER container) {
        return SKF_RSAEncrypt(container, usage(), pbInput, ulInputLen, pbOutput, pulOutputLen);
    });
}

ULONG PELKOAPI PelkoRSADecrypt(const BYTE* pbInput, ULONG ulInputLen, BYTE* pbOutput, ULONG* pulOutputLen,
                               DEVHANDLE hDev)
{
    return with_container(hDev, [&](HCONTAINER container) {
        return SKF_RSADecrypt(container, usage(), pbInput, ulInputLen, pbOutput, pulOutputLen);
    });
}
