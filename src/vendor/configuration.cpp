#include "vendor/configuration.h"

#include "api/call_frame.h"
#include "api/output.h"
#include "command/device_commands.h"
#include "command/management_commands.h"
#include "command/vendor_blocks.h"
#include "foundation/byte_writer.h"

namespace zrskf {
namespace {

constexpr size_t max_serial_size = 32;
constexpr size_t max_bubble_size = 64;

constexpr size_t sector_size = 2048;
constexpr u8 scsi_read_10 = 0x28;
constexpr u8 scsi_write_10 = 0x2A;

// The frame around one step on the device. `given` says whether the needed pointers are.
template <class Step>
ULONG configure(const char* name, DEVHANDLE handle, bool given, Step step)
{
    api_call call(name);
    return call.on(find_dev(handle), [&](const dev_ref& at) -> ULONG {
        return given ? error_of(step(at.transport())) : SAR_INVALIDPARAMERR;
    });
}

ULONG send_data(const char* name, DEVHANDLE handle, const BYTE* data, ULONG size,
                exec_result (*send)(device_handle, byte_view))
{
    return configure(name, handle, !is_missing(data, size), [&](device_handle dev) { return send(dev, {data, size}); });
}

ULONG ask_number(const char* name, DEVHANDLE handle, ULONG* output, exec_result (*ask)(device_handle, u32&))
{
    return configure(name, handle, output, [&](device_handle dev) {
        u32 number = 0;
        const exec_result result = ask(dev, number);
        if (result == exec_result::done) *output = number;
        return result;
    });
}

// One block serves both types of device, and means something else to each.
ULONG set_identity(const dev_ref& at, device_type meant_for, byte_view data)
{
    if (at.dev.get_device_type() != meant_for) return SAR_FAIL;
    return error_of(app_set_inquiry_string(at.transport(), data));
}

} // namespace

ULONG ZRF_GetFSMaxCap(DEVHANDLE hDev, ULONG* pulCapacity)
{
    return ask_number("ZRF_GetFSMaxCap", hDev, pulCapacity, app_get_fs_max_cap);
}

ULONG ZRF_GetDevStatus(DEVHANDLE hDev, ULONG* pulStatus)
{
    return ask_number("ZRF_GetDevStatus", hDev, pulStatus, app_get_dev_status);
}

ULONG ZRF_GetDeviceType(DEVHANDLE hDev, ULONG* pulType)
{
    api_call call("ZRF_GetDeviceType");
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (!pulType) return SAR_INVALIDPARAMERR;
        *pulType = static_cast<ULONG>(at.dev.get_device_type());
        return SAR_OK;
    });
}

ULONG ZRF_GetDevOSPath(DEVHANDLE hDev, LPSTR szPath)
{
    api_call call("ZRF_GetDevOSPath");
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (!szPath) return SAR_INVALIDPARAMERR;

        const std::optional<std::string> path = at.dev.get_os_path();
        if (!path) return transport_failed;
        write_output(byte_writer().field(*path, max_dev_path_length + 1).view(), szPath);
        return SAR_OK;
    });
}

ULONG ZRF_GetDevOSHandle(DEVHANDLE hDev, ULONG* pulHandle)
{
    api_call call(frame::unlocked, "ZRF_GetDevOSHandle");
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (!pulHandle) return SAR_INVALIDPARAMERR;
        *pulHandle = at.dev.get_os_handle();
        return SAR_OK;
    });
}

ULONG reopen_device_by_handle(DEVHANDLE hDev)
{
    const api_lock lock;
    return guarded([&]() -> ULONG {
        const auto at = find_dev(hDev);
        return at ? error_of(app_connect_device(at->transport())) : SAR_INVALIDPARAMERR;
    });
}

ULONG ZRF_BackToBootloader(DEVHANDLE hDev)
{
    return configure("ZRF_BackToBootloader", hDev, true, app_back_to_bootloader);
}

ULONG ZRF_LockDev(DEVHANDLE hDev, const BYTE* pbData, ULONG ulLen)
{
    return send_data("ZRF_LockDev", hDev, pbData, ulLen, app_lock_cos);
}

ULONG ZRF_SetSerialNumber(DEVHANDLE hDev, const BYTE* pbData, ULONG ulLen)
{
    return send_data("ZRF_SetSerialNumber", hDev, pbData, ulLen, [](device_handle dev, byte_view serial) {
        return app_set_serial_number(dev, text_in(first_at_most(serial, max_serial_size)));
    });
}

ULONG ZRF_WriteSectors(DEVHANDLE hDev, ULONG ulFirst, WORD wCount, const BYTE* pbData)
{
    return configure("ZRF_WriteSectors", hDev, pbData, [&](device_handle dev) {
        return app_write_sectors(dev, scsi_write_10, ulFirst, wCount, {pbData, wCount * sector_size});
    });
}

ULONG ZRF_ReadSectors(DEVHANDLE hDev, ULONG ulFirst, WORD wCount, BYTE* pbData)
{
    return configure("ZRF_ReadSectors", hDev, pbData, [&](device_handle dev) {
        secure_bytes sectors(wCount * sector_size);
        const exec_result result = app_read_sectors(dev, scsi_read_10, ulFirst, wCount, sectors);
        if (result == exec_result::done) write_output(sectors, pbData);
        return result;
    });
}

ULONG ZRF_SetUSBVIDPID(DEVHANDLE hDev, WORD wVendorId, WORD wProductId)
{
    return configure("ZRF_SetUSBVIDPID", hDev, true,
                     [&](device_handle dev) { return app_set_usb_vid_pid(dev, wVendorId, wProductId); });
}

