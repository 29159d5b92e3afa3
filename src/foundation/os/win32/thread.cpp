#include "foundation/os/thread.h"

#include <windows.h>

namespace zrskf {
namespace {

constexpr int stop_polls = 10;
constexpr DWORD stop_poll_ms = 100;

DWORD WINAPI thread_main(void* record)
{
    auto& thread = *static_cast<os_thread*>(record);
    return thread.run(thread);
}

DWORD exit_code(const os_thread& thread)
{
    DWORD code = 0;
    GetExitCodeThread(thread.handle.get(), &code);
    return code;
}

} // namespace

std::unique_ptr<os_thread> os_thread_create(os_thread::routine run, void* context, const char* event_name)
{
    auto thread = std::make_unique<os_thread>();
    thread->run = run;
    thread->context = context;
    thread->stop_event.reset(CreateEventA(nullptr, FALSE, FALSE, event_name));
    if (thread->stop_event) thread->handle.reset(CreateThread(nullptr, 0, thread_main, thread.get(), 0, nullptr));
    if (!thread->handle) return nullptr;
    return thread;
}

bool os_thread_should_run(os_thread& thread, u32 timeout_ms)
{
    return os_wait(thread.stop_event, timeout_ms) == wait_result::timed_out && thread.running;
}

u32 os_thread_stop(os_thread& thread)
{
    thread.running = false;
    SetEvent(thread.stop_event.get());
    for (int poll = 0; poll < stop_polls && exit_code(thread) == STILL_ACTIVE; ++poll)
        Sleep(stop_poll_ms);

    const DWORD code = exit_code(thread);
    if (code == STILL_ACTIVE && TerminateThread(thread.handle.get(), code)) os_wait(thread.handle, wait_forever);
    thread.stop_event.reset();
    thread.handle.reset();
    return code;
}

void os_thread_destroy(std::unique_ptr<os_thread> thread)
{
    if (thread && thread->handle) os_thread_stop(*thread);
}

} // namespace zrskf
