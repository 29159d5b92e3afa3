#pragma once

// The executors for applications.

#include "command/answer_buffer.h"
#include "command/status_words.h"
#include "device/device_base.h"

namespace zrskf {

struct app_record {
    std::array<u8, 8> opaque{};
    u16 app_id = 0;
};

struct app_ext_info {
    std::array<u8, 4> flags{};
    u32 security_state = 0;
};

exec_result app_create_application(device_handle dev, byte_view record);
exec_result app_update_application(device_handle dev, u16 app_id, byte_view record);
exec_result app_delete_application(device_handle dev, std::string_view name);
exec_result app_open_application(device_handle dev, std::string_view name, app_record& record);
exec_result app_close_application(device_handle dev, u16 app_id);
exec_result app_get_app_ext_info(device_handle dev, u16 app_id, app_ext_info& info);

// The next part of the list. More follows while the last status word is sw::more_data.
exec_result app_enum_application(device_handle dev, answer_buffer& names);

} // namespace zrskf
