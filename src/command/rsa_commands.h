#pragma once

// The executors for RSA. A public key is an rsa_pubkey_record.

#include "command/answer_buffer.h"
#include "command/status_words.h"
#include "command/token_ids.h"
#include "device/device_base.h"

namespace zrskf {

// The most data that a request for an interactive signature can carry.
constexpr size_t max_rsa_interactive_size = 4090;

// Both answer with the modulus and the exponent.
exec_result app_gen_rsa_key_pair(device_handle dev, cont_address container, u16 bits, answer_buffer& key);
exec_result app_gen_rsa_key_pair_ex(device_handle dev, cont_address container, u16 bits, u8 selector,
                                    answer_buffer& key);

exec_result app_import_rsa_key_pair(device_handle dev, cont_address container, u32 alg_id, byte_view wrapped_key,
                                    byte_view encrypted_pair);
exec_result app_import_ext_rsa_key_pair(device_handle dev, cont_address container, u8 selector, byte_view private_blob);

exec_result app_rsa_sign_data(device_handle dev, cont_address container, u8 p1, u8 p2, byte_view data,
                              answer_buffer& signature);
exec_result app_rsa_sign_ex(device_handle dev, cont_address container, u8 selector, u8 hash, byte_view data,
                            answer_buffer& signature);
exec_result app_rsa_verify(device_handle dev, u8 p1, u8 p2, byte_view public_key, byte_view data, byte_view signature);
exec_result app_rsa_verify_ex(device_handle dev, cont_address container, u8 selector, u8 hash, byte_view data,
                              byte_view signature);

// Refused with sw::waiting_for_user until the user confirms on the device.
exec_result app_rsa_sign_interactive(device_handle dev, cont_address container, u8 selector, u8 hash, u32 seconds,
                                     byte_view data, answer_buffer& signature);
exec_result app_rsa_sign_interactive_cancel(device_handle dev, u8 selector, u8 hash);

exec_result app_rsa_public(device_handle dev, cont_address container, u8 selector, byte_view data, answer_buffer& out);
exec_result app_rsa_private(device_handle dev, cont_address container, u8 selector, byte_view data, answer_buffer& out);
exec_result app_rsa_encrypt(device_handle dev, cont_address container, u8 selector, byte_view data, answer_buffer& out);
exec_result app_rsa_decrypt(device_handle dev, cont_address container, u8 selector, byte_view data, answer_buffer& out);
exec_result app_ex_rsa_pub_key_operation(device_handle dev, byte_view public_key, byte_view data, answer_buffer& out);
exec_result app_ex_rsa_pub_key_encrypt(device_handle dev, byte_view public_key, byte_view data, answer_buffer& out);

// A new session key, or an existing one, wrapped under the public key.
exec_result app_rsa_export_session_key(device_handle dev, cont_address container, u32 alg_id, byte_view public_key,
                                       answer_buffer& wrapped, u32& key_id);
exec_result app_rsa_export_session_key_ex(device_handle dev, key_address key, byte_view public_key,
                                          answer_buffer& wrapped);

// The key pair in the token's working memory, which belongs to no container.
exec_result app_gen_ext_rsa_key_pair(device_handle dev, u16 bits, answer_buffer& private_part);
exec_result app_export_ext_rsa_pub_key(device_handle dev, answer_buffer& public_part);
exec_result app_import_ext_rsa_key_pair_to_ram(device_handle dev, bool last, byte_view block);
exec_result app_rsa_operation(device_handle dev, byte_view data, answer_buffer& out);

} // namespace zrskf
