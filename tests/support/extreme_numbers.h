// The numbers a project may give where an action takes a length, a count,
// an address or a port number, for the tables that run every such scanner
// and RFID action with each of them: none may crash, overflow or wait
// without bound, and a length or count beyond what the call can hold is
// refused with the action's own error.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace wc::test {

struct ExtremeNumber {
    const char* text;
    long long value;   // as the action reads it (texts beyond int saturate)
};

inline const std::vector<ExtremeNumber>& ExtremeNumbers() {
    static const std::vector<ExtremeNumber> numbers = {
        {"2147483647", 2147483647LL},   {"-2147483648", -2147483648LL}, {"-1", -1},
        {"0", 0},                       {"1073741824", 1073741824LL},   {"2147483646", 2147483646LL},
        {"65536", 65536},               {"-65536", -65536},             {"4294967296", 2147483647LL},
        {"-4294967296", -2147483648LL},
    };
    return numbers;
}

// One piece of one action that takes such a number: the action's pieces
// with the number put at `at`. A row with refusedAbove set expects every
// number above it refused (a nonzero code).
struct ExtremeRow {
    const char* name;
    int action;
    std::vector<std::string> pieces;
    std::size_t at;
    long long refusedAbove = 0;
    bool refuses = false;
};

// The pieces as an action's parameter text (joined by U+0002).
inline std::string JoinedPieces(const std::vector<std::string>& pieces) {
    std::string text;
    for (std::size_t i = 0; i < pieces.size(); ++i) text += (i ? "\x02" : "") + pieces[i];
    return text;
}

// Runs every row with every number through `run` (the action's number and
// its pieces with the number in place; the code it left) and checks the
// refusals; `after` runs after each (to reset what an action left).
inline void RunExtremeRows(const std::vector<ExtremeRow>& rows,
                           const std::function<int(int, std::vector<std::string>)>& run,
                           const std::function<void()>& after = {}) {
    for (const ExtremeRow& row : rows) {
        for (const ExtremeNumber& number : ExtremeNumbers()) {
            std::vector<std::string> pieces = row.pieces;
            if (pieces.size() <= row.at) pieces.resize(row.at + 1);
            pieces[row.at] = number.text;
            int code = run(row.action, pieces);
            if (row.refuses && number.value > row.refusedAbove) {
                EXPECT_NE(code, 0) << row.name << " with " << number.text;
            }
            if (after) after();
        }
    }
}

}  // namespace wc::test
