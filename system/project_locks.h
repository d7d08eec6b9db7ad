// The ten CRIT_SEC(n) locks through which a project orders its action lists
// between threads. Each behaves as the device's mutex: it belongs to the
// thread that took it, that thread may take it again (each take needs its
// own release), and any other thread waits. The client itself takes none of
// them.
//
// A lock still held when its thread ends is given up with the thread (the
// device's abandoned mutex): the next thread to wait takes it.
//
// A wait "without limit" is bounded here: it gives up after kLongestWait, so
// a project that forgets a release cannot hang the page for ever.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace wc {

class ProjectLock {
public:
    ProjectLock();
    ~ProjectLock();
    ProjectLock(const ProjectLock&) = delete;
    ProjectLock& operator=(const ProjectLock&) = delete;

    // Takes the lock, waiting at most `milliseconds` of the client's clock.
    bool Enter(std::uint32_t milliseconds);
    // Gives back one take; false when the calling thread does not hold it.
    bool Leave();
    // Whether the calling thread could take the lock now (it is free, or the
    // thread holds it already); the lock is left as it was.
    bool CouldEnter();

    // Gives the lock up when the calling thread holds it (its thread ends).
    void Abandon();

private:
    std::mutex guard_;
    std::condition_variable released_;
    std::thread::id owner_;
    int depth_ = 0;
};

class ProjectLocks {
public:
    static constexpr int kCount = 10;
    // The longest wait of an Enter asked to wait without limit: 15 minutes.
    static constexpr std::uint32_t kLongestWait = 15u * 60u * 1000u;

    // CRIT_SEC(number) for number 1 to 10, else null.
    ProjectLock* Find(int number) {
        return number >= 1 && number <= kCount ? &locks_[static_cast<std::size_t>(number - 1)] : nullptr;
    }

private:
    std::array<ProjectLock, kCount> locks_;
};

}  // namespace wc
