#include "foundation/mutex.h"

#include "foundation/os/system.h"
#include "tests/support/test.h"

#include <future>

namespace test {
namespace {

using namespace zrskf;
using messages = std::vector<std::string>;

class named_mutex : public bus_test {
protected:
    // What another thread gets. It lets go of the mutex again.
    lock_result try_elsewhere()
    {
        const auto attempt = [&] {
            const lock_result result = mutex_.Lock(name_, 20);
            mutex_.UnLock();
            return result;
        };
        return std::async(std::launch::async, attempt).get();
    }

    // The log with "NAME" for the mutex's name and "H" for its handle.
    messages trace() const
    {
        constexpr std::string_view before_handle = "m_mutex=";

        messages lines = log_.messages();
        for (std::string& line : lines) {
            if (const size_t at = line.find(name_); at != std::string::npos) line.replace(at, name_.size(), "NAME");
            const size_t at = line.find(before_handle);
            if (at == std::string::npos || line.ends_with("NULL")) continue;
            const size_t start = at + before_handle.size();
            line.replace(start, line.find(' ', start) - start, "H");
        }
        return lines;
    }

    const std::string name_ = "Global\\mutex_test_" + std::to_string(os_process_id());
    zr_mutex mutex_;
};

TEST_F(named_mutex, is_created_by_the_first_lock_and_traces_its_life)
{
    EXPECT_EQ(mutex_.Lock(name_, wait_forever), lock_result::held);
    mutex_.UnLock();
    mutex_.Destroy();
    mutex_.UnLock();
    mutex_.Destroy();
    EXPECT_EQ(trace(), (messages{"OpenMutexA() NAME fail  2", "OpenMutexA() NAME fail  2", "Create_Mutex() NAME ok ",
                                 "Lock()  WAIT_OBJECT_0   NAME m_mutex=H", "UnLock()  ReleaseMutex NAME ok m_mutex=H",
                                 "Destroy()  CloseHandle NAME  ok m_mutex=H", "UnLock()   m_mutex=NULL",
                                 "Destroy()   m_mutex=NULL"}));
}

TEST_F(named_mutex, a_time_out_of_0_does_nothing)
{
    EXPECT_EQ(mutex_.Lock(name_, 0), lock_result::skipped);
    mutex_.UnLock();
    EXPECT_EQ(trace(), messages{"UnLock()   m_mutex=NULL"});
}

TEST_F(named_mutex, is_held_until_its_own_thread_has_unlocked_as_often_as_it_locked)
{
    {
        const zr_auto_mutex outer(&mutex_, name_);
        {
            const zr_auto_mutex inner(&mutex_, name_);
            const zr_auto_mutex nothing(nullptr, name_);
        }
        EXPECT_EQ(try_elsewhere(), lock_result::timed_out);
        EXPECT_EQ(try_elsewhere(), lock_result::timed_out);
    }
    EXPECT_EQ(try_elsewhere(), lock_result::held);
    EXPECT_EQ(std::ranges::count(trace(), "Lock()  WAIT_TIMEOUT NAME m_mutex=H"), 2);
}

TEST_F(named_mutex, is_taken_over_from_a_thread_that_ended)
{
    std::thread([&] { mutex_.Lock(name_, wait_forever); }).join();
    const zr_auto_mutex lock(&mutex_, name_);
    EXPECT_EQ(trace().back(), "Lock()  WAIT_ABANDONED NAME m_mutex=H  ");
    EXPECT_EQ(try_elsewhere(), lock_result::timed_out);
}

TEST_F(named_mutex, falls_back_to_a_local_name_until_it_is_destroyed)
{
    sim::refuse(sim::system_call::open_mutex, os_error_access_denied);
    EXPECT_EQ(try_elsewhere(), lock_result::held);
    EXPECT_EQ(trace()[0], "OpenMutexA() NAME fail  5");
    EXPECT_EQ(trace()[1], "Create_Mutex() tqsx_mutex_ex ok ");

    try_elsewhere();
    EXPECT_EQ(trace().back(), "UnLock()  ReleaseMutex tqsx_mutex_ex ok m_mutex=H");
    mutex_.Destroy();
    try_elsewhere();
    EXPECT_EQ(trace().back(), "UnLock()  ReleaseMutex NAME ok m_mutex=H");
}

TEST_F(named_mutex, tries_again_under_the_first_name_after_a_failure)
{
    sim::refuse(sim::system_call::open_mutex, 8);
    EXPECT_EQ(mutex_.Lock(name_, wait_forever), lock_result::held);
    mutex_.UnLock();
    EXPECT_EQ(trace(), (messages{"OpenMutexA() NAME fail  8", "UnLock()   m_mutex=NULL"}));

    sim::refuse(sim::system_call::create_mutex, 6);
    EXPECT_EQ(mutex_.Lock("another", wait_forever), lock_result::held);
    mutex_.UnLock();
    EXPECT_EQ(trace().back(), "UnLock()   m_mutex=NULL");
    EXPECT_EQ(std::ranges::count(trace(), "Create_Mutex() NAME fail  6"), 1);
    EXPECT_EQ(try_elsewhere(), lock_result::held);
    EXPECT_EQ(trace().back(), "UnLock()  ReleaseMutex NAME ok m_mutex=H");
}

// As when another account has made an event of that name.
TEST_F(named_mutex, that_cannot_be_opened_still_holds_the_threads_of_this_process_apart)
{
    constexpr u32 invalid_handle = 6;
    sim::refuse(sim::system_call::open_mutex, invalid_handle, 4);
    {
        const zr_auto_mutex outer(&mutex_, name_);
        const zr_auto_mutex inner(&mutex_, name_);
        EXPECT_EQ(try_elsewhere(), lock_result::timed_out);
    }
    EXPECT_EQ(trace(), (messages{"OpenMutexA() NAME fail  6", "OpenMutexA() NAME fail  6", "OpenMutexA() NAME fail  6",
                                 "UnLock()   m_mutex=NULL", "UnLock()   m_mutex=NULL", "UnLock()   m_mutex=NULL"}));
    EXPECT_EQ(try_elsewhere(), lock_result::held);

    std::thread([&] { mutex_.Lock(name_, wait_forever); }).join();
    EXPECT_EQ(mutex_.Lock(name_, 20), lock_result::held);
    EXPECT_EQ(try_elsewhere(), lock_result::timed_out);
    mutex_.UnLock();
}

// The name may come free while a thread holds the mutex of the process in its place.
TEST_F(named_mutex, keeps_the_threads_apart_when_its_name_comes_free)
{
    sim::refuse(sim::system_call::open_mutex, 6);
    const zr_auto_mutex outer(&mutex_, name_);
    EXPECT_EQ(try_elsewhere(), lock_result::timed_out);
    EXPECT_EQ(std::ranges::count(trace(), "Create_Mutex() NAME ok "), 1);

    const zr_auto_mutex inner(&mutex_, name_);
    EXPECT_EQ(trace().back(), "Lock()  WAIT_OBJECT_0   NAME m_mutex=H");
    EXPECT_EQ(try_elsewhere(), lock_result::timed_out);
    EXPECT_EQ(*(trace().end() - 2), "Lock()  WAIT_TIMEOUT NAME m_mutex=H");
}

TEST_F(named_mutex, opens_the_one_that_another_made_in_the_meantime)
{
    zr_mutex other;
    const zr_auto_mutex lock(&other, name_);
    sim::refuse(sim::system_call::open_mutex, os_error_not_found);
    EXPECT_EQ(try_elsewhere(), lock_result::timed_out);
    EXPECT_EQ(std::ranges::count(trace(), "OpenMutexA NAME ok "), 1);
}

TEST_F(named_mutex, threads_that_start_together_open_it_once_and_exclude_each_other)
{
    constexpr int threads = 4;
    constexpr int rounds = 25;

    int count = 0;
    std::vector<std::future<void>> workers;
    for (int thread = 0; thread < threads; ++thread)
        workers.push_back(std::async(std::launch::async, [&] {
            for (int round = 0; round < rounds; ++round) {
                const zr_auto_mutex lock(&mutex_, name_);
                const int seen = count;
                sim::pause(1);
                count = seen + 1;
            }
        }));
    workers.clear();
    EXPECT_EQ(count, threads * rounds);
    EXPECT_EQ(std::ranges::count(trace(), "Create_Mutex() NAME ok "), 1);
}

} // namespace
} // namespace test
