#pragma once

#include "foundation/os/sync.h"

#include <windows.h>

namespace zrskf {

// Opens a file or device, shared for reading and writing. Null on failure.
inline os_handle open_shared(const char* path, DWORD access, DWORD disposition, DWORD flags)
{
    HANDLE file = CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition, flags, nullptr);
    return os_handle(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

} // namespace zrskf
