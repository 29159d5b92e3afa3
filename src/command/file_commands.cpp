#include "command/file_commands.h"

#include "command/builders/app_cmd_builder.h"
#include "command/executor.h"

namespace zrskf {

exec_result app_create_file(device_handle dev, u16 app_id, byte_view record)
{
    return exec_status(dev, app_cmd_builder::CreateFile(app_id, record));
}

exec_result app_delete_file(device_handle dev, u16 app_id, std::string_view name)
{
    return exec_status(dev, app_cmd_builder::DeleteFile(app_id, name));
}

exec_result app_get_file_info(device_handle dev, u16 app_id, std::string_view name, file_info& info)
{
    return exec_fields(dev, app_cmd_builder::GetFileInfo(app_id, name), info, [](byte_reader& answer) {
        return file_info{answer.u32(), answer.u32_le(), answer.u32_le()};
    });
}

exec_result app_set_file_info(device_handle dev, u16 app_id, byte_view data)
{
    return exec_status(dev, app_cmd_builder::SetFileInfo(app_id, data));
}

exec_result app_set_fs_cursor(device_handle dev, u16 position)
{
    return exec_status(dev, app_cmd_builder::SetqFSCursor(position));
}

exec_result app_enum_files(device_handle dev, u16 app_id, answer_buffer& names)
{
    return exec_copy(dev, app_cmd_builder::EnumFiles(app_id), names, sw::more_data);
}

exec_result app_read_file(device_handle dev, u16 app_id, std::string_view name, u16 offset, answer_buffer& out)
{
    return exec_copy(dev, app_cmd_builder::ReadFile(app_id, offset, out.room(), name), out);
}

exec_result app_crypt_read_file(device_handle dev, key_address key, std::string_view name, u16 offset,
                                answer_buffer& out, bool last)
{
    return exec_copy(dev, app_cmd_builder::CryptReadFile(key, offset, out.room(), name, last), out);
}

exec_result app_write_file(device_handle dev, u16 app_id, std::string_view name, u16 offset, byte_view data)
{
    return exec_status(dev, app_cmd_builder::WriteFile(app_id, offset, name, data));
}

exec_result app_crypt_write_file(device_handle dev, key_address key, std::string_view name, u16 offset, byte_view data,
                                 bool last)
{
    return exec_status(dev, app_cmd_builder::CryptWriteFile(key, offset, name, data, last));
}

} // namespace zrskf
