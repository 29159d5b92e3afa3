#include "foundation/os/window.h"

#include <windows.h>

#include <dbt.h>

namespace zrskf {
namespace {

constexpr GUID usb_device_class{0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};
constexpr size_t max_name_length = 255;

device_broadcast read_broadcast(WPARAM event_type, const DEV_BROADCAST_HDR& header)
{
    device_broadcast broadcast{event_type, header.dbch_devicetype, {}};
    if (header.dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE) {
        const char* name =
            reinterpret_cast<const char*>(&header) + offsetof(DEV_BROADCAST_DEVICEINTERFACE_A, dbcc_name);
        broadcast.name = {name, strnlen(name, max_name_length)};
    }
    return broadcast;
}

LRESULT CALLBACK dev_event_wnd_proc(HWND window, UINT message, WPARAM event_type, LPARAM data) noexcept
{
    if (message == WM_DEVICECHANGE && data != 0) {
        const auto handler = reinterpret_cast<broadcast_handler>(GetWindowLongPtrA(window, GWLP_USERDATA));
        try {
            const u32 posted = handler(read_broadcast(event_type, *reinterpret_cast<DEV_BROADCAST_HDR*>(data)));
            if (posted != 0) PostMessageA(window, posted, 0, 0);
        } catch (const std::exception&) {
            // No exception may travel through the window manager; the broadcast is lost.
        }
    }
    return DefWindowProcA(window, message, event_type, data);
}

void set_procedure(HWND window, WNDPROC procedure)
{
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
}

// The address in user32 itself: the name DefWindowProcA may stand for an import stub in this library.
WNDPROC default_procedure()
{
    FARPROC function = GetProcAddress(GetModuleHandleA("user32.dll"), "DefWindowProcA");
    return reinterpret_cast<WNDPROC>(reinterpret_cast<void*>(function));
}

HDEVNOTIFY dev_event_register(HWND window)
{
    DEV_BROADCAST_DEVICEINTERFACE_A filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = usb_device_class;
    return RegisterDeviceNotificationA(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

void dev_event_unregister(HDEVNOTIFY notification)
{
    if (notification) UnregisterDeviceNotification(notification);
}

} // namespace

struct os_window::state {
    std::string class_name;
    DWORD thread = GetCurrentThreadId();
    HWND window = nullptr;
    HDEVNOTIFY notification = nullptr;

    // False once the thread has ended, even when the handle has come to name another window.
    bool exists() const { return GetWindowThreadProcessId(window, nullptr) == thread; }
};

std::unique_ptr<os_window> os_window::create(const std::string& class_name, broadcast_handler handler)
{
    auto created = std::make_unique<os_window>(std::make_unique<state>(state{class_name}));

    // A class can outlive the library, so only the window points at code in here. Registering fails
    // when the class is left from an earlier window, which is as good.
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = default_procedure();
    window_class.lpszClassName = class_name.c_str();
    RegisterClassA(&window_class);

    HWND window = CreateWindowExA(0, class_name.c_str(), class_name.c_str(), 0, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    if (!window) return nullptr;

    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(handler));
    set_procedure(window, dev_event_wnd_proc);
    ShowWindow(window, SW_HIDE);
    UpdateWindow(window);
    created->state_->window = window;
    created->state_->notification = dev_event_register(window);
    return created;
}

os_window::os_window(std::unique_ptr<state> created) : state_(std::move(created)) {}

os_window::~os_window()
{
    dev_event_unregister(state_->notification);
    if (belongs_to_this_thread()) {
        DestroyWindow(state_->window);
    } else if (state_->exists()) {
        // Only its own thread can destroy a window. Until it does, no message may reach this library.
        set_procedure(state_->window, default_procedure());
        post(WM_CLOSE);
    }
    UnregisterClassA(state_->class_name.c_str(), nullptr);
}

bool os_window::belongs_to_this_thread() const
{
    return state_->thread == GetCurrentThreadId() && state_->exists();
}

void os_window::post(u32 message) const
{
    if (state_->exists()) PostMessageA(state_->window, message, 0, 0);
}

std::optional<u32> os_window::next_message(u32 first, u32 last) const
{
    MSG message{};
    const BOOL result = GetMessageA(&message, state_->window, first, last);
    if (result > 0) return message.message;

    // The request to quit was meant for the host's own message loop.
    if (result == 0) PostQuitMessage(static_cast<int>(message.wParam));
    return std::nullopt;
}

} // namespace zrskf
