#include "foundation/os/window.h"

#include "foundation/os/sync.h"

#include <windows.h>

#include <dbt.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace zrskf {
namespace {

constexpr GUID usb_device_class{0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};
constexpr size_t max_name_length = 255;
constexpr size_t name_offset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_A, dbcc_name);

// The handler of each window of the library. Any process on the desktop can write a window's own data.
class window_handlers {
public:
    void add(HWND window, broadcast_handler handler, const void* owner)
    {
        const std::scoped_lock guard(lock_);
        entries_.push_back({window, handler, owner});
    }

    void remove(const void* owner)
    {
        const std::scoped_lock guard(lock_);
        std::erase_if(entries_, [&](const entry& found) { return found.owner == owner; });
    }

    // The latest, for a handle may come to name a new window once the thread of the old one has ended.
    broadcast_handler find(HWND window)
    {
        const std::scoped_lock guard(lock_);
        const auto found = std::ranges::find(entries_.rbegin(), entries_.rend(), window, &entry::window);
        return found == entries_.rend() ? nullptr : found->handler;
    }

private:
    struct entry {
        HWND window;
        broadcast_handler handler;
        const void* owner;
    };

    os_lock lock_;
    std::vector<entry> entries_;
};

window_handlers g_window_handlers;

// Only arrivals and removals carry a header, and another process may send them: the system then copies
// as many bytes as the header's size says, and nothing beyond them is the sender's.
std::optional<device_broadcast> read_broadcast(WPARAM event_type, LPARAM data)
{
    if ((event_type != DBT_DEVICEARRIVAL && event_type != DBT_DEVICEREMOVECOMPLETE) || data == 0) return std::nullopt;

    const auto* start = reinterpret_cast<const char*>(data);
    const auto& header = *reinterpret_cast<const DEV_BROADCAST_HDR*>(start);
    if (header.dbch_size < sizeof header) return std::nullopt;

    device_broadcast broadcast{static_cast<u32>(event_type), header.dbch_devicetype, {}};
    if (header.dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE && header.dbch_size > name_offset) {
        const char* name = start + name_offset;
        broadcast.name = {name, strnlen(name, std::min<size_t>(header.dbch_size - name_offset, max_name_length))};
    }
    return broadcast;
}

LRESULT CALLBACK dev_event_wnd_proc(HWND window, UINT message, WPARAM event_type, LPARAM data) noexcept
{
    if (message == WM_DEVICECHANGE) {
        const std::optional<device_broadcast> broadcast = read_broadcast(event_type, data);
        const broadcast_handler handler = broadcast ? g_window_handlers.find(window) : nullptr;
        try {
            const u32 posted = handler ? handler(*broadcast) : 0;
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

    g_window_handlers.add(window, handler, created->state_.get());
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
    g_window_handlers.remove(state_.get());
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
