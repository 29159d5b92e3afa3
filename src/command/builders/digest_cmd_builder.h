#pragma once

#include "command/builders/cmd_builder.h"

namespace zrskf {

// Digests. The token has one in progress at a time, so the commands name none.
struct digest_cmd_builder : cmd_builder {
    // Without a public key the signer's id is dropped too.
    static apdu_holder DigestInit(u8 hash, byte_view public_key, byte_view id, bool display)
    {
        command row("DigestInit", {0x80, 0xB4, display, hash});
        return public_key.empty() ? row : row.data(key_and_data(public_key, id));
    }

    static apdu_holder Digest(byte_view message)
    {
        return command("Digest", {0x80, 0xB6, 0x00, 0x00}).data(message).le(any_length);
    }

    static apdu_holder DigestUpdate(byte_view piece, bool display)
    {
        return command("DigestUpdate", {0x80, 0xB8, display, 0x00}).data(piece);
    }

    static apdu_holder DigestFinal(byte_view last_piece)
    {
        command row("DigestFinal", {0x80, 0xBA, 0x00, 0x00});
        if (!last_piece.empty()) row.data(last_piece);
        return row.le(any_length);
    }

    static apdu_holder DigestFileUpdate(u16 app_id, u16 offset, u16 length, std::string_view name)
    {
        return command("DigestFileUpdate", {0xC0, 0x90, 0x00, 0x00})
            .data(file_range(app_id, offset, length, name, small_area), long_name)
            .le(length);
    }
};

} // namespace zrskf
