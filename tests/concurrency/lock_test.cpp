#include "tests/concurrency/workload.h"

namespace test {
namespace {

using device_lock = token_test;

TEST_F(device_lock, holds_other_threads_off_while_its_owner_goes_on)
{
    connect();
    ASSERT_EQ(SKF_LockDev(dev_, patient_ms), SAR_OK);

    auto other = in_background([&] { return SKF_SetLabel(dev_, "other"); });
    EXPECT_EQ(lock_on_another_thread(10 * brief_ms), SAR_TIMEOUTERR);
    EXPECT_EQ(SKF_SetLabel(dev_, "owner"), SAR_OK);
    EXPECT_FALSE(has_ended(other));
    EXPECT_EQ(device_->commands().size(), 1U);

    EXPECT_EQ(SKF_UnlockDev(dev_), SAR_OK);
    EXPECT_EQ(other.get(), SAR_OK);
    EXPECT_EQ(token_->state().label, "other");
}

TEST_F(device_lock, needs_one_unlock_by_its_owner_for_each_lock)
{
    ASSERT_EQ(SKF_LockDev(nullptr, patient_ms), SAR_OK);
    EXPECT_EQ(SKF_LockDev(nullptr, brief_ms), SAR_OK);

    SKF_UnlockDev(nullptr);
    EXPECT_EQ(in_background([] { return SKF_UnlockDev(nullptr); }).get(), SAR_OK);
    EXPECT_EQ(lock_on_another_thread(brief_ms), SAR_TIMEOUTERR);

    SKF_UnlockDev(nullptr);
    EXPECT_EQ(lock_on_another_thread(patient_ms), SAR_OK);
}

TEST_F(device_lock, is_not_taken_with_a_time_out_of_zero)
{
    EXPECT_EQ(SKF_LockDev(nullptr, 0), SAR_OK);
    EXPECT_EQ(lock_on_another_thread(patient_ms), SAR_OK);
}

TEST_F(device_lock, ends_with_its_thread)
{
    ASSERT_EQ(in_background([] { return SKF_LockDev(nullptr, patient_ms); }).get(), SAR_OK);
    EXPECT_EQ(lock_on_another_thread(patient_ms), SAR_OK);
    EXPECT_TRUE(log_.has("WAIT_ABANDONED"));
}

TEST_F(device_lock, delays_neither_setting_the_filter_nor_cancelling_an_event_wait)
{
    auto wait = in_background(wait_for_device_event);
    ASSERT_TRUE(eventually(sim::is_listening));
    ASSERT_EQ(SKF_LockDev(nullptr, patient_ms), SAR_OK);

    auto other = in_background([] {
        ZRF_SetEnumDeviceString("a,b,c", "d");
        SKF_CancelWaitForDevEvent();
    });
    EXPECT_TRUE(eventually([&] { return has_ended(other) && has_ended(wait); }));
    SKF_UnlockDev(nullptr);
}

} // namespace
} // namespace test
