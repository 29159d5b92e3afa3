#pragma once

#include <memory>
#include <pthread.h>

namespace sim {

// Stands for the calling thread, and expires when that ends. A thread_local would end too early for the
// main thread, on which the library's static objects may still lock the mutex.
inline std::weak_ptr<const void> this_thread_life()
{
    using life = std::shared_ptr<const char>;

    static const pthread_key_t key = [] {
        pthread_key_t created{};
        pthread_key_create(&created, [](void* ended) { delete static_cast<life*>(ended); });
        return created;
    }();
    if (!pthread_getspecific(key)) pthread_setspecific(key, new life(std::make_shared<const char>()));
    return *static_cast<life*>(pthread_getspecific(key));
}

} // namespace sim
