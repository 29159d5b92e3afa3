#include "command/application_commands.h"

#include "command/builders/app_cmd_builder.h"
#include "command/executor.h"

namespace zrskf {

exec_result app_create_application(device_handle dev, byte_view record)
{
    return exec_status(dev, app_cmd_builder::CreateApplication(record));
}

exec_result app_update_application(device_handle dev, u16 app_id, byte_view record)
{
    return exec_status(dev, app_cmd_builder::UpdateApplication(app_id, record));
}

exec_result app_delete_application(device_handle dev, std::string_view name)
{
    return exec_status(dev, app_cmd_builder::DeleteApplication(name));
}

exec_result app_open_application(device_handle dev, std::string_view name, app_record& record)
{
    std::array<u8, 10> answer{};
    const exec_result result = exec_record(dev, app_cmd_builder::OpenApplication(name), answer, answer.size());
    if (result == exec_result::done) record.app_id = byte_reader(answer).into(record.opaque).u16();
    return result;
}

exec_result app_close_application(device_handle dev, u16 app_id)
{
    return exec_status(dev, app_cmd_builder::CloseApplication(app_id));
}

exec_result app_get_app_ext_info(device_handle dev, u16 app_id, app_ext_info& info)
{
    std::array<u8, 8> answer{};
    const exec_result result = exec_record(dev, app_cmd_builder::GetAppExtenedInfo(app_id), answer, answer.size());
    if (result == exec_result::done) info.security_state = byte_reader(answer).into(info.flags).u32_le();
    return result;
}

exec_result app_enum_application(device_handle dev, answer_buffer& names)
{
    return exec_copy(dev, app_cmd_builder::EnumApplication(), names, sw::more_data);
}

} // namespace zrskf
