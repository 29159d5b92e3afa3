#pragma once

// The executors for the device itself, its authentication and random numbers.

#include "command/dev_info_record.h"
#include "command/status_words.h"
#include "device/device_base.h"

namespace zrskf {

constexpr u8 dev_auth_key_id = 0;

exec_result app_get_dev_info(device_handle dev, dev_info_record& record);
exec_result app_get_short_dev_info(device_handle dev, short_dev_info_record& record);
exec_result app_set_label(device_handle dev, std::string_view label);
exec_result app_set_serial_number(device_handle dev, std::string_view serial);
exec_result app_led_control(device_handle dev, u8 mode, u32 value);

exec_result app_dev_auth(device_handle dev, u8 key_id, byte_view cryptogram);
exec_result app_change_dev_auth_key_ex(device_handle dev, byte_view key_data);

// Both fill the whole output. The token keeps a remote random as the challenge of an unblock.
exec_result app_gen_random(device_handle dev, byte_span out);

// Fills the output with random bytes, at most 1024 at a time.
exec_result app_gen_random_in_pieces(device_handle dev, byte_span out);
exec_result app_gen_random_remote(device_handle dev, byte_span out);

} // namespace zrskf
