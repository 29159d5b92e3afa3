#pragma once

#include "tests/sim/machine.h"

#include <windows.h>

#include <atomic>

namespace sim {

// Points a module's imports of the USB, clock, window and logon calls at the simulation. attach() does
// it for the library that the program starts with; call it for one that is loaded later.
void redirect_imports(HMODULE module);

// Overwrites one import, if the module has it, and returns what was there.
void* replace_import(HMODULE module, const char* name, void* replacement);

// The system's own function, whatever the importing module has been told.
void* system_function(const char* name);

#define SIM_REAL(function)                                                                                             \
    [] {                                                                                                               \
        static constinit std::atomic<void*> address;                                                                   \
        if (!address) address = ::sim::system_function(#function);                                                     \
        return reinterpret_cast<decltype(&::function)>(address.load());                                                \
    }()

// The cast makes the compiler check the replacement's signature and calling convention.
#define SIM_REDIRECT(module, function, replacement)                                                                    \
    ::sim::replace_import(module, #function, reinterpret_cast<void*>(static_cast<decltype(&::function)>(replacement)))

// Sets the last error and gives the value with which the call fails.
template <class Result = BOOL>
Result fail_with(DWORD error, Result result = {})
{
    SetLastError(error);
    return result;
}

void redirect_device_calls(HMODULE module);
void redirect_discovery_calls(HMODULE module);
void redirect_pipe_calls(HMODULE module);
void redirect_system_calls(HMODULE module);
void redirect_window_calls(HMODULE module);

} // namespace sim
