#include "device/dev_event.h"

#include "device/dev_filter.h"
#include "foundation/logger.h"
#include "foundation/os/sync.h"
#include "foundation/os/system.h"
#include "foundation/os/window.h"
#include "foundation/text.h"

#include <atomic>
#include <mutex>

namespace zrskf {
namespace {

constexpr size_t max_filter_length = 64;
constexpr u32 settle_ms = 200;

// The window's own messages: 0x464 for an arrival, 0x465 for a removal, 0x466 for a cancel.
constexpr u32 message_base = 0x463;

constexpr u32 message_of(dev_event event)
{
    return event == dev_event::none ? 0 : message_base + static_cast<u32>(event);
}

// Events need all three fields.
std::optional<dev_filter> split_event_filter(std::string_view filter)
{
    const std::optional<dev_filter> fields = split_dev_filter(filter);
    return fields && !fields->hid_ids.empty() ? fields : std::nullopt;
}

u32 on_broadcast(const device_broadcast& broadcast);

// The filter of the latest wait and the windows of the process. A waiting thread shares its window with
// this list, so a window that only the list holds is idle.
class event_windows {
public:
    using window_ptr = std::shared_ptr<os_window>;

    window_ptr begin_wait(std::string_view filter)
    {
        if (window_ptr existing = reuse_window(filter)) return existing;

        // Made outside the lock: a new window can be sent a broadcast at once.
        const std::string model(split_event_filter(filter).value_or(dev_filter{}).model);
        window_ptr made = os_window::create("gmwindow" + model + "_" + std::to_string(os_thread_id()), on_broadcast);
        const std::scoped_lock guard(lock_);
        if (made) windows_.push_back(made);
        return made;
    }

    void drop(const window_ptr& window)
    {
        const std::scoped_lock guard(lock_);
        std::erase(windows_, window);
    }

    void post(u32 message)
    {
        const std::scoped_lock guard(lock_);
        for (const window_ptr& window : windows_)
            window->post(message);
    }

    std::string filter()
    {
        const std::scoped_lock guard(lock_);
        return filter_;
    }

private:
    // Finds this thread's window, and lets the idle ones of other threads go.
    window_ptr reuse_window(std::string_view filter)
    {
        std::vector<window_ptr> before; // destroys them after the lock is released
        const std::scoped_lock guard(lock_);
        filter_ = filter;
        before.swap(windows_);

        window_ptr own;
        for (const window_ptr& window : before) {
            if (window->belongs_to_this_thread()) own = window;
            if (window.use_count() > 1) windows_.push_back(window);
        }
        return own;
    }

    os_lock lock_;
    std::string filter_;
    std::vector<window_ptr> windows_;
};

event_windows g_event_windows;
std::atomic<u32> g_broadcast_count = 0;

u32 on_broadcast(const device_broadcast& broadcast)
{
    const u32 index = ++g_broadcast_count;
    zr_logger::log("Device Message nIndex[%d] = %x, devHdr->dbch_devicetype =%d", index, broadcast.event_type,
                   broadcast.device_type);
    if (broadcast.device_type != device_broadcast::device_interface &&
        broadcast.device_type != device_broadcast::volume)
        return 0;

    const std::string filter = g_event_windows.filter();
    std::string name(broadcast.name);
    const u32 message = message_of(classify_dev_event(broadcast.event_type, filter, name));
    zr_logger::log("Device Message nIndex[%d]: %x, device string: %s, filter = %s, event = %d", index,
                   broadcast.event_type, name, filter, message);
    return message;
}

} // namespace

std::optional<dev_event> dev_event_wait(std::string_view filter)
{
    const auto window = g_event_windows.begin_wait(filter.substr(0, max_filter_length));
    if (!window) return std::nullopt;

    const auto message = window->next_message(message_of(dev_event::arrival), message_of(dev_event::cancel));
    if (!message) {
        g_event_windows.drop(window);
        return std::nullopt;
    }

    os_sleep(settle_ms);
    const dev_event event{*message - message_base};
    if (event == dev_event::cancel) g_event_windows.drop(window);
    return event;
}

void dev_event_cancel()
{
    g_event_windows.post(message_of(dev_event::cancel));
}

dev_event classify_dev_event(u32 event_type, std::string_view filter, std::string& name)
{
    const bool arrives = event_type == device_broadcast::arrival;
    const std::optional<dev_filter> fields = split_event_filter(filter);
    if (!fields || (!arrives && event_type != device_broadcast::removal)) return dev_event::none;

    const dev_event event = arrives ? dev_event::arrival : dev_event::removal;
    if (fields->usb_id == "*" || fields->hid_ids == "*") return event;

    // Only an arrival reads the second field as a list too.
    name = to_lower(name);
    const bool matches = str_contains(name, fields->model) || str_contains(name, fields->usb_id) ||
                         match_id_list(name, fields->hid_ids) || (arrives && match_id_list(name, fields->usb_id));
    return matches ? event : dev_event::none;
}

} // namespace zrskf
