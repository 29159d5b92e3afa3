#pragma once

#include "command/builders/cmd_builder.h"
#include "foundation/settings.h"

namespace zrskf {

// The management of a token as a whole.
struct mgr_cmd_builder : cmd_builder {
    static apdu_holder Format(std::span<const u8, 288> device_record, std::span<const u8, 32> key_block,
                              u8 first_option, u8 second_option, u8 p1)
    {
        byte_writer fields;
        fields.bytes(settings::confirmation_tag)
            .bytes(device_record)
            .bytes(key_block)
            .u8(first_option)
            .u8(second_option);
        return command("Format", {0xC0, 0x00, p1, 0x00}).data(fields).timeout(30000).secret();
    }

    static apdu_holder GetFSMaxCap() { return command("GetFSMaxCap", {0xC0, 0x02, 0x00, 0x00}).le(4); }

    static apdu_holder GetRawHWSN() { return command("GetRawHWSN", {0xC0, 0x04, 0x00, 0x00}).le(any_length); }

    static apdu_holder BackToBootloader()
    {
        return command("BackToBootloader", {0xC0, 0x06, 0x00, 0x00}).data(settings::confirmation_tag);
    }

    static apdu_holder GetDevStatus() { return command("GetDevStatus", {0xC0, 0x08, 0x00, 0x00}).le(any_length); }

    static apdu_holder ReadOemInfo(u16 offset, size_t length)
    {
        return command("ReadOemInfo", {0xC0, 0x0A, offset}).le(length);
    }

    static apdu_holder WriteOemInfo(u16 offset, byte_view data)
    {
        return command("WriteOemInfo", {0xC0, 0x0C, offset}).data(data);
    }

    static apdu_holder LockCos(byte_view data) { return command("LockCos", {0xC0, 0x0E, 0x00, 0x00}).data(data); }
};

} // namespace zrskf
