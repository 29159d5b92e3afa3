#include "tests/sim/win32/imports.h"

#include <cstring>
#include <utility>

namespace sim {
namespace {

template <class T>
T* at(HMODULE module, DWORD offset)
{
    return reinterpret_cast<T*>(reinterpret_cast<char*>(module) + offset);
}

void** find_import(HMODULE module, const char* name)
{
    const auto header_offset = static_cast<DWORD>(at<IMAGE_DOS_HEADER>(module, 0)->e_lfanew);
    const auto& directories = at<IMAGE_NT_HEADERS>(module, header_offset)->OptionalHeader.DataDirectory;
    auto* library = at<IMAGE_IMPORT_DESCRIPTOR>(module, directories[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress);
    for (; library->Name != 0; ++library) {
        void** slot = at<void*>(module, library->FirstThunk);
        for (auto* entry = at<DWORD>(module, library->OriginalFirstThunk); *entry != 0; ++entry, ++slot) {
            if (IMAGE_SNAP_BY_ORDINAL(*entry)) continue;
            if (std::strcmp(at<char>(module, *entry + offsetof(IMAGE_IMPORT_BY_NAME, Name)), name) == 0) return slot;
        }
    }
    return nullptr;
}

// The system's own, taken before the program's import of it can be redirected.
const auto g_get_proc_address = reinterpret_cast<decltype(&GetProcAddress)>(
    reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetProcAddress")));

} // namespace

void redirect_imports(HMODULE module)
{
    redirect_device_calls(module);
    redirect_discovery_calls(module);
    redirect_pipe_calls(module);
    redirect_system_calls(module);
    redirect_window_calls(module);
}

void* replace_import(HMODULE module, const char* name, void* replacement)
{
    void** slot = find_import(module, name);
    if (!slot) return nullptr;

    DWORD protection = 0;
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
    void* before = std::exchange(*slot, replacement);
    VirtualProtect(slot, sizeof *slot, protection, &protection);
    return before;
}

void* system_function(const char* name)
{
    const DWORD error = GetLastError();
    FARPROC function = nullptr;
    for (const char* library : {"kernel32.dll", "user32.dll", "advapi32.dll"})
        if (!function) function = g_get_proc_address(GetModuleHandleA(library), name);
    SetLastError(error);
    return reinterpret_cast<void*>(function);
}

} // namespace sim
