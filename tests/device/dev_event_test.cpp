#include "tests/device/device_events.h"

namespace test {
namespace {

using namespace zrskf;
using sim::device_arrival;
using sim::device_removal;

TEST(event_classes, follow_the_filter)
{
    const struct {
        const char* filter;
        const char* name;
        bool on_arrival;
        bool on_removal;
    } cases[] = {
        {"model,usb,hid1|hid2", "#MODEL#", true, true},
        {"model,usb,hid1|hid2", "#USB#", true, true},
        {"model,usb,hid1||hid2", "#Hid2#", true, true},
        {"model,usb,hid1|hid2", "#other#", false, false},
        {"model,usb1|usb2,hid", "#usb2#", true, false},
        {"model,*,hid", "", true, true},
        {"model,usb,*", "other", true, true},
        {"*,usb,hid", "other", false, false},
        {"MODEL,USB,HID", "MODEL USB HID", false, false},
        {"model,usb, hid", "#hid#", false, false},
        {"model,*", "model", false, false},
        {"model,,*", "model", false, false},
    };
    for (const auto& row : cases) {
        const auto classify = [&](u32 event_type) {
            std::string name = row.name;
            return classify_dev_event(event_type, row.filter, name);
        };
        SCOPED_TRACE(std::string(row.filter) + " with " + row.name);
        EXPECT_EQ(classify(device_arrival), row.on_arrival ? dev_event::arrival : dev_event::none);
        EXPECT_EQ(classify(device_removal), row.on_removal ? dev_event::removal : dev_event::none);
        EXPECT_EQ(classify(0x8001), dev_event::none);
    }
}

TEST_F(device_events, arrival_removal_and_cancel_each_end_a_wait_after_a_pause)
{
    on_new_thread([] {
        sim::device& token = sim::plug(transport::scsi);
        EXPECT_EQ(wait_during(arrive), dev_event::arrival);
        EXPECT_EQ(sim::windows(), own_window());
        EXPECT_EQ(wait_during([&] { token.unplug(); }), dev_event::removal);
        EXPECT_EQ(wait_during(dev_event_cancel), dev_event::cancel);
        EXPECT_EQ(sim::windows(), name_list());
    });
    EXPECT_EQ(sim::sleeps(), std::vector<u32>(3, 200));
}

TEST_F(device_events, a_change_between_two_waits_is_kept_and_a_cancel_without_a_window_is_not)
{
    on_new_thread([] {
        dev_event_cancel();
        sim::device& token = sim::plug();
        EXPECT_EQ(wait_during(arrive), dev_event::arrival);
        token.unplug();
        EXPECT_EQ(dev_event_wait(default_filter), dev_event::removal);
    });
}

TEST_F(device_events, other_broadcasts_are_logged_and_do_not_end_the_wait)
{
    const auto broadcasts = [] {
        sim::broadcast(device_arrival, "Keyboard");
        sim::broadcast(device_arrival, "rx4200", sim::broadcast_kind::volume);
        sim::broadcast(device_arrival, "rx4200", sim::broadcast_kind::port);
        sim::broadcast(device_arrival, std::string(250, 'x') + "rx4200");
        sim::broadcast(device_removal, "RX4200");
    };
    on_new_thread([&] { EXPECT_EQ(wait_during(broadcasts, "rx4200,usb,hid"), dev_event::removal); });
    EXPECT_TRUE(log_.has("] = 8000, devHdr->dbch_devicetype =3"));
    EXPECT_TRUE(log_.has("]: 8000, device string: keyboard, filter = rx4200,usb,hid, event = 0"));
    EXPECT_TRUE(log_.has("]: 8004, device string: rx4200, filter = rx4200,usb,hid, event = 1125"));
    EXPECT_EQ(log_.messages().size(), 9U);
}

TEST_F(device_events, a_star_reports_volumes_too_and_compares_no_name)
{
    on_new_thread([] {
        const auto volume = [] { sim::broadcast(device_arrival, "", sim::broadcast_kind::volume); };
        EXPECT_EQ(wait_during(volume, "m,*,x"), dev_event::arrival);
        EXPECT_EQ(wait_during([] { sim::broadcast(device_arrival, "Mouse"); }, "m,*,x"), dev_event::arrival);
    });
    EXPECT_TRUE(log_.has("device string: Mouse, filter = m,*,x, event = 1124"));
}

TEST_F(device_events, only_64_characters_of_the_filter_count)
{
    on_new_thread([] {
        const std::string start = "model," + std::string(56, 'u');
        EXPECT_EQ(wait_during(arrive, start + ",* is where it is cut"), dev_event::arrival);
        dev_event_cancel();
        EXPECT_EQ(dev_event_wait(""), dev_event::cancel);

        const auto check_and_cancel = [expected = own_window("")] {
            EXPECT_EQ(sim::windows(), expected);
            dev_event_cancel();
        };
        EXPECT_EQ(wait_during(check_and_cancel, start + "u,*"), dev_event::cancel);
    });
}

TEST_F(device_events, a_wait_on_another_thread_gets_a_window_whether_the_first_lives_or_not)
{
    const auto wait_with_own_window = [] {
        EXPECT_EQ(wait_during(arrive), dev_event::arrival);
        EXPECT_EQ(sim::windows(), own_window());
    };
    on_new_thread([&] {
        wait_with_own_window();
        on_new_thread(wait_with_own_window);
        wait_with_own_window();
    });
    on_new_thread(wait_with_own_window);
}

TEST_F(device_events, a_wait_without_a_window_or_a_message_fails_and_the_next_one_works)
{
    for (const auto call : {sim::system_call::create_window, sim::system_call::get_message})
        on_new_thread([&] {
            sim::refuse(call, 8);
            EXPECT_EQ(dev_event_wait(default_filter), std::nullopt);
            EXPECT_EQ(wait_during(arrive), dev_event::arrival);
        });
}

TEST_F(device_events, cancels_may_race_with_the_making_and_ending_of_windows)
{
    std::atomic<bool> is_done = false;
    std::thread canceller([&] {
        for (; !is_done; sim::pause(0))
            dev_event_cancel();
    });
    for (int round = 0; round < 20; ++round)
        on_new_thread([] { EXPECT_EQ(dev_event_wait(default_filter), dev_event::cancel); });
    is_done = true;
    canceller.join();
}

} // namespace
} // namespace test
