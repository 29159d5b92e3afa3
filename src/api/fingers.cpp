// The keeping of fingerprints. Enrolment and verification are in finger_capture.cpp.

#include "api/fingers.h"

#include "api/call_frame.h"
#include "api/output.h"
#include "command/container_commands.h"
#include "command/finger_commands.h"

using namespace zrskf;

namespace {

constexpr size_t max_presence_map_size = 512;
constexpr size_t max_bound_name_size = 64;
constexpr ULONG min_presses = 3;
constexpr ULONG max_presses = 15;

ULONG create_record(const char* name, HAPPLICATION application, u8 p1, u8 p2, const std::array<u8, 4>& values)
{
    api_call call(name);
    return call.on(find_app(application), [&](const app_ref& at) {
        return error_of(app_create_finger_print_record(at.transport(), at.app.id(), p1, p2, values));
    });
}

ULONG write_container_name(const app_ref& at, const finger_binding& binding, LPSTR output)
{
    answer_buffer name(max_bound_name_size);
    if (const ULONG error = error_of(app_get_container_name(at.transport(), {at.app.id(), binding.cont_id}, name)))
        return error;
    write_output(name.view(), output);
    return SAR_OK;
}

} // namespace

ULONG DEVAPI SKF_InitializeFinger(HAPPLICATION hApplication, BYTE bValue1, BYTE bValue2, BYTE bValue3, BYTE bValue4)
{
    return create_record("SKF_InitializeFinger", hApplication, 0, 0, {bValue1, bValue2, bValue3, bValue4});
}

ULONG DEVAPI SKF_InitializeFingerEx(HAPPLICATION hApplication, BYTE bP1, BYTE bP2, BYTE bValue1, BYTE bValue2,
                                    BYTE bValue3, BYTE bValue4)
{
    return create_record("SKF_FormatFinger", hApplication, bP1, bP2, {bValue1, bValue2, bValue3, bValue4});
}

ULONG DEVAPI SKF_DeleteFinger(HAPPLICATION hApplication, ULONG ulPINType, ULONG ulFingerId)
{
    api_call call("SKF_DeleteFinger", " ulPINType=%d, ulFingerId=%d", ulPINType, ulFingerId);
    return call.on(find_app(hApplication), [&](const app_ref& at) {
        return error_of(
            app_delete_finger_print(at.transport(), at.app.id(), low_byte(ulPINType), low_byte(ulFingerId)));
    });
}

ULONG DEVAPI SKF_CleanAllFingers(DEVHANDLE hDev)
{
    api_call call("SKF_CleanAllFingers");
    return call.on(find_dev(hDev), [&](const dev_ref& at) { return error_of(app_clean_finger_print(at.transport())); });
}

ULONG DEVAPI SKF_UnblockFinger(HAPPLICATION hApplication, ULONG ulPINType)
{
    api_call call("SKF_UnblockFinger", " ulPINType=%d", ulPINType);
    return call.on(find_app(hApplication), [&](const app_ref& at) {
        return error_of(app_unblock_finger_print(at.transport(), at.app.id(), low_byte(ulPINType)));
    });
}

ULONG DEVAPI SKF_EnableFinger(HAPPLICATION hApplication, ULONG ulPINType, BOOL bEnable)
{
    api_call call("SKF_EnableFinger", " ulPINType=%d, bEnable=%d", ulPINType, bEnable);
    return call.on(find_app(hApplication), [&](const app_ref& at) {
        return error_of(
            app_enable_disable_finger_print_cfg(at.transport(), at.app.id(), low_byte(ulPINType), bEnable == TRUE));
    });
}

