#include "api/output.h"
#include "api_crypto/cipher_stream.h"
#include "api_crypto/session_keys.h"
#include "command/digest_commands.h"
#include "command/pin_commands.h"

using namespace zrskf;

namespace {

constexpr size_t min_mac_size = 4;
constexpr size_t max_mac_size = 512;

ULONG start(const key_ref& at, const cipher_parameters& parameters, HANDLE& handle)
{
    if (const ULONG error = error_of(app_mac_init(at.transport(), at.address(), parameters))) return error;
    handle = to_handle(at.cont.add_mac(at.key.id()));
    return SAR_OK;
}

ULONG feed(const mac_ref& at, byte_view data)
{
    return error_of(app_mac_update_in_pieces(at.transport(), at.address(), data));
}

// Takes the rest of the message and delivers the MAC.
ULONG finish(const mac_ref& at, const BYTE* data, size_t size, BYTE* output, ULONG* length)
{
    if (!length) return SAR_INVALIDPARAMERR;
    if (!output) return report_length(gm_sc_mac::mac_length, *length);
    if (is_missing(data, size)) return SAR_INVALIDPARAMERR;

    answer_buffer mac(max_mac_size);
    if (const ULONG error = feed(at, {data, size})) return error;
    if (const ULONG error = error_of(app_mac_final(at.transport(), at.address(), {}, mac))) return error;
    // A token gives the whole block, or the four bytes that a shorter MAC is cut to.
    if (mac.size() < min_mac_size || mac.size() > gm_sc_mac::mac_length) return SAR_FAIL;
    return deliver(mac.view(), output, *length);
}

// The key and the MAC stay in the hidden container until the token needs their room.
ULONG generate_mac(const dev_ref& at, sm4_key key, byte_view iv, byte_view data, byte_span mac)
{
    HANDLE key_handle = nullptr;
    zr_logger::log("enter SKF_SetSymmKeyEx(), ulAlgID=%08x", SGD_SM4_ECB);
    if (const ULONG error = load_device_key(at, SGD_SM4_ECB, key, key_handle)) return error;
    zr_logger::log("leave SKF_SetSymmKeyEx(), ret=%08x", SAR_OK);

    // A PIN reload uses its key as the IV too.
    const cipher_parameters parameters{.iv = iv, .iv_is_secret = std::ranges::equal(iv, key)};
    HANDLE mac_handle = nullptr;
    zr_logger::log("enter SKF_MacInitEx()");
    if (const ULONG error = start(*find_key(key_handle), parameters, mac_handle)) return error;
    zr_logger::log("leave SKF_MacInitEx(), ret=%08x", SAR_OK);

    api_call stage(frame::unlocked, "SKF_MacEx", ", ulDataLen=%ld", data.size());
    return stage.on(find_mac(mac_handle), [&](const mac_ref& started) {
        auto room = static_cast<ULONG>(mac.size());
        return finish(started, data.data(), data.size(), mac.data(), &room);
    });
}

} // namespace

ULONG DEVAPI SKF_MacInit(HANDLE hKey, const BLOCKCIPHERPARAM* pMacParam, HANDLE* phMac)
{
    api_call call("SKF_MacInit");
    return call.on(find_key(hKey), [&](const key_ref& at) -> ULONG {
        const auto parameters = pMacParam ? to_cipher_parameters(*pMacParam) : std::nullopt;
        return parameters && phMac ? start(at, *parameters, *phMac) : SAR_INVALIDPARAMERR;
    });
}

ULONG DEVAPI SKF_MacUpdate(HANDLE hMac, const BYTE* pbData, ULONG ulDataLen)
{
    api_call call("SKF_MacUpdate", ", ulDataLen=%ld", ulDataLen);
    return call.on(find_mac(hMac), [&](const mac_ref& at) -> ULONG {
        return is_missing(pbData, ulDataLen) ? SAR_INVALIDPARAMERR : feed(at, {pbData, ulDataLen});
    });
}

ULONG DEVAPI SKF_MacFinal(HANDLE hMac, BYTE* pbMacData, ULONG* pulMacDataLen)
{
    api_call call("SKF_MacFinal", ", pulMacDataLen=%ld", pulMacDataLen);
    return call.on(find_mac(hMac), [&](const mac_ref& at) { return finish(at, nullptr, 0, pbMacData, pulMacDataLen); });
}

ULONG DEVAPI SKF_Mac(HANDLE hMac, const BYTE* pbData, ULONG ulDataLen, BYTE* pbMacData, ULONG* pulMacLen)
{
    api_call call("SKF_Mac", ", ulDataLen=%ld", ulDataLen);
    return call.on(find_mac(hMac),
                   [&](const mac_ref& at) { return finish(at, pbData, ulDataLen, pbMacData, pulMacLen); });
}

ULONG zrskf::SKF_MacGen(u32 dev_id, sm4_key key, std::span<const u8, sm4_block_size> iv, byte_view data,
                        std::span<u8, 16> mac)
{
    zr_logger::log("enter SKF_MacGen, devHandle=%08x", dev_id);
    const auto at = gm_sc_dev_mgr::instance().find_dev(dev_id);
    const ULONG result = at ? generate_mac(*at, key, iv, data, mac) : SAR_INVALIDHANDLEERR;
    zr_logger::log("leave SKF_MacGen, ret=%08x", result);
    return result;
}
