#include "foundation/os/thread.h"

#include "tests/support/test.h"

namespace test {
namespace {

using namespace zrskf;

class worker_thread : public bus_test {
protected:
    std::unique_ptr<os_thread> start(os_thread::routine run)
    {
        std::unique_ptr<os_thread> thread = os_thread_create(run, &progress_, "zrskf_thread_test");
        EXPECT_TRUE(eventually([&] { return progress_ > 0; }));
        return thread;
    }

    static void advance(os_thread& thread) { ++*static_cast<std::atomic<int>*>(thread.context); }

    // Only the stop event can end its last pause.
    static u32 work_until_stopped(os_thread& thread)
    {
        if (os_thread_should_run(thread, 1)) advance(thread);
        if (!os_thread_should_run(thread, wait_forever)) advance(thread);
        return 42;
    }

    std::atomic<int> progress_ = 0;
};

TEST_F(worker_thread, is_woken_by_a_stop_and_gives_its_exit_code)
{
    sim::use_real_time();
    EXPECT_EQ(os_thread_stop(*start(work_until_stopped)), 42U);
    EXPECT_EQ(progress_, 2);
}

TEST_F(worker_thread, is_stopped_when_its_record_is_destroyed)
{
    sim::use_real_time();
    os_thread_destroy(start(work_until_stopped));
    EXPECT_EQ(progress_, 2);
}

TEST_F(worker_thread, is_terminated_after_ten_polls_when_it_does_not_stop)
{
    constexpr u32 still_active = 259;

    const auto deaf = start([](os_thread& thread) -> u32 {
        for (;; sim::pause(1))
            advance(thread);
    });
    EXPECT_EQ(os_thread_stop(*deaf), still_active);
    EXPECT_EQ(sim::sleeps(), std::vector<u32>(10, 100));

    const int at_the_end = progress_;
    sim::pause(50);
    EXPECT_EQ(progress_, at_the_end);
}

} // namespace
} // namespace test
