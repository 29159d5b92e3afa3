/*
 * Supplies the operating system calls partly from the simulated machine and partly from Linux.
 * Ticks, sleeps and the logon session are simulated, while the local time and the process and
 * thread ids are real. The log file is a string in memory, which os_append_to_file extends and the
 * functions in sim read back.
 */
#include "foundation/os/system.h"

#include "foundation/os/logon.h"
#include "tests/sim/guarded.h"
#include "tests/sim/machine.h"
#include "tests/sim/violation.h"

#include <ctime>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::string_view temp_path = R"(c:\temp\)";

struct log_content {
    std::string text;
};

using log_file = sim::guarded<log_content>;

// Kept per thread, as on Windows, so that a failing call on one thread cannot replace the error
// that another is about to read.
thread_local std::uint32_t g_last_error = 0;

} // namespace

namespace sim {

void attach() {}

void pause(std::uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

size_t log_size()
{
    return log_file()->text.size();
}

std::string read_log(size_t from)
{
    // A start equal to the size gives an empty string, and one beyond it throws std::out_of_range.
    // As the log only grows, an earlier log_size() stays a valid start.
    return log_file()->text.substr(from);
}

} // namespace sim

namespace zrskf {

void os_sleep(u32 milliseconds)
{
    // Unlike sim::pause, this records the sleep, runs the hook and moves the virtual clock.
    sim::platform::sleep(milliseconds);
}

u64 os_tick_count()
{
    return sim::clock_ms();
}

os_time os_local_time()
{
    const std::time_t seconds = std::time(nullptr);
    std::tm now{};
    localtime_r(&seconds, &now);
    // The C library counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2.
    return {now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec};
}

u32 os_process_id()
{
    return static_cast<u32>(getpid());
}

u32 os_thread_id()
{
    thread_local const auto id = static_cast<u32>(gettid());
    return id;
}

u32 os_last_error()
{
    return g_last_error;
}

void os_set_last_error(u32 error)
{
    g_last_error = error;
}

std::optional<std::string> os_query_temp_path()
{
    return std::string(temp_path);
}

std::string os_executable_path()
{
    const std::string path = sim::platform::logon().executable_path;
    return path.empty() ? R"(c:\programs\host.exe)" : path;
}

std::string os_executable_name()
{
    const std::string path = os_executable_path();
    // For c:\programs\host.exe the last backslash is at 11, so the name starts at 12. Without a
    // backslash, npos + 1 wraps to 0 and the whole path is the name.
    return path.substr(path.rfind('\\') + 1);
}

void os_append_to_file(const char* path, std::string_view bytes)
{
    constexpr u32 error_already_exists = 183;

    // Windows sets the last error here even on success.
    if (!sim::platform::is_logging()) return os_set_last_error(os_error_access_denied);
    sim::require(path == std::string(temp_path) + "zr_log.log", "the log is the only file");
    log_file()->text.append(bytes);
    os_set_last_error(error_already_exists);
}

u32 os_console_session_id()
{
    return sim::platform::logon().console_id;
}

u32 os_process_session_id()
{
    return sim::platform::logon().process_id;
}

bool os_is_workstation_locked()
{
    return sim::platform::logon().is_locked;
}

} // namespace zrskf
