#include "command/finger_commands.h"

#include "command/builders/finger_cmd_builder.h"
#include "command/executor.h"

namespace zrskf {
namespace {

finger_binding read_binding(byte_reader& answer)
{
    finger_binding binding;
    binding.cont_id = answer.into(binding.descriptor).u16();
    binding.flag = answer.u8();
    return binding;
}

} // namespace

exec_result app_create_finger_print_record(device_handle dev, u16 app_id, u8 p1, u8 p2, const std::array<u8, 4>& values)
{
    return exec_status(dev, finger_cmd_builder::CreateFingerPrintRecord(app_id, p1, p2, values));
}

exec_result app_enroll_finger_print(device_handle dev, u16 app_id, u8 pin_type, finger_phase phase, u8 finger_id)
{
    const apdu_holder command = finger_cmd_builder::EnrollFingerPrint(app_id, pin_type, phase, finger_id);
    if (phase == finger_phase::start) return exec_status(dev, command);

    u8 enrolled = 0;
    const exec_result result = exec_number<1>(dev, command, enrolled);
    return result == exec_result::done && enrolled != finger_id ? exec_result::contradicted : result;
}

exec_result app_enroll_verify_cancel(device_handle dev)
{
    return exec_status(dev, finger_cmd_builder::EnrollVerifyCancel());
}

exec_result app_verify_finger_print(device_handle dev, u16 app_id, u8 pin_type, finger_phase phase, finger_mode mode,
                                    u32& value, finger_binding& binding)
{
    const apdu_holder command = finger_cmd_builder::VerifyFingerPrint(app_id, pin_type, phase, mode);
    const exec_result result = exec_number<1>(dev, command, value);
    if (result != exec_result::done || mode != finger_mode::query) return result;

    byte_reader answer(command->resp);
    const finger_binding found = read_binding(answer.skip(1));
    if (!answer.ok()) return exec_result::contradicted;
    binding = found;
    return exec_result::done;
}

exec_result app_verify_finger_print_ex1(device_handle dev, u16 app_id, u8 pin_type, finger_phase phase,
                                        byte_view finger_ids, u32& value)
{
    return exec_number<1>(dev, finger_cmd_builder::VerifyFingerPrintEx1(app_id, pin_type, phase, finger_ids), value);
}

exec_result app_verify_finger_print_ex2(device_handle dev, cont_address container, u8 selector, u8 pin_type,
                                        finger_phase phase, u32& value)
{
    return exec_number<1>(dev, finger_cmd_builder::VerifyFingerPrintEx2(container, selector, pin_type, phase), value);
}

exec_result app_get_finger_print_info(device_handle dev, u16 app_id, u8 pin_type, std::array<u8, 4>& values,
                                      answer_buffer& presence_map)
{
    constexpr size_t min_answer_size = 14;

    const apdu_holder command = finger_cmd_builder::GetFingerPrintInfo(app_id, pin_type);
    if (const exec_result result = exec_status(dev, command); result != exec_result::done) return result;

    const byte_view answer = command->resp;
    if (answer.size() < min_answer_size || !presence_map.append(answer.subspan(values.size())))
        return exec_result::bad_length;
    copy_bytes(answer, values);
    return exec_result::done;
}

exec_result app_get_finger_descriptor(device_handle dev, u16 app_id, u8 pin_type, u8 finger_id, finger_binding& binding)
{
    return exec_fields(dev, finger_cmd_builder::GetFingerDescriptor(app_id, pin_type, finger_id), binding,
                       read_binding);
}

exec_result app_set_finger_print_formation(device_handle dev, u16 app_id, u8 pin_type, u8 finger_id,
                                           const finger_binding& binding)
{
    return exec_status(dev, finger_cmd_builder::SetFingerPrintFormation(app_id, pin_type, finger_id, binding));
}

exec_result app_delete_finger_print(device_handle dev, u16 app_id, u8 pin_type, u8 finger_id)
{
    return exec_status(dev, finger_cmd_builder::DeleteFingerPrint(app_id, pin_type, finger_id));
}

exec_result app_clean_finger_print(device_handle dev)
{
    return exec_status(dev, finger_cmd_builder::CleanFingerPrint());
}

exec_result app_unblock_finger_print(device_handle dev, u16 app_id, u8 pin_type)
{
    return exec_status(dev, finger_cmd_builder::UnblockFingerPrint(app_id, pin_type));
}

exec_result app_enable_disable_finger_print_cfg(device_handle dev, u16 app_id, u8 pin_type, bool enable)
{
    return exec_status(dev, finger_cmd_builder::EnableDisableFingerPrintCFG(app_id, pin_type, enable));
}

exec_result app_set_finger_mode(device_handle dev, u8 value, u8 presses)
{
    return exec_status(dev, finger_cmd_builder::SetFingerMode(value, presses));
}

} // namespace zrskf
