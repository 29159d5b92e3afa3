#pragma once

// The two-call protocol of outputs whose size varies.

#include "command/executor.h"
#include "foundation/bytes.h"

#include <zrskf/skf.h>

namespace zrskf {

// The answer to a call without a buffer.
ULONG report_length(u64 needed, ULONG& length);

// SAR_OK, with the length untouched, when the caller's buffer is large enough.
ULONG check_room(u64 needed, ULONG& length);

// The first step of a read: the buffer must hold all that is asked for, and the length becomes that much.
ULONG reserve_output(ULONG size, ULONG& length);

// The whole protocol, for an output that is already there.
ULONG deliver(byte_view output, void* buffer, ULONG& length);

struct gather_limits {
    size_t total;
    size_t part;
};

// For an output that the token sends in parts. The whole is delivered, or nothing.
template <class Fetch>
ULONG gather_and_deliver(gather_limits limits, void* buffer, ULONG* length, Fetch fetch)
{
    if (!length) return SAR_INVALIDPARAMERR;

    answer_buffer whole(limits.total);
    if (const ULONG error = error_of(exec_gathered(whole, limits.part, fetch))) return error;
    return deliver(whole.view(), buffer, *length);
}

// Writes an output whose room the caller has promised.
inline void write_output(byte_view output, void* buffer)
{
    copy_bytes(output, {static_cast<u8*>(buffer), output.size()});
}

} // namespace zrskf
