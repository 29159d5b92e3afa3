#pragma once

#include "tests/support/test.h"

#include <zrskf/skf.h>
#include <zrskf/zrf.h>

namespace test {

// For tests that use the exports only. It also restores the device filter and empties the device list.
class api_test : public bus_test {
protected:
    ~api_test() override
    {
        char filter[] = "rx4200,vid_3a7d&pid_c41e,vid_3a7d&pid_b29f";
        char oem_id[] = "rx4200";
        ULONG size = 0;
        sim::reset();
        ZRF_SetEnumDeviceString(filter, oem_id);
        EXPECT_EQ(SKF_EnumDev(1, nullptr, &size), SAR_DEVICE_REMOVED);
    }
};

} // namespace test
