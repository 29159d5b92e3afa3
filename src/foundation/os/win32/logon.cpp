#include "foundation/os/logon.h"

#include <windows.h>

namespace zrskf {

u32 os_console_session_id()
{
    return WTSGetActiveConsoleSessionId();
}

u32 os_process_session_id()
{
    DWORD id = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &id);
    return id;
}

bool os_is_workstation_locked()
{
    HDESK desktop = OpenDesktopA("Default", 0, FALSE, DESKTOP_SWITCHDESKTOP);
    if (!desktop) return false;

    const bool locked = !SwitchDesktop(desktop);
    CloseDesktop(desktop);
    return locked;
}

} // namespace zrskf
