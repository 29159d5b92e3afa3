#pragma once

// The executors that make and destroy session keys.

#include "command/status_words.h"
#include "command/token_ids.h"
#include "device/device_base.h"

namespace zrskf {

// The token makes the key.
exec_result app_set_session_key(device_handle dev, cont_address container, u32 alg_id, u32& key_id);

// The key is given: in plain, in a file on the token, or wrapped under one of the container's key pairs.
exec_result app_set_session_key_2(device_handle dev, cont_address container, u32 alg_id, byte_view key, u32& key_id);
exec_result app_set_session_key_from_file(device_handle dev, cont_address container, u32 alg_id, std::string_view name,
                                          u16 file_value, u32& key_id);
exec_result app_import_session_key(device_handle dev, cont_address container, u8 selector, u32 alg_id,
                                   byte_view wrapped_key, u32& key_id);

exec_result app_destroy_session_key(device_handle dev, key_address key);

} // namespace zrskf
