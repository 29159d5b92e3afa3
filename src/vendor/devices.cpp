// Tokens that the host has opened, the OEM area and the hardware serial number.

#include "vendor/devices.h"

#include "api/call_frame.h"
#include "api/output.h"
#include "api/token_filter.h"
#include "command/management_commands.h"

#include <zrskf/zrf.h>

using namespace zrskf;

namespace {

constexpr u64 oem_area_limit = 0x10000;
constexpr size_t max_serial_size = 256;

bool is_oem_range(ULONG offset, ULONG length)
{
    return offset < oem_area_limit && u64{offset} + length <= oem_area_limit;
}

// A token that refuses the read has no OEM area. Only one with a foreign id is closed.
bool admit(device_handle dev)
{
    std::string id;
    const exec_result result = read_oem_id(dev, id);
    zr_logger::log("app_read_oem_info lRslt=%0x  %s", result.kind(), id);
    if (result != exec_result::done) return result == exec_result::refused;

    const std::string admitted_ids = current_oem_ids();
    if (id == admitted_ids || is_admitted(id, admitted_ids)) return true;
    turn_away(dev, id, admitted_ids);
    return false;
}

} // namespace

ULONG DEVAPI ZRF_AddConnectedDev(const char* szName, HANDLE hDevice, DEVHANDLE* phDev)
{
    api_call call("ZRF_AddConnectedDev", " szName:%s, %x", szName, hDevice);
    const ULONG result = call.run([&]() -> ULONG {
        if (!szName || !phDev) return SAR_INVALIDPARAMERR;

        auto dev = std::make_unique<gm_sc_dev>(szName);
        if (const ULONG error = dev->attach(szName, hDevice)) return error;
        if (!admit(dev->transport())) return SAR_FAIL;
        *phDev = to_handle(gm_sc_dev_mgr::instance().add_dev(std::move(dev)));
        return SAR_OK;
    });
    return call.leave_with(result, "leave ZRF_AddConnectedDev(), ret=%08x, *phDev = %08x", result, value_at(phDev));
}

ULONG DEVAPI ZRF_WriteOemInfo(DEVHANDLE hDev, ULONG ulOffset, ULONG ulLen, const BYTE* pbData)
{
    api_call call("ZRF_WriteOemInfo");
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (is_missing(pbData, ulLen) || !is_oem_range(ulOffset, ulLen)) return SAR_INVALIDPARAMERR;
        return error_of(app_write_oem_info_range(at.transport(), static_cast<u16>(ulOffset), {pbData, ulLen}));
    });
}

ULONG DEVAPI ZRF_GetRawHWSN(DEVHANDLE hDev, BYTE* pbSerial, ULONG* pulSerialLen)
{
    api_call call("ZRF_GetRawHWSN");
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (!pulSerialLen) return SAR_INVALIDPARAMERR;

        answer_buffer serial(max_serial_size);
        if (const ULONG error = error_of(app_get_raw_hwsn(at.transport(), serial))) return error;
        return deliver(serial.view(), pbSerial, *pulSerialLen);
    });
}

ULONG zrskf::ZRF_ReadOemInfo(DEVHANDLE hDev, ULONG ulOffset, ULONG ulLen, BYTE* pbData, ULONG* pulDataLen)
{
    api_call call("ZRF_ReadOemInfo");
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (!pbData || !pulDataLen || !is_oem_range(ulOffset, ulLen)) return SAR_INVALIDPARAMERR;
        if (const ULONG error = reserve_output(ulLen, *pulDataLen)) return error;
        size_t received = 0;
        if (const ULONG error = error_of(
                app_read_oem_info_range(at.transport(), static_cast<u16>(ulOffset), {pbData, ulLen}, received)))
            return error;
        return report_length(received, *pulDataLen);
    });
}

ULONG zrskf::ZRF_GetDeviceCount(DEVHANDLE* phDevs)
{
    const api_lock lock;
    zr_logger::log("enter ZRF_GetDeviceCount()");

    ULONG count = 0;
    guarded([&] {
        const size_t found = app_enum_device(current_dev_filter());
        if (!phDevs) return report_length(found, count);

        gm_sc_dev_mgr& devices = gm_sc_dev_mgr::instance();
        devices.remove_all();
        for (const device_handle dev : app_list_devices(any_state)) {
            if (count == found) break; // a token that the host attached can be listed twice
            phDevs[count] = to_handle(devices.add_dev(std::make_unique<gm_sc_dev>("", dev)));
            ++count;
        }
        return ULONG{SAR_OK};
    });
    return count;
}
