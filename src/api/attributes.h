#pragma once

#include <zrskf/skf.h>

namespace zrskf {

// No code changes a container. The library does not export it.
ULONG ZRF_SetContainerExtAtttr(HCONTAINER hContainer, ULONG ulCode);

} // namespace zrskf
