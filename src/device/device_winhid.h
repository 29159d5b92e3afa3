#pragma once

#include "device/device_hid.h"

namespace zrskf {

// A HID token whose reports hold a whole frame.
class device_winhid final : public device_hid {
public:
    static constexpr size_t report_size = 1 + dev_frame_size;

    explicit device_winhid(std::string_view path);

    transport_code open() override;

private:
    bool write_message(byte_view frame) override;
    std::optional<secure_bytes> read_message(u64 deadline) override;
};

} // namespace zrskf
