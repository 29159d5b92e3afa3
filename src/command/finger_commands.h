#pragma once

// The executors for fingerprints. Each sends its command once; the polling is the caller's.

#include "command/answer_buffer.h"
#include "command/status_words.h"
#include "command/token_ids.h"
#include "device/device_base.h"

namespace zrskf {

constexpr size_t max_finger_ids = 125;
constexpr u8 all_fingers = 0xFF;

// A capture is open on the token from its start to the step that completes it.
enum class finger_phase : u8 { step = 0, start = 1 };

enum class finger_mode : u8 { verify = 0, test = 1, query = 2 };

// What a finger is bound to.
struct finger_binding {
    std::array<u8, 16> descriptor{};
    u16 cont_id = 0;
    u8 flag = 0;
};

exec_result app_create_finger_print_record(device_handle dev, u16 app_id, u8 p1, u8 p2,
                                           const std::array<u8, 4>& values);
exec_result app_enroll_finger_print(device_handle dev, u16 app_id, u8 pin_type, finger_phase phase, u8 finger_id);
exec_result app_enroll_verify_cancel(device_handle dev);

// Any enrolled finger, one of a list, or one that is bound to a container's key. Only a query fills the binding.
exec_result app_verify_finger_print(device_handle dev, u16 app_id, u8 pin_type, finger_phase phase, finger_mode mode,
                                    u32& value, finger_binding& binding);
exec_result app_verify_finger_print_ex1(device_handle dev, u16 app_id, u8 pin_type, finger_phase phase,
                                        byte_view finger_ids, u32& value);
exec_result app_verify_finger_print_ex2(device_handle dev, cont_address container, u8 selector, u8 pin_type,
                                        finger_phase phase, u32& value);

exec_result app_get_finger_print_info(device_handle dev, u16 app_id, u8 pin_type, std::array<u8, 4>& values,
                                      answer_buffer& presence_map);
exec_result app_get_finger_descriptor(device_handle dev, u16 app_id, u8 pin_type, u8 finger_id,
                                      finger_binding& binding);
exec_result app_set_finger_print_formation(device_handle dev, u16 app_id, u8 pin_type, u8 finger_id,
                                           const finger_binding& binding);

exec_result app_delete_finger_print(device_handle dev, u16 app_id, u8 pin_type, u8 finger_id);
exec_result app_clean_finger_print(device_handle dev);
exec_result app_unblock_finger_print(device_handle dev, u16 app_id, u8 pin_type);
exec_result app_enable_disable_finger_print_cfg(device_handle dev, u16 app_id, u8 pin_type, bool enable);
exec_result app_set_finger_mode(device_handle dev, u8 value, u8 presses);

} // namespace zrskf
