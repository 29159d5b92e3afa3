#pragma once

// The executors for files. Each read or write carries one piece; the ranges take as many as they need.

#include "command/answer_buffer.h"
#include "command/status_words.h"
#include "command/token_ids.h"
#include "device/device_base.h"

namespace zrskf {

// Offsets travel in 16 bits.
constexpr size_t max_file_size = 0xFFFF;

// The longest name that the commands on a range of a file can carry.
constexpr size_t max_file_name_in_range = 120;

struct file_info {
    u32 size = 0;
    u32 read_rights = 0;
    u32 write_rights = 0;
};

exec_result app_create_file(device_handle dev, u16 app_id, byte_view record);
exec_result app_delete_file(device_handle dev, u16 app_id, std::string_view name);
exec_result app_get_file_info(device_handle dev, u16 app_id, std::string_view name, file_info& info);
exec_result app_set_file_info(device_handle dev, u16 app_id, byte_view data);
exec_result app_set_fs_cursor(device_handle dev, u16 position);

// The next part of the list. More follows while the last status word is sw::more_data.
exec_result app_enum_files(device_handle dev, u16 app_id, answer_buffer& names);

// The reads ask for as much as the buffer has room for. At the end of the file less arrives.
exec_result app_read_file(device_handle dev, u16 app_id, std::string_view name, u16 offset, answer_buffer& out);
exec_result app_crypt_read_file(device_handle dev, key_address key, std::string_view name, u16 offset,
                                answer_buffer& out, bool last);

exec_result app_write_file(device_handle dev, u16 app_id, std::string_view name, u16 offset, byte_view data);
exec_result app_crypt_write_file(device_handle dev, key_address key, std::string_view name, u16 offset, byte_view data,
                                 bool last);

// The ranges must lie within the offsets. A read stops where the file ends; `received` is how much it read.
exec_result app_read_file_range(device_handle dev, u16 app_id, std::string_view name, u16 offset, byte_span out,
                                size_t& received);
exec_result app_crypt_read_file_range(device_handle dev, key_address key, std::string_view name, u16 offset,
                                      size_t size, secure_bytes& data);

// A name that leaves a piece no room is name_too_long.
exec_result app_write_file_range(device_handle dev, u16 app_id, std::string_view name, u16 offset, byte_view data);
exec_result app_crypt_write_file_range(device_handle dev, key_address key, std::string_view name, u16 offset,
                                       byte_view data);

} // namespace zrskf
