#pragma once

#include "foundation/bytes.h"

#include <optional>
#include <string>

namespace zrskf {

// What the system tells about a change of devices (WM_DEVICECHANGE).
struct device_broadcast {
    static constexpr u32 arrival = 0x8000;
    static constexpr u32 removal = 0x8004;
    static constexpr u32 volume = 2;
    static constexpr u32 device_interface = 5;

    u32 event_type;
    u32 device_type;
    std::string_view name; // of a device interface, at most 255 characters; otherwise empty
};

// Returns the message that the window is to post to itself, or 0. It hears only of arrivals and removals.
using broadcast_handler = u32 (*)(const device_broadcast&);

// A hidden window that is told when USB devices come and go. It belongs to the thread that made it and
// ends with that thread. Any thread may post to it or destroy it.
class os_window {
public:
    struct state;

    // Null when the window cannot be made.
    static std::unique_ptr<os_window> create(const std::string& class_name, broadcast_handler handler);

    explicit os_window(std::unique_ptr<state> created);
    ~os_window();

    bool belongs_to_this_thread() const;
    void post(u32 message) const;

    // Waits for the next posted message in the range, running the handler meanwhile. Only for the
    // window's own thread. No value when no message can be retrieved.
    std::optional<u32> next_message(u32 first, u32 last) const;

private:
    std::unique_ptr<state> state_;
};

} // namespace zrskf
