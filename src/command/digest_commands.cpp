#include "command/digest_commands.h"

#include "command/builders/digest_cmd_builder.h"
#include "command/builders/mac_cmd_builder.h"
#include "command/dev_channel.h"
#include "command/executor.h"

namespace zrskf {

exec_result app_digest_init(device_handle dev, u8 hash, byte_view public_key, byte_view id, bool display)
{
    return exec_status(dev, digest_cmd_builder::DigestInit(hash, public_key, id, display));
}

exec_result app_digest_update(device_handle dev, byte_view piece, bool display)
{
    return exec_status(dev, digest_cmd_builder::DigestUpdate(piece, display));
}

exec_result app_digest_file_update(device_handle dev, u16 app_id, std::string_view name, u16 offset, u16 length)
{
    return exec_status(dev, digest_cmd_builder::DigestFileUpdate(app_id, offset, length, name));
}

exec_result app_digest_final(device_handle dev, byte_view last_piece, answer_buffer& digest)
{
    return exec_copy(dev, digest_cmd_builder::DigestFinal(last_piece), digest);
}

exec_result app_digest(device_handle dev, byte_view message, answer_buffer& digest)
{
    return exec_copy(dev, digest_cmd_builder::Digest(message), digest);
}

exec_result app_mac_init(device_handle dev, key_address key, const cipher_parameters& parameters)
{
    return exec_status(dev, mac_cmd_builder::MacInit(key, parameters));
}

exec_result app_mac_update(device_handle dev, key_address key, byte_view piece)
{
    return exec_status(dev, mac_cmd_builder::MacUpdate(key, piece));
}

exec_result app_mac(device_handle dev, key_address key, byte_view message, answer_buffer& mac)
{
    return exec_copy(dev, mac_cmd_builder::Mac(key, message), mac);
}

exec_result app_mac_final(device_handle dev, key_address key, byte_view last_piece, answer_buffer& mac)
{
    const exec_result result = exec_copy(dev, mac_cmd_builder::MacFinal(key, last_piece, 16), mac);
    if (!refused_with(result, sw::mac_is_4_bytes)) return result;
    return exec_copy(dev, mac_cmd_builder::MacFinal(key, last_piece, 4), mac);
}

exec_result app_digest_update_in_pieces(device_handle dev, byte_view data, bool display)
{
    return exec_in_pieces(data, get_max_data_len(dev),
                          [&](byte_view piece, size_t /*position*/) { return app_digest_update(dev, piece, display); });
}

exec_result app_digest_rest(device_handle dev, byte_view rest, answer_buffer& digest)
{
    if (!rest.empty() && rest.size() < get_max_data_len(dev)) return app_digest(dev, rest, digest);
    if (const exec_result result = app_digest_update_in_pieces(dev, rest, false); result != exec_result::done)
        return result;
    return app_digest_final(dev, {}, digest);
}

exec_result app_digest_file_range(device_handle dev, u16 app_id, std::string_view name, u16 offset, u16 end)
{
    size_t position = offset;
    do {
        const size_t length = std::min<size_t>(end - position, get_max_data_len(dev));
        const exec_result result =
            app_digest_file_update(dev, app_id, name, static_cast<u16>(position), static_cast<u16>(length));
        if (result != exec_result::done) return result;
        position += length;
    } while (position < end);
    return exec_result::done;
}

exec_result app_mac_update_in_pieces(device_handle dev, key_address key, byte_view data)
{
    return exec_in_pieces(data, get_max_data_len(dev),
                          [&](byte_view piece, size_t /*position*/) { return app_mac_update(dev, key, piece); });
}

} // namespace zrskf
