// The jump table of a list's blocks: one pass per kind of walk, each
// keeping the entries whose walk has not stopped yet, by the depth they
// started at.
#include "interpreter/block_jumps.h"

namespace wc::interp {

namespace {

// For every entry that `starts` a walk, the entry that stops it (see the
// header), else the count of entries. The walks still going are kept as a
// stack: the ones started at the current depth are on top, since a deeper
// block ends (and its walks stop) before the depth falls back.
template <typename IsOpen, typename IsClose, typename IsStop, typename Starts>
std::vector<int> MatchForward(std::span<const int> numbers, IsOpen isOpen, IsClose isClose, IsStop isStop,
                              Starts starts) {
    const int count = static_cast<int>(numbers.size());
    std::vector<int> stops(numbers.size(), count);
    struct Walk {
        int depth;
        int from;
    };
    std::vector<Walk> going;
    int depth = 0;
    for (int j = 0; j < count; ++j) {
        const int n = numbers[static_cast<std::size_t>(j)];
        if (isStop(n)) {
            while (!going.empty() && going.back().depth == depth) {
                stops[static_cast<std::size_t>(going.back().from)] = j;
                going.pop_back();
            }
        }
        if (isOpen(n)) {
            ++depth;
        } else if (isClose(n) && depth > 0) {
            --depth;
        }
        if (starts(n)) going.push_back({depth, j});
    }
    return stops;
}

}  // namespace

BlockJumps::BlockJumps(std::span<const int> numbers) {
    branch_ = MatchForward(
        numbers, IsIfOpen, IsIfEnd, [](int n) { return n == kElse || n == kElseIf || IsIfEnd(n); },
        [](int n) { return IsIfOpen(n) || n == kElseIf; });
    endIf_ = MatchForward(numbers, IsIfOpen, IsIfEnd, IsIfEnd, [](int n) { return n == kElse || n == kElseIf; });
    auto isWhile = [](int n) { return n == kWhile; };
    auto isEndWhile = [](int n) { return n == kEndWhile; };
    endWhile_ = MatchForward(numbers, isWhile, isEndWhile, isEndWhile,
                             [](int n) { return n == kWhile || n == kBreak || n == kContinue; });
    auto isForEach = [](int n) { return n == kForEach; };
    auto isNext = [](int n) { return n == kNext; };
    next_ = MatchForward(numbers, isForEach, isNext, isNext,
                         [](int n) { return n == kForEach || n == kBreak || n == kContinue; });
}

}  // namespace wc::interp
