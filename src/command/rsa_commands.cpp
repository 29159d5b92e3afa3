#include "command/rsa_commands.h"

#include "command/builders/rsa_cmd_builder.h"
#include "command/executor.h"

namespace zrskf {

exec_result app_gen_rsa_key_pair(device_handle dev, cont_address container, u16 bits, answer_buffer& key)
{
    return exec_copy(dev, rsa_cmd_builder::GenRSAKeyPair(container, bits), key);
}

exec_result app_gen_rsa_key_pair_ex(device_handle dev, cont_address container, u16 bits, u8 selector,
                                    answer_buffer& key)
{
    return exec_copy(dev, rsa_cmd_builder::GenRSAKeyPairEx(container, selector, bits), key);
}

exec_result app_import_rsa_key_pair(device_handle dev, cont_address container, u32 alg_id, byte_view wrapped_key,
                                    byte_view encrypted_pair)
{
    return exec_chained(dev, rsa_cmd_builder::ImportRSAKeyPair(container, alg_id, wrapped_key, encrypted_pair.size()),
                        encrypted_pair);
}

exec_result app_import_ext_rsa_key_pair(device_handle dev, cont_address container, u8 selector, byte_view private_blob)
{
    return exec_chained(dev, rsa_cmd_builder::ImportExtRSAKeyPair(container, selector), private_blob);
}

exec_result app_rsa_sign_data(device_handle dev, cont_address container, u8 p1, u8 p2, byte_view data,
                              answer_buffer& signature)
{
    return exec_copy(dev, rsa_cmd_builder::RSASignData(container, p1, p2, data), signature);
}

exec_result app_rsa_sign_ex(device_handle dev, cont_address container, u8 selector, u8 hash, byte_view data,
                            answer_buffer& signature)
{
    return exec_copy(dev, rsa_cmd_builder::RSASignEx(container, selector, hash, data), signature);
}

exec_result app_rsa_verify(device_handle dev, u8 p1, u8 p2, byte_view public_key, byte_view data, byte_view signature)
{
    return exec_status(dev, rsa_cmd_builder::RSAVerify(p1, p2, public_key, data, signature));
}

exec_result app_rsa_verify_ex(device_handle dev, cont_address container, u8 selector, u8 hash, byte_view data,
                              byte_view signature)
{
    return exec_status(dev, rsa_cmd_builder::RSAVerifyEx(container, selector, hash, data, signature));
}

exec_result app_rsa_sign_interactive(device_handle dev, cont_address container, u8 selector, u8 hash, u32 seconds,
                                     byte_view data, answer_buffer& signature)
{
    return exec_copy(dev, rsa_cmd_builder::RSASignInteractive(container, selector, hash, seconds, data), signature);
}

exec_result app_rsa_sign_interactive_cancel(device_handle dev, u8 selector, u8 hash)
{
    return exec_status(dev, rsa_cmd_builder::RSASignInteractiveCancel(selector, hash));
}

exec_result app_rsa_public(device_handle dev, cont_address container, u8 selector, byte_view data, answer_buffer& out)
{
    return exec_copy(dev, rsa_cmd_builder::RSAPublic(container, selector, data), out);
}

exec_result app_rsa_private(device_handle dev, cont_address container, u8 selector, byte_view data, answer_buffer& out)
{
    return exec_copy(dev, rsa_cmd_builder::RSAPrivate(container, selector, data), out);
}

exec_result app_rsa_encrypt(device_handle dev, cont_address container, u8 selector, byte_view data, answer_buffer& out)
{
    return exec_copy(dev, rsa_cmd_builder::RSAEncrypt(container, selector, data), out);
}

exec_result app_rsa_decrypt(device_handle dev, cont_address container, u8 selector, byte_view data, answer_buffer& out)
{
    return exec_copy(dev, rsa_cmd_builder::RSADecrypt(container, selector, data), out);
}

exec_result app_ex_rsa_pub_key_operation(device_handle dev, byte_view public_key, byte_view data, answer_buffer& out)
{
    return exec_copy(dev, rsa_cmd_builder::ExRSAPubKeyOperation(public_key, data), out);
}

exec_result app_ex_rsa_pub_key_encrypt(device_handle dev, byte_view public_key, byte_view data, answer_buffer& out)
{
    return exec_copy(dev, rsa_cmd_builder::ExRSAPubKeyEncrypt(public_key, data), out);
}

exec_result app_rsa_export_session_key(device_handle dev, cont_address container, u32 alg_id, byte_view public_key,
                                       answer_buffer& wrapped, u32& key_id)
{
    return exec_copy_with_key_id(dev, rsa_cmd_builder::RSAExportSessionKey(container, alg_id, public_key),
                                 id_position::first, 2, wrapped, key_id);
}

exec_result app_rsa_export_session_key_ex(device_handle dev, key_address key, byte_view public_key,
                                          answer_buffer& wrapped)
{
    return exec_copy(dev, rsa_cmd_builder::RSAExportSessionKeyEx(key, public_key), wrapped);
}

exec_result app_gen_ext_rsa_key_pair(device_handle dev, u16 bits, answer_buffer& private_part)
{
    return exec_copy(dev, rsa_cmd_builder::GenExtRSAKeyPair(bits), private_part);
}

exec_result app_export_ext_rsa_pub_key(device_handle dev, answer_buffer& public_part)
{
    return exec_copy(dev, rsa_cmd_builder::ExportExtRSAPubKey(), public_part);
}

exec_result app_import_ext_rsa_key_pair_to_ram(device_handle dev, bool last, byte_view block)
{
    const apdu_holder command = rsa_cmd_builder::ImportExtRsaKeyPairToRam(block);
    if (!last) command->set_chaining();
    return exec_status(dev, command);
}

exec_result app_rsa_operation(device_handle dev, byte_view data, answer_buffer& out)
{
    return exec_copy(dev, rsa_cmd_builder::RSAOperation(data), out);
}

} // namespace zrskf
