// What another process on the desktop can do to the device-change window: write its data, and send it
// device changes of its own making. Here the test sends them, as such a process would.

#include "tests/device/device_events.h"

#include <windows.h>

#include <dbt.h>

#include <atomic>

namespace test {
namespace {

using zrskf::dev_event;

constexpr size_t name_offset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_A, dbcc_name);
constexpr std::string_view matching_path = R"(\\?\usb#vid_3a7d&pid_c41e#1#{a5dcbf10-6530-11d2-901f-00c04fb951ed})";
constexpr size_t whole_size = name_offset + matching_path.size() + 1;

std::atomic<bool> g_is_foreign_code_run = false;

// Code that the other process would have the window run. It would cancel the wait.
std::uint32_t foreign_code(const void* /*broadcast*/)
{
    g_is_foreign_code_run = true;
    return 0x466;
}

// A device-interface broadcast that names `path` in full, whatever size its header gives.
std::vector<char> broadcast_block(std::string_view path, size_t given_size)
{
    std::vector<char> block(sizeof(DEV_BROADCAST_DEVICEINTERFACE_A) + path.size());
    auto& header = *reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_A*>(block.data());
    header.dbcc_size = static_cast<DWORD>(given_size);
    header.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    path.copy(block.data() + name_offset, path.size());
    return block;
}

class window_intruders : public device_events {
protected:
    static HWND own_window_handle()
    {
        const std::string class_name = own_window().front();
        return FindWindowA(class_name.c_str(), class_name.c_str());
    }

    // As another process would, from the window's own thread, so that nothing waits for a window that has
    // stopped listening.
    static void send_to_own_window(WPARAM event_type, const std::vector<char>& block)
    {
        SendMessageA(own_window_handle(), WM_DEVICECHANGE, event_type, reinterpret_cast<LPARAM>(block.data()));
    }
};

TEST_F(window_intruders, cannot_have_it_run_what_they_wrote_into_its_data)
{
    on_new_thread([] {
        EXPECT_EQ(wait_during(arrive), dev_event::arrival); // the window stays
        SetWindowLongPtrA(own_window_handle(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&foreign_code));
        send_to_own_window(DBT_DEVICEARRIVAL, broadcast_block(matching_path, whole_size));
        EXPECT_EQ(zrskf::dev_event_wait(default_filter), dev_event::arrival);
    });
    EXPECT_FALSE(g_is_foreign_code_run);
}

TEST_F(window_intruders, get_only_whole_arrivals_and_removals_read_and_no_byte_beyond_their_size)
{
    const struct {
        WPARAM event_type;
        size_t given_size;
    } sent[] = {
        {DBT_DEVICEREMOVECOMPLETE, name_offset},     // no room for the name: read without one
        {DBT_DEVICEREMOVECOMPLETE, sizeof(DWORD)},   // not even a whole header
        {DBT_DEVICEREMOVECOMPLETE, name_offset + 8}, // "\\?\usb#", which matches nothing
        {DBT_DEVICEQUERYREMOVE, whole_size},         // the system would copy no header of these
        {DBT_DEVNODES_CHANGED, whole_size},
    };
    std::optional<log_mark> after_arrival;
    on_new_thread([&] {
        EXPECT_EQ(wait_during(arrive), dev_event::arrival); // the window stays
        after_arrival.emplace();
        for (const auto& message : sent)
            send_to_own_window(message.event_type, broadcast_block(matching_path, message.given_size));
        zrskf::dev_event_cancel();
        EXPECT_EQ(zrskf::dev_event_wait(default_filter), dev_event::cancel);
    });
    const std::vector<std::string> lines = after_arrival->messages();
    ASSERT_EQ(lines.size(), 4U);
    for (const size_t line : {0U, 2U})
        EXPECT_TRUE(lines[line].ends_with("] = 8004, devHdr->dbch_devicetype =5")) << line;
    const std::string rest = ", filter = " + std::string(default_filter) + ", event = 0";
    EXPECT_TRUE(lines[1].ends_with("]: 8004, device string: " + rest));
    EXPECT_TRUE(lines[3].ends_with(R"(]: 8004, device string: \\?\usb#)" + rest));
}

TEST_F(window_intruders, still_have_an_arrival_read_whose_name_fills_its_size)
{
    on_new_thread([] {
        EXPECT_EQ(wait_during(arrive), dev_event::arrival);
        send_to_own_window(DBT_DEVICEARRIVAL, broadcast_block(matching_path, whole_size - 1));
        EXPECT_EQ(zrskf::dev_event_wait(default_filter), dev_event::arrival);
    });
}

} // namespace
} // namespace test
