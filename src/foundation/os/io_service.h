#pragma once

#include "foundation/bytes.h"

#include <optional>

namespace zrskf {

struct protected_mode_answer {
    i32 result; // an HRESULT: below zero when the question could not be answered
    bool is_protected;
};

// Whether the host runs in the browser's protected mode, in which it cannot open devices.
protected_mode_answer os_query_protected_mode();

// Sends the message and reads the reply over it. Returns the reply's size, or no value on failure.
std::optional<size_t> os_call_named_pipe(const wchar_t* name, byte_span message, u32 wait_ms);

} // namespace zrskf
