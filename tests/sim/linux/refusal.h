#pragma once

#include "foundation/os/system.h"
#include "tests/sim/machine.h"

namespace sim {

// Whether the test wants this call to fail. If so, the last error is set.
inline bool is_refused(system_call call)
{
    const std::optional<std::uint32_t> error = platform::take_refusal(call);
    if (error) zrskf::os_set_last_error(*error);
    return error.has_value();
}

} // namespace sim
