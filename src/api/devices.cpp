// Connections to tokens, and what can be asked of a device as a whole.

#include "api/devices.h"

#include "api/call_frame.h"
#include "api/device_names.h"
#include "api/output.h"
#include "api/token_filter.h"
#include "command/device_commands.h"
#include "command/management_commands.h"

#include <zrskf/zrf.h>

using namespace zrskf;

namespace {

constexpr size_t max_label_length = 31;
constexpr ULONG fingerprint_hash_capabilities = 0x80080000;

// A name that is not listed may belong to a token that was plugged in after the last enumeration.
ULONG connect_or_rescan(gm_sc_dev& dev)
{
    constexpr size_t names_capacity = 256;

    gm_sc_dev::connect_result result = dev.connect();
    if (result.opened == open_result::not_listed) {
        const size_t count = app_enum_device(current_dev_filter());
        zr_logger::log("app_enum_device ncount = %08x", count);
        if (count == 0) return SAR_FAIL;
        app_collect_device_names(names_capacity, any_state);
        result = dev.connect();
    }
    return result.opened == open_result::done ? result.error : SAR_DEVICE_REMOVED;
}

ULONG transaction_step(const char* name, DEVHANDLE hDev, transport_code (gm_sc_dev::*step)() const)
{
    api_call call(frame::unlocked, name);
    return call.run([&]() -> ULONG {
        const auto at = find_dev(hDev);
        return at ? (at->dev.*step)() : SAR_OK;
    });
}

} // namespace

ULONG DEVAPI SKF_ConnectDev(const char* szName, DEVHANDLE* phDev)
{
    api_call call("SKF_ConnectDev", " szName:%s, phDev = %0x", szName, phDev);
    const ULONG result = call.run([&]() -> ULONG {
        if (!szName || *szName == '\0') return SAR_DEVICE_REMOVED;
        if (!phDev) return SAR_INVALIDPARAMERR;

        auto dev = std::make_unique<gm_sc_dev>(szName);
        if (const ULONG error = connect_or_rescan(*dev)) return error;
        *phDev = to_handle(gm_sc_dev_mgr::instance().add_dev(std::move(dev)));
        return SAR_OK;
    });
    return call.leave_with(result, "leave SKF_ConnectDev(), ret=%08x, *phDev = %08x", result, value_at(phDev));
}

ULONG DEVAPI SKF_DisConnectDev(DEVHANDLE hDev)
{
    api_call call("SKF_DisConnectDev", " hDev = %x", hDev);
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        zr_logger::log("gm_sc_mgr::remove_dev %x", &at.dev);
        gm_sc_dev_mgr::instance().remove_dev(at.dev);
        return SAR_OK;
    });
}

ULONG DEVAPI SKF_GetDevState(const char* szDevName, ULONG* pulDevState)
{
    api_call call("SKF_GetDevState", " szDevName=%s", szDevName);
    return call.run([&]() -> ULONG {
        if (!szDevName || !pulDevState) return SAR_INVALIDPARAMERR;

        // A token is present when it answers with a capacity.
        u32 capacity = 0;
        const device_handle dev = app_find_device(szDevName);
        const bool present = dev != device_handle::none && app_get_fs_max_cap(dev, capacity) == exec_result::done;
        *pulDevState = present && capacity != 0 ? DEV_PRESENT_STATE : DEV_ABSENT_STATE;
        return SAR_OK;
    });
}

ULONG DEVAPI SKF_SetLabel(DEVHANDLE hDev, const char* szLabel)
{
    api_call call("SKF_SetLabel", " szLabel=%s", szLabel);
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (!szLabel || std::strlen(szLabel) > max_label_length) return SAR_INVALIDPARAMERR;
        return error_of(app_set_label(at.transport(), szLabel));
    });
}

ULONG DEVAPI SKF_GetDevInfo(DEVHANDLE hDev, DEVINFO* pDevInfo)
{
    api_call call("SKF_GetDevInfo");
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (!pDevInfo) return SAR_INVALIDPARAMERR;

        dev_info_record record;
        if (const ULONG error = error_of(app_get_dev_info(at.transport(), record))) return error;
        *pDevInfo = devinfo_from_token(record);
        if (record.has_fingerprint_reader()) pDevInfo->AlgHashCap |= fingerprint_hash_capabilities;
        return SAR_OK;
    });
}

ULONG DEVAPI ZRF_GetDeviceCaps(DEVHANDLE hDev, DEVINFO* pDevInfo, ULONG* pulSecondCaps, ULONG* pulCaps)
{
    api_call call("ZRF_GetDeviceCaps");
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (!pDevInfo || !pulSecondCaps || !pulCaps) return SAR_INVALIDPARAMERR;

        dev_info_record record;
        if (const ULONG error = error_of(app_get_dev_info(at.transport(), record))) return error;
        *pDevInfo = devinfo_from_token(record);
        *pulSecondCaps = record.second_capabilities();
        *pulCaps = record.capabilities();
        return SAR_OK;
    });
}

ULONG DEVAPI SKF_LockDev(DEVHANDLE hDev, ULONG ulTimeOut)
{
    api_call call(frame::unlocked, "SKF_LockDev", " hDev = %x", hDev);
    return call.run([&]() -> ULONG {
        switch (g_api_mutex.Lock(api_mutex_name, ulTimeOut)) {
        case lock_result::timed_out: return SAR_TIMEOUTERR;
        case lock_result::failed: return SAR_FAIL;
        default: return SAR_OK;
        }
    });
}

ULONG DEVAPI SKF_UnlockDev(DEVHANDLE hDev)
{
    const api_call call(frame::unlocked, "SKF_UnlockDev", " hDev = %x", hDev);
    g_api_mutex.UnLock();
    return SAR_OK;
}

ULONG DEVAPI SKF_Transmit(DEVHANDLE hDev, const BYTE* pbCommand, ULONG ulCommandLen, BYTE* pbData, ULONG* pulDataLen)
{
    api_call call("SKF_Transmit");
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (!pbCommand || !pbData || !pulDataLen) return SAR_INVALIDPARAMERR;

        size_t length = 0;
        const exec_result result =
            app_transmit_raw(at.transport(), {pbCommand, ulCommandLen}, {pbData, *pulDataLen}, length);
        return result == exec_result::done ? report_length(length, *pulDataLen) : error_of(result);
    });
}

ULONG zrskf::SKF_BeginTransaction(DEVHANDLE hDev)
{
    return transaction_step("SKF_BeginTransaction", hDev, &gm_sc_dev::begin_transaction);
}

ULONG zrskf::SKF_EndTransaction(DEVHANDLE hDev)
{
    return transaction_step("SKF_EndTransaction", hDev, &gm_sc_dev::end_transaction);
}

ULONG zrskf::ZRF_GetDevInfo(DEVHANDLE hDev, BYTE* pbFirst, BYTE* pbName)
{
    api_call call("ZRF_GetDevInfo");
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (!pbFirst || !pbName) return SAR_INVALIDPARAMERR;

        short_dev_info_record record;
        if (const ULONG error = error_of(app_get_short_dev_info(at.transport(), record))) return error;
        write_output(record.first_field(), pbFirst);
        write_output(record.name_field(), pbName);
        return SAR_OK;
    });
}
