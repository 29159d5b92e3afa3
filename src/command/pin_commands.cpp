#include "command/pin_commands.h"

#include "command/builders/dev_cmd_builder.h"
#include "command/executor.h"

namespace zrskf {

exec_result app_get_pin_info(device_handle dev, u8 pin_type, u16 app_id, pin_info& info)
{
    return exec_fields(dev, dev_cmd_builder::GetPinInfo(pin_type, app_id), info, [](byte_reader& answer) {
        return pin_info{answer.u8(), answer.u8(), answer.u8()};
    });
}

exec_result app_verify_pin(device_handle dev, const pin_challenge& challenge, u8 pin_type, u16 app_id,
                           std::string_view pin)
{
    return exec_status(dev, dev_cmd_builder::VerifyPin(challenge, pin_type, app_id, pin));
}

exec_result app_remote_unblock_pin(device_handle dev, u16 app_id, byte_view response)
{
    return exec_status(dev, dev_cmd_builder::RemoteUnblockPin(app_id, response));
}

exec_result app_clear_secure_state(device_handle dev, u16 app_id)
{
    return exec_status(dev, dev_cmd_builder::ClearSecureState(app_id));
}

exec_result app_change_pin(device_handle dev, u32 dev_id, const pin_challenge& iv, u8 pin_type, u16 app_id,
                           std::string_view old_pin, std::string_view new_pin)
{
    return exec_status(dev, dev_cmd_builder::ChangePin(dev_id, iv, pin_type, app_id, old_pin, new_pin));
}

exec_result app_unblock_pin(device_handle dev, u32 dev_id, const pin_challenge& iv, u16 app_id,
                            std::string_view admin_pin, std::string_view new_pin)
{
    return exec_status(dev, dev_cmd_builder::UnblockPin(dev_id, iv, app_id, admin_pin, new_pin));
}

exec_result app_reload_pin(device_handle dev, u32 dev_id, const pin_challenge& key, u16 app_id,
                           std::string_view new_pin)
{
    return exec_status(dev, dev_cmd_builder::ReloadPin(dev_id, key, app_id, new_pin));
}

exec_result app_verify_pin_ms(device_handle dev, u16 app_id, u8 pin_type, byte_view block)
{
    return exec_status(dev, dev_cmd_builder::VerifyPin_MS(app_id, pin_type, block));
}

exec_result app_change_pin_ms(device_handle dev, u16 app_id, u8 pin_type, byte_view first_block, byte_view second_block)
{
    return exec_status(dev, dev_cmd_builder::ChangePin_ms(app_id, pin_type, first_block, second_block));
}

exec_result app_unblock_pin_ms(device_handle dev, u16 app_id, byte_view block, std::string_view new_pin)
{
    return exec_status(dev, dev_cmd_builder::UnblockPin_MS(app_id, block, new_pin));
}

} // namespace zrskf
