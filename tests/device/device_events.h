#pragma once

#include "device/dev_event.h"
#include "foundation/os/system.h"
#include "tests/device/device_test.h"

#include <future>

namespace test {

using name_list = std::vector<std::string>;

class device_events : public bus_test {
protected:
    // The test runs on a thread of its own, so that no window outlives it.
    static void on_new_thread(const std::function<void()>& body) { std::thread(body).join(); }

    // Waits on this thread, while another does `action` as soon as the wait has begun.
    static std::optional<zrskf::dev_event> wait_during(const std::function<void()>& action,
                                                       std::string_view filter = default_filter)
    {
        const auto actor = std::async(std::launch::async, [&] {
            EXPECT_TRUE(eventually(sim::is_listening));
            action();
        });
        return zrskf::dev_event_wait(filter);
    }

    static void arrive() { sim::plug(); }

    static name_list own_window(const std::string& model = "rx4200")
    {
        return {"gmwindow" + model + "_" + std::to_string(zrskf::os_thread_id())};
    }
};

} // namespace test