ULONG ZRF_SetUSBVendor(DEVHANDLE hDev, const BYTE* pbData, ULONG ulLen)
{
    return send_data("ZRF_SetUSBVendor", hDev, pbData, ulLen, app_set_usb_vendor);
}

ULONG ZRF_SetInquiryString(DEVHANDLE hDev, const char* szVendor, const char* szProduct)
{
    api_call call("ZRF_SetInquiryString");
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (!szVendor || !szProduct) return SAR_INVALIDPARAMERR;
        return set_identity(at, device_type::storage,
                            byte_writer().field(szVendor, 8, ' ').field(szProduct, 16, ' ').view());
    });
}

ULONG ZRF_SetHIDBubble(DEVHANDLE hDev, const BYTE* pbData, ULONG ulLen)
{
    api_call call("ZRF_SetHIDBubble");
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (is_missing(pbData, ulLen)) return SAR_INVALIDPARAMERR;
        return set_identity(at, device_type::hid, first_at_most({pbData, ulLen}, max_bubble_size));
    });
}

ULONG ZRF_SetCompositeDeviceBubble(DEVHANDLE hDev, const BYTE* pbData, ULONG ulLen)
{
    return send_data("ZRF_SetCompositeDeviceBubble", hDev, pbData, ulLen, [](device_handle dev, byte_view bubble) {
        return app_set_composite_bubble(dev, first_at_most(bubble, max_bubble_size));
    });
}

ULONG ZRF_CCID_SetReaderSettings(DEVHANDLE hDev, const BYTE* pbBubble, ULONG ulBubbleLen, const BYTE* pbSettings,
                                 ULONG ulSettingsLen, BOOL bDisableCdrom)
{
    const bool given = !is_missing(pbBubble, ulBubbleLen) && !is_missing(pbSettings, ulSettingsLen);
    return configure("ZRF_CCID_SetReaderSettings", hDev, given, [&](device_handle dev) {
        exec_result result = app_set_composite_bubble(dev, {pbBubble, ulBubbleLen});
        if (result == exec_result::done) result = app_ccid_set_reader_settings(dev, {pbSettings, ulSettingsLen});
        if (result == exec_result::done && bDisableCdrom) result = app_disable_cdrom(dev);
        return result;
    });
}

ULONG ZRF_DisableCDROM(DEVHANDLE hDev)
{
    return configure("ZRF_DisableCDROM", hDev, true, app_disable_cdrom);
}

ULONG ZRF_Set_RW_CD(DEVHANDLE hDev, ULONG ulMode)
{
    return configure("ZRF_Set_RW_CD", hDev, true, [&](device_handle dev) { return app_set_rw_cd(dev, ulMode != 0); });
}

ULONG ZRF_Get_RW_CD(DEVHANDLE hDev, ULONG* pulMode)
{
    return ask_number("ZRF_Get_RW_CD", hDev, pulMode, app_get_rw_cd);
}

ULONG ZRF_BLE_SetBroadcastName(DEVHANDLE hDev, const char* szName, BYTE bValue)
{
    return configure("ZRF_BLE_SetBroadcastName", hDev, szName,
                     [&](device_handle dev) { return app_ble_set_broadcast_name(dev, szName, bValue); });
}

ULONG ZRF_BLE_GetBroadcastName(DEVHANDLE hDev, BYTE* pbName)
{
    return configure("ZRF_BLE_GetBroadcastName", hDev, pbName, [&](device_handle dev) {
        return app_ble_get_broadcast_name(dev, std::span<u8, ble_name_size>(pbName, ble_name_size));
    });
}

ULONG ZRF_Ble_SetAuthCode(DEVHANDLE hDev, const BYTE* pbData, ULONG ulLen)
{
    return send_data("ZRF_Ble_SetAuthCode", hDev, pbData, ulLen, app_ble_set_auth_code);
}

ULONG ZRF_Ble_SetLogo(DEVHANDLE hDev, const BYTE* pbData, ULONG ulLen)
{
    return send_data("ZRF_Ble_SetLogo", hDev, pbData, ulLen, app_ble_set_logo);
}

ULONG ZR_Ble_DisableSleep(DEVHANDLE hDev, BYTE bFlag)
{
    return configure("ZR_Ble_DisableSleep", hDev, true,
                     [&](device_handle dev) { return app_ble_disable_sleep(dev, bFlag); });
}

ULONG ZRF_LedControl(DEVHANDLE hDev, BYTE bMode, ULONG ulValue)
{
    return configure("ZRF_LedControl", hDev, true,
                     [&](device_handle dev) { return app_led_control(dev, bMode, ulValue); });
}

ULONG ZRF_SetTemplate(DEVHANDLE hDev, const BYTE* pbData, ULONG ulLen)
{
    return send_data("ZRF_SetTemplate", hDev, pbData, ulLen, app_set_template);
}

ULONG ZRF_GetTemplate(DEVHANDLE hDev, BYTE* pbData, ULONG* pulLen)
{
    return configure("ZRF_GetTemplate", hDev, pbData && pulLen, [&](device_handle dev) {
        secure_bytes data;
        const exec_result result = app_get_template(dev, data);
        if (result != exec_result::done) return result;
        write_output(data, pbData);
        *pulLen = static_cast<ULONG>(data.size());
        return result;
    });
}

ULONG ZRF_LCDShow(DEVHANDLE hDev, const BYTE* pbData, ULONG ulLen)
{
    return send_data("ZRF_LCDShow", hDev, pbData, ulLen, app_lcd_show);
}

ULONG ZRF_GetLatestBtn(DEVHANDLE hDev, ULONG* pulButton)
{
    return ask_number("ZRF_GetLatestBtn", hDev, pulButton, app_get_latest_btn);
}

} // namespace zrskf
