#include "api/applications.h"

#include "api/call_frame.h"
#include "api/output.h"
#include "command/device_commands.h"
#include "command/finger_commands.h"

namespace zrskf {

bool skf_is_valid_access_rights(ULONG rights)
{
    return (rights & ~ULONG{SECURE_ADM_ACCOUNT | SECURE_USER_ACCOUNT}) == 0 || rights == SECURE_ANYONE_ACCOUNT;
}

namespace {

constexpr size_t name_size = 32;
constexpr size_t pin_size = 16;

} // namespace

ULONG app_create_info::length_error() const
{
    // A cut name makes an application that the name given cannot open, and a cut PIN one that it cannot verify.
    if (std::string_view(name).size() > name_size) return SAR_NAMELENERR;
    if (std::string_view(admin_pin).size() > pin_size || std::string_view(user_pin).size() > pin_size)
        return SAR_PIN_LEN_RANGE;
    return SAR_OK;
}

byte_writer app_create_info::record() const
{
    byte_writer fields;
    fields.field(name, name_size);
    fields.field(admin_pin, pin_size).u32(admin_tries);
    fields.field(user_pin, pin_size).u32(user_tries);
    fields.u32_le(create_file_rights).u32(0);
    return fields;
}

ULONG open_application(const dev_ref& at, std::string_view name, HAPPLICATION& handle)
{
    app_record record;
    if (const ULONG error = error_of(app_open_application(at.transport(), name, record))) return error;
    handle = to_handle(at.dev.add_app(record, name));
    return SAR_OK;
}

} // namespace zrskf

using namespace zrskf;

namespace {

bool can_apply(const dev_ref& at, const app_create_info& info, const HAPPLICATION* handle)
{
    return at.dev.is_opened() && info.is_complete() && handle && skf_is_valid_access_rights(info.create_file_rights);
}

// Deleting an application would leave its fingers behind in the sensor.
ULONG delete_fingers(device_handle dev, std::string_view name)
{
    zr_logger::log("enter SYSTEM_AUTH_FP");
    app_record record;
    if (const ULONG error = error_of(app_open_application(dev, name, record))) return error;

    for (const u8 pin_type : {u8{USER_TYPE}, u8{ADMIN_TYPE}}) {
        const exec_result result = app_delete_finger_print(dev, record.app_id, pin_type, all_fingers);
        if (result != exec_result::done && !refused_with(result, sw::no_such_object)) return error_of(result);
    }
    return error_of(app_close_application(dev, record.app_id));
}

} // namespace

ULONG DEVAPI SKF_CreateApplication(DEVHANDLE hDev, const char* szAppName, const char* szAdminPin,
                                   ULONG dwAdminPinRetryCount, const char* szUserPin, ULONG dwUserPinRetryCount,
                                   ULONG dwCreateFileRights, HAPPLICATION* phApplication)
{
    const app_create_info info{szAppName, szAdminPin,          dwAdminPinRetryCount,
                               szUserPin, dwUserPinRetryCount, dwCreateFileRights};

    api_call call("SKF_CreateApplication", " szAppName=%s", szAppName);
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (!can_apply(at, info, phApplication)) return SAR_INVALIDPARAMERR;
        if (const ULONG error = info.length_error()) return error;

        if (const ULONG error = error_of(app_create_application(at.transport(), info.record().view()))) return error;
        return open_application(at, szAppName, *phApplication);
    });
}

