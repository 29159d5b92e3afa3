// The listing of tokens, and the wait for one to come or go.

#include "api/call_frame.h"
#include "api/device_names.h"
#include "api/output.h"
#include "api/token_filter.h"
#include "device/dev_event.h"
#include "foundation/os/system.h"

using namespace zrskf;

namespace {

constexpr size_t enum_capacity = 4096;
constexpr size_t event_capacity = 1024;
constexpr size_t estimated_name_size = 32;

constexpr u32 later_wait_pause_ms = 60;
constexpr u32 rescan_pause_ms = 300;
constexpr int arrival_tries = 10;
constexpr int removal_tries = 2;

bool g_dev_event_started = false;

struct device_change {
    ULONG event = DEV_EVENT_NONE;
    name_list names{event_capacity};
};

// The first wait notes which tokens are there already. Returns the filter to wait with.
std::string app_init_dev_event()
{
    const api_lock lock;
    std::string filter = current_dev_filter();
    if (g_dev_event_started)
        os_sleep(later_wait_pause_ms);
    else if (app_enum_first_device(any_state) == device_handle::none && app_update_dev_state(filter).added != 0)
        app_collect_device_names(event_capacity, device_state::added);
    g_dev_event_started = true;
    return filter;
}

// A token's interfaces come and go some time after the broadcast about its USB device.
rescan_counts rescan_until_changed(dev_event event)
{
    const bool arrival = event == dev_event::arrival;
    const auto shows = [&](const rescan_counts& counts) { return (arrival ? counts.added : counts.removed) != 0; };

    const std::string filter = current_dev_filter();
    rescan_counts counts = app_update_dev_state(filter);
    for (int tries = arrival ? arrival_tries : removal_tries; !shows(counts) && tries > 0;) {
        zr_logger::log("app_update_dev_state updata timers = %d", --tries);
        counts = app_update_dev_state(filter);
        if (!shows(counts)) os_sleep(rescan_pause_ms);
    }
    zr_logger::log("app_update_dev_state Removed device :%d, New device %d", counts.removed, counts.added);
    return counts;
}

device_change app_handle_dev_event(dev_event event)
{
    const api_lock lock;
    const rescan_counts counts = rescan_until_changed(event);

    device_change change;
    if (counts.added != 0) change = {DEV_EVENT_INSERTED, app_collect_device_names(event_capacity, device_state::added)};
    if (counts.removed != 0) change = {DEV_EVENT_REMOVED, app_collect_removed_names(event_capacity)};
    if (change.names.size() == 0) change.event = DEV_EVENT_NONE;
    zr_logger::log("Event: nevent = %d, name_len = %d", change.event, change.names.size());
    return change;
}

} // namespace

ULONG DEVAPI SKF_EnumDev(BOOL /*bPresent*/, LPSTR szNameList, ULONG* pulSize)
{
    api_call call("SKF_EnumDev", " *pulSize = %d", value_at(pulSize));
    const ULONG result = call.run([&]() -> ULONG {
        if (!pulSize) return SAR_INVALIDPARAMERR;

        const std::string filter = current_dev_filter();
        const size_t count = app_enum_device(filter);
        zr_logger::log("app_enum_device end %d, DeviceID:%s\n", count, filter);
        if (count == 0) {
            *pulSize = 0;
            return SAR_DEVICE_REMOVED;
        }
        if (!szNameList) return report_length(count * estimated_name_size + 2, *pulSize);

        const name_list names = app_collect_device_names(enum_capacity, any_state);
        return names.size() == 0 ? SAR_FAIL : deliver(names.multi_string(), szNameList, *pulSize);
    });
    return call.leave_with(result, "leave SKF_EnumDev(), ret=%08x ,namelen = %d, namelist = %s", result,
                           value_at(pulSize), result == SAR_OK && szNameList ? szNameList : "");
}

ULONG DEVAPI SKF_WaitForDevEvent(LPSTR szDevName, ULONG* pulDevNameLen, ULONG* pulEvent)
{
    api_call call(frame::unlocked, "SKF_WaitForDevEvent");
    const ULONG result = call.run([&]() -> ULONG {
        if (!szDevName || !pulDevNameLen || !pulEvent) return SAR_INVALIDPARAMERR;

        const std::optional<dev_event> event = dev_event_wait(app_init_dev_event());
        if (!event) return SAR_FAIL;
        if (event == dev_event::cancel) return SAR_NOT_EVENTERR;

        const device_change change = app_handle_dev_event(*event);
        zr_logger::log("wait_dev  name_len=%d", change.names.size());
        *pulEvent = change.event;
        return deliver(change.names.multi_string(), szDevName, *pulDevNameLen);
    });
    return call.leave_with(result, "leave SKF_WaitForDevEvent(), szDevName=%s, ret=%08x",
                           result == SAR_OK ? szDevName : "", result);
}

ULONG DEVAPI SKF_CancelWaitForDevEvent()
{
    const api_call call(frame::unlocked, "SKF_CancelWaitForDevEvent");
    dev_event_cancel();
    return SAR_OK;
}
