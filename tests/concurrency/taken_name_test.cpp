// Any account can give an object of another type the API mutex's name while no process holds the mutex.
// Opening the mutex then fails with neither "not found" nor "access denied", so no mutex is made. The
// threads of one host must still take turns. The program has this one test: the name stays taken.

#include "tests/concurrency/workload.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <limits>

namespace test {
namespace {

using taken_name = token_test;

#ifdef _WIN32
// Made before this process first locks, and kept until it ends.
void take_the_mutex_name()
{
    static const HANDLE event = CreateEventA(nullptr, TRUE, FALSE, "Global\\tqsx_mutex");
    ASSERT_TRUE(event && GetLastError() != ERROR_ALREADY_EXISTS) << "the name is free when the suite begins";
}
#else
// What opening a mutex gives for an event of the same name.
void take_the_mutex_name()
{
    constexpr std::uint32_t invalid_handle = 6;
    sim::refuse(sim::system_call::open_mutex, invalid_handle, std::numeric_limits<int>::max());
}
#endif

TEST_F(taken_name, still_keeps_the_threads_of_one_host_apart)
{
    take_the_mutex_name();
    connect();
    EXPECT_TRUE(log_.has("OpenMutexA() Global\\tqsx_mutex fail  6"));

    sim::set_logging(false);
    connect_on_all_threads();
    sim::set_logging(true);

    ASSERT_EQ(SKF_LockDev(dev_, patient_ms), SAR_OK);
    auto other = in_background([&] { return SKF_SetLabel(dev_, "other"); });
    EXPECT_EQ(lock_on_another_thread(10 * brief_ms), SAR_TIMEOUTERR);
    EXPECT_EQ(SKF_SetLabel(dev_, "owner"), SAR_OK);
    EXPECT_FALSE(has_ended(other));

    EXPECT_EQ(SKF_UnlockDev(dev_), SAR_OK);
    EXPECT_EQ(other.get(), SAR_OK);
    EXPECT_EQ(token_->state().label, "other");
}

} // namespace
} // namespace test
