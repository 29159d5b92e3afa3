#pragma once

#include "foundation/bytes.h"

#include <optional>
#include <string>

namespace zrskf {

constexpr u32 os_error_not_found = 2;
constexpr u32 os_error_access_denied = 5;

struct os_time {
    int year, month, day, hour, minute, second;
};

void os_sleep(u32 milliseconds);

// Milliseconds on a clock that never goes back.
u64 os_tick_count();
os_time os_local_time();

u32 os_process_id();
u32 os_thread_id();

// The calling thread's last system error. A function here that returns nothing usable has set it.
u32 os_last_error();
void os_set_last_error(u32 error);

// With its closing separator. No value when the system has none of at most 260 characters.
std::optional<std::string> os_query_temp_path();
std::string os_executable_path();
std::string os_executable_name();

// Opens the file, adds the bytes at its end in one step, and closes it. A failure is silent.
void os_append_to_file(const char* path, std::string_view bytes);

} // namespace zrskf
