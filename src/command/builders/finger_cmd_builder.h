#pragma once

#include "command/builders/cmd_builder.h"
#include "command/finger_commands.h"

namespace zrskf {

// Fingerprints.
struct finger_cmd_builder : cmd_builder {
    static apdu_holder CreateFingerPrintRecord(u16 app_id, u8 p1, u8 p2, const std::array<u8, 4>& values)
    {
        return command("CreateFingerPrintRecord", {0xC0, 0xB0, p1, p2}).data(about(app_id).bytes(values));
    }

    static apdu_holder EnrollFingerPrint(u16 app_id, u8 pin_type, finger_phase phase, u8 finger_id)
    {
        return command("EnrollFingerPrint", {0xC0, 0xB1, static_cast<u8>(phase), pin_type})
            .data(about(app_id).u8(finger_id))
            .le(any_length);
    }

    static apdu_holder VerifyFingerPrint(u16 app_id, u8 pin_type, finger_phase phase, finger_mode mode)
    {
        return command("VerifyFingerPrint", {0xC0, 0xB2, static_cast<u8>(phase), pin_type})
            .data(about(app_id).u8(static_cast<u8>(mode)))
            .le(any_length);
    }

    static apdu_holder VerifyFingerPrintEx1(u16 app_id, u8 pin_type, finger_phase phase, byte_view finger_ids)
    {
        byte_writer fields = about(app_id);
        if (!finger_ids.empty()) fields.u8(finger_ids.size()).bytes(finger_ids);
        return command("VerifyFingerPrintEx1", {0xC0, 0xBE, static_cast<u8>(phase), pin_type})
            .data(fields)
            .le(any_length);
    }

    static apdu_holder VerifyFingerPrintEx2(cont_address container, u8 selector, u8 pin_type, finger_phase phase)
    {
        return command("VerifyFingerPrintEx2", {0xC0, 0xBF, static_cast<u8>(phase), pin_type})
            .data(about(container).u8(selector))
            .le(any_length);
    }

    static apdu_holder DeleteFingerPrint(u16 app_id, u8 pin_type, u8 finger_id)
    {
        return command("DeleteFingerPrint", {0xC0, 0xB3, finger_id, pin_type}).data(about(app_id));
    }

    static apdu_holder GetFingerPrintInfo(u16 app_id, u8 pin_type)
    {
        return command("GetFingerPrintInfo", {0xC0, 0xB4, 0x00, pin_type}).data(about(app_id)).le(any_length);
    }

    static apdu_holder GetFingerDescriptor(u16 app_id, u8 pin_type, u8 finger_id)
    {
        return command("GetFingerDescriptor", {0xC0, 0xB4, static_cast<u8>(pin_type + 1), finger_id})
            .data(about(app_id))
            .le(any_length);
    }

    static apdu_holder CleanFingerPrint() { return command("CleanFingerPrint", {0xC0, 0xB5, 0x00, 0x00}); }

    static apdu_holder UnblockFingerPrint(u16 app_id, u8 pin_type)
    {
        return command("UnblockFingerPrint", {0xC0, 0xB5, 0x01, pin_type}).data(about(app_id));
    }

    static apdu_holder EnableDisableFingerPrintCFG(u16 app_id, u8 pin_type, bool enable)
    {
        const u8 on_off = enable ? 0x02 : 0x03;
        return command("EnableDisableFingerPrintCFG", {0xC0, 0xB5, on_off, pin_type}).data(about(app_id));
    }

    static apdu_holder SetFingerPrintFormation(u16 app_id, u8 pin_type, u8 finger_id, const finger_binding& binding)
    {
        return command("SetFingerPrintFormation", {0xC0, 0xB5, 0x04, pin_type})
            .data(about(app_id).u8(finger_id).bytes(binding.descriptor).u16(binding.cont_id).u8(binding.flag))
            .le(any_length);
    }

    static apdu_holder EnrollVerifyCancel() { return command("EnrollVerifyCancel", {0xC0, 0xBC, 0x00, 0x00}); }

    static apdu_holder SetFingerMode(u8 value, u8 presses)
    {
        return command("SetFingerMode", {0xC0, 0xBD, presses, value});
    }
};

} // namespace zrskf
