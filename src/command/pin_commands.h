#pragma once

// The executors for PINs. A wrong PIN is refused with the tries left in the status word.

#include "command/status_words.h"
#include "device/device_base.h"

namespace zrskf {

constexpr size_t max_pin_length = 63;

// Fresh random bytes from the token, followed by zeros.
using pin_challenge = secure_array<16>;
constexpr size_t pin_challenge_size = 8;

struct pin_info {
    u8 max_tries = 0;
    u8 tries_left = 0;
    u8 is_default = 0;
};

// Has the token compute an SM4 MAC, which goes to the start of `mac`. It needs the object tree, so it is
// defined with the MAC functions of the API.
ULONG SKF_MacGen(u32 dev_id, sm4_key key, std::span<const u8, sm4_block_size> iv, byte_view data,
                 std::span<u8, 16> mac);

exec_result app_get_pin_info(device_handle dev, u8 pin_type, u16 app_id, pin_info& info);
exec_result app_verify_pin(device_handle dev, const pin_challenge& challenge, u8 pin_type, u16 app_id,
                           std::string_view pin);
exec_result app_remote_unblock_pin(device_handle dev, u16 app_id, byte_view response);
exec_result app_clear_secure_state(device_handle dev, u16 app_id);

// These set a new PIN. `dev_id` is the device's API handle, through which they get their MAC.
exec_result app_change_pin(device_handle dev, u32 dev_id, const pin_challenge& iv, u8 pin_type, u16 app_id,
                           std::string_view old_pin, std::string_view new_pin);
exec_result app_unblock_pin(device_handle dev, u32 dev_id, const pin_challenge& iv, u16 app_id,
                            std::string_view admin_pin, std::string_view new_pin);
exec_result app_reload_pin(device_handle dev, u32 dev_id, const pin_challenge& key, u16 app_id,
                           std::string_view new_pin);

// These carry blocks that the host prepared.
exec_result app_verify_pin_ms(device_handle dev, u16 app_id, u8 pin_type, byte_view block);
exec_result app_change_pin_ms(device_handle dev, u16 app_id, u8 pin_type, byte_view first_block,
                              byte_view second_block);
exec_result app_unblock_pin_ms(device_handle dev, u16 app_id, byte_view block, std::string_view new_pin);

} // namespace zrskf
