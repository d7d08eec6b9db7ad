// The faults the sweep has found and whose mend is under way elsewhere:
// each names the action and the input (hostile_inputs.h) and what happens.
// The sweep runs these pairs like any other but lets their fault pass, with
// a short alarm for a known hang; a pair listed here that runs clean is
// reported, so its line can go. The list only ever shrinks: a new fault is
// mended, not added here, unless it lies in code another change is mending.
#pragma once

#include <array>
#include <string_view>

namespace wc::sweep {

struct KnownFault {
    int number;
    std::string_view input;
    std::string_view what;
};

// Empty: every fault the sweep found is mended. A fault found later that
// lies in code another change is mending gets its line here until then.
inline constexpr std::array<KnownFault, 0> kKnownFaults{};

// Pauses the project asks for: action 54 without its responsive flag holds
// the page, its messages queued, for as long as its parameter says, and only
// the program's end cuts it short. The sweep does not wait these out: it
// ends them after a short alarm and takes a hang there as the pause asked for
// (any other fault still fails).
inline constexpr KnownFault kPausesAsAsked[] = {
    {54, "int-max", "holds the page 2147483647 ms as asked"},
    {54, "huge-real", "holds the page 2147483647 ms as asked"},
};

inline const KnownFault* FindPauseAsAsked(int number, std::string_view input) {
    for (const KnownFault& pause : kPausesAsAsked) {
        if (pause.number == number && pause.input == input) return &pause;
    }
    return nullptr;
}

inline const KnownFault* FindKnownFault(int number, std::string_view input) {
    for (const KnownFault& fault : kKnownFaults) {
        if (fault.number == number && fault.input == input) return &fault;
    }
    return nullptr;
}

}  // namespace wc::sweep
