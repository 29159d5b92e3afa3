#pragma once

#include "foundation/bytes.h"

#include <zrskf/skf.h>

#include <optional>

namespace zrskf {

namespace sw {

constexpr u32 ok = 0x9000;
constexpr u32 no_room = 0x6A84;
constexpr u32 no_such_object = 0x6A8B;
constexpr u32 more_data = 0x6A9E;
constexpr u32 mac_is_4_bytes = 0x6C04;
constexpr u32 unknown_command = 0x6F00;
constexpr u32 waiting_for_user = 0x6F01;
constexpr u32 sensor_busy = 0x6F0D;

// Local failures: these never come from a token.
constexpr u32 encoding_failed = 0x8001;
constexpr u32 not_listed = 0x8002;
constexpr u32 send_failed = 0x8003;
constexpr u32 receive_failed = 0x8004;
constexpr u32 unreadable_answer = 0x8005;

// The x of 0x63Cx, with which a token refuses a PIN, a finger or a cryptogram.
constexpr std::optional<u32> tries_left(u32 word)
{
    return (word & 0xFFF0) == 0x63C0 ? std::optional(word & 0x0F) : std::nullopt;
}

} // namespace sw

enum class exec_kind : u32 {
    done = 0,
    channel_failed = 1, // the word is a local one
    refused = 2,        // the word is the token's
    bad_length = 3,     // the token accepted, but its answer is too long or too short
    contradicted = 4,   // the token accepted, but its answer belongs to another request

    // The arguments do not fit the command. Nothing was sent.
    data_too_long,
    name_too_long,
    pin_too_long,
};

// How a step ended, with the status word of the exchange that decided it. A result made from its kind alone
// carries sw::ok: the token accepted, or nothing was sent. A caller reads it, or says with ignore_result why not.
class [[nodiscard]] exec_result {
public:
    static constexpr exec_kind done = exec_kind::done;
    static constexpr exec_kind channel_failed = exec_kind::channel_failed;
    static constexpr exec_kind refused = exec_kind::refused;
    static constexpr exec_kind bad_length = exec_kind::bad_length;
    static constexpr exec_kind contradicted = exec_kind::contradicted;
    static constexpr exec_kind data_too_long = exec_kind::data_too_long;
    static constexpr exec_kind name_too_long = exec_kind::name_too_long;
    static constexpr exec_kind pin_too_long = exec_kind::pin_too_long;

    constexpr exec_result(exec_kind kind, u32 word = sw::ok) : kind_(kind), word_(word) {}

    constexpr exec_kind kind() const { return kind_; }
    constexpr u32 word() const { return word_; }

    friend constexpr bool operator==(exec_result result, exec_kind kind) { return result.kind_ == kind; }

private:
    exec_kind kind_;
    u32 word_;
};

// The word of the latest exchange or local failure in this process. Only the log reads it: a step is decided by
// the word that its own result carries. It relies on the API mutex.
extern u32 g_w;

inline u32 get_last_sw()
{
    return g_w;
}

// For a step that fails without an exchange, so that no earlier command's word is reported for it.
inline exec_result local_failure(u32 word)
{
    g_w = word;
    return {exec_result::channel_failed, word};
}

// For a step whose outcome changes nothing for the caller: a clean-up that is tried once, or a command whose
// answer the protocol does not test. Each use says which.
inline void ignore_result(exec_result /*result*/) {}

inline bool refused_with(exec_result result, u32 word)
{
    return result == exec_result::refused && result.word() == word;
}

// The error code of a status word; the word itself when it has none.
ULONG skf_error_from_sw(u32 word);

// The result of an API function for the step that just ran. It is SAR_OK only when the step was done.
[[nodiscard]] ULONG error_of(exec_result result);

} // namespace zrskf
