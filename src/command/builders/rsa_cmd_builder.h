#pragma once

#include "command/builders/cmd_builder.h"

namespace zrskf {

// RSA key pairs, signatures and operations. A public key is an rsa_pubkey_record.
struct rsa_cmd_builder : cmd_builder {
    static constexpr u32 generation_timeout_ms = 30000;

    static apdu_holder GenRSAKeyPair(cont_address container, u16 bits)
    {
        return command("GenRSAKeyPair", {0x80, 0x54, 0x00, 0x00})
            .data(about(container).u16(bits))
            .le(any_length)
            .timeout(generation_timeout_ms);
    }

    static apdu_holder GenRSAKeyPairEx(cont_address container, u8 selector, u16 bits)
    {
        return command("GenRSAKeyPairEx", {0xC0, 0x26, selector, 0x00})
            .data(about(container).u16(bits))
            .le(any_length)
            .timeout(generation_timeout_ms);
    }

    static apdu_holder ImportRSAKeyPair(cont_address container, u32 alg_id, byte_view wrapped_key,
                                        size_t encrypted_size)
    {
        constexpr u32 reserved = 0;
        byte_writer fields = about(container);
        fields.u32(alg_id).u32(wrapped_key.size()).bytes(wrapped_key).u32(reserved).u32(encrypted_size);
        return command("ImportRSAKeyPair", {0x80, 0x56, 0x00, 0x00}).data(fields).secret();
    }

    static apdu_holder ImportExtRSAKeyPair(cont_address container, u8 selector)
    {
        return command("ImportExtRSAKeyPair", {0xC0, 0x20, selector, 0x00}).data(about(container)).secret();
    }

    static apdu_holder DeleteKeyPair(cont_address container, u8 selector)
    {
        return command("DeleteKeyPair", {0xC0, 0x22, selector, 0x00}).data(about(container));
    }

    static apdu_holder DeleteCertificate(cont_address container, u8 selector)
    {
        return command("DeleteCertificate", {0xC0, 0x24, selector, 0x00}).data(about(container));
    }

    // No Le, although the token answers with the signature.
    static apdu_holder RSASignData(cont_address container, u8 p1, u8 p2, byte_view data)
    {
        return command("RSASignData", {0x80, 0x58, p1, p2}).data(about(container).bytes(data));
    }

    static apdu_holder RSASignEx(cont_address container, u8 selector, u8 hash, byte_view data)
    {
        return command("RSASignEx", {0xC0, 0x1C, selector, hash}).data(about(container).bytes(data)).le(any_length);
    }

    static apdu_holder RSASignInteractive(cont_address container, u8 selector, u8 hash, u32 seconds, byte_view data)
    {
        return command("RSASignInteractive", {0xC0, 0xA0, selector, hash})
            .data(byte_writer(large_area).u16(seconds).bytes(about(container).view()).bytes(data))
            .le(any_length);
    }

    static apdu_holder RSASignInteractiveCancel(u8 selector, u8 hash)
    {
        return command("RSASignInteractiveCancel", {0xC0, 0xA0, selector, hash});
    }

    static apdu_holder RSAVerify(u8 p1, u8 p2, byte_view public_key, byte_view data, byte_view signature)
    {
        return command("RSAVerify", {0x80, 0x5E, p1, p2})
            .data(key_and_data(public_key, data).u16(signature.size()).bytes(signature));
    }

    static apdu_holder RSAVerifyEx(cont_address container, u8 selector, u8 hash, byte_view data, byte_view signature)
    {
        return command("RSAVerifyEx", {0xC0, 0x1E, selector, hash})
            .data(about(container).u32(data.size()).bytes(data).bytes(signature));
    }

    static apdu_holder RSAExportSessionKey(cont_address container, u32 alg_id, byte_view public_key)
    {
        return command("RSAExportSessionKey", {0x80, 0x5A, 0x00, 0x00})
            .data(about(container).u32(alg_id).bytes(public_key))
            .le(any_length)
            .secret();
    }

    static apdu_holder RSAExportSessionKeyEx(key_address key, byte_view public_key)
    {
        return command("RSAExportSessionKeyEx", {0x80, 0x5C, 0x00, 0x00})
            .data(about(key).bytes(public_key))
            .le(any_length)
            .secret();
    }

    static apdu_holder ExRSAPubKeyOperation(byte_view public_key, byte_view data)
    {
        return command("ExRSAPubKeyOperation", {0x80, 0x60, 0x00, 0x00})
            .data(key_and_data(public_key, data))
            .le(any_length)
            .secret();
    }

    static apdu_holder ExRSAPubKeyEncrypt(byte_view public_key, byte_view data)
    {
        return command("ExRSAPubKeyEncrypt", {0x80, 0x60, 0x01, 0x00})
            .data(key_and_data(public_key, data))
            .le(any_length)
            .secret();
    }

    static apdu_holder RSAPublic(cont_address container, u8 selector, byte_view data)
    {
        return command("RSAPublic", {0xC0, 0x14, selector, 0x00})
            .data(about(container).bytes(data))
            .le(any_length)
            .secret();
    }

    static apdu_holder RSAPrivate(cont_address container, u8 selector, byte_view data)
    {
        return command("RSAPrivate", {0xC0, 0x16, selector, 0x00})
            .data(about(container).bytes(data))
            .le(any_length)
            .secret();
    }

    static apdu_holder RSAEncrypt(cont_address container, u8 selector, byte_view data)
    {
        return command("RSAEncrypt", {0xC0, 0x18, selector, 0x00})
            .data(about(container).bytes(data))
            .le(any_length)
            .secret();
    }

    static apdu_holder RSADecrypt(cont_address container, u8 selector, byte_view data)
    {
        return command("RSADecrypt", {0xC0, 0x1A, selector, 0x00})
            .data(about(container).bytes(data))
            .le(any_length)
            .secret();
    }

    static apdu_holder GenExtRSAKeyPair(u16 bits)
    {
        return command("GenExtRSAKeyPair", {0xC0, 0x80, 0x01, 0x01})
            .data(byte_writer().u16(bits))
            .le(any_length)
            .timeout(generation_timeout_ms)
            .secret();
    }

    static apdu_holder ExportExtRSAPubKey()
    {
        return command("ExportExtRSAPubKey", {0xC0, 0x82, 0x01, 0x00}).le(any_length);
    }

    static apdu_holder ImportExtRsaKeyPairToRam(byte_view block)
    {
        return command("ImportExtRsaKeyPairToRam", {0xC0, 0x84, 0x01, 0x00}).data(block).secret();
    }

    static apdu_holder RSAOperation(byte_view data)
    {
        return command("RSAOperation", {0xC0, 0x86, 0x01, 0x00}).data(data).le(any_length).secret();
    }
};

} // namespace zrskf
