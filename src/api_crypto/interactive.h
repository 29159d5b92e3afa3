#pragma once

#include "api/call_frame.h"
#include "foundation/os/system.h"

namespace zrskf {

// A signature that the user confirms on the device. `prepare` runs once, and `attempt` once a second while
// the token waits. Each has the API lock for itself alone, so that another thread can cancel in between;
// that thread may also close the container, which is therefore looked up every time.
template <class Prepare, class Attempt>
ULONG sign_interactively(HCONTAINER container, ULONG seconds, Prepare prepare, Attempt attempt)
{
    constexpr u64 extra_attempts = 5;
    constexpr u32 pause_ms = 1000;

    const auto with_container = [&](auto step) -> ULONG {
        const api_lock lock;
        const auto at = find_container(container);
        return at ? step(*at) : SAR_INVALIDHANDLEERR;
    };

    ULONG result = with_container(prepare);
    bool waiting = result == SAR_OK;
    for (u64 attempts = seconds + extra_attempts; waiting && attempts > 0; --attempts) {
        waiting = false;
        result = with_container([&](const cont_ref& at) {
            const exec_result outcome = attempt(at);
            waiting = refused_with(outcome, sw::waiting_for_user);
            if (waiting) os_sleep(pause_ms);
            return error_of(outcome);
        });
    }
    return result;
}

} // namespace zrskf
