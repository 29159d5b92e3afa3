#include "command/cipher_commands.h"

#include "command/builders/sym_cmd_builder.h"
#include "command/device_pool.h"
#include "command/executor.h"

namespace zrskf {

exec_result app_encrypt_init(device_handle dev, key_address key, const cipher_parameters& parameters)
{
    return exec_status(dev, sym_cmd_builder::EncryptInit(key, parameters));
}

exec_result app_encrypt_update(device_handle dev, key_address key, byte_view data, answer_buffer& out)
{
    return exec_copy(dev, sym_cmd_builder::EncryptUpdate(key, data), out);
}

exec_result app_encrypt_final(device_handle dev, key_address key, byte_view data, answer_buffer& out)
{
    return exec_copy(dev, sym_cmd_builder::EncryptFinal(key, data), out);
}

exec_result app_encrypt(device_handle dev, key_address key, byte_view data, answer_buffer& out)
{
    return exec_copy(dev, sym_cmd_builder::Encrypt(key, data), out);
}

exec_result app_decrypt_init(device_handle dev, key_address key, const cipher_parameters& parameters)
{
    return exec_status(dev, sym_cmd_builder::DecryptInit(key, parameters));
}

exec_result app_decrypt_update(device_handle dev, key_address key, byte_view data, answer_buffer& out)
{
    return exec_copy(dev, sym_cmd_builder::DecryptUpdate(key, data), out);
}

exec_result app_decrypt_final(device_handle dev, key_address key, byte_view data, answer_buffer& out)
{
    return exec_copy(dev, sym_cmd_builder::DecryptFinal(key, data), out);
}

exec_result app_decrypt(device_handle dev, key_address key, byte_view data, answer_buffer& out)
{
    return exec_copy(dev, sym_cmd_builder::Decrypt(key, data), out);
}

exec_result app_hs_encrypt(device_handle dev, const hs_parameters& parameters, byte_view data, secure_bytes& output)
{
    return app_hs_crypt(dev, cipher_direction::encrypt, parameters, data, output);
}

exec_result app_hs_decrypt(device_handle dev, const hs_parameters& parameters, byte_view data, secure_bytes& output)
{
    return app_hs_crypt(dev, cipher_direction::decrypt, parameters, data, output);
}

} // namespace zrskf
