/*
 * Stands in for the Windows mutex and lock calls with standard C++ threading. A handle owns a
 * heap-allocated shared pointer to a mutex, while the table of names holds weak pointers only, so
 * a name goes dead with the last handle. Waiting and releasing reach through the handle to the
 * mutex, which keeps its depth, its owner and a pointer that expires with the owner's thread.
 * Opening and creating first ask the simulated machine whether they must fail.
 */
#include "foundation/os/sync.h"

#include "tests/sim/guarded.h"
#include "tests/sim/linux/refusal.h"
#include "tests/sim/linux/this_thread.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <thread>

namespace zrskf {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// A Windows mutex: recursive, deaf to a release by others, and abandoned when its owner ends.
class named_mutex {
public:
    wait_result wait(u32 timeout_ms)
    {
        // Nothing notifies the waiters when an owner's thread ends, so they wake at least this
        // often to look.
        constexpr milliseconds look_for_abandonment(10);

        // This is real time, not the simulated clock. With a timeout of 0 a free mutex is still
        // taken, because the loop tests the mutex before the deadline.
        const auto deadline = steady_clock::now() + milliseconds(timeout_ms);
        std::unique_lock lock(mutex_);
        while (depth_ > 0 && !owner_life_.expired() && owner_ != os_thread_id()) {
            if (steady_clock::now() >= deadline) return wait_result::timed_out;
            released_.wait_for(lock, look_for_abandonment);
        }
        // The loop also ends for a free mutex and for its owner. A depth above 0 under another
        // owner therefore means that the owner's thread has ended.
        const bool is_abandoned = depth_ > 0 && owner_ != os_thread_id();
        if (is_abandoned) depth_ = 0;
        // Only the first level records the owner. A second wait by the same thread raises the
        // depth from 1 to 2 and so needs two releases.
        if (depth_++ == 0) {
            owner_ = os_thread_id();
            owner_life_ = sim::this_thread_life();
        }
        return is_abandoned ? wait_result::abandoned : wait_result::signalled;
    }

    void release()
    {
        const std::scoped_lock lock(mutex_);
        // The decrement comes last, so a call by another thread leaves the depth alone. Going from
        // 2 to 1 wakes nobody, from 1 to 0 one waiter.
        if (depth_ > 0 && owner_ == os_thread_id() && --depth_ == 0) released_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    int depth_ = 0;
    u32 owner_ = 0;
    std::weak_ptr<const void> owner_life_;
};

// A handle points at one of these. The mutex ends with its last handle.
using mutex_reference = std::shared_ptr<named_mutex>;
using mutex_names = sim::guarded<std::map<std::string, std::weak_ptr<named_mutex>>>;

named_mutex& mutex_of(const os_handle& handle)
{
    return **static_cast<mutex_reference*>(handle.get());
}

} // namespace

void os_handle_closer::operator()(void* handle) const
{
    delete static_cast<mutex_reference*>(handle);
}

void os_security_descriptor_releaser::operator()(void* descriptor) const
{
    delete static_cast<std::string*>(descriptor);
}

os_security_descriptor os_parse_security_descriptor(const char* text)
{
    return os_security_descriptor(new std::string(text));
}

os_handle os_open_mutex(const char* name)
{
    if (sim::is_refused(sim::system_call::open_mutex)) return nullptr;
    // An unknown name gets an empty entry here, which locks to null just as one whose mutex has
    // ended. Both count as not found.
    if (const mutex_reference found = (*mutex_names())[name].lock()) return os_handle(new mutex_reference(found));
    os_set_last_error(os_error_not_found);
    return nullptr;
}

os_handle os_create_mutex(const char* name, const os_security_descriptor& /*descriptor*/)
{
    if (sim::is_refused(sim::system_call::create_mutex)) return nullptr;
    // A mutex without a name enters no table, so no later call can find it.
    if (!name) return os_handle(new mutex_reference(std::make_shared<named_mutex>()));
    // One guard object spans the lookup and the insertion, so that two threads creating the same
    // name share one mutex.
    const mutex_names names;
    mutex_reference mutex = (*names)[name].lock();
    if (!mutex) (*names)[name] = mutex = std::make_shared<named_mutex>();
    return os_handle(new mutex_reference(mutex));
}

wait_result os_wait(const os_handle& object, u32 timeout_ms)
{
    return object ? mutex_of(object).wait(timeout_ms) : wait_result::failed;
}

void os_release_mutex(const os_handle& mutex)
{
    mutex_of(mutex).release();
}

void os_lock::lock()
{
    // Any non-null value means locked. The acquire pairs with the release in unlock, so the next
    // holder sees what the last one wrote. The lock is not recursive: a thread that takes it twice
    // spins forever.
    while (std::atomic_ref(state_).exchange(this, std::memory_order_acquire) != nullptr)
        std::this_thread::yield();
}

void os_lock::unlock()
{
    std::atomic_ref(state_).store(nullptr, std::memory_order_release);
}

} // namespace zrskf
