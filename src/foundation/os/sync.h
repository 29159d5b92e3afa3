#pragma once

#include "foundation/bytes.h"

namespace zrskf {

struct os_handle_closer {
    void operator()(void* handle) const;
};

// Owns a system handle. Null is no handle.
using os_handle = std::unique_ptr<void, os_handle_closer>;

struct os_security_descriptor_releaser {
    void operator()(void* descriptor) const;
};

using os_security_descriptor = std::unique_ptr<void, os_security_descriptor_releaser>;

constexpr u32 wait_forever = 0xFFFFFFFF;

enum class wait_result : u32 {
    signalled = 0,
    abandoned = 0x80, // held now, after its owner ended without releasing it
    timed_out = 0x102,
    failed = 0xFFFFFFFF,
};

// From the security descriptor definition language.
os_security_descriptor os_parse_security_descriptor(const char* text);

os_handle os_open_mutex(const char* name);

// A new mutex without an owner, or the existing one of that name. No descriptor gives default security.
// No name gives a new one that only this process can reach.
os_handle os_create_mutex(const char* name, const os_security_descriptor& descriptor);
wait_result os_wait(const os_handle& object, u32 timeout_ms);
void os_release_mutex(const os_handle& mutex);

// A lock between the threads of this process, for short stretches. It is not recursive, and needs
// neither set-up nor release, so it works at any time between load and unload.
class os_lock {
public:
    void lock();
    void unlock();

private:
    void* state_ = nullptr;
};

} // namespace zrskf
