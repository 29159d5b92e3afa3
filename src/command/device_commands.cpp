#include "command/device_commands.h"

#include "command/builders/app_cmd_builder.h"
#include "command/builders/dev_cmd_builder.h"
#include "command/executor.h"

namespace zrskf {
namespace {

exec_result gen_random(device_handle dev, u8 purpose, byte_span out)
{
    const apdu_holder command = app_cmd_builder::GenRandom(purpose, out.size());
    const exec_result result = exec_record(dev, command, out, out.size());
    if (result != exec_result::refused) return result;

    // The answer is taken before its status word: bytes that come with a refusal are handed out too, and
    // more bytes than asked for are no answer to this command, whatever the word.
    if (command->resp.size() > out.size()) return exec_result::bad_length;
    copy_bytes(command->resp, out);
    return result;
}

} // namespace

exec_result app_get_dev_info(device_handle dev, dev_info_record& record)
{
    return exec_record(dev, dev_cmd_builder::GetDevInfo(), record.bytes, 0);
}

exec_result app_get_short_dev_info(device_handle dev, short_dev_info_record& record)
{
    return exec_record(dev, dev_cmd_builder::GetShortDevInfo(), record.bytes, 0);
}

exec_result app_set_label(device_handle dev, std::string_view label)
{
    return exec_status(dev, dev_cmd_builder::SetLabel(label));
}

exec_result app_set_serial_number(device_handle dev, std::string_view serial)
{
    return exec_status(dev, dev_cmd_builder::SetSerialNumber(serial));
}

exec_result app_led_control(device_handle dev, u8 mode, u32 value)
{
    return exec_status(dev, dev_cmd_builder::LedControl(mode, value));
}

exec_result app_dev_auth(device_handle dev, u8 key_id, byte_view cryptogram)
{
    return exec_status(dev, dev_cmd_builder::DevAuth(key_id, cryptogram));
}

exec_result app_change_dev_auth_key_ex(device_handle dev, byte_view key_data)
{
    return exec_status(dev, dev_cmd_builder::ChangeDevAuthKeyEx(key_data));
}

exec_result app_gen_random(device_handle dev, byte_span out)
{
    return gen_random(dev, 0x00, out);
}

exec_result app_gen_random_in_pieces(device_handle dev, byte_span out)
{
    constexpr size_t request_size = 1024;

    return exec_in_pieces(out, request_size, [&](byte_view piece, size_t position) {
        return app_gen_random(dev, out.subspan(position, piece.size()));
    });
}

exec_result app_gen_random_remote(device_handle dev, byte_span out)
{
    return gen_random(dev, 0x01, out);
}

} // namespace zrskf
