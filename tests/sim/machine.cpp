/*
 * Holds the state of the simulated computer, which tests set and the platform functions read.
 * Settings, refusals, recorded sleeps and hooks share one guarded struct, while the clock, two
 * switches and the count of listeners are atomics. A sleep is recorded, shown to the hook, added
 * to the clock and then sat out, in real time only if the test asked for it.
 */
#include "tests/sim/machine.h"

#include "tests/sim/guarded.h"

#include <atomic>
#include <map>

namespace sim {
namespace {

struct refusal {
    std::uint32_t error = 0;
    int times = 0;
};

struct machine_state {
    bool is_real_time = false;
    bool is_protected = false;
    bool has_dll_search_flags = true;
    logon_session logon;
    std::map<system_call, refusal> refusals;
    std::vector<std::uint32_t> sleeps;
    std::function<void(std::uint32_t)> sleep_hook;
    std::function<void()> listen_hook;
};

using machine = guarded<machine_state>;

// These lie outside machine_state, so replacing that struct does not touch them. reset_machine
// restores the two switches itself. It leaves the count of listeners, which those still alive will
// lower when they end.
std::atomic<std::uint64_t> g_clock_ms = 1'000'000;
std::atomic<bool> g_recording = true;
std::atomic<bool> g_logging = true;
std::atomic<int> g_listeners = 0;

} // namespace

void use_real_time(bool on)
{
    machine()->is_real_time = on;
}

std::uint64_t clock_ms()
{
    return g_clock_ms;
}

void advance_clock(std::uint32_t milliseconds)
{
    g_clock_ms += milliseconds;
}

std::vector<std::uint32_t> sleeps()
{
    return machine()->sleeps;
}

void on_sleep(std::function<void(std::uint32_t)> hook)
{
    machine()->sleep_hook = std::move(hook);
}

void set_recording(bool on)
{
    g_recording = on;
}

bool is_recording()
{
    return g_recording;
}

void set_logging(bool on)
{
    g_logging = on;
}

void set_protected_mode(bool on)
{
    machine()->is_protected = on;
}

void set_dll_search_flags(bool supported)
{
    machine()->has_dll_search_flags = supported;
}

void set_logon(const logon_session& session)
{
    machine()->logon = session;
}

void refuse(system_call call, std::uint32_t error, int times)
{
    // Replaces an earlier refusal of the same call, including what was left of its count.
    machine()->refusals[call] = {error, times};
}

bool is_listening()
{
    return g_listeners > 0;
}

void on_listen(std::function<void()> hook)
{
    machine()->listen_hook = std::move(hook);
}

void reset_machine()
{
    *machine() = {};
    g_recording = true;
    g_logging = true;
}

void platform::sleep(std::uint32_t milliseconds)
{
    // A sleep of 0 ms is neither recorded nor shown to the hook, and the clock stands still.
    if (milliseconds == 0) return pause(0);

    if (is_recording()) machine()->sleeps.push_back(milliseconds);
    // Copied in a statement of its own, so that the guard is gone before the hook runs. The hook
    // may itself use functions that need the machine.
    const auto hook = machine()->sleep_hook;
    if (hook) hook(milliseconds);
    // The clock moves only now, so the hook still sees the time at which the sleep began.
    sit_out(milliseconds);
}

void platform::sit_out(std::uint32_t timeout_ms)
{
    advance_clock(timeout_ms);
    // Read before the pause, as a guard inside the call's argument would last for the whole sleep.
    const bool is_real_time = machine()->is_real_time;
    pause(is_real_time ? timeout_ms : 0);
}

std::optional<std::uint32_t> platform::take_refusal(system_call call)
{
    // One guard covers the lookup and the countdown, so two threads cannot both take the last
    // refusal. With times at 2, two calls get the error and the third gets no value.
    const machine state;
    const auto found = state->refusals.find(call);
    if (found == state->refusals.end() || found->second.times == 0) return std::nullopt;
    --found->second.times;
    return found->second.error;
}

bool platform::is_logging()
{
    return g_logging;
}

bool platform::is_protected_mode()
{
    return machine()->is_protected;
}

bool platform::has_dll_search_flags()
{
    return machine()->has_dll_search_flags;
}

logon_session platform::logon()
{
    return machine()->logon;
}

platform::listener::listener()
{
    // Counted before the hook runs, so that is_listening() is already true inside it.
    ++g_listeners;
    const auto hook = machine()->listen_hook;
    if (hook) hook();
}

platform::listener::~listener()
{
    --g_listeners;
}

} // namespace sim
