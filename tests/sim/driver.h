#pragma once

#include "tests/sim/bus.h"

// The bus as an operating system sees it. For the two platform sides, not for tests.
namespace sim {

constexpr std::uint32_t error_not_found = 2;
constexpr std::uint32_t error_invalid_handle = 6;
constexpr std::uint32_t error_device_failure = 31; // what a device's faults leave as the last error

constexpr std::uint8_t check_condition = 2;

// The devices that are plugged in.
std::vector<std::shared_ptr<device>> present_devices();

// Without regard to case, like Windows. Null when no such device is plugged in.
std::shared_ptr<device> find_device(std::string_view path);
std::vector<std::string> interface_paths(bool hid);

// What an open handle stands for.
class connection {
public:
    // Null on failure, with the system's error.
    static std::shared_ptr<connection> open(std::string_view path, bool is_overlapped, std::uint32_t& error);

    connection(std::shared_ptr<device> target, bool is_overlapped);
    connection(const connection&) = delete;
    ~connection();

    device& target() const { return *device_; }
    bool is_alive() const;

    // Whether the library has to wait for a request that had this outcome.
    bool is_pending(const outcome& result) const;

    // Both are 0 for a device that is no HID.
    size_t output_report_size() const;
    size_t feature_report_size() const;

    outcome flush();
    outcome write_report(byte_view report);
    outcome read_report(size_t capacity);
    outcome get_feature(byte_view report);
    outcome scsi_out(byte_view cdb, byte_view data);
    outcome scsi_in(byte_view cdb, size_t capacity);
    outcome media_control();

private:
    outcome carry(bool is_supported, transfer next, const std::function<outcome()>& perform);

    std::shared_ptr<device> device_;
    bool is_overlapped_;
    int unplug_count_ = 0;
};

// Copies as much of the outcome's data as fits, and returns how much that is.
size_t deliver(const outcome& result, void* buffer, size_t capacity);

constexpr std::wstring_view io_service_pipe = L"\\\\.\\pipe\\OrvaneIOSvr";

// The I/O service's reply to one message. No value when it hangs up instead.
std::optional<bytes> serve_pipe_message(const bytes& message, std::uint32_t wait_ms);
void reset_io_service();

// Supplied by the platform: a system handle that stands for the connection until it is closed.
void* make_handle(std::shared_ptr<connection> opened);

} // namespace sim
