// Each process has a token of its own. The log that they share shows whether they take turns.

#include "tests/concurrency/workload.h"
#include "tests/support/win32/child_process.h"

namespace test {
namespace {

// The processes signal to each other by marks in the log.
void announce(const char* mark)
{
    ULONG state = 0;
    SKF_GetDevState(mark, &state);
}

bool hear(const log_mark& log, const char* mark)
{
    return eventually([&] { return log.text().find(mark) != std::string::npos; });
}

class processes : public workload {
protected:
    // No command may go out while another waits for its answer.
    bool exchanges_overlap() const
    {
        int open = 0;
        for (const std::string& message : log_.messages()) {
            open += message.ends_with("]send") - message.ends_with("]receive");
            if (open > 1) return true;
        }
        return false;
    }

    void expect_to_get_through_after_killing(child_process& holder)
    {
        EXPECT_EQ(SKF_LockDev(dev_, brief_ms), SAR_TIMEOUTERR);
        auto blocked = in_background([&] { return SKF_SetLabel(dev_, "survivor"); });
        EXPECT_EQ(lock_on_another_thread(10 * brief_ms), SAR_TIMEOUTERR);
        EXPECT_TRUE(device_->commands().empty());

        holder.kill();
        EXPECT_EQ(blocked.get(), SAR_OK);
        EXPECT_TRUE(log_.has("WAIT_ABANDONED"));
        EXPECT_EQ(lock_on_another_thread(patient_ms), SAR_OK);
    }
};

// The fixture, for a child process.
struct child : processes {
    void TestBody() override {}

    int work()
    {
        make_signing_key();
        const job own = make_job(2);
        announce("child is ready");
        return hear(log_, "parent is ready") ? run(own) : -1;
    }

    int hang_in_a_command()
    {
        connect();
        device_->script().alter("...", [](bytes& /*answer*/) { sim::pause(~0U); });
        return static_cast<int>(SKF_SetLabel(dev_, "hanging"));
    }
};

int hold_the_lock_for_ever()
{
    SKF_LockDev(nullptr, patient_ms);
    announce("holding the lock");
    sim::pause(~0U);
    return 0;
}

const child_program worker("worker", [] { return child().work(); });
const child_program hanger("hanger", [] { return child().hang_in_a_command(); });
const child_program holder("holder", hold_the_lock_for_ever);
const child_program locker("locker", [] { return static_cast<int>(SKF_LockDev(nullptr, brief_ms)); });

TEST_F(processes, sign_and_encipher_at_once)
{
    child_process other(worker);
    make_signing_key();
    const job own = make_job(1);
    ASSERT_TRUE(hear(log_, "child is ready"));
    announce("parent is ready");

    EXPECT_EQ(run(own), 0);
    EXPECT_EQ(other.wait(), 0);
    EXPECT_TRUE(log_.has("[ECCSignData]send"));
    EXPECT_FALSE(exchanges_overlap());
}

TEST_F(processes, time_out_on_a_lock_that_another_holds)
{
    ASSERT_EQ(SKF_LockDev(nullptr, patient_ms), SAR_OK);
    EXPECT_EQ(static_cast<ULONG>(child_process(locker).wait()), SAR_TIMEOUTERR);
    SKF_UnlockDev(nullptr);
}

TEST_F(processes, go_on_when_one_is_killed_with_the_device_locked)
{
    connect();
    child_process other(holder);
    ASSERT_TRUE(hear(log_, "holding the lock"));
    expect_to_get_through_after_killing(other);
}

TEST_F(processes, go_on_when_one_is_killed_in_the_middle_of_a_command)
{
    connect();
    child_process other(hanger);
    ASSERT_TRUE(hear(log_, "szLabel=hanging"));
    expect_to_get_through_after_killing(other);
}

} // namespace
} // namespace test
