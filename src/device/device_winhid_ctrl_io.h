#pragma once

#include "device/device_winhid_hs.h"

namespace zrskf {

// A HID token with 65-byte reports that is polled for its answers through its feature report.
class device_winhid_ctrl_io final : public device_winhid_hs {
public:
    using device_winhid_hs::device_winhid_hs;

private:
    std::optional<secure_bytes> read_message(u64 deadline) override;
    std::optional<chunk> read_report(chunk_report& report) override;
};

} // namespace zrskf
