#include "command/session_key_commands.h"

#include "command/builders/key_cmd_builder.h"
#include "command/executor.h"

namespace zrskf {

exec_result app_set_session_key(device_handle dev, cont_address container, u32 alg_id, u32& key_id)
{
    return exec_number<2>(dev, key_cmd_builder::SetSessionKey(container, alg_id), key_id);
}

exec_result app_set_session_key_2(device_handle dev, cont_address container, u32 alg_id, byte_view key, u32& key_id)
{
    return exec_number<2>(dev, key_cmd_builder::SetSessionKey_2(container, alg_id, key), key_id);
}

exec_result app_set_session_key_from_file(device_handle dev, cont_address container, u32 alg_id, std::string_view name,
                                          u16 file_value, u32& key_id)
{
    return exec_number<2>(dev, key_cmd_builder::SetSessionKeyFromFile(container, alg_id, file_value, name), key_id);
}

exec_result app_import_session_key(device_handle dev, cont_address container, u8 selector, u32 alg_id,
                                   byte_view wrapped_key, u32& key_id)
{
    return exec_number<2>(dev, key_cmd_builder::ImportSessionKey(container, selector, alg_id, wrapped_key), key_id);
}

exec_result app_destroy_session_key(device_handle dev, key_address key)
{
    return exec_status(dev, key_cmd_builder::DestroySessionKey(key));
}

} // namespace zrskf
