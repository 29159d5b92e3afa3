#pragma once

#include "foundation/os/sync.h"

#include <array>
#include <string_view>

namespace zrskf {

enum class lock_result {
    held,
    skipped, // the time-out was 0
    timed_out,
    failed,
};

// A named mutex that all processes of the machine share. It is opened on first use, belongs to the
// thread that locked it, and is recursive.
//
// Another account can keep the name from ever being a mutex, by giving it to an object of another type.
// From the first time that the named mutex fails a Lock, the threads of this process also meet at a mutex
// of their own, first, with the same time-out. It alone holds them apart while the name cannot be opened.
class zr_mutex {
public:
    constexpr zr_mutex() = default;
    ~zr_mutex() { Destroy(); }

    // Stores the name ahead of the first Lock. A name that is already stored stays.
    void Init(std::string_view name);
    lock_result Lock(std::string_view name, u32 timeout_ms);
    void UnLock();
    void Destroy();

private:
    bool open(std::string_view name);
    bool is_open();
    lock_result wait_named(u32 timeout_ms);
    const os_handle* local_mutex(bool make);
    void set_name(std::string_view name);
    const char* stored_name() const { return name_.data(); }

    os_lock opening_; // sets the fields below; once set, only Destroy changes them, so they are read without it
    os_handle m_mutex;
    std::array<char, 256> name_{};
    os_handle local_;
};

// Holds a zr_mutex for a scope. The work goes on even when the wait failed.
class zr_auto_mutex {
public:
    zr_auto_mutex(zr_mutex* mutex, std::string_view name) : mutex_(mutex)
    {
        if (mutex_) mutex_->Lock(name, wait_forever);
    }

    zr_auto_mutex(const zr_auto_mutex&) = delete;
    zr_auto_mutex& operator=(const zr_auto_mutex&) = delete;

    ~zr_auto_mutex()
    {
        if (mutex_) mutex_->UnLock();
    }

private:
    zr_mutex* mutex_;
};

} // namespace zrskf
