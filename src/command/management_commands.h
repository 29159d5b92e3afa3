#pragma once

// The executors that manage a token as a whole.

#include "command/answer_buffer.h"
#include "command/dev_info_record.h"
#include "command/status_words.h"
#include "device/device_base.h"

namespace zrskf {

exec_result app_get_fs_max_cap(device_handle dev, u32& capacity);
exec_result app_get_raw_hwsn(device_handle dev, answer_buffer& serial);
exec_result app_get_dev_status(device_handle dev, u32& status);
exec_result app_back_to_bootloader(device_handle dev);
exec_result app_lock_cos(device_handle dev, byte_view data);

// The key block holds the device-authentication key, followed by zeros.
exec_result app_format(device_handle dev, const dev_info_record& record, std::span<const u8, 32> key_block,
                       u8 first_option, u8 second_option, u8 p1);

// The reader asks for as much as the buffer has room for.
exec_result app_read_oem_info(device_handle dev, u16 offset, answer_buffer& out);
exec_result app_write_oem_info(device_handle dev, u16 offset, byte_view data);

// A range of the OEM area, in pieces. A read stops at a short piece; `received` is how much it read.
exec_result app_read_oem_info_range(device_handle dev, u16 offset, byte_span out, size_t& received);
exec_result app_write_oem_info_range(device_handle dev, u16 offset, byte_view data);

} // namespace zrskf