ULONG DEVAPI SKF_UpdateApplication(DEVHANDLE hDev, const char* szAppName, const char* szAdminPin,
                                   ULONG dwAdminPinRetryCount, const char* szUserPin, ULONG dwUserPinRetryCount,
                                   ULONG dwCreateFileRights, HAPPLICATION* phApplication)
{
    const app_create_info info{szAppName, szAdminPin,          dwAdminPinRetryCount,
                               szUserPin, dwUserPinRetryCount, dwCreateFileRights};

    api_call call("SKF_UpdateApplication", " szAppName=%s", szAppName);
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (!can_apply(at, info, phApplication)) return SAR_INVALIDPARAMERR;
        if (const ULONG error = info.length_error()) return error;

        app_record record;
        if (const ULONG error = error_of(app_open_application(at.transport(), szAppName, record))) return error;
        if (const ULONG error = error_of(app_update_application(at.transport(), record.app_id, info.record().view())))
            return error;
        *phApplication = to_handle(at.dev.add_app(record, szAppName));
        return SAR_OK;
    });
}

ULONG DEVAPI SKF_EnumApplication(DEVHANDLE hDev, LPSTR szAppName, ULONG* pulSize)
{
    api_call call("SKF_EnumApplication", " hDev = %x, *pulSize = %d", hDev, value_at(pulSize));
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (!at.dev.is_opened()) return SAR_INVALIDPARAMERR;
        return gather_and_deliver(
            {.total = 1024, .part = 1024}, szAppName, pulSize,
            [&](answer_buffer& part, bool /*first*/) { return app_enum_application(at.transport(), part); });
    });
}

ULONG DEVAPI SKF_OpenApplication(DEVHANDLE hDev, const char* szAppName, HAPPLICATION* phApplication)
{
    api_call call("SKF_OpenApplication", " szAppName=%s", szAppName);
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (!at.dev.is_opened() || !szAppName || *szAppName == '\0' || !phApplication) return SAR_INVALIDPARAMERR;
        return open_application(at, szAppName, *phApplication);
    });
}

ULONG DEVAPI SKF_CloseApplication(HAPPLICATION hApplication)
{
    api_call call("SKF_CloseApplication", " hApplication = %x", hApplication);
    return call.on(find_app(hApplication), [&](const app_ref& at) -> ULONG {
        if (const ULONG error = error_of(app_close_application(at.transport(), at.app.id()))) return error;
        at.dev.remove_app(at.app);
        return SAR_OK;
    });
}

ULONG DEVAPI SKF_DeleteApplication(DEVHANDLE hDev, const char* szAppName)
{
    api_call call("SKF_DeleteApplication", " hDev = %x, szAppName=%s", hDev, szAppName);
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (!at.dev.is_opened() || !szAppName) return SAR_INVALIDPARAMERR;
        if (!at.dev.is_dev_authed()) return SAR_INVALIDHANDLEERR;

        zr_logger::log("enter app_get_dev_info");
        dev_info_record info;
        if (const ULONG error = error_of(app_get_dev_info(at.transport(), info))) return error;
        zr_logger::log("leave app_get_dev_info");

        if (info.has_fingerprint_reader())
            if (const ULONG error = delete_fingers(at.transport(), szAppName)) return error;
        if (const ULONG error = error_of(app_delete_application(at.transport(), szAppName))) return error;
        at.dev.remove_apps_by_name(szAppName);
        return SAR_OK;
    });
}

ULONG DEVAPI SKF_GetApplicationInfoEx(HAPPLICATION hApplication, BYTE* pbFlag1, BYTE* pbFlag2, BYTE* pbFlag3,
                                      BYTE* pbFlag4, ULONG* pulSecurityState)
{
    api_call call("SKF_GetApplicationInfoEx");
    return call.on(find_app(hApplication), [&](const app_ref& at) -> ULONG {
        if (!pbFlag1 || !pbFlag2 || !pbFlag3 || !pbFlag4 || !pulSecurityState) return SAR_INVALIDPARAMERR;

        app_ext_info info;
        if (const ULONG error = error_of(app_get_app_ext_info(at.transport(), at.app.id(), info))) return error;
        *pbFlag1 = info.flags[0];
        *pbFlag2 = info.flags[1];
        *pbFlag3 = info.flags[2];
        *pbFlag4 = info.flags[3];
        *pulSecurityState = info.security_state;
        return SAR_OK;
    });
}
