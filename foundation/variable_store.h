// A fixed-size store of variables: each entry a value text and a one-byte type
// flag (0 numeric, 1 text). Project variables (VAR), page-local variables
// (LVAR) and the temporary variables of one event run (TVAR) are such stores.
//
// Entries are reached by number from 0. Reads outside the store give the
// empty text and flag 1; writes outside it are ignored. A store may be read
// by a control's fill thread while the user-interface thread writes it, so
// every access holds the store's own lock for the time of one copy.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/text.h"

namespace wc {

class VariableStore {
public:
    static constexpr std::uint8_t kNumeric = 0;
    static constexpr std::uint8_t kText = 1;

    explicit VariableStore(int size);
    VariableStore(const VariableStore&) = delete;
    VariableStore& operator=(const VariableStore&) = delete;

    int Size() const { return static_cast<int>(values_.size()); }
    bool InRange(int index) const { return index >= 0 && index < Size(); }

    // The value of an entry; the empty text outside the store.
    Text Get(int index) const;
    // Appends the value of an entry to a text (nothing outside the store).
    void AppendTo(int index, Text& out) const;
    // The type flag of an entry; kText outside the store.
    std::uint8_t Flag(int index) const;
    // Stores a value and, when setFlag is true, its type flag. False when the
    // index is outside the store (nothing changes then).
    bool Set(int index, const Text& value, bool setFlag, std::uint8_t flag);
    // Every entry empty with flag kText.
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<Text> values_;
    std::vector<std::uint8_t> flags_;
};

}  // namespace wc
