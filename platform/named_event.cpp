// Named events over POSIX named semaphores, with at most one pending set.
#include "platform/named_event.h"

#include <fcntl.h>
#include <semaphore.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <mutex>

namespace wc {

namespace {

// A cancel flag is looked at this often.
constexpr std::uint32_t kCancelSliceMs = 100;

// Maps event names to per-user POSIX semaphore names and gives the semaphores auto-reset event
// behaviour. SystemName builds each name from the effective user id, the scope kept in scopeText
// and the sanitised event name. Create opens the semaphore and checks its owner and mode; Set,
// Reset and Wait then act on the handle it kept. The mutex guards scopeText, which
// SetNamedEventScope writes and SystemName reads from any thread.
std::mutex scopeMutex;
std::string scopeText;

sem_t* Semaphore(void* handle) { return static_cast<sem_t*>(handle); }

// Only letters, digits, "-", "_" and "." reach the system name; anything
// else (a "/" above all) would change where the name points.
std::string SafePart(const std::string& part) {
    std::string out = part;
    for (char& c : out) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '_' || c == '.';
        // Each byte outside the set becomes "_", including every byte of a multi-byte UTF-8
        // character: "job/a" gives "job_a".
        if (!plain) c = '_';
    }
    return out;
}

// The semaphore lives as a file of the shared-memory file system: it must be
// the user's own and closed to everybody else.
bool IsOwnPrivateEvent(const std::string& systemName) {
    struct stat info {};
    std::string file = "/dev/shm/sem." + systemName.substr(1);
    if (stat(file.c_str(), &info) != 0) return errno == ENOENT;  // a system without the file view
    // Another owner, or any group or other permission bit, refuses the event and leaves EACCES in
    // errno for Create to report.
    if (info.st_uid != geteuid() || (info.st_mode & 077) != 0) {
        errno = EACCES;
        return false;
    }
    return true;
}

timespec DeadlineAfter(std::uint32_t milliseconds) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Whole seconds of the nanosecond sum carry into tv_sec. For example, tv_nsec 900000000 plus
    // 250 ms gives 1150000000, so one second is added and tv_nsec becomes 150000000.
    std::int64_t nanos = now.tv_nsec + static_cast<std::int64_t>(milliseconds % 1000) * 1000000;
    now.tv_sec += static_cast<time_t>(milliseconds / 1000) + static_cast<time_t>(nanos / 1000000000);
    now.tv_nsec = static_cast<long>(nanos % 1000000000);
    return now;
}

}  // namespace

void SetNamedEventScope(const std::string& scope) {
    std::lock_guard<std::mutex> lock(scopeMutex);
    scopeText = SafePart(scope);
}

std::string NamedEvent::SystemName(const Text& name) {
    std::string scope;
    {
        std::lock_guard<std::mutex> lock(scopeMutex);
        scope = scopeText;
    }
    // With euid 1000, scope "t1" and name "a b", the result is "/wclient-1000-t1-a_b". The scope
    // is copied under the lock, so the name is built without holding it.
    std::string systemName = "/wclient-" + std::to_string(geteuid()) + "-";
    if (!scope.empty()) systemName += scope + "-";
    return systemName + SafePart(name.ToUtf8());
}

std::unique_ptr<NamedEvent> NamedEvent::Create(const Text& name) {
    std::string systemName = SystemName(name);
    // O_CREAT without O_EXCL opens an existing semaphore instead of failing. The mode and the
    // count 0 apply only on creation, so a new event starts unset.
    sem_t* semaphore = sem_open(systemName.c_str(), O_CREAT, S_IRUSR | S_IWUSR, 0);
    if (semaphore == SEM_FAILED) return nullptr;
    if (!IsOwnPrivateEvent(systemName)) {
        int reason = errno;
        sem_close(semaphore);
        errno = reason;
        return nullptr;
    }
    return std::unique_ptr<NamedEvent>(new NamedEvent(semaphore));
}

bool NamedEvent::Remove(const Text& name) { return sem_unlink(SystemName(name).c_str()) == 0; }

NamedEvent::~NamedEvent() { sem_close(Semaphore(semaphore_)); }

bool NamedEvent::Set() {
    int value = 0;
    if (sem_getvalue(Semaphore(semaphore_), &value) != 0) return false;
    if (value > 0) return true;
    return sem_post(Semaphore(semaphore_)) == 0;
}

bool NamedEvent::Reset() {
    // Drains the count one step at a time. Only EAGAIN, meaning nothing is left, counts as
    // success.
    while (sem_trywait(Semaphore(semaphore_)) == 0) {
    }
    return errno == EAGAIN;
}

NamedEvent::WaitResult NamedEvent::Wait(std::uint32_t milliseconds, const std::atomic<bool>* cancel) {
    timespec end = DeadlineAfter(milliseconds);
    for (;;) {
        if (cancel && cancel->load()) return WaitResult::kCancelled;
        timespec until = end;
        // With a cancel flag, each sleep ends at the earlier of 100 ms from now and the overall
        // deadline, so the flag is rechecked between slices.
        if (cancel) {
            timespec slice = DeadlineAfter(kCancelSliceMs);
            if (slice.tv_sec < end.tv_sec || (slice.tv_sec == end.tv_sec && slice.tv_nsec < end.tv_nsec)) {
                until = slice;
            }
        }
        if (sem_clockwait(Semaphore(semaphore_), CLOCK_MONOTONIC, &until) == 0) return WaitResult::kSignalled;
        if (errno == EINTR) continue;
        if (errno != ETIMEDOUT) return WaitResult::kFailed;
        // A timeout at the end of a slice loops back to check the flag. Only reaching the overall
        // deadline reports kTimedOut.
        if (until.tv_sec == end.tv_sec && until.tv_nsec == end.tv_nsec) return WaitResult::kTimedOut;
    }
}

}  // namespace wc
