#include "foundation/logger.h"
#include "foundation/mutex.h"
#include "foundation/os/win32/file.h"
#include "tests/support/test.h"
#include "tests/support/win32/child_process.h"

#include <aclapi.h>

#include <set>

namespace test {
namespace {

using namespace zrskf;

class processes : public bus_test {
protected:
    std::vector<std::string> messages_starting(std::string_view start) const
    {
        std::vector<std::string> found = log_.messages();
        std::erase_if(found, [&](const std::string& message) { return !message.starts_with(start); });
        return found;
    }
};

constexpr const char* mutex_name = "Global\\zrskf_processes_test";
constexpr size_t records_each = 400;
constexpr size_t turns_each = 40;

// So that both processes work at the same time, however long the child takes to start.
bool meet(const char* own, const char* other)
{
    zr_logger::log("%s is ready", own);
    return eventually([&] { return sim::read_log().find(std::string(other) + " is ready") != std::string::npos; });
}

int write_records(const char* own, const char* other)
{
    if (!meet(own, other)) return 1;
    for (size_t record = 0; record < records_each; ++record)
        zr_logger::log("record %d of %s", record, own);
    return 0;
}

int take_turns(const char* own, const char* other)
{
    zr_mutex mutex;
    if (!meet(own, other)) return 1;
    for (size_t turn = 0; turn < turns_each; ++turn) {
        const zr_auto_mutex lock(&mutex, mutex_name);
        zr_logger::log("turn begins");
        sim::pause(2);
        zr_logger::log("turn ends");
    }
    return 0;
}

int hold_for_ever()
{
    zr_mutex mutex;
    mutex.Lock(mutex_name, wait_forever);
    zr_logger::log("holding");
    sim::pause(INFINITE);
    return 0;
}

// Windows then reports a length above what the library has room for.
int ask_for_an_overlong_temp_path()
{
    SetEnvironmentVariableA("TMP", ("c:\\" + std::string(270, 'x')).c_str());
    return os_temp_path() == "d:\\" ? 0 : 1;
}

const child_program writer("writer", [] { return write_records("writer 2", "writer 1"); });
const child_program rival("rival", [] { return take_turns("rival 2", "rival 1"); });
const child_program holder("holder", hold_for_ever);
const child_program homeless("homeless", ask_for_an_overlong_temp_path);

TEST_F(processes, lose_none_of_each_others_log_records)
{
    child_process child(writer);
    ASSERT_EQ(write_records("writer 1", "writer 2"), 0);
    ASSERT_EQ(child.wait(), 0);

    const std::vector<std::string> messages = messages_starting("record");
    const std::set<std::string> distinct(messages.begin(), messages.end());
    EXPECT_EQ(messages.size(), 2 * records_each);
    for (size_t record = 0; record < records_each; ++record)
        for (const char* name : {"writer 1", "writer 2"})
            ASSERT_TRUE(distinct.contains("record " + std::to_string(record) + " of " + name));
}

TEST_F(processes, still_log_when_one_is_stuck_in_the_middle_of_a_record)
{
    zr_logger::log("first");
    const os_handle stuck =
        open_shared((std::string(os_temp_path()) + "zr_log.log").c_str(), GENERIC_READ, OPEN_EXISTING, 0);
    ASSERT_TRUE(LockFile(stuck.get(), 0, 1, 0, MAXLONG)); // all beyond 4 GiB
    zr_logger::log("second");
    EXPECT_TRUE(log_.has("second"));
}

TEST_F(processes, exclude_each_other_on_the_mutex)
{
    child_process child(rival);
    ASSERT_EQ(take_turns("rival 1", "rival 2"), 0);
    ASSERT_EQ(child.wait(), 0);

    const std::vector<std::string> turns = messages_starting("turn");
    EXPECT_EQ(turns.size(), 4 * turns_each);
    EXPECT_EQ(std::ranges::adjacent_find(turns), turns.end());
}

TEST_F(processes, get_the_mutex_of_one_that_was_killed)
{
    child_process child(holder);
    ASSERT_TRUE(eventually([&] { return bool{log_.has("holding")}; }));

    zr_mutex mutex;
    EXPECT_EQ(mutex.Lock(mutex_name, 20), lock_result::timed_out);
    child.kill();
    const zr_auto_mutex lock(&mutex, mutex_name);
    EXPECT_TRUE(log_.has("WAIT_ABANDONED"));
}

TEST_F(processes, of_every_account_may_open_the_mutex)
{
    zr_mutex mutex;
    const zr_auto_mutex lock(&mutex, mutex_name);

    ACL* access_list = nullptr;
    void* found = nullptr;
    ASSERT_EQ(GetSecurityInfo(os_open_mutex(mutex_name).get(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &access_list, nullptr, &found),
              DWORD{ERROR_SUCCESS});
    const os_security_descriptor descriptor(found);
    ASSERT_EQ(access_list->AceCount, 9);

    void* last = nullptr;
    GetAce(access_list, 8, &last);
    auto& entry = *static_cast<ACCESS_ALLOWED_ACE*>(last);
    EXPECT_EQ(entry.Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    EXPECT_TRUE(IsWellKnownSid(&entry.SidStart, WinWorldSid));
}

TEST_F(processes, without_a_usable_temporary_directory_log_to_drive_d)
{
    EXPECT_EQ(child_process(homeless).wait(), 0);
}

} // namespace
} // namespace test
