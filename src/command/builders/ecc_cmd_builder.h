#pragma once

#include "command/builders/cmd_builder.h"
#include "command/ecc_commands.h"

namespace zrskf {

// SM2 key pairs, signatures, encryption and key agreement. A public key is an ecc_pubkey_record.
struct ecc_cmd_builder : cmd_builder {
    static constexpr u32 generation_timeout_ms = 2000;

    static apdu_holder GenECCKeyPair(cont_address container, u32 bits)
    {
        return command("GenECCKeyPair", {0x80, 0x70, 0x00, 0x00})
            .data(about(container).u32(bits))
            .le(any_length)
            .timeout(generation_timeout_ms);
    }

    static apdu_holder ImportECCKeyPair(cont_address container, byte_view enveloped_key)
    {
        return command("ImportECCKeyPair", {0x80, 0x72, 0x00, 0x00})
            .data(about(container).bytes(enveloped_key))
            .secret();
    }

    static apdu_holder ImportExtECCKeyPair(cont_address container, u8 selector, byte_view key_pair)
    {
        return command("ImportExtECCKeyPair", {0xC0, 0x2C, selector, 0x00})
            .data(about(container).bytes(key_pair))
            .secret();
    }

    // The signing commands have no Le, although the token answers with the signature.
    static apdu_holder ECCSignData(cont_address container, const ecc_sign_input& input)
    {
        return command("ECCSignData", {0x80, 0x74, input.mode, 0x00}).data(to_sign(about(container), input));
    }

    static apdu_holder ECCSignDataEx(cont_address container, u8 selector, const ecc_sign_input& input)
    {
        return command("ECCSignDataEx", {0xC0, 0x2A, input.mode, selector}).data(to_sign(about(container), input));
    }

    static apdu_holder ECCSignDataInteractive(cont_address container, u8 selector, u32 seconds,
                                              const ecc_sign_input& input)
    {
        return command("ECCSignDataInteractive", {0xC0, 0xA2, input.mode, selector})
            .data(to_sign(byte_writer(large_area).u16(seconds).bytes(about(container).view()), input));
    }

    static apdu_holder ECCSignDataInteractiveCancel(u8 mode, u8 selector)
    {
        return command("ECCSignDataInteractiveCancel", {0xC0, 0xA2, mode, selector});
    }

    static apdu_holder ECCVerify(byte_view public_key, byte_view data, byte_view signature)
    {
        return command("ECCVerify", {0x80, 0x76, 0x00, 0x00}).data(key_and_data(public_key, data).bytes(signature));
    }

    static apdu_holder ExECCEncrypt(byte_view public_key, byte_view data)
    {
        return command("ExECCEncrypt", {0x80, 0x7A, 0x00, 0x00})
            .data(key_and_data(public_key, data))
            .le(any_length)
            .secret();
    }

    static apdu_holder ECCPriDecrypt(cont_address container, u8 selector, byte_view cipher)
    {
        return command("ECCPriDecrypt", {0xC0, 0x28, selector, 0x00})
            .data(about(container).u32(cipher.size()).bytes(cipher))
            .le(any_length)
            .secret();
    }

    static apdu_holder GenExtSM2KeyPair()
    {
        return command("GenExtSM2KeyPair", {0xC0, 0x80, 0x02, 0x01})
            .data(byte_writer().u16(256))
            .le(any_length)
            .timeout(generation_timeout_ms)
            .secret();
    }

    static apdu_holder ExportExtSM2PubKey()
    {
        return command("ExportExtSM2PubKey", {0xC0, 0x82, 0x02, 0x00}).le(any_length);
    }

    static apdu_holder ImportExtECCKeyPairToRam(byte_view key_record)
    {
        return command("ImportExtECCKeyPairToRam", {0xC0, 0x84, 0x02, 0x00}).data(key_record).secret();
    }

    // Signs with the key in working memory.
    static apdu_holder ECCOperation(byte_view digest)
    {
        return command("ECCOperation", {0xC0, 0x88, 0x00, 0x00})
            .data(byte_writer(large_area).bytes(digest))
            .le(any_length)
            .secret();
    }

    // Decrypts with it.
    static apdu_holder ECCOperation_2(byte_view cipher)
    {
        return command("ECCOperation", {0xC0, 0x88, 0x01, 0x00})
            .data(byte_writer(large_area).u32(cipher.size()).bytes(cipher))
            .le(any_length)
            .secret();
    }

    static apdu_holder ECCExportSessionKey(cont_address container, u32 alg_id, byte_view public_key)
    {
        return command("ECCExportSessionKey", {0x80, 0x78, 0x00, 0x00})
            .data(about(container).bytes(public_key).u32(alg_id))
            .le(any_length)
            .secret();
    }

    static apdu_holder ECCExportSessionKeyEx(u8 form, key_address key, byte_view public_key)
    {
        return command("ECCExportSessionKeyEx", {0x80, 0x80, form, 0x00})
            .data(about(key).bytes(public_key))
            .le(any_length)
            .secret();
    }

    static apdu_holder GenerateAgreementDataWithECC(cont_address container, u32 alg_id, byte_view id)
    {
        return command("GenerateAgreementDataWithECC", {0x80, 0x82, 0x00, 0x00})
            .data(about(container).u32(alg_id).u32(id.size()).bytes(id))
            .le(any_length);
    }

    // The form with a flag has no time-out of its own.
    static apdu_holder GenerateAgreementDataAndKeyWithECC(cont_address container, agreement_flag flag, u32 alg_id,
                                                          const agreement_peer& sponsor, byte_view id)
    {
        return command("GenerateAgreementDataAndKeyWithECC", {0x80, 0x84, agreement_p1(flag), 0x00})
            .data(with_peer(about(container).u32(alg_id), sponsor).u32(id.size()).bytes(id))
            .le(any_length)
            .timeout(flag ? 0 : generation_timeout_ms)
            .secret();
    }

    static apdu_holder GenerateKeyWithECC(key_address agreement, agreement_flag flag, const agreement_peer& responder)
    {
        return command("GenerateKeyWithECC", {0x80, 0x86, agreement_p1(flag), 0x00})
            .data(with_peer(about(agreement.container).u32(agreement.key_id), responder))
            .le(any_length)
            .secret();
    }

private:
    static byte_writer to_sign(byte_writer fields, const ecc_sign_input& input)
    {
        if (input.mode != ecc_sign_digest) fields.u32(input.id.size()).bytes(input.id);
        return std::move(fields.bytes(input.data));
    }

    static byte_writer with_peer(byte_writer fields, const agreement_peer& peer)
    {
        return std::move(fields.bytes(peer.public_key).bytes(peer.temporary_key).u32(peer.id.size()).bytes(peer.id));
    }

    static u8 agreement_p1(agreement_flag flag) { return flag && *flag == 0 ? 1 : 0; }
};

} // namespace zrskf
