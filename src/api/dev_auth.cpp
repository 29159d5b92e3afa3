#include "api/call_frame.h"
#include "api/tries.h"
#include "command/device_commands.h"

using namespace zrskf;

ULONG DEVAPI SKF_DevAuth(DEVHANDLE hDev, const BYTE* pbAuthData, ULONG ulLen)
{
    api_call call("SKF_DevAuth", ", ulLen=%ld", ulLen);
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (!pbAuthData || !at.dev.is_opened()) return SAR_INVALIDPARAMERR;

        if (const ULONG error = dev_auth_error(app_dev_auth(at.transport(), dev_auth_key_id, {pbAuthData, ulLen})))
            return error;
        at.dev.set_dev_authed(true);
        return SAR_OK;
    });
}

ULONG DEVAPI SKF_ChangeDevAuthKey(DEVHANDLE hDev, const BYTE* pbKeyValue, ULONG ulKeyLen)
{
    api_call call("SKF_ChangeDevAuthKey", ", ulKeyLen=%ld", ulKeyLen);
    return call.on(find_dev(hDev), [&](const dev_ref& at) -> ULONG {
        if (!pbKeyValue || !at.dev.is_dev_authed()) return SAR_INVALIDPARAMERR;
        return dev_auth_error(app_change_dev_auth_key_ex(at.transport(), {pbKeyValue, ulKeyLen}));
    });
}
