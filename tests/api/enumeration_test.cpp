/*
 * Looks at how attached tokens are listed and how their arrival and removal are reported. The plug
 * helper attaches a simulated token and listed returns the names, each ended by a zero byte with
 * one more after the last. The first tests vary what a token answers and which tokens the OEM list
 * and the path filter admit. The event tests wait on a second thread while the first changes the
 * tokens, and the names from an earlier listing are what such a change is measured against.
 */
#include "tests/api/journey.h"

#include <future>

namespace test {
namespace {

sim::device& plug(const std::string& name, const std::string& oem_id = "", const std::string& path = "")
{
    const sim::token_options options{.name = name, .oem_id = oem_id};
    return sim::plug(transport::hid, std::make_shared<sim::smart_token>(options), path);
}

bytes listed()
{
    std::array<char, 256> names{};
    ULONG size = names.size();
    return SKF_EnumDev(TRUE, names.data(), &size) == SAR_OK ? text({names.data(), size}) : bytes();
}

using enumeration = api_test;

TEST_F(enumeration, estimates_the_length_without_opening_a_token)
{
    ULONG size = unwritten;
    EXPECT_EQ(SKF_EnumDev(TRUE, nullptr, &size), SAR_DEVICE_REMOVED);
    EXPECT_EQ(size, 0u);

    const sim::device& first = plug(std::string(32, 'A'));
    plug(std::string(32, 'B'));
    EXPECT_EQ(SKF_EnumDev(FALSE, nullptr, &size), SAR_OK);
    // Without opening a token its name is unknown, so each one is counted as 32 characters and a
    // zero byte: 2 * 33 = 66. The real list also has the closing zero byte and needs 67, which the
    // next call reports without touching the buffer.
    EXPECT_EQ(size, 66u);
    EXPECT_EQ(first.open_handles(), 0);

    std::string names(67, '?');
    EXPECT_EQ(SKF_EnumDev(TRUE, names.data(), &size), SAR_BUFFER_TOO_SMALL);
    EXPECT_EQ(names, std::string(67, '?'));
    EXPECT_EQ(size, 67u);
    EXPECT_EQ(SKF_EnumDev(TRUE, names.data(), &size), SAR_OK);
    EXPECT_BYTES(text(names), "41*32 00 42*32 00 00");
}

TEST_F(enumeration, passes_over_tokens_that_give_no_name)
{
    // One token refuses to open, one fails the name request and one has an empty name. They are
    // skipped rather than ending the listing, which fails only as long as no named token is left.
    plug("DEAF").fail(request::open, fault::refuse, 1, sim::forever);
    plug("MUTE").script().always("80 04 01 ...", "6581");
    plug("");
    char names[64];
    ULONG size = sizeof names;
    EXPECT_EQ(SKF_EnumDev(TRUE, names, &size), SAR_FAIL);

    plug("KEY1");
    EXPECT_BYTES(listed(), "'KEY1' 00 00");
    EXPECT_TRUE(log_.has("leave SKF_EnumDev(), ret=00000000 ,namelen = 6, namelist = KEY1"));
}

TEST_F(enumeration, admits_tokens_by_their_oem_id)
{
    plug("OURS", "rx4200");
    plug("NONE");
    // An id that comes with an error status is ignored, so the token is listed like one without an
    // id.
    plug("SHY", "Z").script().always("C0 0A ...", "'Z' 6982");
    const sim::device& foreign = plug("B", "B");
    EXPECT_BYTES(listed(), "'OURS' 00 'NONE' 00 'SHY' 00 00");
    EXPECT_TRUE(log_.has("invalid OEM id B, g_szOEMID rx4200"));
    EXPECT_EQ(foreign.open_handles(), 0);

    // Ids match whole and with regard to case. Empty entries are not counted and five entries are
    // used, so B still counts after 1, 2, 3 and 4 but not as the sixth. A star admits everything
    // only when it stands alone, and a list of 64 characters excludes nothing, while one of 63 is
    // applied.
    const std::pair<std::string, bool> lists[] = {
        {"A,B", true},         {"", true},   {std::string(64, 'x'), true}, {std::string(63, 'x'), false},
        {"1,,2,,3,4,B", true}, {"b", false}, {"1,2,3,4,5,B", false},       {"BB", false},
        {"*,A", false},        {"*", true},
    };
    for (const auto& [list, admitted] : lists) {
        EXPECT_EQ(ZRF_SetEnumDeviceString(nullptr, list.c_str()), SAR_OK);
        EXPECT_EQ(std::ranges::count(listed(), 'B') == 1, admitted) << list;
    }
}

TEST_F(enumeration, follows_the_filter_which_is_set_without_the_lock_or_a_trace)
{
    plug("USUAL");
    plug("OTHER", "", R"(\\?\hid#vid_1111&pid_2222#1#{4d1e55b2-f16f-11cf-88cb-001111000030})");
    const auto set_filter = [](std::string filter, size_t length) {
        filter.resize(length, '|');
        const log_mark mark;
        // The filter is set on another thread while this one holds the lock, so the join would not
        // return if the call waited for the lock.
        std::thread([&] { ZRF_SetEnumDeviceString(filter.c_str(), nullptr); }).join();
        EXPECT_EQ(mark.text(), "");
    };

    SKF_LockDev(nullptr, 0xFFFFFFFF);
    // A filter of 1024 characters is not taken and the usual token stays listed; 1023 characters
    // are accepted.
    set_filter("model,usb,vid_1111&pid_2222", 1024);
    EXPECT_BYTES(listed(), "'USUAL' 00 00");
    set_filter("model,usb,vid_1111&pid_2222", 1023);
    EXPECT_BYTES(listed(), "'OTHER' 00 00");
    SKF_UnlockDev(nullptr);
}

class device_events : public api_test {
protected:
    // Waits on a thread of its own, and does `action` as soon as the wait has begun.
    ULONG wait_during(const std::function<void()>& action, ULONG room = 64)
    {
        std::array<char, 64> names{};
        size_ = room;
        auto result =
            std::async(std::launch::async, [&] { return SKF_WaitForDevEvent(names.data(), &size_, &event_); });
        // The action has to come after the wait is listening, or its event could be missed. The
        // members are read only once the wait is over, because the other thread writes size_ and
        // event_.
        EXPECT_TRUE(eventually(sim::is_listening));
        action();
        result.wait();
        names_ = text({names.data(), size_});
        return result.get();
    }

