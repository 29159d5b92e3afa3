#pragma once

#include "foundation/os/sync.h"

#include <atomic>
#include <mutex>

namespace zrskf {

// Runs a lazy initialisation once. std::call_once and function-local statics would start the compiler's
// thread runtime, whose system handles outlive an unload of the library.
class once {
public:
    template <class Initialise>
    void run(Initialise initialise)
    {
        if (done_) return;
        const std::scoped_lock guard(lock_);
        if (!done_) initialise();
        done_ = true;
    }

private:
    os_lock lock_;
    std::atomic<bool> done_ = false;
};

} // namespace zrskf
