#pragma once

#include <mutex>

namespace sim {

// The one State of the process, locked for as long as this object lives. The State is never destroyed:
// the library still calls the system while its own static objects end.
template <class State>
class guarded {
public:
    State* operator->() const { return &shared().state; }
    State& operator*() const { return shared().state; }

private:
    struct holder {
        std::recursive_mutex mutex;
        State state;
    };

    static holder& shared()
    {
        static holder& instance = *new holder();
        return instance;
    }

    std::scoped_lock<std::recursive_mutex> lock_{shared().mutex};
};

// Covers all devices. Tokens and hooks run under it, and may call back into the bus.
using bus_lock = guarded<struct bus_traffic>;

struct bus_traffic {};

} // namespace sim