    static void broadcast(std::uint32_t type) { sim::broadcast(type, "usb#vid_3a7d&pid_b29f"); }

    bytes names_;
    ULONG size_ = 0;
    ULONG event_ = unwritten;
};

TEST_F(device_events, name_the_token_that_came_or_went)
{
    // Only the first wait of a process looks for the tokens that are there already.
    sim::device& first = plug("KEY0");
    listed();

    EXPECT_EQ(wait_during([] { plug("KEY1"); }), SAR_OK);
    EXPECT_EQ(event_, 1u);
    EXPECT_BYTES(names_, "'KEY1' 00 00");
    EXPECT_TRUE(log_.has("leave SKF_WaitForDevEvent(), szDevName=KEY1, ret=00000000"));

    EXPECT_EQ(wait_during([&] { first.unplug(); }), SAR_OK);
    EXPECT_EQ(event_, 2u);
    EXPECT_BYTES(names_, "'KEY0' 00 00");

    // The name needs 4 + 2 = 6 bytes and the room is 5, so size_ reports 6 and the buffer keeps
    // its zeros.
    EXPECT_EQ(wait_during([&] { first.replug(); }, 5), SAR_BUFFER_TOO_SMALL);
    EXPECT_BYTES(names_, "00*6");
}

TEST_F(device_events, leave_out_a_name_that_is_still_attached)
{
    plug("TWIN");
    sim::device& twin = plug("TWIN");
    listed();
    // The other token of the same name is still there, so the list of names has not changed and no
    // event is given.
    EXPECT_EQ(wait_during([&] { twin.unplug(); }), SAR_OK);
    EXPECT_EQ(event_, 0u);
    EXPECT_BYTES(names_, "00");
}

TEST_F(device_events, report_no_event_when_no_change_shows_in_time)
{
    EXPECT_EQ(wait_during([] { broadcast(sim::device_arrival); }), SAR_OK);
    EXPECT_EQ(event_, 0u);
    EXPECT_BYTES(names_, "00");
    // An arrival that brings no new name is looked for again, with ten pauses of 300, before the
    // wait ends without an event. A removal gives up after fewer pauses.
    EXPECT_EQ(std::ranges::count(sim::sleeps(), 300u), 10);

    sim::reset();
    EXPECT_EQ(wait_during([] { broadcast(sim::device_removal); }), SAR_OK);
    EXPECT_EQ(sim::sleeps(), (pauses{60, 200, 300, 300}));
}

TEST_F(device_events, leave_the_library_free_and_end_on_a_cancel)
{
    plug("KEY");
    const auto list_and_cancel = [] {
        // The listing runs while the other thread waits, so the wait must not hold the library's
        // lock.
        EXPECT_BYTES(listed(), "'KEY' 00 00");
        EXPECT_EQ(SKF_CancelWaitForDevEvent(), SAR_OK);
    };
    EXPECT_EQ(wait_during(list_and_cancel), SAR_NOT_EVENTERR);
    EXPECT_EQ(event_, unwritten);
}

TEST_F(device_events, fail_without_a_window)
{
    char name = 0;
    sim::refuse(sim::system_call::create_window, 8);
    EXPECT_EQ(SKF_WaitForDevEvent(&name, &size_, &event_), SAR_FAIL);
}

} // namespace
} // namespace test
