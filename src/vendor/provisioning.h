#pragma once

// The operations with which tokens are made ready for use. The library exports none of them.

#include "api/applications.h"

namespace zrskf {

// Authenticates with the key itself, of 16 or 32 bytes. The results are those of SKF_DevAuth.
ULONG ZRF_DevAuth(DEVHANDLE hDev, const BYTE* pbKey, ULONG ulKeyLen);

// SKF_CreateApplication with four more bytes for the token. It needs device authentication.
ULONG ZRF_CreateApplicationEx(DEVHANDLE hDev, const app_create_info& info, const std::array<u8, 4>& extra,
                              HAPPLICATION* phApplication);

// Erases the token. The key has 32 bytes. A TotalSpace of 0, or beyond the token's, takes all there is.
ULONG ZRF_FormatDev(DEVHANDLE hDev, const DEVINFO* pDevInfo, const BYTE* pbKey, ULONG ulReserved, BYTE bOption1,
                    BYTE bOption2, BYTE bP1);

// Erases every token that the filter finds and gives it the OEM text. The first failure ends it.
ULONG ZRF_FormatAllDev(const DEVINFO* pDevInfo, const BYTE* pbKey, ULONG ulKeyLen, const char* szOemText,
                       const ULONG* pulOption1, const ULONG* pulOption2, ULONG* pulCount);

// Erases the token, and keeps its own device information. The key has 16 bytes.
ULONG format_with_own_info(DEVHANDLE hDev, const BYTE* pbKey);

} // namespace zrskf
