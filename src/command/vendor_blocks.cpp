#include "command/vendor_blocks.h"

#include "command/dev_channel.h"
#include "command/device_pool.h"
#include "foundation/byte_writer.h"

namespace zrskf {
namespace {

constexpr u8 cd_mode_mark = 0xF2;

dev_channel& channel()
{
    return dev_channel::instance();
}

bool is_hid(device_handle dev)
{
    return app_get_dev_type(dev) == device_type::hid;
}

// A HID token answers every block, and that answer must not be left for the next command to find.
exec_result read_acknowledgement(device_handle dev)
{
    size_t length = 0;
    return is_hid(dev) ? channel().receive_raw(dev, {}, {}, length) : exec_result::done;
}

// A missing acknowledgement is no failure here, and leaves no status word.
exec_result send_setting(device_handle dev, const vendor_block& block, byte_view data, size_t limit = SIZE_MAX)
{
    if (data.size() > limit) return exec_result::data_too_long;

    if (const exec_result result = channel().send_raw(dev, block, data); result != exec_result::done) return result;

    const u32 last_word = get_last_sw();
    ignore_result(read_acknowledgement(dev));
    g_w = last_word;
    return exec_result::done;
}

// A storage device is asked and answers in one request. A HID token must be sent the block first.
exec_result read_setting(device_handle dev, const vendor_block& block, size_t capacity, secure_bytes& data)
{
    constexpr std::array<u8, 16> filler{};

    secure_bytes answer(capacity);
    size_t length = 0;
    exec_result result = is_hid(dev) ? channel().send_raw(dev, block, filler) : exec_result::done;
    if (result == exec_result::done) result = channel().receive_raw(dev, block, answer, length);
    if (result == exec_result::done) data.assign(answer.data(), answer.data() + length);
    return result;
}

vendor_block sector_block(u8 opcode, u32 first_sector, u16 count)
{
    vendor_block block{};
    copy_bytes(byte_writer().u8(opcode).u8(0).u32(first_sector).u8(0).u16(count).view(), block);
    return block;
}

} // namespace

exec_result app_set_usb_vid_pid(device_handle dev, u16 vendor_id, u16 product_id)
{
    const exec_result result =
        channel().send_raw(dev, {0xFC, 0x01, 0xAA}, byte_writer().u16_le(vendor_id).u16_le(product_id).view());
    return result == exec_result::done ? read_acknowledgement(dev) : result;
}

exec_result app_set_inquiry_string(device_handle dev, byte_view data)
{
    return send_setting(dev, {0xFC, 0x02, 0xAA}, data, 256);
}

exec_result app_set_composite_bubble(device_handle dev, byte_view data)
{
    return send_setting(dev, {0xFC, 0x07, 0xAA}, data, 128);
}

exec_result app_ccid_set_reader_settings(device_handle dev, byte_view data)
{
    return send_setting(dev, {0xFC, 0x08, 0xAA}, data, 128);
}

exec_result app_set_usb_vendor(device_handle dev, byte_view data)
{
    return send_setting(dev, {0xFC, 0x41, 0xAA}, data, 32);
}

exec_result app_disable_cdrom(device_handle dev)
{
    return send_setting(dev, {0xF8, 0xCC, 0xBB}, {});
}

exec_result app_set_rw_cd(device_handle dev, bool writable)
{
    return send_setting(dev, {0xF3, 0x30, writable ? u8{0x00} : cd_mode_mark}, {});
}

exec_result app_get_rw_cd(device_handle dev, u32& marked)
{
    constexpr vendor_block block{0xF3, 0x40, cd_mode_mark};

    std::array<u8, 32> answer{};
    size_t length = 0;
    exec_result result = channel().send_raw(dev, block, {});
    if (result == exec_result::done && is_hid(dev)) result = channel().receive_raw(dev, block, answer, length);
    if (result == exec_result::done) marked = answer.front() == cd_mode_mark ? 1 : 0;
    return result;
}

exec_result app_ble_set_broadcast_name(device_handle dev, std::string_view name, u8 value)
{
    return send_setting(dev, {0xFC, 0x04, 0xAA}, byte_writer().text(name.substr(0, ble_name_size)).u8(value).view());
}

exec_result app_ble_get_broadcast_name(device_handle dev, std::span<u8, ble_name_size> name)
{
    secure_bytes answer;
    const exec_result result = read_setting(dev, {0xFD, 0x01, 0xAA}, ble_name_size, answer);
    if (result == exec_result::done) copy_bytes(byte_writer().field(text_in(answer), ble_name_size).view(), name);
    return result;
}

exec_result app_ble_set_auth_code(device_handle dev, byte_view code)
{
    return send_setting(dev, {0xFC, 0x05, 0xAA}, byte_writer().field(code, 32).view());
}

exec_result app_ble_set_logo(device_handle dev, byte_view data)
{
    return send_setting(dev, {0xFC, 0x06, 0xAA}, data);
}

exec_result app_ble_disable_sleep(device_handle dev, u8 flag)
{
    return send_setting(dev, {0xF8, 0xFF, flag}, {});
}

exec_result app_set_template(device_handle dev, byte_view data)
{
    return send_setting(dev, {0xFC, 0x10, 0xAA}, data);
}

exec_result app_get_template(device_handle dev, secure_bytes& data)
{
    return read_setting(dev, {0xFC, 0x11, 0xAA}, max_template_size, data);
}

exec_result app_lcd_show(device_handle dev, byte_view data)
{
    return send_setting(dev, {0xFC, 0x12, 0xAA}, data);
}

exec_result app_get_latest_btn(device_handle dev, u32& button)
{
    secure_bytes answer;
    const exec_result result = read_setting(dev, {0xFC, 0x13, 0xAA}, max_template_size, answer);
    if (result != exec_result::done) return result;
    if (answer.empty()) return exec_result::bad_length;
    button = answer.front();
    return exec_result::done;
}

exec_result app_write_sectors(device_handle dev, u8 opcode, u32 first_sector, u16 count, byte_view data)
{
    return channel().send_raw(dev, sector_block(opcode, first_sector, count), data);
}

exec_result app_read_sectors(device_handle dev, u8 opcode, u32 first_sector, u16 count, byte_span data)
{
    size_t length = 0;
    const exec_result result = channel().receive_raw(dev, sector_block(opcode, first_sector, count), data, length);
    return result == exec_result::done && length != data.size() ? local_failure(sw::unreadable_answer) : result;
}

} // namespace zrskf
