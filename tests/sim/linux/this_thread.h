#pragma once

#include <memory>

namespace sim {

// Stands for the calling thread, and expires when that ends.
inline std::weak_ptr<const void> this_thread_life()
{
    thread_local const auto life = std::make_shared<const char>();
    return life;
}

} // namespace sim
