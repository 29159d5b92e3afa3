#pragma once

#include "command/builders/cmd_builder.h"

namespace zrskf {

// MACs under a session key.
struct mac_cmd_builder : cmd_builder {
    static apdu_holder MacInit(key_address key, const cipher_parameters& parameters)
    {
        command row("MacInit", {0x80, 0xBC, 0x00, 0x00});
        if (parameters.iv_is_secret) row.secret();
        return row.data(operation_start(key, parameters));
    }

    static apdu_holder Mac(key_address key, byte_view data)
    {
        return command("Mac", {0x80, 0xBE, 0x00, 0x00}).data(about(key).bytes(data)).le(any_length).secret();
    }

    static apdu_holder MacUpdate(key_address key, byte_view data)
    {
        return command("MacUpdate", {0x80, 0xC0, 0x00, 0x00}).data(about(key).bytes(data)).secret();
    }

    static apdu_holder MacFinal(key_address key, byte_view data, size_t mac_size)
    {
        return command("MacFinal", {0x80, 0xC2, 0x00, 0x00}).data(about(key).bytes(data)).le(mac_size).secret();
    }
};

} // namespace zrskf
