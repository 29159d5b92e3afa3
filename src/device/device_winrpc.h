#pragma once

#include "device/device_base.h"
#include "device/iosvr_msg.h"

namespace zrskf {

// A token reached through the local I/O service, for a host that may not open devices itself.
class device_winrpc final : public device_base {
public:
    explicit device_winrpc(std::string_view path) : device_base(path, 0) {}
    ~device_winrpc() override;

    transport_code open() override;
    transport_code close() override;
    transport_code send(byte_view apdu) override;
    transport_code receive(byte_span answer, size_t& length) override;
    transport_code transmit(byte_view apdu, byte_span answer, size_t& length) override;
    transport_code send_raw(const vendor_block& block, byte_view data) override;
    transport_code receive_raw(const vendor_block& block, byte_span data, size_t& length) override;
    presence check_present() override { return inquire(); }

private:
    static constexpr u32 no_handle = 0xFFFFFFFF;

    // A request about the open device: its first field is the service's handle.
    iosvr_msg message(iosvr_command command) const;
    iosvr_msg block_message(iosvr_command command, const vendor_block& block, size_t length) const;

    // Makes the call and takes the length and the bytes that stand `offset` into the reply's fields.
    static transport_code call_for_answer(iosvr_msg& call, size_t offset, byte_span answer, size_t& length);

    u32 service_handle_ = no_handle;
};

} // namespace zrskf
