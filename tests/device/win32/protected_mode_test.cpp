#include "foundation/os/io_service.h"
#include "tests/support/test.h"
#include "tests/support/win32/child_process.h"

namespace test {
namespace {

// The browser's library is loaded once in a process, so each system gets a process of its own.
int ask(bool has_search_flags)
{
    sim::set_dll_search_flags(has_search_flags);
    sim::set_protected_mode(true);
    const zrskf::protected_mode_answer answer = zrskf::os_query_protected_mode();
    return answer.result == 0 && answer.is_protected ? 0 : 1;
}

const child_program current_windows("current_windows", [] { return ask(true); });
const child_program windows_7("windows_7", [] { return ask(false); });

TEST(the_protected_mode_query, loads_the_browsers_library_from_the_system_directory)
{
    EXPECT_EQ(child_process(current_windows).wait(), 0);
    EXPECT_EQ(child_process(windows_7).wait(), 0);
}

} // namespace
} // namespace test
