// The remote party's side of an unblock. It reaches no token and takes no lock.

#include "api/call_frame.h"
#include "api/output.h"
#include "command/pin_commands.h"
#include "crypto/cbc_mac.h"
#include "crypto/pin_block.h"

#include <zrskf/zrf.h>

using namespace zrskf;

namespace {

constexpr ULONG response_failed = 1;

ULONG make_response(const char* name, mac_padding padding, const BYTE* challenge, const char* secret,
                    const char* new_pin, BYTE* output, ULONG* length)
{
    zr_logger::log("enter %s()", name);
    if (!challenge || !secret || !new_pin || !output || !length) return response_failed;
    // The token would take a longer PIN, which SKF_VerifyPIN then refuses for ever.
    const size_t pin_length = strnlen(new_pin, max_pin_length + 1);
    if (pin_length > max_pin_length) return response_failed;

    return guarded([&]() -> ULONG {
        const pin_key key = derive_pin_key(secret);
        const byte_view pin = bytes_of({new_pin, pin_length});
        const std::span<const u8, sm4_block_size> iv(challenge, sm4_block_size);

        secure_bytes response = encrypt_pin_block(key, pin);
        append_bytes(response, sm4_cbc_mac4(key, iv, pin, padding));
        if (response.size() > *length) return response_failed;

        zr_logger::log("Leave %s response_len:%0x", name, response.size());
        return deliver(response, output, *length);
    });
}

} // namespace

ULONG DEVAPI ZRF_GenRemoteUnlockResponse(const BYTE* pbChallenge, const char* szSecret, const char* szNewPin,
                                         BYTE* pbResponse, ULONG* pulResponseLen)
{
    return make_response("ZRF_GenRemoteUnlockResponse", mac_padding::always, pbChallenge, szSecret, szNewPin,
                         pbResponse, pulResponseLen);
}

ULONG DEVAPI ZRF_GenRemoteUnlockResponseEx(const BYTE* pbChallenge, const char* szSecret, const char* szNewPin,
                                           BYTE* pbResponse, ULONG* pulResponseLen)
{
    return make_response("ZRF_GenRemoteUnlockResponseEx", mac_padding::when_unaligned, pbChallenge, szSecret, szNewPin,
                         pbResponse, pulResponseLen);
}
