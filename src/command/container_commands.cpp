#include "command/container_commands.h"

#include "command/builders/app_cmd_builder.h"
#include "command/builders/key_cmd_builder.h"
#include "command/builders/rsa_cmd_builder.h"
#include "command/executor.h"

namespace zrskf {

exec_result app_create_container(device_handle dev, u16 app_id, std::string_view name, u16& cont_id)
{
    return exec_number<2>(dev, app_cmd_builder::CreateContainer(app_id, name), cont_id);
}

exec_result app_open_container(device_handle dev, u16 app_id, std::string_view name, u16& cont_id)
{
    return exec_number<2>(dev, app_cmd_builder::OpenContainer(app_id, name), cont_id);
}

exec_result app_close_container(device_handle dev, cont_address container)
{
    return exec_status(dev, app_cmd_builder::CloseContainer(container));
}

exec_result app_delete_container(device_handle dev, u16 app_id, std::string_view name)
{
    return exec_status(dev, app_cmd_builder::DeleteContainer(app_id, name));
}

exec_result app_get_container_info(device_handle dev, u16 app_id, std::string_view name, container_info& info)
{
    return exec_fields(dev, app_cmd_builder::GetContainerInfo(app_id, name), info, [](byte_reader& answer) {
        return container_info{answer.u8(), answer.u32(), answer.u32(), answer.u8(), answer.u8()};
    });
}

exec_result app_get_container_name(device_handle dev, cont_address container, answer_buffer& name)
{
    return exec_copy(dev, app_cmd_builder::GetContainerName(container), name);
}

exec_result app_enum_containers(device_handle dev, u16 app_id, answer_buffer& names)
{
    return exec_copy(dev, app_cmd_builder::EnumContainers(app_id), names, sw::more_data);
}

exec_result app_export_certificate(device_handle dev, bool first_part, cont_address container, u8 kind,
                                   answer_buffer& certificate)
{
    constexpr size_t header_size = 4;

    const apdu_holder command = app_cmd_builder::ExportCertificate(container, kind);
    const exec_result result = exec_status(dev, command, sw::more_data);
    if (result != exec_result::done) return result;

    byte_reader answer(command->resp);
    answer.skip(first_part ? header_size : 0);
    return answer.ok() && certificate.append(answer.rest()) ? result : exec_result::bad_length;
}

exec_result app_import_certificate(device_handle dev, cont_address container, u8 kind, byte_view certificate)
{
    return exec_chained(dev, app_cmd_builder::ImportCertificate(container, kind, certificate.size()), certificate);
}

exec_result app_delete_certificate(device_handle dev, cont_address container, u8 selector)
{
    return exec_status(dev, rsa_cmd_builder::DeleteCertificate(container, selector));
}

exec_result app_export_public_key(device_handle dev, cont_address container, u8 selector, answer_buffer& key)
{
    return exec_copy(dev, key_cmd_builder::ExportPublicKey(container, selector), key);
}

exec_result app_delete_key_pair(device_handle dev, cont_address container, u8 selector)
{
    return exec_status(dev, rsa_cmd_builder::DeleteKeyPair(container, selector));
}

exec_result app_get_container_ext_info(device_handle dev, cont_address container, u16 selector, answer_buffer& out)
{
    return exec_copy(dev, app_cmd_builder::GetContainerExtInfo(container, selector, out.room()), out);
}

exec_result app_set_container_ext_info(device_handle dev, cont_address container, u16 selector, byte_view data)
{
    return exec_status(dev, app_cmd_builder::SetContainerExtInfo(container, selector, data));
}

} // namespace zrskf
