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

// The data in as many updates as it needs. No data sends nothing.
exec_result app_digest_update_in_pieces(device_handle dev, byte_view data, bool display);

// The rest of the message and the digest: one command when the rest fits in one, else updates and a final.
exec_result app_digest_rest(device_handle dev, byte_view rest, answer_buffer& digest);

// The file from the offset to its end. At the end of the file, one command of no length is still sent.
exec_result app_digest_file_range(device_handle dev, u16 app_id, std::string_view name, u16 offset, u16 end);

exec_result app_mac_init(device_handle dev, key_address key, const cipher_parameters& parameters);
exec_result app_mac_update(device_handle dev, key_address key, byte_view piece);
exec_result app_mac(device_handle dev, key_address key, byte_view message, answer_buffer& mac);

// The data in as many updates as it needs. No data sends nothing.
exec_result app_mac_update_in_pieces(device_handle dev, key_address key, byte_view data);

// Asks for 16 bytes, and again for 4 when the token has no more.
exec_result app_mac_final(device_handle dev, key_address key, byte_view last_piece, answer_buffer& mac);

} // namespace zrskf
