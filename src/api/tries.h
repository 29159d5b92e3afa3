#pragma once

// How a token's refusal with the tries left reaches the host.

#include "command/status_words.h"

namespace zrskf {

// The tries left, when the step was refused with them.
inline std::optional<u32> tries_left_after(exec_result result)
{
    return result == exec_result::refused ? sw::tries_left(result.word()) : std::nullopt;
}

// For a PIN or a finger. The count is written only when the token gave one.
inline ULONG verification_error(exec_result result, ULONG& retry_count)
{
    const std::optional<u32> tries = tries_left_after(result);
    if (!tries) return error_of(result);
    retry_count = *tries;
    return *tries != 0 ? SAR_PIN_INCORRECT : SAR_PIN_LOCKED;
}

// For device authentication the count is itself the result, except that none left must not read as SAR_OK.
inline ULONG dev_auth_error(exec_result result)
{
    const std::optional<u32> tries = tries_left_after(result);
    if (!tries) return error_of(result);
    return *tries != 0 ? *tries : SAR_PIN_LOCKED;
}

} // namespace zrskf
