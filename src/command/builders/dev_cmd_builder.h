#pragma once

#include "command/builders/cmd_builder.h"
#include "command/pin_commands.h"
#include "crypto/pin_block.h"

namespace zrskf {

// The device itself, its authentication, and PINs.
struct dev_cmd_builder : cmd_builder {
    static apdu_holder SetLabel(std::string_view label)
    {
        return command("SetLabel", {0x80, 0x02, 0x00, 0x00}).data(bytes_of(label));
    }

    static apdu_holder SetSerialNumber(std::string_view serial)
    {
        return command("SetSerialNumber", {0x80, 0x02, 0x01, 0x00}).data(bytes_of(serial));
    }

    static apdu_holder GetDevInfo() { return command("GetDevInfo", {0x80, 0x04, 0x00, 0x00}).le(any_length); }

    static apdu_holder GetShortDevInfo() { return command("GetShortDevInfo", {0x80, 0x04, 0x01, 0x00}).le(any_length); }

    static apdu_holder DevAuth(u8 key_id, byte_view cryptogram)
    {
        return command("DevAuth", {0x80, 0x10, 0x00, key_id}).data(cryptogram).secret();
    }

    static apdu_holder ChangeDevAuthKeyEx(byte_view key_data)
    {
        return command("ChangeDevAuthKeyEx", {0xC0, 0x36, 0x00, 0x00}).data(key_data).secret();
    }

    static apdu_holder LedControl(u8 mode, u32 value)
    {
        return command("LedControl", {0xC0, 0x40, 0x00, mode}).data(byte_writer().u32(value));
    }

    static apdu_holder GetPinInfo(u8 pin_type, u16 app_id)
    {
        return command("GetPinInfo", {0x80, 0x14, 0x00, pin_type}).data(about(app_id)).le(3);
    }

    // Only this command derives its key from up to 32 characters. The others stop at 16.
    static apdu_holder VerifyPin(const pin_challenge& challenge, u8 pin_type, u16 app_id, std::string_view pin)
    {
        command row("VerifyPin", {0x80, 0x18, 0x00, pin_type});
        if (pin.size() > max_pin_length) return row.reject(exec_result::pin_too_long);
        const secure_bytes proof =
            encrypt_pin_block(derive_pin_key(pin, 32), byte_view(challenge).first(pin_challenge_size));
        return row.data(about(app_id).bytes(proof)).secret();
    }

    static apdu_holder ChangePin(u32 dev_id, const pin_challenge& iv, u8 pin_type, u16 app_id, std::string_view old_pin,
                                 std::string_view new_pin)
    {
        command row("ChangePin", {0x84, 0x16, 0x00, pin_type});
        if (old_pin.size() > max_pin_length) return row.reject(exec_result::pin_too_long);
        return with_new_pin(row, dev_id, derive_pin_key(old_pin), iv, app_id, new_pin);
    }

    static apdu_holder UnblockPin(u32 dev_id, const pin_challenge& iv, u16 app_id, std::string_view admin_pin,
                                  std::string_view new_pin)
    {
        command row("UnblockPin", {0x84, 0x1A, 0x00, 0x00});
        if (admin_pin.size() > max_pin_length) return row.reject(exec_result::pin_too_long);
        return with_new_pin(row, dev_id, derive_pin_key(admin_pin), iv, app_id, new_pin);
    }

    static apdu_holder ReloadPin(u32 dev_id, const pin_challenge& key, u16 app_id, std::string_view new_pin)
    {
        command row("ReloadPin", {0xC4, 0x34, 0x00, 0x00});
        return with_new_pin(row, dev_id, key, key, app_id, new_pin);
    }

    static apdu_holder RemoteUnblockPin(u16 app_id, byte_view response)
    {
        return command("RemoteUnblockPin", {0x84, 0x1A, 0x01, 0x00}).data(about(app_id).bytes(response)).secret();
    }

    static apdu_holder ClearSecureState(u16 app_id)
    {
        return command("ClearSecureState", {0x80, 0x1C, 0x00, 0x00}).data(about(app_id));
    }

    static apdu_holder VerifyPin_MS(u16 app_id, u8 pin_type, byte_view block)
    {
        return command("VerifyPin_MS", {0x80, 0x18, 0x01, pin_type}).data(about(app_id, 256).bytes(block)).secret();
    }

    static apdu_holder ChangePin_ms(u16 app_id, u8 pin_type, byte_view first_block, byte_view second_block)
    {
        return command("ChangePin_ms", {0x84, 0x16, 0x01, pin_type})
            .data(two_blocks(app_id, first_block, second_block))
            .secret();
    }

    static apdu_holder UnblockPin_MS(u16 app_id, byte_view block, std::string_view new_pin)
    {
        command row("UnblockPin_MS", {0x84, 0x1A, 0x00, 0x01});
        if (new_pin.size() > max_pin_length) return row.reject(exec_result::pin_too_long);
        return row.data(two_blocks(app_id, block, bytes_of(new_pin))).secret();
    }

private:
    // The encrypted PIN and its MAC, which the token itself computes first. When that fails the MAC stays
    // zero, and the token refuses the command.
    static apdu_holder with_new_pin(command& row, u32 dev_id, sm4_key key, const pin_challenge& iv, u16 app_id,
                                    std::string_view pin)
    {
        if (pin.size() > max_pin_length) return row.reject(exec_result::pin_too_long);
        secure_array<16> mac;
        SKF_MacGen(dev_id, key, iv, bytes_of(pin), mac);
        return row.data(about(app_id).bytes(encrypt_pin_block(key, bytes_of(pin))).field(mac, 4)).secret();
    }

    // The second block is cut at 16 bytes, and the first must leave room for that many.
    static byte_writer two_blocks(u16 app_id, byte_view first, byte_view second)
    {
        constexpr size_t max_second = 16;
        second = first_at_most(second, max_second);
        return about(app_id, small_area - max_second + second.size()).bytes(first).bytes(second);
    }
};

} // namespace zrskf
