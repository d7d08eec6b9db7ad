// The peak resident memory of the test process, set back before a step and
// read after it: a step that sizes a buffer by a number it was given, rather
// than by what there is, shows as gigabytes.
#pragma once

#include <cstddef>
#include <fstream>
#include <string>

namespace wc::test {

// One figure of /proc/self/status ("VmHWM", "VmRSS") in bytes; 0 when unread.
inline std::size_t ProcessStatusBytes(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == name + ":") {
            std::size_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
    }
    return 0;
}

// Sets the peak back to what the process holds now; false when the system
// does not let it.
inline bool ResetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

// How far the peak rose above what the process held when it was set back.
class PeakResidentRise {
public:
    PeakResidentRise() : ready_(ResetPeakResident()), base_(ProcessStatusBytes("VmRSS")) {}
    bool Ready() const { return ready_; }
    std::size_t Bytes() const {
        const std::size_t peak = ProcessStatusBytes("VmHWM");
        return peak > base_ ? peak - base_ : 0;
    }

private:
    bool ready_;
    std::size_t base_;
};

}  // namespace wc::test
