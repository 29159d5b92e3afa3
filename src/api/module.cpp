// The process-wide objects that hold resources. They are defined in one file because that fixes the order
// of unloading, which is the reverse of this one: the devices are closed first, the mutex last.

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
