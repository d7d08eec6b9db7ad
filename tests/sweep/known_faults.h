// The faults the sweep has found and whose mend is under way elsewhere:
// each names the action and the input (hostile_inputs.h) and what happens.
// The sweep runs these pairs like any other but lets their fault pass, with
// a short alarm for a known hang; a pair listed here that runs clean is
// reported, so its line can go. The list only ever shrinks: a new fault is
// mended, not added here, unless it lies in code another change is mending.
#pragma once

#include <string_view>

namespace wc::sweep {

struct KnownFault {
    int number;
    std::string_view input;
    std::string_view what;
};

inline constexpr KnownFault kKnownFaults[] = {
    // Mail: a path that names a folder throws out of the file's reading.
    {169, "empty", "the folder's stream throws std::ios_base::failure out of the routine"},
    // Ping: the payload length sizes a vector unchecked.
    {236, "int-max", "std::bad_alloc out of the routine"},
    // Waits on the user-interface thread without a bound.
    {54, "int-max", "waits 2147483647 ms"},
    {54, "huge-real", "waits 2147483647 ms"},
    {317, "empty", "waits without end"},
    {317, "int-max", "waits without end"},
    {317, "int-min", "waits without end"},
    {317, "minus-one", "waits without end"},
    {317, "zero", "waits without end"},
    {317, "huge-real", "waits without end"},
    {317, "abc", "waits without end"},
    {317, "quoted-abc", "waits without end"},
    {317, "cr-lf-nul", "waits without end"},
    {317, "quoted-cr-lf-nul", "waits without end"},
    {317, "climb-back", "waits without end"},
    {317, "quoted-climb-back", "waits without end"},
    {317, "quoted-climb-from-root", "waits without end"},
    {317, "one-piece", "waits without end"},
    // Message boxes: a text of a long word is laid out for minutes.
    {5, "long-text", "the box's layout holds the user-interface thread"},
    {5, "quoted-long-text", "the box's layout holds the user-interface thread"},
    {17, "long-text", "the box saying the project is missing holds the user-interface thread"},
    {17, "quoted-long-text", "the box saying the project is missing holds the user-interface thread"},
};

inline const KnownFault* FindKnownFault(int number, std::string_view input) {
    for (const KnownFault& fault : kKnownFaults) {
        if (fault.number == number && fault.input == input) return &fault;
    }
    return nullptr;
}

}  // namespace wc::sweep
