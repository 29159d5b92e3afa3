#pragma once

// The executors for SM2. A public key is an ecc_pubkey_record, a cipher an ecc_cipher_record.

#include "command/answer_buffer.h"
#include "command/status_words.h"
#include "command/token_ids.h"
#include "device/device_base.h"

namespace zrskf {

// The signing mode in which the data is the finished digest and no id is sent.
constexpr u8 ecc_sign_digest = 2;

struct ecc_sign_input {
    byte_view data;
    u8 mode = ecc_sign_digest;
    byte_view id = {};
};

// The other party of a key agreement.
struct agreement_peer {
    byte_view public_key;
    byte_view temporary_key;
    byte_view id;
};

// The flag of the extended agreement functions. The standard ones have none.
using agreement_flag = std::optional<u8>;

exec_result app_gen_ecc_key_pair(device_handle dev, cont_address container, u32 bits, answer_buffer& point);
exec_result app_import_ecc_key_pair(device_handle dev, cont_address container, byte_view enveloped_key);
exec_result app_import_ext_ecc_key_pair(device_handle dev, cont_address container, u8 selector, byte_view key_pair);

exec_result app_ecc_sign_data(device_handle dev, cont_address container, const ecc_sign_input& input,
                              answer_buffer& signature);
exec_result app_ecc_sign_data_ex(device_handle dev, cont_address container, u8 selector, const ecc_sign_input& input,
                                 answer_buffer& signature);
exec_result app_ecc_verify(device_handle dev, byte_view public_key, byte_view data, byte_view signature);

// Refused with sw::waiting_for_user until the user confirms on the device.
exec_result app_ecc_sign_data_interactive(device_handle dev, cont_address container, u8 selector, u32 seconds,
                                          const ecc_sign_input& input, answer_buffer& signature);
exec_result app_ecc_sign_data_interactive_cancel(device_handle dev, u8 mode, u8 selector);

exec_result app_ex_ecc_encrypt(device_handle dev, byte_view public_key, byte_view data, answer_buffer& cipher);
exec_result app_ecc_pri_decrypt(device_handle dev, cont_address container, u8 selector, byte_view cipher,
                                answer_buffer& plain);

// The key pair in the token's working memory. The first operation signs with it, the second decrypts.
exec_result app_gen_ext_sm2_key_pair(device_handle dev, answer_buffer& private_key);
exec_result app_export_ext_sm2_pub_key(device_handle dev, answer_buffer& public_key);
exec_result app_import_ext_ecc_key_pair_to_ram(device_handle dev, byte_view key_record);
exec_result app_ecc_operation(device_handle dev, byte_view digest, answer_buffer& signature);
exec_result app_ecc_operation_2(device_handle dev, byte_view cipher, answer_buffer& plain);

// A new session key, or an existing one in either form of the command, wrapped under the public key.
exec_result app_ecc_export_session_key(device_handle dev, cont_address container, u32 alg_id, byte_view public_key,
                                       answer_buffer& cipher, u32& key_id);
exec_result app_ecc_export_session_key_ex(device_handle dev, key_address key, byte_view public_key,
                                          answer_buffer& cipher);
exec_result app_ecc_export_session_key_ex_2(device_handle dev, key_address key, byte_view public_key,
                                            answer_buffer& cipher);

// Key agreement: the sponsor's first step, the responder's only one, and the sponsor's second.
exec_result app_generate_agreement_data_with_ecc(device_handle dev, cont_address container, u32 alg_id, byte_view id,
                                                 answer_buffer& temporary_key, u32& key_id);
exec_result app_generate_agreement_data_and_key_with_ecc(device_handle dev, cont_address container, agreement_flag flag,
                                                         u32 alg_id, const agreement_peer& sponsor, byte_view id,
                                                         answer_buffer& temporary_key, u32& key_id);
exec_result app_generate_key_with_ecc(device_handle dev, key_address agreement, agreement_flag flag,
                                      const agreement_peer& responder, u32& key_id);

} // namespace zrskf
