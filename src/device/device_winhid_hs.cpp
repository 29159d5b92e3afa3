#include "device/device_winhid_hs.h"

#include "foundation/byte_reader.h"
#include "foundation/logger.h"
#include "foundation/os/system.h"

namespace zrskf {
namespace {

constexpr int open_attempts = 5;

// A report is its id (0), a byte of flags and length, and the payload.
constexpr size_t chunk_size = 63;
constexpr size_t first_flag = 0x80;
constexpr size_t last_flag = 0x40;
constexpr size_t length_mask = 0x3F;

u8 g_hid_hs_seq = 0;

} // namespace

device_winhid_hs::device_winhid_hs(std::string_view path) : device_hid(path, g_hid_hs_seq, dev_frame_size) {}

device_winhid_hs::device_winhid_hs(std::string_view path, void* host_handle) : device_winhid_hs(path)
{
    device().adopt(host_handle, handle_owner::host);
}

transport_code device_winhid_hs::open()
{
    transport_code error = transport_ok;
    for (int attempt = 0; attempt < open_attempts; ++attempt) {
        error = device().open(get_dev_path());
        zr_logger::log("device_winhid_hs - OPEN  %s , handle = %x, last err = %x", get_dev_path(),
                       device().handle_value(), error);
        if (error == transport_ok) break;
        os_sleep(open_retry_ms);
    }
    return error;
}

bool device_winhid_hs::write_message(byte_view frame)
{
    for (bool first = true; !frame.empty(); first = false) {
        const byte_view payload = take_piece(frame, chunk_size);
        if (!write_report(payload, first, frame.empty())) return false;
    }
    return true;
}

bool device_winhid_hs::write_report(byte_view payload, bool first, bool last)
{
    if (!device().flush_input_reports()) {
        zr_logger::log("HidD_FlushQueue Failed Last Err = %x", os_last_error());
        return false;
    }

    chunk_report report;
    report[1] = static_cast<u8>((first ? first_flag : 0) | (last ? last_flag : 0) | payload.size());
    copy_bytes(payload, byte_span(report).last(chunk_size));

    const io_status status = device().write_report(report, report_timeout()).status;
    if (status == io_status::failed) zr_logger::log("WriteFile Failed Last Err = %x", os_last_error());
    if (status == io_status::timed_out) zr_logger::log("WriteFile Timeout ,_timeOut = %d", get_timeout());
    return status == io_status::done;
}

std::optional<secure_bytes> device_winhid_hs::read_message(u64 deadline)
{
    reassembly message;
    for (chunk_report report;;) {
        // An empty chunk takes its slot like any other.
        const std::optional<chunk> next = read_report(report);
        if (!next || !message.add(next->payload)) return std::nullopt;
        if (next->last) return message.frame();
        if (next->payload.empty() && os_tick_count() >= deadline) return std::nullopt;
    }
}

std::optional<device_winhid_hs::chunk> device_winhid_hs::read_report(chunk_report& report)
{
    const io_result read = device().read_report(report, report_timeout());
    if (read.status == io_status::failed) zr_logger::log("ReadFile Failed Last Err = %x", os_last_error());
    if (read.status == io_status::timed_out) zr_logger::log("ReadFile Timeout, timeout = %d", get_timeout());
    if (read.status != io_status::done) return std::nullopt;
    return parse_chunk(first_at_most(report, read.transferred));
}

std::optional<device_winhid_hs::chunk> device_winhid_hs::parse_chunk(byte_view report)
{
    byte_reader reader(report);
    const size_t flags = reader.skip(1).u8();
    const byte_view payload = reader.bytes(flags & length_mask);
    if (!reader.ok()) return std::nullopt;
    return chunk{payload, (flags & last_flag) != 0};
}

bool device_winhid_hs::reassembly::add(byte_view payload)
{
    if (next_slot_ + payload.size() > buffer_.size()) return false;
    copy_bytes(payload, byte_span(buffer_).subspan(next_slot_));
    next_slot_ += chunk_size;
    size_ += payload.size();
    return true;
}

} // namespace zrskf
