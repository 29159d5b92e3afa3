#include "foundation/os/system.h"

#include "foundation/os/win32/file.h"

#include <shlwapi.h>

namespace zrskf {
namespace {

// Windows appends in one step, but Wine looks for the end and then writes there. So writers take turns on a
// byte far beyond any content, until the file is closed. One that is stuck holds the others up only briefly.
void wait_for_turn_to_append(HANDLE file)
{
    constexpr DWORD far_offset_high = 0x40000000;
    constexpr int max_attempts = 2000;

    for (int attempt = 0; attempt < max_attempts; ++attempt) {
        if (LockFile(file, 0, far_offset_high, 1, 0) || GetLastError() != ERROR_LOCK_VIOLATION) return;
        SwitchToThread();
    }
}

} // namespace

void os_sleep(u32 milliseconds)
{
    Sleep(milliseconds);
}

u64 os_tick_count()
{
    return GetTickCount64();
}

os_time os_local_time()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

u32 os_process_id()
{
    return GetCurrentProcessId();
}

u32 os_thread_id()
{
    return GetCurrentThreadId();
}

u32 os_last_error()
{
    return GetLastError();
}

void os_set_last_error(u32 error)
{
    SetLastError(error);
}

std::optional<std::string> os_query_temp_path()
{
    std::array<char, MAX_PATH> path{};
    const DWORD length = GetTempPathA(MAX_PATH, path.data());
    if (length == 0 || length >= MAX_PATH) return std::nullopt;
    return std::string(path.data(), length);
}

std::string os_executable_path()
{
    constexpr DWORD capacity = 512;

    std::array<char, capacity> path{};
    return {path.data(), GetModuleFileNameA(nullptr, path.data(), capacity)};
}

std::string os_executable_name()
{
    return PathFindFileNameA(os_executable_path().c_str());
}

void os_append_to_file(const char* path, std::string_view bytes)
{
    // Locking needs the right to read.
    const os_handle file = open_shared(path, FILE_APPEND_DATA | FILE_READ_DATA, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    if (!file) return;

    wait_for_turn_to_append(file.get());
    DWORD written = 0;
    WriteFile(file.get(), bytes.data(), bytes.size(), &written, nullptr);
}

} // namespace zrskf
