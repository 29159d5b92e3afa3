#include "tests/sim/driver.h"
#include "tests/sim/violation.h"
#include "tests/sim/win32/imports.h"

#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

// The I/O service as a real pipe server. Its name ends in the process id, so that test programs that
// run side by side each reach their own.
namespace sim {
namespace {

constexpr DWORD pipe_capacity = 0x8000;

std::atomic<DWORD> g_wait_ms;
std::atomic<bool> g_is_exiting;

std::wstring own_pipe_name()
{
    return std::wstring(io_service_pipe) + std::to_wstring(GetCurrentProcessId());
}

HANDLE new_instance()
{
    return CreateNamedPipeW(own_pipe_name().c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE,
                            PIPE_UNLIMITED_INSTANCES, pipe_capacity, pipe_capacity, 0, nullptr);
}

void answer_client(HANDLE pipe)
{
    bytes message(pipe_capacity);
    DWORD size = 0;
    if (!ReadFile(pipe, message.data(), message.size(), &size, nullptr)) return;
    message.resize(size);
    const std::optional<bytes> reply = serve_pipe_message(message, g_wait_ms);
    if (reply && WriteFile(pipe, reply->data(), reply->size(), &size, nullptr)) FlushFileBuffers(pipe);
}

[[noreturn]] void serve(HANDLE listening)
{
    for (;;) {
        ConnectNamedPipe(listening, nullptr);
        // The next instance is there before this client has its reply and can call again.
        HANDLE connected = std::exchange(listening, new_instance());
        answer_client(connected);
        CloseHandle(connected);
    }
}

void start_server()
{
    std::thread(serve, new_instance()).detach();
    // The library closes its devices at exit, when the system has already ended the server's thread.
    std::atexit([] { g_is_exiting = true; });
}

BOOL WINAPI call_named_pipe(LPCWSTR name, LPVOID message, DWORD size, LPVOID reply, DWORD capacity, DWORD* received,
                            DWORD wait_ms)
{
    static std::once_flag started;

    if (g_is_exiting || !require(name == io_service_pipe, "the only pipe is the I/O service's"))
        return fail_with(ERROR_FILE_NOT_FOUND);
    std::call_once(started, start_server);
    g_wait_ms = wait_ms;
    return SIM_REAL(CallNamedPipeW)(own_pipe_name().c_str(), message, size, reply, capacity, received, wait_ms);
}

} // namespace

void redirect_pipe_calls(HMODULE module)
{
    SIM_REDIRECT(module, CallNamedPipeW, call_named_pipe);
}

} // namespace sim
