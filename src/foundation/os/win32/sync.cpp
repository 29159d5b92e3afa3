#include "foundation/os/sync.h"

#include <windows.h>

#include <sddl.h>

namespace zrskf {

static_assert(sizeof(os_lock) == sizeof(SRWLOCK));

void os_handle_closer::operator()(void* handle) const
{
    CloseHandle(handle);
}

void os_security_descriptor_releaser::operator()(void* descriptor) const
{
    // The descriptor is freed between a failed creation and the trace of its error.
    const DWORD error = GetLastError();
    LocalFree(descriptor);
    SetLastError(error);
}

os_security_descriptor os_parse_security_descriptor(const char* text)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(text, SDDL_REVISION_1, &descriptor, nullptr))
        return nullptr;
    return os_security_descriptor(descriptor);
}

os_handle os_open_mutex(const char* name)
{
    return os_handle(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name));
}

os_handle os_create_mutex(const char* name, const os_security_descriptor& descriptor)
{
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.get(), FALSE};
    return os_handle(CreateMutexA(descriptor ? &attributes : nullptr, FALSE, name));
}

wait_result os_wait(const os_handle& object, u32 timeout_ms)
{
    return static_cast<wait_result>(WaitForSingleObject(object.get(), timeout_ms));
}

void os_release_mutex(const os_handle& mutex)
{
    ReleaseMutex(mutex.get());
}

void os_lock::lock()
{
    AcquireSRWLockExclusive(reinterpret_cast<SRWLOCK*>(&state_));
}

void os_lock::unlock()
{
    ReleaseSRWLockExclusive(reinterpret_cast<SRWLOCK*>(&state_));
}

} // namespace zrskf
