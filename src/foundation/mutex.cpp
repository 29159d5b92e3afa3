#include "foundation/mutex.h"

#include "foundation/logger.h"
#include "foundation/os/system.h"

#include <mutex>

namespace zrskf {
namespace {

constexpr std::string_view local_fallback_name = "tqsx_mutex_ex";

// All access for every account, so that services and all users' processes can open the same mutex.
constexpr const char* access_for_everyone =
    "D:(A;OICI;GA;;;AN)(A;OICI;GA;;;AU)(A;OICI;GA;;;BA)(A;OICI;GA;;;BG)(A;OICI;GA;;;BU)(A;OICI;GA;;;LS)"
    "(A;OICI;GA;;;SU)(A;OICI;GA;;;SY)(A;OICI;GA;;;WD)";

enum class sharing { everyone, default_security };

os_handle open_mutex(const char* name)
{
    os_handle mutex = os_open_mutex(name);
    if (!mutex) zr_logger::log("OpenMutexA() %s fail  %d", name, os_last_error());
    return mutex;
}

os_handle Create_Shared_Mutex(const char* name)
{
    if (os_handle mutex = open_mutex(name)) {
        zr_logger::log("OpenMutexA %s ok ", name);
        return mutex;
    }
    const os_security_descriptor descriptor = os_parse_security_descriptor(access_for_everyone);
    if (!descriptor) {
        zr_logger::log("ConvertStringSecurityDescriptorToSecurityDescriptor()  fail  %d", os_last_error());
        return nullptr;
    }
    return os_create_mutex(name, descriptor);
}

os_handle Create_Mutex(const char* name, sharing shared)
{
    os_handle mutex = shared == sharing::everyone ? Create_Shared_Mutex(name) : os_create_mutex(name, nullptr);
    if (mutex)
        zr_logger::log("Create_Mutex() %s ok ", name);
    else
        zr_logger::log("Create_Mutex() %s fail  %d", name, os_last_error());
    return mutex;
}

lock_result result_of(wait_result result)
{
    switch (result) {
    case wait_result::signalled:
    case wait_result::abandoned: return lock_result::held;
    case wait_result::timed_out: return lock_result::timed_out;
    default: return lock_result::failed;
    }
}

// What is left of a time-out that began at `start`.
u32 remaining(u32 timeout_ms, u64 start)
{
    if (timeout_ms == wait_forever) return wait_forever;
    const u64 spent = os_tick_count() - start;
    return spent < timeout_ms ? static_cast<u32>(timeout_ms - spent) : 0;
}

} // namespace

void zr_mutex::Init(std::string_view name)
{
    const std::scoped_lock guard(opening_);
    if (name_.front() == '\0') set_name(name);
}

lock_result zr_mutex::Lock(std::string_view name, u32 timeout_ms)
{
    if (timeout_ms == 0) return lock_result::skipped;

    const u64 start = os_tick_count();
    const bool is_named = open(name);
    const os_handle* local = local_mutex(!is_named);
    if (local) {
        if (const lock_result result = result_of(os_wait(*local, timeout_ms)); result != lock_result::held) {
            // Another thread of this process holds the lock: to a reader of the log, the same time-out.
            if (result == lock_result::timed_out && is_named)
                zr_logger::log("Lock()  WAIT_TIMEOUT %s m_mutex=%d", stored_name(), m_mutex.get());
            return result;
        }
    }
    if (!is_named) return local ? lock_result::held : lock_result::failed;

    switch (const lock_result result = wait_named(remaining(timeout_ms, start))) {
    case lock_result::timed_out:
        if (local) os_release_mutex(*local);
        return result;
    case lock_result::failed:
        if (local) return lock_result::held;
        local = local_mutex(true);
        return local ? result_of(os_wait(*local, remaining(timeout_ms, start))) : result;
    default: return result;
    }
}

void zr_mutex::UnLock()
{
    const bool is_named = is_open();
    if (is_named) {
        zr_logger::log("UnLock()  ReleaseMutex %s ok m_mutex=%d", stored_name(), m_mutex.get());
        os_release_mutex(m_mutex);
    } else {
        zr_logger::log("UnLock()   m_mutex=NULL");
    }
    // A thread that does not hold one of them releases nothing of it.
    const os_handle* local = local_mutex(false);
    if (local) os_release_mutex(*local);
    if (is_named || local) os_sleep(0); // lets a waiter in before this thread's next call
}

lock_result zr_mutex::wait_named(u32 timeout_ms)
{
    switch (const wait_result result = os_wait(m_mutex, timeout_ms)) {
    case wait_result::signalled:
        zr_logger::log("Lock()  WAIT_OBJECT_0   %s m_mutex=%d", stored_name(), m_mutex.get());
        return lock_result::held;
    case wait_result::abandoned:
        zr_logger::log("Lock()  WAIT_ABANDONED %s m_mutex=%d  ", stored_name(), m_mutex.get());
        return lock_result::held;
    case wait_result::timed_out:
        zr_logger::log("Lock()  WAIT_TIMEOUT %s m_mutex=%d", stored_name(), m_mutex.get());
        return lock_result::timed_out;
    default:
        zr_logger::log("Lock() default  ret=%d  error=%d %s m_mutex=%d", result, os_last_error(), stored_name(),
                       m_mutex.get());
        return lock_result::failed;
    }
}

void zr_mutex::Destroy()
{
    if (!m_mutex) return zr_logger::log("Destroy()   m_mutex=NULL");

    zr_logger::log("Destroy()  CloseHandle %s  ok m_mutex=%d", stored_name(), m_mutex.get());
    m_mutex.reset();
    local_.reset();
    set_name("");
}

bool zr_mutex::open(std::string_view name)
{
    Init(name);

    const std::scoped_lock guard(opening_);
    if (!m_mutex) m_mutex = open_mutex(stored_name());
    if (m_mutex) return true;

    if (const u32 error = os_last_error(); error == os_error_not_found) {
        m_mutex = Create_Mutex(stored_name(), sharing::everyone);
    } else if (error == os_error_access_denied) {
        set_name(local_fallback_name);
        m_mutex = Create_Mutex(stored_name(), sharing::default_security);
    }
    return m_mutex != nullptr;
}

// Made when `make` is true, and kept.
const os_handle* zr_mutex::local_mutex(bool make)
{
    const std::scoped_lock guard(opening_);
    if (!local_ && make) local_ = os_create_mutex(nullptr, nullptr);
    return local_ ? &local_ : nullptr;
}

bool zr_mutex::is_open()
{
    const std::scoped_lock guard(opening_);
    return m_mutex != nullptr;
}

void zr_mutex::set_name(std::string_view name)
{
    name_ = {};
    name.copy(name_.data(), name_.size() - 1);
}

} // namespace zrskf
