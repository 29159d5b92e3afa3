#include "tests/sim/violation.h"
#include "tests/sim/win32/imports.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace sim {
namespace {

// Set by the first test process, so that its children write to the same log.
constexpr const char* directory_variable = "ZRSKF_TEST_TEMP";

std::string temp_directory()
{
    char path[MAX_PATH] = {};
    GetTempPathA(sizeof path, path);
    return path;
}

std::string log_path()
{
    return temp_directory() + "zr_log.log";
}

void make_temp_directory()
{
    if (GetEnvironmentVariableA(directory_variable, nullptr, 0) != 0) return;

    const std::string directory = temp_directory() + "zrskf-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(directory.c_str(), nullptr);
    SetEnvironmentVariableA(directory_variable, directory.c_str());
    SetEnvironmentVariableA("TMP", directory.c_str());
    DeleteFileA(log_path().c_str()); // of a process that had this id and crashed
    std::atexit([] {
        DeleteFileA(log_path().c_str());
        RemoveDirectoryA(temp_directory().c_str());
    });
}

void WINAPI sleep(DWORD milliseconds)
{
    const DWORD error = GetLastError();
    platform::sleep(milliseconds);
    SetLastError(error);
}

ULONGLONG WINAPI tick_count()
{
    return clock_ms();
}

HANDLE WINAPI open_mutex(DWORD access, BOOL inherit, LPCSTR name)
{
    require(access == MUTEX_ALL_ACCESS && !inherit, "a mutex is opened with all access, not to be inherited");
    if (const auto error = platform::take_refusal(system_call::open_mutex)) return fail_with<HANDLE>(*error);
    return SIM_REAL(OpenMutexA)(access, inherit, name);
}

HANDLE WINAPI create_mutex(LPSECURITY_ATTRIBUTES attributes, BOOL is_owned, LPCSTR name)
{
    if (const auto error = platform::take_refusal(system_call::create_mutex)) return fail_with<HANDLE>(*error);
    return SIM_REAL(CreateMutexA)(attributes, is_owned, name);
}

DWORD WINAPI module_file_name(HMODULE module, LPSTR path, DWORD capacity)
{
    const std::string pretended = platform::logon().executable_path;
    if (module || pretended.empty()) return SIM_REAL(GetModuleFileNameA)(module, path, capacity);
    const size_t size = pretended.copy(path, capacity - 1);
    path[size] = '\0';
    return size;
}

DWORD WINAPI console_session()
{
    return platform::logon().console_id;
}

BOOL WINAPI process_session(DWORD /*process*/, DWORD* session)
{
    *session = platform::logon().process_id;
    return TRUE;
}

BOOL WINAPI switch_desktop(HDESK /*desktop*/)
{
    return !platform::logon().is_locked;
}

} // namespace

void attach()
{
    make_temp_directory();
    HMODULE library = GetModuleHandleA("zrskf.dll");
    redirect_imports(library ? library : GetModuleHandleA(nullptr));
}

void pause(std::uint32_t milliseconds)
{
    SIM_REAL(Sleep)(milliseconds);
}

size_t log_size()
{
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    GetFileAttributesExA(log_path().c_str(), GetFileExInfoStandard, &attributes);
    return attributes.nFileSizeLow;
}

std::string read_log(size_t from)
{
    std::ifstream file(log_path(), std::ios::binary);
    std::ostringstream text;
    text << file.seekg(from).rdbuf();
    return text.str();
}

void redirect_system_calls(HMODULE module)
{
    SIM_REDIRECT(module, Sleep, sleep);
    SIM_REDIRECT(module, GetTickCount64, tick_count);
    SIM_REDIRECT(module, OpenMutexA, open_mutex);
    SIM_REDIRECT(module, CreateMutexA, create_mutex);
    SIM_REDIRECT(module, GetModuleFileNameA, module_file_name);
    SIM_REDIRECT(module, WTSGetActiveConsoleSessionId, console_session);
    SIM_REDIRECT(module, ProcessIdToSessionId, process_session);
    SIM_REDIRECT(module, SwitchDesktop, switch_desktop);
}

} // namespace sim
