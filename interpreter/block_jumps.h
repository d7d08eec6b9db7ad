// Where a skipped block of an action list ends, found once per list. A run
// that skips an IF branch, leaves a WHILE or FOR EACH loop or jumps to its
// end looks the entry up here instead of walking the skipped entries, so a
// skip costs the same however long the block is.
//
// Each jump is the first later entry that stops a forward walk at depth 0,
// where the walk counts only the openings and ends of its own kind of block
// (IF and IF ERROR with END IF and END IF ERROR, WHILE with END WHILE, FOR
// EACH with NEXT): an end met at depth 0 always stops it, and an IF walk
// also stops at an ELSE or ELSE IF. The walk reads the action numbers only,
// of every entry (a key list's filter does not hide any), and a list whose
// blocks do not nest gets the same jumps as the walk gives it. An entry
// with no such stop jumps to the end of the list.
//
// Private to the interpreter folder.
#pragma once

#include <span>
#include <vector>

namespace wc::interp {

// The action numbers the interpreter carries out itself.
enum FlowNumber : int {
    kElse = 25,
    kIf = 31,
    kEndIf = 32,
    kExit = 38,
    kForEach = 70,
    kNext = 71,
    kBreak = 72,
    kContinue = 73,
    kExitCancel = 74,
    kWhile = 75,
    kEndWhile = 76,
    kElseIf = 235,
    kIfError = 368,
    kEndIfError = 369,
};

inline bool IsIfOpen(int n) { return n == kIf || n == kIfError; }
inline bool IsIfEnd(int n) { return n == kEndIf || n == kEndIfError; }

class BlockJumps {
public:
    explicit BlockJumps(std::span<const int> numbers);

    // From an IF, IF ERROR or ELSE IF whose condition failed: the next ELSE,
    // ELSE IF or END IF of its block.
    int NextBranch(int from) const { return branch_[static_cast<std::size_t>(from)]; }
    // From an ELSE or ELSE IF after a branch that ran: the END IF.
    int EndIf(int from) const { return endIf_[static_cast<std::size_t>(from)]; }
    // From a WHILE, BREAK or CONTINUE: the END WHILE of the enclosing loop.
    int EndWhile(int from) const { return endWhile_[static_cast<std::size_t>(from)]; }
    // From a FOR EACH, BREAK or CONTINUE: the NEXT of the enclosing loop.
    int Next(int from) const { return next_[static_cast<std::size_t>(from)]; }

private:
    std::vector<int> branch_;
    std::vector<int> endIf_;
    std::vector<int> endWhile_;
    std::vector<int> next_;
};

}  // namespace wc::interp
