// Thread levels over nice values and the batch policy; see thread_priority.h.
#include "system/thread_priority.h"

#include <linux/capability.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

namespace wc {

namespace {

// Steps of the nice value from the base, level 1 first.
constexpr int kNiceSteps[] = {-15, -10, -5, 0, 5, 10, 15, 19};

pid_t CallingThread() { return static_cast<pid_t>(syscall(SYS_gettid)); }

// The nice value the client ran at when a level was first set.
int BaseNice() {
    static int base = 0;
    static std::once_flag once;
    std::call_once(once, [] {
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(CallingThread()));
        base = errno == 0 ? nice : 0;
    });
    return base;
}

bool HoldsNiceCapability() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    return (data[CAP_SYS_NICE / 32].effective & (1u << (CAP_SYS_NICE % 32))) != 0;
}

// Whether the calling thread may lower its nice value down to `nice`.
bool MayLowerNiceTo(int nice) {
    if (HoldsNiceCapability()) return true;
    rlimit limit{};
    if (getrlimit(RLIMIT_NICE, &limit) != 0) return false;
    return limit.rlim_cur == RLIM_INFINITY || static_cast<rlim_t>(20 - nice) <= limit.rlim_cur;
}

int SetPolicy(pid_t thread, int policy) {
    if (sched_getscheduler(thread) == policy) return 0;
    sched_param parameter{};
    return sched_setscheduler(thread, policy, &parameter) == 0 ? 0 : errno;
}

}  // namespace

int SetCallingThreadLevel(int level) {
    const pid_t thread = CallingThread();
    const int base = BaseNice();
    const int nice = std::clamp(base + kNiceSteps[level - 1], -20, 19);
    if (level > kNormalThreadLevel && !MayLowerNiceTo(base)) return SetPolicy(thread, SCHED_BATCH);
    // The nice value first: a refusal leaves the thread as it was.
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(thread), nice) != 0) return errno;
    return SetPolicy(thread, SCHED_OTHER);
}

}  // namespace wc
