#include "vendor/provisioning.h"

#include "api/call_frame.h"
#include "api/token_filter.h"
#include "api/tries.h"
#include "command/device_commands.h"
#include "command/management_commands.h"

namespace zrskf {
namespace {

constexpr size_t short_key_size = 16;
constexpr size_t key_block_size = 32;

struct format_request {
    dev_info_record record;
    byte_view key;
    u8 first_option;
    u8 second_option;
    u8 p1;
};

bool is_key(const BYTE* key, ULONG size)
{
    return key && (size == short_key_size || size == key_block_size);
}

// The cryptogram is as long as the key, of which the first 16 bytes encrypt it.
exec_result authenticate(device_handle dev, byte_view key)
{
    constexpr size_t challenge_size = 8;

    secure_bytes cryptogram(key.size());
    if (const exec_result result = app_gen_random(dev, byte_span(cryptogram).first(challenge_size));
        result != exec_result::done)
        return result;
    sm4_ecb_crypt(key.first<short_key_size>(), cryptogram, cipher_direction::encrypt);
    return app_dev_auth(dev, dev_auth_key_id, cryptogram);
}

ULONG send_format(device_handle dev, const format_request& request)
{
    secure_array<key_block_size> key_block;
    copy_bytes(request.key, key_block);
    return error_of(
        app_format(dev, request.record, key_block, request.first_option, request.second_option, request.p1));
}

ULONG open_and_format(device_handle dev, format_request request, u32 wanted_size)
{
    u32 max_size = 0;
    if (const ULONG error = error_of(app_connect_device(dev))) return error;
    if (const ULONG error = error_of(app_get_fs_max_cap(dev, max_size))) return error;
    request.record.set_total_space(wanted_size != 0 ? std::min(wanted_size, max_size) : max_size);
    return send_format(dev, request);
}

ULONG write_oem_text(device_handle dev, byte_view key, std::string_view text)
{
    constexpr size_t max_text_length = 64;
    constexpr size_t block_size = 128;

    const exec_result result = authenticate(dev, key);
    if (tries_left_after(result) == 0U) return SAR_PIN_LOCKED;
    if (const ULONG error = error_of(result)) return error;
    return error_of(
        app_write_oem_info(dev, 0, byte_writer().field(text.substr(0, max_text_length), block_size).view()));
}

} // namespace

ULONG ZRF_DevAuth(DEVHANDLE hDev, const BYTE* pbKey, ULONG ulKeyLen)
{
    api_call call(frame::no_entry_line, "ZRF_DevAuth");
    return call.run([&]() -> ULONG {
        const auto at = find_dev(hDev);
        if (!at) return call.leave_silently(SAR_FAIL);
        if (!at->dev.is_opened() || !is_key(pbKey, ulKeyLen)) return SAR_INVALIDPARAMERR;

        if (const ULONG error = dev_auth_error(authenticate(at->transport(), {pbKey, ulKeyLen}))) return error;
        at->dev.set_dev_authed(true);
        return SAR_OK;
    });
}

ULONG ZRF_CreateApplicationEx(DEVHANDLE hDev, const app_create_info& info, const std::array<u8, 4>& extra,
                              HAPPLICATION* phApplication)
{
    api_call call("ZRF_CreateApplicationEx");
    call.leave_as("SKF_CreateApplicationEx");
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (!at.dev.is_opened() || !at.dev.is_dev_authed() || !info.is_complete() || !phApplication)
            return SAR_INVALIDPARAMERR;

        if (const ULONG error = error_of(app_create_application(at.transport(), info.record().bytes(extra).view())))
            return error;
        return open_application(at, info.name, *phApplication);
    });
}

ULONG ZRF_FormatDev(DEVHANDLE hDev, const DEVINFO* pDevInfo, const BYTE* pbKey, ULONG /*ulReserved*/, BYTE bOption1,
                    BYTE bOption2, BYTE bP1)
{
    api_call call("ZRF_FormatDev");
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (!pDevInfo || !pbKey) return SAR_INVALIDPARAMERR;

        const format_request request{devinfo_to_token(*pDevInfo), {pbKey, key_block_size}, bOption1, bOption2, bP1};
        if (const ULONG error = open_and_format(at.transport(), request, pDevInfo->TotalSpace)) return error;
        at.dev.set_opened(true);
        return SAR_OK;
    });
}

ULONG ZRF_FormatAllDev(const DEVINFO* pDevInfo, const BYTE* pbKey, ULONG ulKeyLen, const char* szOemText,
                       const ULONG* pulOption1, const ULONG* pulOption2, ULONG* pulCount)
{
    api_call call("ZRF_FormatAllDev");
    return call.run([&]() -> ULONG {
        if (!pDevInfo || !is_key(pbKey, ulKeyLen) || !szOemText || !pulOption1 || !pulOption2 || !pulCount)
            return SAR_INVALIDPARAMERR;

        const format_request request{
            devinfo_to_token(*pDevInfo), {pbKey, ulKeyLen}, low_byte(*pulOption1), low_byte(*pulOption2), 0};
        const size_t found = app_enum_device(current_dev_filter());
        for (const device_handle dev : app_list_devices(any_state)) {
            if (const ULONG error = open_and_format(dev, request, pDevInfo->TotalSpace)) return error;
            if (const ULONG error = write_oem_text(dev, request.key, szOemText)) return error;
        }
        *pulCount = static_cast<ULONG>(found);
        return SAR_OK;
    });
}

ULONG format_with_own_info(DEVHANDLE hDev, const BYTE* pbKey)
{
    constexpr u8 default_option = 10;

    api_call call("format_with_own_info");
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (!pbKey) return SAR_INVALIDPARAMERR;

        format_request request{{}, {pbKey, short_key_size}, default_option, default_option, 0};
        if (const ULONG error = error_of(app_get_dev_info(at.transport(), request.record))) return error;
        return send_format(at.transport(), request);
    });
}

} // namespace zrskf
