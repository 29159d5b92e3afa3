#pragma once

#include "objects/object_refs.h"

#include <zrskf/skf.h>

namespace zrskf {

// Loads a plain key into the device's hidden container. When the token has no room, the device's first key
// is given up for it.
ULONG load_device_key(const dev_ref& at, u32 code, byte_view key, HANDLE& handle);

// A key's algorithm code, and the handles of its application and device. The library does not export it.
ULONG SKF_GetKeyInfo(HANDLE hKey, ULONG* pulAlgID, HAPPLICATION* phApplication, DEVHANDLE* phDev);

} // namespace zrskf
