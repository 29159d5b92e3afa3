// The few thread functions that the compiler's exception support calls. MinGW's own open two handles and a
// thread-local slot while the library is being loaded, and never give them back.
//
// Only the DLL has this file. Code that needs more of MinGW's thread library, such as a function-local
// static, does not link beside it.

#include <windows.h>

#include <cerrno>
#include <pthread.h>

namespace {

static_assert(sizeof(pthread_mutex_t) == sizeof(SRWLOCK) && sizeof(pthread_once_t) == sizeof(INIT_ONCE));

SRWLOCK* as_lock(pthread_mutex_t* mutex)
{
    return reinterpret_cast<SRWLOCK*>(mutex);
}

// The runtime asks for one slot, at the first exception.
struct thread_slot {
    DWORD index = TLS_OUT_OF_INDEXES;

    ~thread_slot()
    {
        if (index != TLS_OUT_OF_INDEXES) TlsFree(index);
    }
};

// Made first, so that it outlives every object whose destructor may catch an exception.
[[gnu::init_priority(101)]] thread_slot g_slot;

} // namespace

int pthread_once(pthread_once_t* once_flag, void (*function)())
{
    auto* const once = reinterpret_cast<INIT_ONCE*>(once_flag);
    BOOL is_first = FALSE;
    if (InitOnceBeginInitialize(once, 0, &is_first, nullptr) && is_first) {
        function();
        InitOnceComplete(once, 0, nullptr);
    }
    return 0;
}

int pthread_mutex_init(pthread_mutex_t* mutex, const pthread_mutexattr_t* /*attributes*/)
{
    InitializeSRWLock(as_lock(mutex));
    return 0;
}

int pthread_mutex_destroy(pthread_mutex_t* /*mutex*/)
{
    return 0;
}

int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    AcquireSRWLockExclusive(as_lock(mutex));
    return 0;
}

int pthread_mutex_unlock(pthread_mutex_t* mutex)
{
    ReleaseSRWLockExclusive(as_lock(mutex));
    return 0;
}

// Nothing is called at a thread's end, so a thread that once ran out of memory leaves a few bytes behind.
int pthread_key_create(pthread_key_t* key, void (* /*release*/)(void*))
{
    *key = g_slot.index = TlsAlloc();
    return g_slot.index == TLS_OUT_OF_INDEXES ? EAGAIN : 0;
}

void* pthread_getspecific(pthread_key_t key)
{
    const DWORD error = GetLastError();
    void* const value = TlsGetValue(key);
    SetLastError(error);
    return value;
}

int pthread_setspecific(pthread_key_t key, const void* value)
{
    return TlsSetValue(key, const_cast<void*>(value)) ? 0 : EINVAL;
}
