#include "tests/hostile/exports.h"

#include "tests/hostile/parameters.h"

#include <stdexcept>

namespace hostile {
namespace {

using namespace parameters;

template <class Type>
Type from_word(std::uintptr_t word)
{
    if constexpr (std::is_pointer_v<Type>)
        return reinterpret_cast<Type>(word);
    else if constexpr (std::is_class_v<Type>)
        return word != 0 ? *reinterpret_cast<const Type*>(word) : Type{};
    else
        return static_cast<Type>(word);
}

// Any argument converts to the type that its export declares.
struct any_argument {
    std::uintptr_t word;

    template <class Type>
    operator Type() const
    {
        return from_word<Type>(word);
    }
};

template <class Function, size_t... Index>
ULONG call_with(Function* function, [[maybe_unused]] std::span<const std::uintptr_t> words,
                std::index_sequence<Index...>)
{
    return static_cast<ULONG>(function(any_argument{words[Index]}...));
}

// A row with the wrong number of parameters does not compile.
template <class Function, class... Parameters>
export_row make_row(std::string_view name, Function* function, const Parameters&... described)
{
    const auto invoke = [function](std::span<const std::uintptr_t> words) {
        return call_with(function, words, std::index_sequence_for<Parameters...>());
    };
    return {name, invoke, {described...}};
}

#define ROW(function, ...) make_row(#function, function __VA_OPT__(, ) __VA_ARGS__)

} // namespace

const std::vector<export_row>& all_exports()
{
    static const std::vector<export_row> rows{
        ROW(SKF_EnumDev, flag, result, room),
        ROW(SKF_WaitForDevEvent, buffer(256), room, out_number).after("SKF_EnumDev"),
        ROW(SKF_CancelWaitForDevEvent),
        ROW(SKF_ConnectDev, dev_name, new_dev),
        ROW(SKF_DisConnectDev, closed(dev)),
        ROW(SKF_GetDevState, dev_name, out_number).after("SKF_EnumDev"),
        ROW(SKF_SetLabel, dev, new_name),
        ROW(SKF_GetDevInfo, dev, out_info),
        ROW(SKF_LockDev, optional(dev), one_of({1000, 0})),
        ROW(SKF_UnlockDev, optional(dev)).after("SKF_LockDev"),
        ROW(SKF_Transmit, dev, data({hex("80500000000008")}), len, buffer(64), room),
        ROW(SKF_GenRandom, dev, filled, len),
        ROW(SKF_DevAuth, dev, block, len),
        ROW(SKF_ChangeDevAuthKey, dev, block, len).after("SKF_DevAuth"),

        ROW(SKF_CreateApplication, dev, new_name, pin, tries, pin, tries, rights, new_app),
        ROW(SKF_UpdateApplication, dev, app_name, pin, tries, pin, tries, rights, new_app),
        ROW(SKF_EnumApplication, dev, result, room),
        ROW(SKF_OpenApplication, dev, app_name, new_app),
        ROW(SKF_CloseApplication, closed(app)),
        ROW(SKF_DeleteApplication, dev, app_name).after("SKF_DevAuth"),
        ROW(SKF_GetApplicationInfoEx, app, out_byte, out_byte, out_byte, out_byte, out_number),

        ROW(SKF_VerifyPIN, app, pin_type, optional(pin), retries),
        ROW(SKF_ChangePIN, app, pin_type, pin, pin, retries),
        ROW(SKF_GetPINInfo, app, pin_type, out_number, out_number, optional(out_number)),
        ROW(SKF_UnblockPIN, app, pin, optional(pin), retries),
        ROW(SKF_ClearSecureState, app),
        ROW(SKF_IsVerifyPIN, app, pin_type),
        ROW(SKF_GenRemoteUnblockRequest, app, filled, len),
        ROW(SKF_RemoteUnblockPIN, app, block, len, retries),
        ROW(SKF_VerifyPinMS, app, pin_type, block, len, retries),
        ROW(SKF_ChangePinMS, app, pin_type, block, len, block, len, retries),
        ROW(SKF_UnblockPinMS, app, block, len, pin, retries),

        ROW(SKF_CreateContainer, app, new_name, new_cont),
        ROW(SKF_DeleteContainer, app, cont_name),
        ROW(SKF_EnumContainer, app, result, room),
        ROW(SKF_OpenContainer, app, cont_name, new_cont),
        ROW(SKF_CloseContainer, closed(rsa_cont)),
        ROW(SKF_GetContainerType, rsa_cont, out_number),
        ROW(SKF_GetContainerInfo, rsa_cont, out_byte, out_number, out_number, out_byte, out_byte),
        ROW(SKF_ImportCertificate, rsa_cont, flag, message, len),
        ROW(SKF_ExportCertificate, rsa_cont, flag, result, room),
        ROW(SKF_DeleteCertificate, rsa_cont, flag),
        ROW(SKF_DeleteKeyPair, rsa_cont, flag),
        ROW(SKF_SetContainerExInfo, rsa_cont, value, len_of_next, block),

        ROW(SKF_CreateFile, app, new_name, file_size, rights, rights),
        ROW(SKF_DeleteFile, app, file_name),
        ROW(SKF_EnumFiles, app, result, room),
        ROW(SKF_GetFileInfo, app, file_name, out_attributes),
        ROW(SKF_ReadFile, app, file_name, offset, file_size, result, room),
        ROW(SKF_WriteFile, app, file_name, offset, message, len),
        ROW(SKF_EncryptWriteFile, key, file_name, offset, message, len),
        ROW(SKF_EncryptReadFile, key, file_name, offset, file_size, buffer(2048), room),

        ROW(SKF_InitializeFinger, app, value, value, value, value),
        ROW(SKF_InitializeFingerEx, app, value, value, value, value, value, value),
        ROW(SKF_EnrollFingerInit, app, pin_type, finger),
        ROW(SKF_EnrollFinger, app, pin_type, finger, retries).after("SKF_EnrollFingerInit"),
        ROW(SKF_CancelEnrollFinger, app),
        ROW(SKF_VerifyFingerInit, app, pin_type),
        ROW(SKF_VerifyFinger, app, pin_type, out_number, retries).after("SKF_VerifyFingerInit"),
        ROW(SKF_VerifyFingersInit, app, pin_type, len_of_next, finger_ids),
        ROW(SKF_VerifyFingers, app, pin_type, len_of_next, finger_ids, out_number, retries)
            .after("SKF_VerifyFingersInit"),
        ROW(SKF_VerifyContainerFingerInit, app, pin_type, sm2_cont, flag),
        ROW(SKF_VerifyContainerFinger, app, pin_type, sm2_cont, flag, out_number, retries)
            .after("SKF_VerifyContainerFingerInit"),
        ROW(SKF_CancelVerifyFinger, optional(app)),
        ROW(SKF_TestFinger, app, pin_type, out_number),
        ROW(SKF_QueryFinger, app, pin_type, out_number, out(16), bare_name, out_byte),
        ROW(SKF_GetFingerDescriptor, app, pin_type, finger, out(16), bare_name, out_byte),
        ROW(SKF_SetFingerDescriptor, app, pin_type, finger, fixed_block, sm2_cont, flag),
        ROW(SKF_GetFingerInfo, app, pin_type, out_number, out_number, out_number, out_number, result, room),
        ROW(SKF_DeleteFinger, app, pin_type, finger),
        ROW(SKF_CleanAllFingers, dev),
        ROW(SKF_UnblockFinger, app, pin_type),
        ROW(SKF_EnableFinger, app, pin_type, flag),

        ROW(SKF_SetSymmKey, dev, key_value, cipher_alg, new_key),
        ROW(SKF_SetSessionKey, sm2_cont, key_value, cipher_alg, new_key),
        ROW(SKF_GenerateSessionKey, sm2_cont, cipher_alg, new_key),
        ROW(SKF_GenerateKey, sm2_cont, cipher_alg, new_key),
        ROW(SKF_SetSessionKeyFromFile, app, file_name, value, value, cipher_alg, new_key),
        ROW(SKF_ImportSessionKey, sm2_cont, cipher_alg, sm2_wrapped_key, len, new_key),
        ROW(SKF_ImportSessionKeyEx, rsa_cont, flag, cipher_alg, rsa_block, len, new_key),
        ROW(SKF_ECCExportSessionKey, sm2_cont, cipher_alg, sm2_public, out_sm2_wrapped_key, new_key),
        ROW(SKF_ECCExportSessionKeyByHandle, key, sm2_public, out_sm2_wrapped_key),
        ROW(SKF_ECCExportSessionKeyByHandleEx, key, sm2_public, out_sm2_wrapped_key),
        ROW(SKF_RSAExportSessionKey, rsa_cont, cipher_alg, rsa_public, result, room, new_key),
        ROW(SKF_RSAExportSessionKeyByHandle, key, rsa_public, result, room),
        ROW(SKF_ClearSymmKey, dev),
        ROW(SKF_CloseHandle, closed(key)),

        ROW(SKF_EncryptInit, key, cipher_param),
        ROW(SKF_DecryptInit, key, cipher_param),
        ROW(SKF_Encrypt, key, message, len, result, room).after("SKF_EncryptInit"),
        ROW(SKF_Decrypt, key, message, len, result, room).after("SKF_DecryptInit"),
        ROW(SKF_EncryptUpdate, key, message, len, result, room).after("SKF_EncryptInit"),
        ROW(SKF_DecryptUpdate, key, message, len, result, room).after("SKF_DecryptInit"),
        ROW(SKF_EncryptFinal, key, result, room).after("SKF_EncryptUpdate"),
        ROW(SKF_DecryptFinal, key, result, room).after("SKF_DecryptUpdate"),

        ROW(SKF_DigestInit, dev, one_of({SGD_SM3, SGD_SHA1, SGD_SHA256, 0x81}), optional(sm2_public), optional(block),
            len, new_hash),
        ROW(SKF_DigestInit_Display, dev, one_of({SGD_SM3, SGD_SHA1}), optional(sm2_public), optional(block), len,
            new_hash),
        ROW(SKF_Digest, hash, message, len, result, room),
        ROW(SKF_DigestUpdate, hash, message, len),
        ROW(SKF_DigestUpdate_Display, hash, message, len),
        ROW(SKF_DigestFinal, hash, result, room).after("SKF_DigestUpdate"),
        ROW(SKF_DigestFile, hash, app, file_name, offset, value),
        ROW(SKF_MacInit, key, cipher_param, new_mac),
        ROW(SKF_Mac, mac, message, len, result, room),
        ROW(SKF_MacUpdate, mac, message, len),
        ROW(SKF_MacFinal, mac, result, room).after("SKF_MacUpdate"),

        ROW(SKF_GenRSAKeyPair, rsa_cont, bits, out_rsa_public),
        ROW(SKF_GenRSAKeyPairEx, rsa_cont, flag, bits, out_rsa_public),
        ROW(SKF_GenExtRSAKey, dev, bits, out_rsa_private),
        ROW(SKF_ExportPublicKey, rsa_cont, flag, public_key_result, room),
        ROW(SKF_ImportRSAKeyPair, rsa_cont, cipher_alg, rsa_block, len, rsa_pair, len),
        ROW(SKF_ImportRSAKeyPairDER, rsa_cont, cipher_alg, rsa_block, len, rsa_pair, len),
        ROW(SKF_ImportExtRSAKeyPair, rsa_cont, flag, rsa_private),
        ROW(SKF_RSASignData, rsa_cont, digest, len, result, room),
        ROW(SKF_RSAVerify, dev, rsa_public, digest, len, rsa_signature, len),
        ROW(SKF_RSASignEx, rsa_cont, flag, hash_alg, digest, len, result, room),
        ROW(SKF_RSAVerifyEx, rsa_cont, flag, hash_alg, digest, len, rsa_digest_signature, len),
        ROW(SKF_ExtRSAVerify, dev, rsa_public, hash_alg, digest, len, rsa_digest_signature, len),
        ROW(SKF_RSASignDataInteractive, rsa_cont, flag, hash_alg, digest, len, seconds, result, room),
        ROW(SKF_RSASignDataInteractiveCancel, rsa_cont, flag, hash_alg),
        ROW(SKF_RSAEncrypt, rsa_cont, flag, digest, len, result, room),
        ROW(SKF_RSADecrypt, rsa_cont, flag, rsa_block, len, result, room),
        ROW(SKF_RSAPrvKeyDecrypt, rsa_cont, rsa_block, len, result, room),
        ROW(SKF_ExtRSAEncrypt, dev, rsa_public, digest, len, result, room),
        ROW(SKF_RSAPublicOperation, rsa_cont, flag, rsa_block, len, result, room),
        ROW(SKF_RSAPrivateOperation, rsa_cont, flag, rsa_block, len, result, room),
        ROW(SKF_ExtRSAPubKeyOperation, dev, rsa_public, rsa_block, len, result, room),
        ROW(SKF_ExtRSAPriKeyOperation, dev, rsa_private, rsa_block, len, result, room),

        ROW(SKF_GenECCKeyPair, sm2_cont, one_of({SGD_SM2_1, SGD_SM2_2, SGD_SM2_3}), out_sm2_public),
        ROW(SKF_GenExtECCKeyPair, dev, out_sm2_public, out_sm2_private),
        ROW(SKF_ImportECCKeyPair, sm2_cont, sm2_envelope),
        ROW(SKF_ImportExtECCKeyPair, sm2_cont, flag, sm2_public, sm2_private),
        ROW(SKF_ECCSignData, sm2_cont, digest, len, out_sm2_signature),
        ROW(SKF_ECCSignDataEx, sm2_cont, flag, digest, len, out_sm2_signature),
        ROW(SKF_ExtECCSign, dev, sm2_private, digest, len, out_sm2_signature),
        ROW(SKF_ECCSignDataInteractive, sm2_cont, flag, seconds, digest, len, out_sm2_signature),
        ROW(SKF_ECCSignDataInteractiveCancel, sm2_cont, flag),
        ROW(SKF_ECCVerify, dev, sm2_public, digest, len, sm2_signature),
        ROW(SKF_ExtECCVerify, dev, sm2_public, digest, len, sm2_signature),
        ROW(SKF_ExtECCEncrypt, dev, sm2_public, digest, len, plus_input(out(164, cipher_fields))),
        ROW(SKF_ECCDecrypt, sm2_cont, sm2_cipher, result, room),
        ROW(SKF_ECCPrvKeyDecrypt, sm2_cont, sm2_cipher, result, room),
        ROW(SKF_ECCPrvKeyDecryptEx, sm2_cont, flag, sm2_cipher, result, room),
        ROW(SKF_ExtECCDecrypt, dev, sm2_private, sm2_cipher, result, room),
        ROW(SKF_PrvKeyDecrypt, sm2_cont, flag, sm2_cipher, result, room),

        ROW(SKF_GenerateAgreementDataWithECC, sm2_cont, cipher_alg, out_sm2_public, block, len, new_agreement),
        ROW(SKF_GenerateAgreementDataAndKeyWithECC, sm2_cont, cipher_alg, sm2_public, sm2_public, out_sm2_public, block,
            len, block, len, new_key),
        ROW(SKF_GenerateAgreementDataAndKeyWithECCEx, sm2_cont, flag, cipher_alg, sm2_public, sm2_public,
            out_sm2_public, block, len, block, len, new_key),
        ROW(SKF_GenerateKeyWithECC, agreement, sm2_public, sm2_public, block, len, new_key),
        ROW(SKF_GenerateKeyWithECCEx, agreement, flag, sm2_public, sm2_public, block, len, new_key),

        ROW(ZRF_SetEnumDeviceString, optional(text({"rx4200,vid_3a7d&pid_c41e,vid_3a7d&pid_b29f"})),
            optional(text({"rx4200", "*", "a,rx4200"}))),
        ROW(ZRF_AddConnectedDev, device_path, system_handle, new_dev),
        ROW(ZRF_GetDeviceCaps, dev, out_info, out_number, out_number),
        ROW(ZRF_GetRawHWSN, dev, result, room),
        ROW(ZRF_WriteOemInfo, dev, one_of({256, 128, 0xFFFF}), len_of_next, message),
        ROW(ZRF_SetApplicationExtAtttr, app, one_of({ZRF_ATTR_USER_VERIFIED, ZRF_ATTR_USER_NOT_VERIFIED})),
        ROW(ZRF_X509Der2RSAPRIVATEKEYBLOB, data({sample.rsa_der}), len, out_rsa_private),
        ROW(ZRF_GenRemoteUnlockResponse, fixed_block, pin, pin, buffer(84), room),
        ROW(ZRF_GenRemoteUnlockResponseEx, fixed_block, pin, pin, buffer(84), room),
        ROW(SKFEX_ECCDecrypt, sm2_cont, flag, sm2_cipher, result, room),
        ROW(SKFEX_RSADecrypt, rsa_cont, rsa_block, len, result, room, flag),

        ROW(PelkoGetDevState, len_of_next, buffer(8)),
        ROW(InitPelko, text({"USB1", "USB2"}), new_product).after("PelkoGetDevState"),
        ROW(ExitPelko, closed(product)),
        ROW(PelkoGetDeviceInfo, unused, out(5), out(5), out(32), unused, unused, unused, out(32), out_number,
            out_number, product),
        ROW(PelkoGetRandom, len_of_next, filled, product),
        ROW(PelkoInitKey, pin_bytes, len, tries, pin_bytes, len, tries, product),
        ROW(PelkoVerifyUserPin, pin_bytes, len, product),
        ROW(PelkoVerifyAdminPin, pin_bytes, len, product),
        ROW(PelkoChangeUserPin, pin_bytes, len, pin_bytes, len, product),
        ROW(PelkoChangeAdminPin, pin_bytes, len, pin_bytes, len, product),
        ROW(PelkoUnlockPin, pin_bytes, len, pin_bytes, len, product),
        ROW(PelkoCreateFile, new_name, file_size, rights, rights, product),
        ROW(PelkoDeleteFile, file_name, product),
        ROW(PelkoEnumFiles, result, room, product),
        ROW(PelkoGetFileInfo, file_name, out_attributes, product),
        ROW(PelkoReadFile, file_name, offset, file_size, result, room, product),
        ROW(PelkoWriteFile, file_name, offset, message, len, product),

        ROW(PelkoGetCertNo, out_byte, product),
        ROW(PelkoSetCertNo, cert_no, product),
        ROW(PelkoReadCert, result, room, product),
        ROW(PelkoWriteCert, certificate, product),
        ROW(PelkoGetContainerName, bare_name, product),
        ROW(PelkoGenRSAKey, out_rsa_public, record({le32(1024), le32(2048)}), product),
        ROW(PelkoGetPubKey, public_key_result, room, product),
        ROW(PelkoImportRSAKey, rsa_pair, len, rsa_block, len, cipher_alg, product),
        ROW(PelkoSign, digest, len, result, room, product),
        ROW(PelkoSignDigest, message, len, product_hash, result, room, product),
        ROW(PelkoVerifyDigest, rsa_digest_signature, len, product_hash, message, len, product),
        ROW(PelkoRSAEncrypt, digest, len, result, room, product),
        ROW(PelkoRSADecrypt, rsa_block, len, result, room, product),

        ROW(PelkoECCGetCertNo, out_byte, product),
        ROW(PelkoECCSetCertNo, cert_no, product),
        ROW(PelkoECCReadCert, result, room, product),
        ROW(PelkoECCWriteCert, certificate, product),
        ROW(PelkoECCGetContainerName, out(8), product),
        ROW(PelkoECCGenKey, out(64), out_number, product),
        ROW(PelkoECCGetPubKey, out(64), out_number, product),
        ROW(PelkoECCImportKey, sm2_envelope, value, unused, value, value, product),
        ROW(PelkoECCSign, digest, len, out(64), out_number, product),
        ROW(PelkoECCSignDigest, message, len, one_of({PELKO_HASH_SM3, SGD_SHA256}), block, len, out(64), out_number,
            product),
        ROW(PelkoExtECCEncrypt, digest, len, record({sample.sm2.point}), value, plus_input(out(108)), out_number,
            product),
        ROW(PelkoECCDecrypt, counted_record(sample.sm2_product_record, 68, 108), value, result, room, product),
    };
    return rows;
}

const export_row& export_named(std::string_view name)
{
    const auto found = std::ranges::find(all_exports(), name, &export_row::name);
    if (found == all_exports().end()) throw std::invalid_argument("no export " + std::string(name));
    return *found;
}

} // namespace hostile
