#pragma once

#include <zrskf/skf.h>

namespace zrskf {

// Sets the user PIN without the old one. The library does not export it.
ULONG SKF_UnloadUPIN(HAPPLICATION hApplication, const char* szNewUserPin);

} // namespace zrskf
