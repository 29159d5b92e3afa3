#pragma once

// Vendor operations on devices that the library does not export.

#include <zrskf/skf.h>

namespace zrskf {

// The length is in and out.
ULONG ZRF_ReadOemInfo(DEVHANDLE hDev, ULONG ulOffset, ULONG ulLen, BYTE* pbData, ULONG* pulDataLen);

// The number of tokens. With an array, which has a cell for each, it ends every handle of the process and
// fills the array with new ones, whose devices are not yet opened.
ULONG ZRF_GetDeviceCount(DEVHANDLE* phDevs);

} // namespace zrskf