ULONG DEVAPI SKF_GetFingerInfo(HAPPLICATION hApplication, ULONG ulPINType, ULONG* pulValue1, ULONG* pulValue2,
                               ULONG* pulValue3, ULONG* pulRemainRetryCount, BYTE* pbMap, ULONG* pulMapLen)
{
    api_call call("SKF_GetFingerInfo", " ulPINType=%d", ulPINType);
    return call.on(find_app(hApplication), [&](const app_ref& at) -> ULONG {
        if (!pulValue1 || !pulValue2 || !pulValue3 || !pulRemainRetryCount || !pulMapLen) return SAR_INVALIDPARAMERR;

        std::array<u8, 4> values{};
        answer_buffer map(max_presence_map_size);
        const exec_result step =
            app_get_finger_print_info(at.transport(), at.app.id(), low_byte(ulPINType), values, map);
        if (const ULONG error = error_of(step)) return error;
        if (const ULONG error = check_room(map.size(), *pulMapLen)) return error;

        *pulValue1 = values[0];
        *pulValue2 = values[1];
        *pulValue3 = values[2];
        *pulRemainRetryCount = values[3];
        return deliver(map.view(), pbMap, *pulMapLen);
    });
}

ULONG DEVAPI SKF_SetFingerDescriptor(HAPPLICATION hApplication, ULONG ulPINType, ULONG ulFingerId,
                                     const BYTE* pbDescriptor, HCONTAINER hContainer, BYTE bFlag)
{
    api_call call("SKF_SetFingerDescriptor", " ulPINType=%d, ulFingerId=%d", ulPINType, ulFingerId);
    return call.on(find_app(hApplication), [&](const app_ref& at) -> ULONG {
        const auto bound = find_container(hContainer);
        if (!bound) return SAR_INVALIDHANDLEERR;
        if (!pbDescriptor) return SAR_INVALIDPARAMERR;

        finger_binding binding{.cont_id = bound->cont.id(), .flag = bFlag};
        copy_bytes({pbDescriptor, binding.descriptor.size()}, binding.descriptor);
        return error_of(app_set_finger_print_formation(at.transport(), at.app.id(), low_byte(ulPINType),
                                                       low_byte(ulFingerId), binding));
    });
}

ULONG DEVAPI SKF_GetFingerDescriptor(HAPPLICATION hApplication, ULONG ulPINType, ULONG ulFingerId, BYTE* pbDescriptor,
                                     LPSTR szContainerName, BYTE* pbFlag)
{
    api_call call("SKF_GetFingerDescriptor", " ulPINType=%d, ulFingerId=%d", ulPINType, ulFingerId);
    return call.on(find_app(hApplication), [&](const app_ref& at) -> ULONG {
        if (!pbDescriptor || !szContainerName || !pbFlag) return SAR_INVALIDPARAMERR;

        finger_binding binding;
        const exec_result step =
            app_get_finger_descriptor(at.transport(), at.app.id(), low_byte(ulPINType), low_byte(ulFingerId), binding);
        if (const ULONG error = error_of(step)) return error;
        write_output(binding.descriptor, pbDescriptor);
        *pbFlag = binding.flag;
        return write_container_name(at, binding, szContainerName);
    });
}

ULONG DEVAPI SKF_QueryFinger(HAPPLICATION hApplication, ULONG ulPINType, ULONG* pulValue, BYTE* pbDescriptor,
                             LPSTR szContainerName, BYTE* pbFlag)
{
    api_call call("SKF_QueryFinger", " ulPINType=%d", ulPINType);
    return call.on(find_app(hApplication), [&](const app_ref& at) -> ULONG {
        if (!pulValue || !pbDescriptor || !szContainerName || !pbFlag) return SAR_INVALIDPARAMERR;

        u32 value = 0;
        finger_binding binding;
        const exec_result step = app_verify_finger_print(at.transport(), at.app.id(), low_byte(ulPINType),
                                                         finger_phase::step, finger_mode::query, value, binding);
        if (const ULONG error = error_of(step)) return error;
        write_output(binding.descriptor, pbDescriptor);
        if (const ULONG error = write_container_name(at, binding, szContainerName)) return error;
        *pulValue = value;
        *pbFlag = binding.flag;
        return SAR_OK;
    });
}

ULONG zrskf::SKF_SetFingerMode(DEVHANDLE hDev, ULONG ulPresses)
{
    api_call call("SKF_SetFingerMode");
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (ulPresses < min_presses || ulPresses > max_presses) return SAR_INVALIDPARAMERR;
        return error_of(app_set_finger_mode(at.transport(), 1, low_byte(ulPresses)));
    });
}
