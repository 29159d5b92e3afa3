#include "device/device_winhid.h"

#include "foundation/os/system.h"

namespace zrskf {
namespace {

constexpr size_t max_stated_length = 1076;

u8 g_hid_seq = 0;

} // namespace

device_winhid::device_winhid(std::string_view path) : device_hid(path, g_hid_seq, max_stated_length) {}

transport_code device_winhid::open()
{
    if (device().open(get_dev_path()) == 0) return transport_ok;
    os_sleep(open_retry_ms);
    return device().open(get_dev_path());
}

bool device_winhid::write_message(byte_view frame)
{
    secure_array<report_size> report;
    copy_bytes(frame, byte_span(report).subspan(1));

    const u32 timeout = report_timeout();
    return device().flush_input_reports() && device().write_report(report, timeout).status == io_status::done;
}

std::optional<secure_bytes> device_winhid::read_message(u64 /*deadline*/)
{
    secure_array<report_size> report;
    const io_result read = device().read_report(report, report_timeout());
    if (read.status != io_status::done || read.transferred == 0) return std::nullopt;

    const byte_view frame = first_at_most(report, read.transferred).subspan(1);
    return secure_bytes(frame.begin(), frame.end());
}

} // namespace zrskf
