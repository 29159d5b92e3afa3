#include "command/digest_commands.h"

#include "command/builders/digest_cmd_builder.h"
#include "command/builders/mac_cmd_builder.h"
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

} // namespace zrskf
