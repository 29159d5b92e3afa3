#pragma once

// The executors for symmetric ciphers. Each carries one chunk.

#include "command/answer_buffer.h"
#include "command/status_words.h"
#include "command/token_ids.h"
#include "device/device_base.h"

namespace zrskf {

exec_result app_encrypt_init(device_handle dev, key_address key, const cipher_parameters& parameters);
exec_result app_encrypt_update(device_handle dev, key_address key, byte_view data, answer_buffer& out);
exec_result app_encrypt_final(device_handle dev, key_address key, byte_view data, answer_buffer& out);
exec_result app_encrypt(device_handle dev, key_address key, byte_view data, answer_buffer& out);

exec_result app_decrypt_init(device_handle dev, key_address key, const cipher_parameters& parameters);
exec_result app_decrypt_update(device_handle dev, key_address key, byte_view data, answer_buffer& out);
exec_result app_decrypt_final(device_handle dev, key_address key, byte_view data, answer_buffer& out);
exec_result app_decrypt(device_handle dev, key_address key, byte_view data, answer_buffer& out);

// No command but a transfer on the high-speed channel. It adds to the output as much as it was given.
exec_result app_hs_encrypt(device_handle dev, const hs_parameters& parameters, byte_view data, secure_bytes& output);
exec_result app_hs_decrypt(device_handle dev, const hs_parameters& parameters, byte_view data, secure_bytes& output);

} // namespace zrskf
