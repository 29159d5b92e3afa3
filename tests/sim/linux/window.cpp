/*
 * Models each window as a queue that belongs to the thread which created it. A broadcast is copied
 * into the queue of every window whose thread still lives, and next_message later hands it to the
 * window's handler on that thread. What the handler returns joins the posted messages, from which
 * next_message picks the first in the wanted range. The list of windows and each queue are guarded
 * separately.
 */
#include "foundation/os/window.h"

#include "tests/sim/guarded.h"
#include "tests/sim/linux/refusal.h"
#include "tests/sim/linux/this_thread.h"

#include <condition_variable>
#include <deque>
#include <list>

namespace zrskf {
namespace {

struct queued_broadcast {
    u32 event_type;
    sim::broadcast_kind kind;
    std::string name;
};

struct message_queue {
    std::string class_name;
    broadcast_handler handler = nullptr;
    // These initializers run on the thread that creates the window, which is what ties the queue
    // to it.
    u32 thread = os_thread_id();
    std::weak_ptr<const void> thread_life = sim::this_thread_life();

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<queued_broadcast> broadcasts;
    std::deque<u32> posted;

    // As on Windows, what the system sends is handled before anything posted is handed out.
    void handle_broadcasts(std::unique_lock<std::mutex>& lock)
    {
        while (!broadcasts.empty()) {
            // Taken out while the lock is held, because others may add to the deque once the
            // handler runs.
            const queued_broadcast next = std::move(broadcasts.front());
            broadcasts.pop_front();
            if (next.event_type != device_broadcast::arrival && next.event_type != device_broadcast::removal) continue;
            // The handler may post to this window or cause a broadcast, and both lock this mutex.
            // Holding it here would deadlock.
            lock.unlock();
            const u32 message = handler({next.event_type, static_cast<u32>(next.kind), next.name});
            lock.lock();
            // A result of 0 means that the handler has nothing to post.
            if (message != 0) posted.push_back(message);
        }
    }
};

using all_queues = sim::guarded<std::list<std::shared_ptr<message_queue>>>;

// Forgets the windows of ended threads and returns a copy of the list. The caller can then lock
// the queues without holding the list, and the shared pointers keep a queue alive even if its
// window is destroyed meanwhile.
std::list<std::shared_ptr<message_queue>> living_queues()
{
    const all_queues queues;
    queues->remove_if([](const auto& queue) { return queue->thread_life.expired(); });
    return *queues;
}

} // namespace

struct os_window::state {
    std::shared_ptr<message_queue> queue = std::make_shared<message_queue>();
};

std::unique_ptr<os_window> os_window::create(const std::string& class_name, broadcast_handler handler)
{
    if (sim::is_refused(sim::system_call::create_window)) return nullptr;
    auto created = std::make_unique<state>();
    created->queue->class_name = class_name;
    created->queue->handler = handler;
    // The queue is listed only once its name and handler are set, since from here on other threads
    // can find it.
    all_queues()->push_back(created->queue);
    return std::make_unique<os_window>(std::move(created));
}

os_window::os_window(std::unique_ptr<state> created) : state_(std::move(created)) {}

os_window::~os_window()
{
    all_queues()->remove(state_->queue);
}

bool os_window::belongs_to_this_thread() const
{
    // The id alone does not suffice, because the system may give the id of an ended thread to a
    // new one.
    return state_->queue->thread == os_thread_id() && !state_->queue->thread_life.expired();
}

void os_window::post(u32 message) const
{
    message_queue& queue = *state_->queue;
    const std::scoped_lock lock(queue.mutex);
    queue.posted.push_back(message);
    queue.changed.notify_all();
}

std::optional<u32> os_window::next_message(u32 first, u32 last) const
{
    // The thread is checked first, so a call from the wrong thread does not use up a refusal.
    if (!belongs_to_this_thread() || sim::is_refused(sim::system_call::get_message)) return std::nullopt;

    // Created before the queue is locked, because its hook may broadcast to this very window. Such
    // a broadcast is handled in the first pass, before any wait.
    const sim::platform::listener listening;
    message_queue& queue = *state_->queue;
    std::unique_lock lock(queue.mutex);
    // The wait sits in the loop's last clause, which continue reaches. Messages that came earlier
    // are thus found without waiting, and a wake-up for nothing only causes another search.
    for (;; queue.changed.wait(lock)) {
        queue.handle_broadcasts(lock);
        // Both ends of the range count. Messages outside it stay queued in their order for a later
        // call.
        const auto found = std::ranges::find_if(queue.posted, [&](u32 id) { return id >= first && id <= last; });
        if (found == queue.posted.end()) continue;
        const u32 message = *found;
        queue.posted.erase(found);
        return message;
    }
}

} // namespace zrskf

namespace sim {

void broadcast(std::uint32_t event_type, const std::string& name, broadcast_kind kind)
{
    constexpr size_t max_name_length = 255;

    // Only a device interface carries its name, cut to 255 characters. For a volume or a port the
    // name arrives empty.
    const std::string carried = name.substr(0, kind == broadcast_kind::device_interface ? max_name_length : 0);
    for (const auto& queue : zrskf::living_queues()) {
        const std::scoped_lock lock(queue->mutex);
        queue->broadcasts.push_back({event_type, kind, carried});
        queue->changed.notify_all();
    }
}

std::vector<std::string> windows()
{
    std::vector<std::string> names;
    for (const auto& queue : zrskf::living_queues())
        names.push_back(queue->class_name);
    return names;
}

} // namespace sim
