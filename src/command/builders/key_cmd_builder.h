#pragma once

#include "command/builders/cmd_builder.h"

namespace zrskf {

// The export of public keys, and session keys.
struct key_cmd_builder : cmd_builder {
    static apdu_holder ExportPublicKey(cont_address container, u8 selector)
    {
        return command("ExportPublicKey", {0x80, 0x88, selector, 0x00}).data(about(container)).le(any_length);
    }

    static apdu_holder ImportSessionKey(cont_address container, u8 selector, u32 alg_id, byte_view wrapped_key)
    {
        return command("ImportSessionKey", {0x80, 0xA0, selector, 0x00})
            .data(about(container).u32(alg_id).u32(wrapped_key.size()).bytes(wrapped_key))
            .le(any_length)
            .secret();
    }

    static apdu_holder DestroySessionKey(key_address key)
    {
        return command("DestroySessionKey", {0x80, 0xC4, 0x00, 0x00}).data(about(key));
    }

    // The token makes the key.
    static apdu_holder SetSessionKey(cont_address container, u32 alg_id)
    {
        return command("SetSessionKey", {0xC0, 0x10, 0x00, 0x00})
            .data(about(container).u32(alg_id))
            .le(any_length)
            .secret();
    }

    static apdu_holder SetSessionKey_2(cont_address container, u32 alg_id, byte_view key)
    {
        return command("SetSessionKey", {0xC0, 0x12, 0x00, 0x00})
            .data(about(container).u32(alg_id).field(key, 32))
            .le(any_length)
            .secret();
    }

    static apdu_holder SetSessionKeyFromFile(cont_address container, u32 alg_id, u16 file_value, std::string_view name)
    {
        return command("SetSessionKeyFromFile", {0xC0, 0x12, 0x01, 0x00})
            .data(about(container, small_area).u32(alg_id).u16(file_value).u16(name.size()).text(name), long_name)
            .le(any_length);
    }
};

} // namespace zrskf
