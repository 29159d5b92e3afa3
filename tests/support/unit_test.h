#pragma once

#include "device/device_manager.h"
#include "tests/support/test.h"

namespace test {

// For tests of the library's inner layers. It also empties the device list.
class unit_test : public bus_test {
protected:
    ~unit_test() override
    {
        sim::reset();
        zrskf::device_manager::instance().update_devices("");
        zrskf::device_manager::instance().remove_departed();
    }
};

} // namespace test
