#pragma once

#include "foundation/bytes.h"

namespace zrskf {

// Windows logon sessions: the one at the physical console, and the one this process runs in.
u32 os_console_session_id();
u32 os_process_session_id();

// True when the desktop "Default" can be opened for switching but not switched to.
bool os_is_workstation_locked();

} // namespace zrskf
