#pragma once

#include "command/container_commands.h"
#include "objects/object_refs.h"

#include <zrskf/skf.h>

namespace zrskf {

ULONG read_container_info(const cont_ref& at, container_info& info);

// The library exports neither of the following.

// SKF_GetContainerInfo, and also the container's name (260 bytes of room) and its application's handle.
ULONG SKF_GetContainerInfoEx(HCONTAINER hContainer, BYTE* pbType, ULONG* pulSignKeyBits, ULONG* pulExchKeyBits,
                             BYTE* pbHasSignCert, BYTE* pbHasExchCert, LPSTR szName, HAPPLICATION* phApplication);

// The reader for SKF_SetContainerExInfo, with the same small results. The length is in and out.
ULONG SKF_GetContainerExInfo(HCONTAINER hContainer, WORD wSelector, ULONG* pulDataLen, BYTE* pbData);

} // namespace zrskf
