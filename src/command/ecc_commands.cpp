#include "command/ecc_commands.h"

#include "command/builders/ecc_cmd_builder.h"
#include "command/executor.h"

namespace zrskf {

exec_result app_gen_ecc_key_pair(device_handle dev, cont_address container, u32 bits, answer_buffer& point)
{
    return exec_copy(dev, ecc_cmd_builder::GenECCKeyPair(container, bits), point);
}

exec_result app_import_ecc_key_pair(device_handle dev, cont_address container, byte_view enveloped_key)
{
    return exec_status(dev, ecc_cmd_builder::ImportECCKeyPair(container, enveloped_key));
}

exec_result app_import_ext_ecc_key_pair(device_handle dev, cont_address container, u8 selector, byte_view key_pair)
{
    return exec_status(dev, ecc_cmd_builder::ImportExtECCKeyPair(container, selector, key_pair));
}

exec_result app_ecc_sign_data(device_handle dev, cont_address container, const ecc_sign_input& input,
                              answer_buffer& signature)
{
    return exec_copy(dev, ecc_cmd_builder::ECCSignData(container, input), signature);
}

exec_result app_ecc_sign_data_ex(device_handle dev, cont_address container, u8 selector, const ecc_sign_input& input,
                                 answer_buffer& signature)
{
    return exec_copy(dev, ecc_cmd_builder::ECCSignDataEx(container, selector, input), signature);
}

exec_result app_ecc_verify(device_handle dev, byte_view public_key, byte_view data, byte_view signature)
{
    return exec_status(dev, ecc_cmd_builder::ECCVerify(public_key, data, signature));
}

exec_result app_ecc_sign_data_interactive(device_handle dev, cont_address container, u8 selector, u32 seconds,
                                          const ecc_sign_input& input, answer_buffer& signature)
{
    return exec_copy(dev, ecc_cmd_builder::ECCSignDataInteractive(container, selector, seconds, input), signature);
}

exec_result app_ecc_sign_data_interactive_cancel(device_handle dev, u8 mode, u8 selector)
{
    return exec_status(dev, ecc_cmd_builder::ECCSignDataInteractiveCancel(mode, selector));
}

exec_result app_ex_ecc_encrypt(device_handle dev, byte_view public_key, byte_view data, answer_buffer& cipher)
{
    return exec_copy(dev, ecc_cmd_builder::ExECCEncrypt(public_key, data), cipher);
}

exec_result app_ecc_pri_decrypt(device_handle dev, cont_address container, u8 selector, byte_view cipher,
                                answer_buffer& plain)
{
    return exec_copy(dev, ecc_cmd_builder::ECCPriDecrypt(container, selector, cipher), plain);
}

exec_result app_gen_ext_sm2_key_pair(device_handle dev, answer_buffer& private_key)
{
    return exec_copy(dev, ecc_cmd_builder::GenExtSM2KeyPair(), private_key);
}

exec_result app_export_ext_sm2_pub_key(device_handle dev, answer_buffer& public_key)
{
    return exec_copy(dev, ecc_cmd_builder::ExportExtSM2PubKey(), public_key);
}

exec_result app_import_ext_ecc_key_pair_to_ram(device_handle dev, byte_view key_record)
{
    return exec_status(dev, ecc_cmd_builder::ImportExtECCKeyPairToRam(key_record));
}

exec_result app_ecc_operation(device_handle dev, byte_view digest, answer_buffer& signature)
{
    return exec_copy(dev, ecc_cmd_builder::ECCOperation(digest), signature);
}

exec_result app_ecc_operation_2(device_handle dev, byte_view cipher, answer_buffer& plain)
{
    return exec_copy(dev, ecc_cmd_builder::ECCOperation_2(cipher), plain);
}

exec_result app_ecc_export_session_key(device_handle dev, cont_address container, u32 alg_id, byte_view public_key,
                                       answer_buffer& cipher, u32& key_id)
{
    return exec_copy_with_key_id(dev, ecc_cmd_builder::ECCExportSessionKey(container, alg_id, public_key),
                                 id_position::last, 2, cipher, key_id);
}

exec_result app_ecc_export_session_key_ex(device_handle dev, key_address key, byte_view public_key,
                                          answer_buffer& cipher)
{
    return exec_copy(dev, ecc_cmd_builder::ECCExportSessionKeyEx(0x00, key, public_key), cipher);
}

exec_result app_ecc_export_session_key_ex_2(device_handle dev, key_address key, byte_view public_key,
                                            answer_buffer& cipher)
{
    return exec_copy(dev, ecc_cmd_builder::ECCExportSessionKeyEx(0x01, key, public_key), cipher);
}

exec_result app_generate_agreement_data_with_ecc(device_handle dev, cont_address container, u32 alg_id, byte_view id,
                                                 answer_buffer& temporary_key, u32& key_id)
{
    return exec_copy_with_key_id(dev, ecc_cmd_builder::GenerateAgreementDataWithECC(container, alg_id, id),
                                 id_position::last, 4, temporary_key, key_id);
}

exec_result app_generate_agreement_data_and_key_with_ecc(device_handle dev, cont_address container, agreement_flag flag,
                                                         u32 alg_id, const agreement_peer& sponsor, byte_view id,
                                                         answer_buffer& temporary_key, u32& key_id)
{
    const apdu_holder command =
        ecc_cmd_builder::GenerateAgreementDataAndKeyWithECC(container, flag, alg_id, sponsor, id);
    return exec_copy_with_key_id(dev, command, id_position::last, 4, temporary_key, key_id);
}

exec_result app_generate_key_with_ecc(device_handle dev, key_address agreement, agreement_flag flag,
                                      const agreement_peer& responder, u32& key_id)
{
    return exec_number<4>(dev, ecc_cmd_builder::GenerateKeyWithECC(agreement, flag, responder), key_id);
}

} // namespace zrskf
