#include "product/key_usage.h"

#include "crypto/der_key.h"
#include "foundation/byte_reader.h"

namespace zrskf {
namespace {

constexpr u8 der_two_byte_length = 0x82;
constexpr ULONG certificate_header_size = 4;
constexpr ULONG max_certificate_size = 4096;

} // namespace

std::optional<container_info> query_container(HCONTAINER container)
{
    container_info info;
    ULONG signing_bits = 0;
    ULONG exchange_bits = 0;
    if (SKF_GetContainerInfo(container, &info.type, &signing_bits, &exchange_bits, &info.has_signing_certificate,
                             &info.has_exchange_certificate) != SAR_OK)
        return std::nullopt;
    info.signing_key_bits = signing_bits;
    info.exchange_key_bits = exchange_bits;
    return info;
}

u8 certificate_number(const container_info& info)
{
    return (info.has_signing_certificate ? PELKO_CERT_SIGNING : 0) |
           (info.has_exchange_certificate ? PELKO_CERT_EXCHANGE : 0);
}

ULONG select_usage(u8& sign_flag, BYTE number, DEVHANDLE device)
{
    if (!device || (number != PELKO_CERT_SIGNING && number != PELKO_CERT_EXCHANGE)) return PELKO_FAILURE;
    sign_flag = number == PELKO_CERT_SIGNING ? signing_key : exchange_key;
    return PELKO_SUCCESS;
}

bool has_certificate_header(const BYTE* certificate)
{
    return certificate && certificate[0] == der_sequence_tag && certificate[1] == der_two_byte_length;
}

bool import_certificate(HCONTAINER container, u8 sign_flag, const BYTE* certificate)
{
    const ULONG size = certificate_header_size + byte_reader({certificate, certificate_header_size}).skip(2).u16();
    return size <= max_certificate_size && SKF_ImportCertificate(container, sign_flag, certificate, size) == SAR_OK;
}

std::optional<message_digest> hash_on_token(DEVHANDLE device, ULONG algorithm, const BYTE* data, ULONG size,
                                            const ECCPUBLICKEYBLOB* key, const BYTE* id, ULONG id_size)
{
    HANDLE hash = nullptr;
    message_digest digest;
    if (SKF_DigestInit(device, algorithm, key, id, id_size, &hash) != SAR_OK ||
        SKF_Digest(hash, data, size, digest.bytes.data(), &digest.size) != SAR_OK)
        return std::nullopt;
    return digest;
}

} // namespace zrskf
