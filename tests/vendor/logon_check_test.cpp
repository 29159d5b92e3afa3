#include "foundation/os/system.h"
#include "product/logon_check.h"
#include "tests/support/test.h"

namespace test {
namespace {

using logon_check = bus_test;

TEST_F(logon_check, admits_the_console_while_unlocked_and_the_logon_programs_always)
{
    const std::string foreign_session =
        "LoginSessionID=1,   PID=" + std::to_string(zrskf::os_process_id()) + "   ProcessSessionId=2";
    const struct {
        sim::logon_session session;
        bool admitted;
        std::vector<std::string> lines = {};
    } cases[] = {
        {{1, 2, false, R"(C:\Windows\LogonUI.exe)"}, false, {foreign_session}},
        {{1, 1, true, R"(C:\Windows\LogonUI.exe)"}, true},
        {{1, 0, true, R"(C:\Windows\svchost.exe)"}, true},
        {{1, 0, true, R"(C:\Windows\lsass.exe)"}, true},
        {{1, 1, true, R"(C:\Windows\winlogon.exe)"}, true},
        {{1, 1, true, R"(C:\Windows\rundll32.exe)"}, true},
        {{3, 3, false, R"(C:\host.exe)"}, true, {"LoadLibrary user32.dll"}},
        {{3, 0, false, R"(C:\host.exe)"}, true},
        {{3, 3, true, R"(C:\host.exe)"}, false, {"IsWorkStation Locked "}},
    };
    for (const auto& [session, admitted, lines] : cases) {
        sim::set_logon(session);
        const log_mark call;
        EXPECT_EQ(zrskf::may_use_token_now(), admitted) << session.executable_path;
        EXPECT_EQ(call.messages(), lines) << session.executable_path;
    }
}

} // namespace
} // namespace test
