#include "tests/sim/driver.h"
#include "tests/sim/violation.h"
#include "tests/sim/win32/imports.h"

#include <setupapi.h>

#include <cstring>
#include <string>

namespace sim {
namespace {

constexpr GUID hid_class{0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
constexpr GUID cdrom_class{0x53F56308, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};

using interface_set = std::vector<std::string>;

HDEVINFO WINAPI get_class_devices(const GUID* kind, PCSTR /*enumerator*/, HWND /*parent*/, DWORD flags)
{
    require((*kind == hid_class || *kind == cdrom_class) && flags == (DIGCF_PRESENT | DIGCF_DEVICEINTERFACE),
            "discovery asks for the present HID or CD-ROM interfaces");
    if (const auto error = platform::take_refusal(system_call::list_interfaces))
        return fail_with(*error, INVALID_HANDLE_VALUE);
    return new interface_set(interface_paths(*kind == hid_class));
}

BOOL WINAPI enumerate_interfaces(HDEVINFO set, PSP_DEVINFO_DATA /*device*/, const GUID* /*kind*/, DWORD index,
                                 PSP_DEVICE_INTERFACE_DATA entry)
{
    if (entry->cbSize != 28) return fail_with(ERROR_INVALID_USER_BUFFER);
    if (index >= static_cast<interface_set*>(set)->size()) return fail_with(ERROR_NO_MORE_ITEMS);
    entry->Reserved = index;
    return TRUE;
}

BOOL WINAPI interface_detail(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA entry, PSP_DEVICE_INTERFACE_DETAIL_DATA_A detail,
                             DWORD capacity, PDWORD needed, PSP_DEVINFO_DATA /*device*/)
{
    constexpr size_t path_offset = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath);

    const std::string& path = static_cast<interface_set*>(set)->at(entry->Reserved);
    const DWORD size = path_offset + path.size() + 1;
    if (needed) *needed = size;
    if (capacity < size) return fail_with(ERROR_INSUFFICIENT_BUFFER);
    if (detail->cbSize != 5) return fail_with(ERROR_INVALID_USER_BUFFER);
    std::memcpy(reinterpret_cast<char*>(detail) + path_offset, path.c_str(), path.size() + 1);
    return TRUE;
}

BOOL WINAPI destroy_set(HDEVINFO set)
{
    delete static_cast<interface_set*>(set);
    return TRUE;
}

HRESULT WINAPI is_protected_mode_process(BOOL* answer)
{
    if (const auto error = platform::take_refusal(system_call::protected_mode)) return static_cast<HRESULT>(*error);
    *answer = platform::is_protected_mode();
    return S_OK;
}

std::string system_library_path(std::string_view name)
{
    char directory[MAX_PATH] = {};
    return std::string(directory, GetSystemDirectoryA(directory, MAX_PATH)) + '\\' + std::string(name);
}

// The test program stands in for the browser's library. A system without the search flags refuses them, and
// there a library loaded by its full path has its dependencies looked up in its own directory only with
// LOAD_WITH_ALTERED_SEARCH_PATH; without it they would come first from the program's directory.
HMODULE WINAPI load_library(LPCSTR name, HANDLE file, DWORD flags)
{
    constexpr std::string_view browser_library = "ieframe.dll";
    constexpr DWORD search_flags = LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_APPLICATION_DIR |
                                   LOAD_LIBRARY_SEARCH_USER_DIRS | LOAD_LIBRARY_SEARCH_SYSTEM32 |
                                   LOAD_LIBRARY_SEARCH_DEFAULT_DIRS;

    if (!std::string_view(name).ends_with(browser_library)) return SIM_REAL(LoadLibraryExA)(name, file, flags);
    const bool has_search_flags = platform::has_dll_search_flags();
    if ((flags & search_flags) != 0 && !has_search_flags) return fail_with(ERROR_INVALID_PARAMETER, HMODULE{});
    const bool from_system_directory =
        has_search_flags ? name == browser_library && flags == LOAD_LIBRARY_SEARCH_SYSTEM32
                         : name == system_library_path(browser_library) && flags == LOAD_WITH_ALTERED_SEARCH_PATH;
    require(from_system_directory, "ieframe.dll and its dependencies come from the system directory: by the search "
                                   "flag where there is one, else by its full path and the altered search path");
    return GetModuleHandleA(nullptr);
}

FARPROC WINAPI get_proc_address(HMODULE module, LPCSTR name)
{
    if (IS_INTRESOURCE(name)) return SIM_REAL(GetProcAddress)(module, name);
    if (std::string_view(name) == "AddDllDirectory" && !platform::has_dll_search_flags())
        return fail_with(ERROR_PROC_NOT_FOUND, FARPROC{});
    if (std::string_view(name) != "IEIsProtectedModeProcess") return SIM_REAL(GetProcAddress)(module, name);
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(is_protected_mode_process));
}

} // namespace

void redirect_discovery_calls(HMODULE module)
{
    SIM_REDIRECT(module, SetupDiGetClassDevsA, get_class_devices);
    SIM_REDIRECT(module, SetupDiEnumDeviceInterfaces, enumerate_interfaces);
    SIM_REDIRECT(module, SetupDiGetDeviceInterfaceDetailA, interface_detail);
    SIM_REDIRECT(module, SetupDiDestroyDeviceInfoList, destroy_set);
    SIM_REDIRECT(module, LoadLibraryExA, load_library);
    SIM_REDIRECT(module, GetProcAddress, get_proc_address);
}

} // namespace sim
