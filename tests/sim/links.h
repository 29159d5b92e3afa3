#pragma once

#include "tests/sim/hid_link.h"
#include "tests/sim/scsi_link.h"

namespace sim {

struct device::links {
    explicit links(device& owner) : hid(owner), scsi(owner) {}

    hid_link hid;
    scsi_link scsi;
};

} // namespace sim
