// Attributes of the library's own objects. No command is sent.

#include "api/attributes.h"

#include "api/call_frame.h"

#include <zrskf/zrf.h>

using namespace zrskf;

ULONG DEVAPI ZRF_SetApplicationExtAtttr(HAPPLICATION hApplication, ULONG ulCode)
{
    api_call call("ZRF_SetApplicationExtAtttr");
    const auto at = find_app(hApplication);
    if (!at) return call.leave_silently(SAR_FAIL);

    if (ulCode == ZRF_ATTR_USER_VERIFIED) at->app.set_verified(true);
    if (ulCode == ZRF_ATTR_USER_NOT_VERIFIED) at->app.set_verified(false);
    return SAR_OK;
}

ULONG zrskf::ZRF_SetContainerExtAtttr(HCONTAINER hContainer, ULONG /*ulCode*/)
{
    api_call call("ZRF_SetContainerExtAtttr");
    return find_container(hContainer) ? SAR_OK : call.leave_silently(SAR_FAIL);
}
