#pragma once

#include <zrskf/skf.h>

namespace zrskf {

// Sends four bytes whose meaning is the token's. The library does not export it.
ULONG SKF_SetFileInfo(HAPPLICATION hApplication, const char* szFileName, ULONG ulValue);

} // namespace zrskf
