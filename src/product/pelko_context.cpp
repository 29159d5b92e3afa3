#include "product/pelko_context.h"

namespace zrskf {

pelko_context g_pelko_context;

ULONG pelko_context::open_app(DEVHANDLE device)
{
    if (!device) return SAR_INVALIDHANDLEERR;
    return app_handle.of(device) ? SAR_OK : reopen_app(device);
}

ULONG pelko_context::reopen_app(DEVHANDLE device)
{
    return app_handle.open(device,
                           [&](HAPPLICATION* opened) { return SKF_OpenApplication(device, product_name, opened); });
}

} // namespace zrskf
