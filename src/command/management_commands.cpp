#include "command/management_commands.h"

#include "command/builders/mgr_cmd_builder.h"
#include "command/dev_channel.h"
#include "command/executor.h"

namespace zrskf {

exec_result app_get_fs_max_cap(device_handle dev, u32& capacity)
{
    return exec_number<4>(dev, mgr_cmd_builder::GetFSMaxCap(), capacity);
}

exec_result app_get_raw_hwsn(device_handle dev, answer_buffer& serial)
{
    return exec_copy(dev, mgr_cmd_builder::GetRawHWSN(), serial);
}

exec_result app_get_dev_status(device_handle dev, u32& status)
{
    return exec_number<1>(dev, mgr_cmd_builder::GetDevStatus(), status);
}

exec_result app_back_to_bootloader(device_handle dev)
{
    return exec_status(dev, mgr_cmd_builder::BackToBootloader());
}

exec_result app_lock_cos(device_handle dev, byte_view data)
{
    return exec_status(dev, mgr_cmd_builder::LockCos(data));
}

exec_result app_format(device_handle dev, const dev_info_record& record, std::span<const u8, 32> key_block,
                       u8 first_option, u8 second_option, u8 p1)
{
    return exec_status(dev, mgr_cmd_builder::Format(record.bytes, key_block, first_option, second_option, p1));
}

exec_result app_read_oem_info(device_handle dev, u16 offset, answer_buffer& out)
{
    return exec_copy(dev, mgr_cmd_builder::ReadOemInfo(offset, out.room()), out);
}

exec_result app_write_oem_info(device_handle dev, u16 offset, byte_view data)
{
    return exec_status(dev, mgr_cmd_builder::WriteOemInfo(offset, data));
}

exec_result app_read_oem_info_range(device_handle dev, u16 offset, byte_span out, size_t& received)
{
    return exec_read_in_pieces(out, get_max_data_len(dev), received, [&](answer_buffer& piece, size_t position) {
        return app_read_oem_info(dev, static_cast<u16>(offset + position), piece);
    });
}

exec_result app_write_oem_info_range(device_handle dev, u16 offset, byte_view data)
{
    return exec_in_pieces(data, get_max_data_len(dev), [&](byte_view piece, size_t position) {
        return app_write_oem_info(dev, static_cast<u16>(offset + position), piece);
    });
}

} // namespace zrskf
