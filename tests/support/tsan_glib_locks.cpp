// GLib's mutexes and condition variables, as a ThreadSanitizer build of our
// programs sees them. GLib builds both on futexes of its own, which the
// sanitizer does not see, so data that the libraries we call (pango above
// all) guard with a GLib lock is reported as racing whenever two threads use
// it one after the other. Each program of such a build defines the calls
// itself, passes each on to GLib and tells the sanitizer what it
// synchronises: a lock sees everything done before the mutex's earlier
// unlocks, and a condition wait gives up the mutex and takes it again. The
// libraries call GLib through their import tables, so the program's
// definitions take the place of GLib's for them.
#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>

#include <cstdint>

namespace {

// GLib's own entry point of that name, looked up once.
template <typename Function>
Function GlibCall(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using LockCall = void (*)(void*);
using TryLockCall = int (*)(void*);
using WaitCall = void (*)(void*, void*);
using WaitUntilCall = int (*)(void*, void*, std::int64_t);

}  // namespace

extern "C" {

void g_mutex_lock(void* mutex) {
    static const LockCall lock = GlibCall<LockCall>("g_mutex_lock");
    lock(mutex);
    __tsan_acquire(mutex);
}

int g_mutex_trylock(void* mutex) {
    static const TryLockCall tryLock = GlibCall<TryLockCall>("g_mutex_trylock");
    const int locked = tryLock(mutex);
    if (locked) __tsan_acquire(mutex);
    return locked;
}

void g_mutex_unlock(void* mutex) {
    static const LockCall unlock = GlibCall<LockCall>("g_mutex_unlock");
    __tsan_release(mutex);
    unlock(mutex);
}

void g_cond_wait(void* cond, void* mutex) {
    static const WaitCall wait = GlibCall<WaitCall>("g_cond_wait");
    __tsan_release(mutex);
    wait(cond, mutex);
    __tsan_acquire(mutex);
}

int g_cond_wait_until(void* cond, void* mutex, std::int64_t endTime) {
    static const WaitUntilCall waitUntil = GlibCall<WaitUntilCall>("g_cond_wait_until");
    __tsan_release(mutex);
    const int signalled = waitUntil(cond, mutex, endTime);
    __tsan_acquire(mutex);
    return signalled;
}

}  // extern "C"
