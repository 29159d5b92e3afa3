#pragma once

#include "foundation/os/sync.h"

#include <atomic>

namespace zrskf {

// A worker thread that can be asked to stop.
struct os_thread {
    using routine = u32 (*)(os_thread&);

    routine run = nullptr;
    void* context = nullptr;
    os_handle handle;
    os_handle stop_event;
    std::atomic<bool> running = true;
};

// Null when the thread or its named stop event cannot be made.
std::unique_ptr<os_thread> os_thread_create(os_thread::routine run, void* context, const char* event_name);

// For the thread itself: pauses for the time-out, and is false as soon as it is to stop.
bool os_thread_should_run(os_thread& thread, u32 timeout_ms);

// Gives the thread a second to end, terminates it otherwise, and returns its exit code.
u32 os_thread_stop(os_thread& thread);

// Stops the thread when that has not been done, and frees its record.
void os_thread_destroy(std::unique_ptr<os_thread> thread);

} // namespace zrskf
