// A fixed-size store of variables: each entry a value text and a one-byte type
// flag (0 numeric, 1 text). Project variables (VAR), page-local variables
// (LVAR) and the temporary variables of one event run (TVAR) are such stores.
//
// Entries are reached by number from 0. Reads outside the store give the
// empty text and flag 1; writes outside it are ignored. A store may be read
// by a control's fill thread while the user-interface thread writes it, so
// every access holds the store's own lock for the time of one copy. That lock
// is a flag taken with one atomic exchange: arithmetic reads variables far
// more often than two threads ever meet on a store, and a mutex would cost
// two library calls per read.
//
// The text is the value; the numbers it reads as are kept beside it once
// asked for, so that arithmetic reading a variable again and again neither
// copies nor parses its text. They are dropped whenever the text changes.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/text.h"

namespace wc {

// What arithmetic reads from a value text: the integer atoi reads, the real
// atof reads, and whether the text may take the integer path of the
// operators (fewer than 5 units and none of ".", "e", "E"). In 16 bytes,
// so that it is returned in two registers.
struct ValueReading {
    double asReal = 0.0;
    int asInt = 0;
    bool integerPath = true;
    // The text is a number as it stands: an optional "-" and at most 15
    // decimal digits with at most one "." between them, neither first nor
    // last (so arithmetic that writes a number back would keep the text).
    bool plainDecimal = false;
};

ValueReading ReadNumber(const Text& text);

class VariableStore {
public:
    static constexpr std::uint8_t kNumeric = 0;
    static constexpr std::uint8_t kText = 1;

    explicit VariableStore(int size);
    VariableStore(const VariableStore&) = delete;
    VariableStore& operator=(const VariableStore&) = delete;

    int Size() const { return size_; }
    bool InRange(int index) const { return index >= 0 && index < Size(); }

    // The value of an entry; the empty text outside the store.
    Text Get(int index) const;
    // Appends the value of an entry to a text (nothing outside the store).
    void AppendTo(int index, Text& out) const;
    // What the value of an entry reads as (the reading of the empty text
    // outside the store); the same as ReadNumber(Get(index)).
    ValueReading Number(int index) const {
        if (!InRange(index)) return ValueReading();
        std::lock_guard<ShortLock> lock(lock_);
        if (static_cast<std::size_t>(index) >= entries_.size()) return ValueReading();
        const Entry& entry = entries_[static_cast<std::size_t>(index)];
        if (!entry.readingKnown) KeepReading(entry);
        return entry.reading;
    }
    // The type flag of an entry; kText outside the store.
    std::uint8_t Flag(int index) const;
    // Stores a value and, when setFlag is true, its type flag. False when the
    // index is outside the store (nothing changes then). A writer that knows
    // what the value reads as (exactly ReadNumber(value)) may give it, so
    // that the next numeric read does not parse the text.
    bool Set(int index, const Text& value, bool setFlag, std::uint8_t flag, const ValueReading* reading = nullptr);
    // Every entry empty with flag kText.
    void Clear();

private:
    // Held for a few instructions or one text copy. A waiter gives up the
    // processor between tries, so a holder that lost it is not starved.
    class ShortLock {
    public:
        void lock() {
            if (taken_.exchange(true, std::memory_order_acquire)) WaitAndTake();
        }
        void unlock() { taken_.store(false, std::memory_order_release); }

    private:
        void WaitAndTake();
        std::atomic<bool> taken_{false};
    };

    struct Entry {
        Text value;
        std::uint8_t flag = kText;
        // The reading of value, when known; filled by the first Number.
        mutable bool readingKnown = false;
        mutable ValueReading reading;
    };

    // Reads an entry's text into its kept numbers (the lock held).
    static void KeepReading(const Entry& entry);

    mutable ShortLock lock_;
    int size_;
    // The entries up to the highest one ever written; those past it are
    // empty with flag kText. A project's thousand variables cost their
    // memory only as far as it uses them.
    std::vector<Entry> entries_;
};

}  // namespace wc
