// The process-wide objects whose order of unloading matters. They are defined in one file because that fixes
// it: the reverse of this one, so the devices are closed first, the mutex last. Those that need no order stand
// beside their code: the device-event windows, the log's paths, the product's context, the status word.

#include "api/module.h"

#include "command/dev_channel.h"
#include "device/device_manager.h"
#include "objects/gm_sc_dev_mgr.h"

namespace zrskf {

zr_mutex g_api_mutex;

namespace {

gm_sc_dev_mgr g_dev_mgr;
device_manager g_device_manager;
constinit dev_channel g_dev_channel(g_device_manager);

} // namespace

gm_sc_dev_mgr& gm_sc_dev_mgr::instance()
{
    return g_dev_mgr;
}

dev_channel& dev_channel::instance()
{
    return g_dev_channel;
}

device_manager& device_manager::instance()
{
    return g_device_manager;
}

} // namespace zrskf
