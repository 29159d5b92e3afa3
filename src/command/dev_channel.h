#pragma once

#include "command/apdu.h"
#include "device/device_manager.h"

namespace zrskf {

constexpr size_t default_max_data_len = 1024;
constexpr size_t max_answer_size = 2048; // with the status word

// The data bytes that one command carries. The device connected last sets it for all devices.
size_t get_max_data_len();
void set_max_data_len(size_t length);

// How many data bytes one command to the device may carry. Every device shares the value of the one connected last.
inline size_t get_max_data_len(device_handle /*dev*/)
{
    return get_max_data_len();
}

enum class transmit_result : u32 {
    done = 0, // the status word is the token's
    encoding_failed = 2,
    device_lost = 3,
    unreadable_answer = 6,
    exchange_failed = 7,
};

// The one way from a command to a device. A handle that is not in the device list is an ordinary failure.
// Every operation but a successful raw one leaves its outcome in g_w; a command's exchange also leaves its word in
// the record. It relies on the API mutex.
class dev_channel {
public:
    explicit constexpr dev_channel(device_manager& devices) : devices_(devices) {}

    static dev_channel& instance();

    transmit_result transmit(device_handle handle, apdu& command);

    // Bytes as they are. They are never logged: they may hold a PIN.
    exec_result transmit_raw(device_handle handle, byte_view command, byte_span answer, size_t& length) const;

    exec_result send_raw(device_handle handle, const vendor_block& block, byte_view data) const;
    exec_result receive_raw(device_handle handle, const vendor_block& block, byte_span data, size_t& length) const;

    // Asks the device whether it is there. One that is not is closed and dropped from the list.
    bool check_lost(device_handle handle);

    device_base* find_device(device_handle handle) const { return devices_.get_device(handle); }
    device_manager& devices() const { return devices_; }

private:
    // Returns the local status word of the exchange, or sw::ok.
    u32 device_transmit(device_handle handle, byte_view command, u32 timeout_ms, byte_span answer,
                        size_t& length) const;

    device_manager& devices_;
};

} // namespace zrskf
