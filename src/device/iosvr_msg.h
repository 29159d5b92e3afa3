#pragma once

#include "foundation/byte_reader.h"
#include "foundation/byte_writer.h"

namespace zrskf {

enum class iosvr_command : u32 {
    list_devices = 1000,
    open = 1001,
    close = 1002,
    send_apdu = 1003,
    receive_answer = 1004,
    exchange_apdu = 1005,
    block_out = 1007,
    block_in = 1008,
};

// One request to the I/O service, and then its reply. Its integers are little-endian.
class iosvr_msg {
public:
    explicit iosvr_msg(iosvr_command command);

    // For the command's own fields, which follow the header.
    byte_writer& request() { return request_; }

    // False when the request does not fit its message or no reply came.
    bool call();

    u32 status() const { return status_; }

    // The reply from the command's own fields on, as far as it arrived.
    byte_reader reply() const;

private:
    size_t size_;
    byte_writer request_;
    secure_bytes reply_;
    u32 status_ = 0;
};

} // namespace zrskf
