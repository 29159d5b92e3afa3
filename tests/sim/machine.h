#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The computer around the bus: its clock, its log file, its windows and its logon session.
namespace sim {

// Call it once, before the library. On Windows it gives the process a temporary directory of its own,
// which child processes share, and redirects zrskf.dll or, when that is not loaded, the program itself.
void attach();

// Sleeps and the waits for stalled requests only move a virtual clock, unless real time is on.
void use_real_time(bool on = true);
std::uint64_t clock_ms();
void advance_clock(std::uint32_t milliseconds);

// The library's sleeps so far, but for those of 0 ms. The hook runs on the sleeping thread.
std::vector<std::uint32_t> sleeps();
void on_sleep(std::function<void(std::uint32_t milliseconds)> hook);

// Always takes real time. In a Windows program that redirects itself, the standard sleep does not.
void pause(std::uint32_t milliseconds);

// Off: no traffic, commands or sleeps are kept.
void set_recording(bool on);
bool is_recording();

// Off: the log file cannot be opened.
void set_logging(bool on);
size_t log_size();
std::string read_log(size_t from = 0);

void set_protected_mode(bool on);

// Off: the system is Windows 7 without the update that brought AddDllDirectory, and with it the search
// flags of LoadLibraryEx, which it then refuses. A library that it loads by its full path then needs
// LOAD_WITH_ALTERED_SEARCH_PATH to take its dependencies from its own directory.
void set_dll_search_flags(bool supported);

struct logon_session {
    std::uint32_t console_id = 1;
    std::uint32_t process_id = 1; // of the session that the process runs in
    bool is_locked = false;
    std::string executable_path = {}; // empty for the program's own
};

void set_logon(const logon_session& session);

enum class system_call { open_mutex, create_mutex, list_interfaces, protected_mode, create_window, get_message };

// The next `times` calls fail and leave that error.
void refuse(system_call call, std::uint32_t error, int times = 1);

constexpr std::uint32_t device_arrival = 0x8000;
constexpr std::uint32_t device_removal = 0x8004;

enum class broadcast_kind : std::uint32_t { volume = 2, port = 3, device_interface = 5 };

// Tells the library's windows of a change. Each hears of it when its thread waits for messages.
void broadcast(std::uint32_t event_type, const std::string& name,
               broadcast_kind kind = broadcast_kind::device_interface);

// The class names of the library's windows, and whether a thread is waiting for a message to one.
std::vector<std::string> windows();
bool is_listening();

// The hook runs on a thread that is about to wait for such a message.
void on_listen(std::function<void()> hook);

// Back to how the process started, but for the clock, the log's content and the windows.
void reset_machine();

// For the two platform sides.
namespace platform {

void sleep(std::uint32_t milliseconds);
void sit_out(std::uint32_t timeout_ms);
std::optional<std::uint32_t> take_refusal(system_call call);
bool is_logging();
bool is_protected_mode();
bool has_dll_search_flags();
logon_session logon();

// Lives while a thread waits for a window message.
struct listener {
    listener();
    listener(const listener&) = delete;
    ~listener();
};

} // namespace platform
} // namespace sim
