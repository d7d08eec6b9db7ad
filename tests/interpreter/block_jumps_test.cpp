// The jump table of a list's blocks gives, from every entry that can skip,
// the entry a forward walk over the action numbers stops at: in well nested
// lists, in lists whose blocks cross or stay open, and in random lists.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "interpreter/block_jumps.h"

namespace wc::interp {
namespace {

constexpr int kSet = 33;  // any action that is not a flow step

// The walk the table stands for, written out plainly: the first entry after
// `from` that is a stop at depth 0; openings add 1, ends at depth above 0
// take 1 away; the count of entries when none.
template <typename IsOpen, typename IsClose, typename IsStop>
int Walk(const std::vector<int>& numbers, int from, IsOpen isOpen, IsClose isClose, IsStop isStop) {
    int depth = 0;
    for (int j = from + 1; j < static_cast<int>(numbers.size()); ++j) {
        const int n = numbers[static_cast<std::size_t>(j)];
        if (depth == 0 && isStop(n)) return j;
        if (isOpen(n)) {
            ++depth;
        } else if (isClose(n) && depth > 0) {
            --depth;
        }
    }
    return static_cast<int>(numbers.size());
}

// Every jump of the table against the walk, for the entries that use it.
void ExpectWalks(const std::vector<int>& numbers, const std::string& name) {
    const BlockJumps jumps(numbers);
    auto isWhile = [](int n) { return n == kWhile; };
    auto isEndWhile = [](int n) { return n == kEndWhile; };
    auto isForEach = [](int n) { return n == kForEach; };
    auto isNext = [](int n) { return n == kNext; };
    for (int i = 0; i < static_cast<int>(numbers.size()); ++i) {
        const int n = numbers[static_cast<std::size_t>(i)];
        SCOPED_TRACE(name + ", entry " + std::to_string(i) + " (" + std::to_string(n) + ")");
        if (IsIfOpen(n) || n == kElseIf) {
            EXPECT_EQ(jumps.NextBranch(i),
                      Walk(numbers, i, IsIfOpen, IsIfEnd,
                           [](int m) { return m == kElse || m == kElseIf || IsIfEnd(m); }));
        }
        if (n == kElse || n == kElseIf) {
            EXPECT_EQ(jumps.EndIf(i), Walk(numbers, i, IsIfOpen, IsIfEnd, IsIfEnd));
        }
        if (n == kWhile || n == kBreak || n == kContinue) {
            EXPECT_EQ(jumps.EndWhile(i), Walk(numbers, i, isWhile, isEndWhile, isEndWhile));
        }
        if (n == kForEach || n == kBreak || n == kContinue) {
            EXPECT_EQ(jumps.Next(i), Walk(numbers, i, isForEach, isNext, isNext));
        }
    }
}

TEST(BlockJumpsTest, TheTableStopsWhereTheWalkStops) {
    struct Case {
        const char* name;
        std::vector<int> numbers;
    };
    const Case cases[] = {
        {"if, else, end if", {kIf, kSet, kElse, kSet, kEndIf, kSet}},
        {"nested ifs with else if",
         {kIf, kIf, kSet, kElse, kSet, kEndIf, kElseIf, kIf, kSet, kEndIf, kElse, kSet, kEndIf}},
        {"if error blocks mixed with ifs", {kIfError, kIf, kSet, kEndIfError, kElse, kSet, kEndIf, kEndIf}},
        {"loops with break and continue",
         {kWhile, kIf, kBreak, kEndIf, kForEach, kContinue, kIf, kBreak, kEndIf, kNext, kContinue, kEndWhile}},
        {"a while inside a for each inside a while",
         {kWhile, kForEach, kWhile, kBreak, kEndWhile, kContinue, kNext, kBreak, kEndWhile}},
        {"blocks left open", {kIf, kWhile, kForEach, kSet, kElse, kBreak}},
        {"ends with no block open", {kEndIf, kElse, kEndWhile, kNext, kBreak, kContinue, kIf, kSet}},
        {"blocks that cross", {kIf, kWhile, kEndIf, kElse, kEndWhile, kForEach, kEndIf, kNext, kElseIf}},
        {"an else if after an else", {kIf, kElse, kElseIf, kElse, kEndIf, kEndIf}},
        {"the empty list", {}},
        {"one entry", {kIf}},
    };
    for (const Case& c : cases) ExpectWalks(c.numbers, c.name);
}

TEST(BlockJumpsTest, RandomListsJumpAsTheWalk) {
    const int kinds[] = {kSet,     kIf,   kIfError, kElse,  kElseIf,    kEndIf, kEndIfError,
                         kWhile, kEndWhile, kForEach, kNext, kBreak, kContinue};
    std::mt19937 random(64);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kinds) - 1);
    std::uniform_int_distribution<int> length(0, 60);
    for (int list = 0; list < 300; ++list) {
        std::vector<int> numbers(static_cast<std::size_t>(length(random)));
        for (int& n : numbers) n = kinds[pick(random)];
        ExpectWalks(numbers, "random list " + std::to_string(list));
    }
}

}  // namespace
}  // namespace wc::interp
