#pragma once

// The 16-byte vendor command blocks, which configure the device. They are not APDUs and have no status word.

#include "command/status_words.h"
#include "device/device_base.h"

namespace zrskf {

constexpr size_t ble_name_size = 16;
constexpr size_t max_template_size = 2048;

exec_result app_set_usb_vid_pid(device_handle dev, u16 vendor_id, u16 product_id);
exec_result app_set_inquiry_string(device_handle dev, byte_view data);
exec_result app_set_composite_bubble(device_handle dev, byte_view data);
exec_result app_ccid_set_reader_settings(device_handle dev, byte_view data);
exec_result app_set_usb_vendor(device_handle dev, byte_view data);

exec_result app_disable_cdrom(device_handle dev);
exec_result app_set_rw_cd(device_handle dev, bool writable);
exec_result app_get_rw_cd(device_handle dev, u32& marked);

exec_result app_ble_set_broadcast_name(device_handle dev, std::string_view name, u8 value);
exec_result app_ble_get_broadcast_name(device_handle dev, std::span<u8, ble_name_size> name);
exec_result app_ble_set_auth_code(device_handle dev, byte_view code);
exec_result app_ble_set_logo(device_handle dev, byte_view data);
exec_result app_ble_disable_sleep(device_handle dev, u8 flag);

exec_result app_set_template(device_handle dev, byte_view data);
exec_result app_get_template(device_handle dev, secure_bytes& data);
exec_result app_lcd_show(device_handle dev, byte_view data);
exec_result app_get_latest_btn(device_handle dev, u32& button);

// Blocks in the shape of SCSI WRITE(10) and READ(10). The read fills the whole buffer.
exec_result app_write_sectors(device_handle dev, u8 opcode, u32 first_sector, u16 count, byte_view data);
exec_result app_read_sectors(device_handle dev, u8 opcode, u32 first_sector, u16 count, byte_span data);

} // namespace zrskf
