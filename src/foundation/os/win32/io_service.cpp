#include "foundation/os/io_service.h"

#include <windows.h>

#include <string>

namespace zrskf {
namespace {

// Loaded once and kept: it brings much of the browser with it. Callers hold the API mutex.
HMODULE g_ieframe = nullptr;

// A library of the system directory, and nothing that a program's directory or the path could put in its place.
HMODULE load_system_library(const char* name)
{
    // Windows 7 knows the search flags only with the update that brought AddDllDirectory.
    if (GetProcAddress(GetModuleHandleA("kernel32.dll"), "AddDllDirectory"))
        return LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);

    std::string path(MAX_PATH, '\0');
    const UINT size = GetSystemDirectoryA(path.data(), path.size());
    if (size == 0 || size >= path.size()) return nullptr;
    path.resize(size);
    path.append("\\").append(name);
    return LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

} // namespace

protected_mode_answer os_query_protected_mode()
{
    if (!g_ieframe) g_ieframe = load_system_library("ieframe.dll");
    FARPROC function = g_ieframe ? GetProcAddress(g_ieframe, "IEIsProtectedModeProcess") : nullptr;
    if (!function) return {E_FAIL, false};

    using query = HRESULT(WINAPI*)(BOOL*);
    BOOL is_protected = FALSE;
    const HRESULT result = reinterpret_cast<query>(reinterpret_cast<void*>(function))(&is_protected);
    return {result, is_protected != FALSE};
}

std::optional<size_t> os_call_named_pipe(const wchar_t* name, byte_span message, u32 wait_ms)
{
    DWORD received = 0;
    if (!CallNamedPipeW(name, message.data(), message.size(), message.data(), message.size(), &received, wait_ms))
        return std::nullopt;
    return received;
}

} // namespace zrskf
