#include "command/file_commands.h"

#include "command/builders/app_cmd_builder.h"
#include "command/dev_channel.h"
#include "command/dev_info_record.h"
#include "command/executor.h"

namespace zrskf {
namespace {

// For a position within a range that has been checked.
u16 file_offset(u16 start, size_t position)
{
    return static_cast<u16>(start + position);
}

// A long name takes its room from the data. 0 when it leaves none.
size_t write_piece_size(device_handle dev, std::string_view name)
{
    constexpr size_t fixed_fields = 8;

    const size_t room = get_max_data_len(dev) + dev_info_record::command_overhead - fixed_fields;
    return name.size() < room ? std::min(get_max_data_len(dev), room - name.size()) : 0;
}

size_t crypt_piece_size(device_handle dev)
{
    return get_max_data_len(dev) / 2;
}

} // namespace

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

exec_result app_read_file_range(device_handle dev, u16 app_id, std::string_view name, u16 offset, byte_span out,
                                size_t& received)
{
    return exec_read_in_pieces(out, get_max_data_len(dev), received, [&](answer_buffer& piece, size_t position) {
        return app_read_file(dev, app_id, name, file_offset(offset, position), piece);
    });
}

exec_result app_crypt_read_file_range(device_handle dev, key_address key, std::string_view name, u16 offset,
                                      size_t size, secure_bytes& data)
{
    const auto read = [&](size_t length, bool last) {
        answer_buffer piece(length);
        const exec_result result = app_crypt_read_file(dev, key, name, file_offset(offset, data.size()), piece, last);
        append_bytes(data, piece.view());
        return result;
    };

    // After a short piece the file has ended, but the token's cipher may still hold a block.
    const size_t piece_size = crypt_piece_size(dev);
    while (size - data.size() >= piece_size) {
        const size_t before = data.size();
        if (const exec_result result = read(piece_size, false); result != exec_result::done) return result;
        if (data.size() - before < piece_size) return read(piece_size, true);
    }
    return read(size - data.size(), true);
}

exec_result app_write_file_range(device_handle dev, u16 app_id, std::string_view name, u16 offset, byte_view data)
{
    const size_t piece_size = write_piece_size(dev, name);
    if (piece_size == 0) return exec_result::name_too_long;
    return exec_in_pieces(data, piece_size, [&](byte_view piece, size_t position) {
        return app_write_file(dev, app_id, name, file_offset(offset, position), piece);
    });
}

exec_result app_crypt_write_file_range(device_handle dev, key_address key, std::string_view name, u16 offset,
                                       byte_view data)
{
    const auto write = [&](byte_view piece, size_t position, bool last = false) {
        return app_crypt_write_file(dev, key, name, file_offset(offset, position), piece, last);
    };

    // The last piece is never full, and is sent even when it is empty.
    const size_t piece_size = crypt_piece_size(dev);
    byte_view rest = data;
    const byte_view full_pieces = take_piece(rest, round_down(data.size(), piece_size));
    if (const exec_result result = exec_in_pieces(full_pieces, piece_size, write); result != exec_result::done)
        return result;
    return write(rest, full_pieces.size(), true);
}

} // namespace zrskf
