#pragma once

// Device operations that the library does not export.

#include <zrskf/skf.h>

namespace zrskf {

// Both give SAR_OK for a handle that is not found.
ULONG SKF_BeginTransaction(DEVHANDLE hDev);
ULONG SKF_EndTransaction(DEVHANDLE hDev);

// The two 32-byte fields of the short device information. The second is the token's name.
ULONG ZRF_GetDevInfo(DEVHANDLE hDev, BYTE* pbFirst, BYTE* pbName);

} // namespace zrskf
