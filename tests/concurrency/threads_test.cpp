// The simulated log has a lock, which would hide races from ThreadSanitizer. So it is off where it can be.

#include "tests/concurrency/workload.h"

#include <atomic>

namespace test {
namespace {

using threads = workload;

// As the program's first test, it also races for the first opening of the mutex and the log.
TEST_F(threads, list_connect_and_disconnect_at_once)
{
    sim::set_logging(false);
    sim::plug(transport::hid, std::make_shared<sim::smart_token>());
    connect_on_all_threads();
}

TEST_F(threads, sign_and_encipher_at_once)
{
    sim::set_logging(false);
    make_signing_key();
    std::vector<job> jobs;
    for (std::uint8_t number = 1; number <= thread_count; ++number)
        jobs.push_back(make_job(number));

    on_all_threads([&](std::uint8_t number) { EXPECT_EQ(run(jobs[number]), 0); });
}

TEST_F(threads, each_get_the_error_of_their_own_command)
{
    sim::set_logging(false);
    connect();
    device_->script().always("80 50 00 00 00 0001", "6A01").always("80 50 00 00 00 0002", "6A02");
    device_->script().always("80 50 00 00 00 0003", "6A03").always("80 50 00 00 00 0004", "6A04");

    on_all_threads([&](std::uint8_t number) {
        const ULONG size = number + 1U;
        bytes random(size);
        for (int round = 0; round < 50; ++round)
            ASSERT_EQ(SKF_GenRandom(dev_, random.data(), size), 0x6A00 + size);
    });
}

TEST_F(threads, never_enumerate_with_half_a_filter)
{
    // Both settings find and admit the token, and no mixture of their OEM ids does.
    const std::string filters[] = {"rx4200,vid_3a7d&pid_c41e,vid_3a7d&pid_b29f",
                                   "other,vid_1111&pid_1111,vid_2222&pid_2222|vid_3a7d&pid_b29f"};
    const char* const oem_ids[] = {"ours,theirs", "someone,ours"};
    const auto choose = [&](size_t index) { ZRF_SetEnumDeviceString(filters[index].c_str(), oem_ids[index]); };
    constexpr size_t rounds = 50;

    sim::token_options options;
    options.oem_id = "ours";
    sim::plug(transport::hid, std::make_shared<sim::smart_token>(options));
    choose(0);

    std::atomic<bool> is_over = false;
    auto setter = in_background([&] {
        for (size_t count = 0; !is_over; ++count)
            choose(count % 2);
    });
    for (size_t round = 0; round < rounds; ++round)
        EXPECT_EQ(first_listed_name(), options.name);
    is_over = true;
    setter.get();

    const auto shows_whole_filter = [&](const std::string& message) {
        return message.ends_with("DeviceID:" + filters[0] + '\n') || message.ends_with("DeviceID:" + filters[1] + '\n');
    };
    EXPECT_EQ(std::ranges::count_if(log_.messages(), shows_whole_filter), rounds);
}

} // namespace
} // namespace test
