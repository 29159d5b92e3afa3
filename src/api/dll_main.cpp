#include <windows.h>

// There is nothing to do here: the process-wide objects and the device filter have their first values from
// the compiler, and their destructors run after the last call. Nothing waits while the loader lock is held.
extern "C" BOOL WINAPI DllMain(HINSTANCE /*module*/, DWORD /*reason*/, LPVOID /*reserved*/)
{
    return TRUE;
}
