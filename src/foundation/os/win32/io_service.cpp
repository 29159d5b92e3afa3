#include "foundation/os/io_service.h"

#include <windows.h>

namespace zrskf {
namespace {

// Loaded once and kept: it brings much of the browser with it. Callers hold the API mutex.
HMODULE g_ieframe = nullptr;

} // namespace

protected_mode_answer os_query_protected_mode()
{
    if (!g_ieframe) g_ieframe = LoadLibraryExA("ieframe.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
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
