#include "tests/sim/guarded.h"
#include "tests/sim/violation.h"
#include "tests/sim/win32/imports.h"

#include <dbt.h>

#include <algorithm>
#include <future>
#include <list>
#include <thread>

namespace sim {
namespace {

constexpr GUID usb_device_class{0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};

struct registration {
    HWND window;
    std::shared_future<void> last_delivery = {};
};

using registrations = guarded<std::list<registration>>;

std::vector<char> broadcast_block(const std::string& name, broadcast_kind kind)
{
    std::vector<char> block(sizeof(DEV_BROADCAST_DEVICEINTERFACE_A) + name.size());
    auto& header = *reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_A*>(block.data());
    header.dbcc_size = block.size();
    header.dbcc_devicetype = static_cast<DWORD>(kind);
    header.dbcc_classguid = usb_device_class;
    name.copy(block.data() + offsetof(DEV_BROADCAST_DEVICEINTERFACE_A, dbcc_name), name.size());
    return block;
}

// Sending blocks until the window's thread looks at its messages, so a thread of its own does it,
// after the one that carries the broadcast before.
void send_in_turn(registration& target, WPARAM event_type, const std::vector<char>& block)
{
    std::packaged_task<void()> delivery([=, window = target.window, before = target.last_delivery] {
        if (before.valid()) before.wait();
        SendMessageA(window, WM_DEVICECHANGE, event_type, reinterpret_cast<LPARAM>(block.data()));
    });
    target.last_delivery = delivery.get_future();
    std::thread(std::move(delivery)).detach();
}

HDEVNOTIFY WINAPI register_notification(HANDLE recipient, LPVOID filter, DWORD flags)
{
    const auto& wanted = *static_cast<DEV_BROADCAST_DEVICEINTERFACE_A*>(filter);
    require(wanted.dbcc_size == 32 && wanted.dbcc_devicetype == DBT_DEVTYP_DEVICEINTERFACE &&
                wanted.dbcc_classguid == usb_device_class && flags == DEVICE_NOTIFY_WINDOW_HANDLE,
            "a window registers for USB device interfaces");
    return &registrations()->emplace_back(static_cast<HWND>(recipient));
}

BOOL WINAPI unregister_notification(HDEVNOTIFY handle)
{
    const size_t removed = registrations()->remove_if([&](const registration& entry) { return &entry == handle; });
    return require(removed == 1, "a notification is unregistered once");
}

HWND WINAPI create_window(DWORD extended_style, LPCSTR class_name, LPCSTR title, DWORD style, int x, int y, int width,
                          int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID data)
{
    if (const auto error = platform::take_refusal(system_call::create_window)) return fail_with<HWND>(*error);
    return SIM_REAL(CreateWindowExA)(extended_style, class_name, title, style, x, y, width, height, parent, menu,
                                     instance, data);
}

BOOL WINAPI get_message(LPMSG message, HWND window, UINT first, UINT last)
{
    if (const auto error = platform::take_refusal(system_call::get_message)) return fail_with(*error, -1);
    const platform::listener listening;
    return SIM_REAL(GetMessageA)(message, window, first, last);
}

} // namespace

void broadcast(std::uint32_t event_type, const std::string& name, broadcast_kind kind)
{
    const registrations all;
    for (registration& target : *all)
        if (IsWindow(target.window)) send_in_turn(target, event_type, broadcast_block(name, kind));
}

std::vector<std::string> windows()
{
    const registrations all;
    std::vector<std::string> names;
    for (const registration& entry : *all) {
        char name[MAX_PATH] = {};
        if (GetClassNameA(entry.window, name, sizeof name) != 0) names.emplace_back(name);
    }
    return names;
}

void redirect_window_calls(HMODULE module)
{
    SIM_REDIRECT(module, RegisterDeviceNotificationA, register_notification);
    SIM_REDIRECT(module, UnregisterDeviceNotification, unregister_notification);
    SIM_REDIRECT(module, CreateWindowExA, create_window);
    SIM_REDIRECT(module, GetMessageA, get_message);
}

} // namespace sim
