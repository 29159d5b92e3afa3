#pragma once

#include "command/builders/cmd_builder.h"

namespace zrskf {

// Symmetric encryption and decryption. The token pads and unpads.
struct sym_cmd_builder : cmd_builder {
    static apdu_holder EncryptInit(key_address key, const cipher_parameters& parameters)
    {
        return command("EncryptInit", {0x80, 0xA4, 0x00, 0x00}).data(operation_start(key, parameters));
    }

    // Unlike its twin it has an Le.
    static apdu_holder DecryptInit(key_address key, const cipher_parameters& parameters)
    {
        return command("DecryptInit", {0x80, 0xAC, 0x00, 0x00}).data(operation_start(key, parameters)).le(any_length);
    }

    static apdu_holder Encrypt(key_address key, byte_view data) { return transform("Encrypt", 0xA6, key, data); }

    static apdu_holder EncryptUpdate(key_address key, byte_view data)
    {
        return transform("EncryptUpdate", 0xA8, key, data);
    }

    static apdu_holder EncryptFinal(key_address key, byte_view data)
    {
        return transform("EncryptFinal", 0xAA, key, data);
    }

    static apdu_holder Decrypt(key_address key, byte_view data) { return transform("Decrypt", 0xAE, key, data); }

    static apdu_holder DecryptUpdate(key_address key, byte_view data)
    {
        return transform("DecryptUpdate", 0xB0, key, data);
    }

    static apdu_holder DecryptFinal(key_address key, byte_view data)
    {
        return transform("DecryptFinal", 0xB2, key, data);
    }

private:
    static apdu_holder transform(std::string_view name, u8 ins, key_address key, byte_view data)
    {
        return command(name, {0x80, ins, 0x00, 0x00}).data(about(key).bytes(data)).le(any_length).secret();
    }
};

} // namespace zrskf
