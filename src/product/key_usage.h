#pragma once

// What the RSA and the SM2 functions of the product API share.

#include "command/container_commands.h"
#include "product/pelko_context.h"

namespace zrskf {

std::optional<container_info> query_container(HCONTAINER container);

// The certificates of a container as PELKO_CERT_ bits.
u8 certificate_number(const container_info& info);

// Sets the flag from a certificate number.
ULONG select_usage(u8& sign_flag, BYTE number, DEVHANDLE device);

// A certificate comes without a length, so it must start as a DER sequence with two bytes of length.
bool has_certificate_header(const BYTE* certificate);
bool import_certificate(HCONTAINER container, u8 sign_flag, const BYTE* certificate);

struct message_digest {
    std::array<u8, 256> bytes{};
    ULONG size = 256;
};

// Has the token hash the data, after Z when a key is given.
std::optional<message_digest> hash_on_token(DEVHANDLE device, ULONG algorithm, const BYTE* data, ULONG size,
                                            const ECCPUBLICKEYBLOB* key = nullptr, const BYTE* id = nullptr,
                                            ULONG id_size = 0);

} // namespace zrskf
