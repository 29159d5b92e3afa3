#pragma once

// The executors for digests and MACs.

#include "command/answer_buffer.h"
#include "command/status_words.h"
#include "command/token_ids.h"
#include "device/device_base.h"

namespace zrskf {

// With `display` the token shows the data to its user.
exec_result app_digest_init(device_handle dev, u8 hash, byte_view public_key, byte_view id, bool display);
exec_result app_digest_update(device_handle dev, byte_view piece, bool display);
exec_result app_digest_file_update(device_handle dev, u16 app_id, std::string_view name, u16 offset, u16 length);
exec_result app_digest_final(device_handle dev, byte_view last_piece, answer_buffer& digest);
exec_result app_digest(device_handle dev, byte_view message, answer_buffer& digest);

exec_result app_mac_init(device_handle dev, key_address key, const cipher_parameters& parameters);
exec_result app_mac_update(device_handle dev, key_address key, byte_view piece);
exec_result app_mac(device_handle dev, key_address key, byte_view message, answer_buffer& mac);

// Asks for 16 bytes, and again for 4 when the token has no more.
exec_result app_mac_final(device_handle dev, key_address key, byte_view last_piece, answer_buffer& mac);

} // namespace zrskf
