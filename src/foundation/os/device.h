#pragma once

#include "foundation/bytes.h"

#include <string>

namespace zrskf {

enum class io_status {
    done,
    failed, // refused, or completed with an error: see os_last_error()
    timed_out,
    wait_failed,
};

struct io_result {
    io_status status = io_status::failed;
    size_t transferred = 0;
};

using scsi_cdb = std::array<u8, 12>;

struct scsi_result {
    io_result request;    // its count is that of the request block, not of the data
    u8 scsi_status = 0;   // 0 is good
    size_t data_size = 0; // as the driver reports it, unchecked
};

enum class handle_owner { library, host };

// One device interface, used by one request at a time. When a call returns, its request is over,
// also after a time-out. Every request on a closed device fails.
class os_device {
public:
    os_device();
    ~os_device();

    // Closes first. Returns 0 or the system's error.
    u32 open(const std::string& path);

    // Works on a handle that the host opened. A request that does not complete at once cannot be
    // waited for. close() closes the handle whoever owns it; the destructor spares the host's.
    void adopt(void* handle, handle_owner owner);
    void close();

    bool is_open() const;
    const void* handle_value() const; // for the log; all ones while closed

    // HID reports, each with its report id in front.
    bool flush_input_reports();
    io_result write_report(byte_view report, u32 timeout_ms);
    io_result read_report(byte_span report, u32 timeout_ms);
    bool get_feature_report(byte_span report);

    scsi_result scsi_data_out(const scsi_cdb& cdb, byte_view data, u32 timeout_ms);
    scsi_result scsi_data_in(const scsi_cdb& cdb, byte_span data, u32 timeout_ms);
    void disable_media_change_notification(u32 timeout_ms);

private:
    struct state;
    std::unique_ptr<state> state_;
};

} // namespace zrskf
