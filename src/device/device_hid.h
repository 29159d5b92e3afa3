#pragma once

#include "device/device_base.h"
#include "foundation/os/device.h"

#include <optional>

namespace zrskf {

constexpr size_t dev_frame_size = 1092;

// What the HID transports share: the frames around commands and answers. They differ in how a frame travels in reports.
class device_hid : public device_base {
public:
    // The failures of receive and receive_raw.
    static constexpr transport_code read_failed = 1;
    static constexpr transport_code no_marker = 2;
    static constexpr transport_code bad_frame_length = 3;
    static constexpr transport_code bad_answer_length = 4;
    static constexpr transport_code not_an_apdu_answer = 5;

    transport_code close() override;
    transport_code send(byte_view apdu) override;
    transport_code receive(byte_span answer, size_t& length) override;
    transport_code send_raw(const vendor_block& block, byte_view data) override;
    transport_code receive_raw(const vendor_block& block, byte_span data, size_t& length) override;
    device_type get_dev_type() const override { return device_type::hid; }

protected:
    static constexpr u32 open_retry_ms = 1000;

    // `sequence` is the process-wide frame counter of this kind of transport.
    device_hid(std::string_view path, u8& sequence, size_t max_stated_length);

    virtual bool write_message(byte_view frame) = 0;

    // A transport that polls gives up at `deadline`, a value of os_tick_count().
    virtual std::optional<secure_bytes> read_message(u64 deadline) = 0;

    // The wait for one report. It raises a time-out that is below the minimum.
    u32 report_timeout();
    os_device& device() { return device_; }

private:
    struct dev_frame;

    transport_code read_answer(dev_frame& frame);

    os_device device_;
    u8& sequence_;
    size_t max_stated_length_;
};

} // namespace zrskf
