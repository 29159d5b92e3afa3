#include "device/device_winhid_ctrl_io.h"

#include "foundation/os/system.h"

namespace zrskf {
namespace {

constexpr u32 default_timeout_ms = 20000;
constexpr u32 first_poll_delay_ms = 5;
constexpr u32 pause_step_ms = 20;
constexpr u32 pause_steps = 10;

} // namespace

std::optional<secure_bytes> device_winhid_ctrl_io::read_message(u64 deadline)
{
    os_sleep(first_poll_delay_ms);

    reassembly message;
    u32 step = 1;
    for (chunk_report report;;) {
        const std::optional<chunk> next = read_report(report);
        if (!next) return std::nullopt;

        // An empty chunk says that the token is still working.
        const bool busy = next->payload.empty();
        if (busy) {
            step = step % pause_steps + 1;
            os_sleep(step * pause_step_ms);
        } else if (!message.add(next->payload)) {
            return std::nullopt;
        }

        if (next->last) return message.frame();
        if (busy && os_tick_count() >= deadline) return std::nullopt;
    }
}

std::optional<device_winhid_hs::chunk> device_winhid_ctrl_io::read_report(chunk_report& report)
{
    if (get_timeout() == 0) set_timeout(default_timeout_ms);

    report.fill(0);
    if (!device().get_feature_report(report)) return std::nullopt;
    return parse_chunk(report);
}

} // namespace zrskf
