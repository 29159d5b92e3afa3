#include "product/logon_check.h"

#include "foundation/logger.h"
#include "foundation/once.h"
#include "foundation/os/logon.h"
#include "foundation/os/system.h"
#include "foundation/text.h"

namespace zrskf {
namespace {

constexpr u32 services_session = 0;

// The programs through which a user logs on or unlocks, and which therefore run while the screen is locked.
constexpr std::array<std::string_view, 5> logon_programs{"LogonUI.exe", "vchost.exe", "lsass.exe", "winlogon.exe",
                                                         "rundll32.exe"};

once g_first_desktop_use;

} // namespace

bool may_use_token_now()
{
    const u32 console = os_console_session_id();
    const u32 own = os_process_session_id();
    if (own != services_session && own != console) {
        zr_logger::log("LoginSessionID=%d,   PID=%d   ProcessSessionId=%d", console, os_process_id(), own);
        return false;
    }

    const std::string path = os_executable_path();
    if (std::ranges::any_of(logon_programs, [&](std::string_view program) { return str_contains(path, program); }))
        return true;

    // The desktop functions are imports like any other, so the line only marks their first use.
    g_first_desktop_use.run([] { zr_logger::log("LoadLibrary user32.dll"); });
    const bool locked = os_is_workstation_locked();
    if (locked) zr_logger::log("IsWorkStation Locked ");
    return !locked;
}

} // namespace zrskf
