#include "tests/support/win32/child_process.h"

#include <windows.h>

#include <map>
#include <stdexcept>

namespace test {
namespace {

constexpr std::string_view child_option = "--child";

std::map<std::string, int (*)()>& programs()
{
    static std::map<std::string, int (*)()> by_name;
    return by_name;
}

} // namespace

child_program::child_program(const char* program_name, int (*main)()) : name(program_name)
{
    programs()[name] = main;
}

child_process::child_process(const child_program& program)
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::string arguments = "test " + std::string(child_option) + ' ' + program.name;
    std::wstring command_line(arguments.begin(), arguments.end());

    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION created{};
    if (!CreateProcessW(path, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &created))
        throw std::runtime_error("cannot start a child process");
    CloseHandle(created.hThread);
    handle_ = created.hProcess;
    id_ = created.dwProcessId;
}

child_process::~child_process()
{
    kill();
    CloseHandle(handle_);
}

int child_process::wait()
{
    DWORD exit_code = 0;
    WaitForSingleObject(handle_, INFINITE);
    GetExitCodeProcess(handle_, &exit_code);
    return static_cast<int>(exit_code);
}

void child_process::kill()
{
    TerminateProcess(handle_, EXIT_FAILURE);
    wait();
}

std::optional<int> run_as_child(int argc, char** argv)
{
    if (argc != 3 || argv[1] != child_option) return std::nullopt;
    return programs().at(argv[2])();
}

} // namespace test
