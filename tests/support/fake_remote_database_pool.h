// A scripted RemoteDatabasePool for tests, until the server link exists. A
// test scripts the answer of an open and, per SQL text, the answer of the
// server database (code, error text, column count, row texts); the fake keeps
// the slots as the pool does and records what it was asked.
#pragma once

#include <array>
#include <map>
#include <utility>
#include <vector>

#include "data/remote_database_pool.h"
#include "foundation/text_fields.h"

namespace wc::test {

// Slots are kept in an array, and a handle is the index of the first free slot.
class FakeRemoteDatabasePool : public RemoteDatabasePool {
public:
    struct Reply {
        int code = 0;               // 0, positive (refused) or negative (link failure)
        Text error;
        int columns = 0;
        std::vector<Text> rows;     // columns joined by U+0005
    };

    // Script.
    int openAnswer = 0;
    Text openError;
    std::map<Text, Reply> replies;  // by SQL text; unknown SQL succeeds with no rows

    // Record.
    std::vector<RemoteDatabaseParameters> opened;
    std::vector<std::pair<int, Text>> executed;
    int closeAllCount = 0;

    // The parameters are recorded even for a refused open. A nonzero openAnswer returns before any
    // slot is taken; when all kSlotCount slots are in use, the open fails with -1 and a text.
    int OpenDatabase(int* handle, const RemoteDatabaseParameters& parameters, Text* error) override {
        opened.push_back(parameters);
        if (openAnswer != 0) {
            if (error) *error = openError;
            return openAnswer;
        }
        for (int i = 0; i < kSlotCount; ++i) {
            if (!slots_[i].inUse) {
                // A reused slot is reset so that it keeps no rows, error or position from its
                // earlier use.
                slots_[i] = Slot{};
                slots_[i].inUse = true;
                *handle = i;
                return 0;
            }
        }
        if (error) *error = u"No free remote database slot!";
        return -1;
    }

    int ExecuteSql(int slot, const Text& sql) override {
        // A slot above 7 gives kSlotOutOfRange, and a negative or unused slot gives kSlotEmpty;
        // neither case is recorded in executed.
        if (slot > 7) return kSlotOutOfRange;
        if (slot < 0 || !slots_[slot].inUse) return kSlotEmpty;
        executed.emplace_back(slot, sql);
        Slot& s = slots_[slot];
        auto found = replies.find(sql);
        // SQL with no scripted reply gets a default Reply: code 0, no columns, no rows.
        Reply reply = found == replies.end() ? Reply{} : found->second;
        s.error = reply.error;
        // A failed reply keeps its error text but leaves no rows or columns. For example, a reply
        // with two rows starts at row 0 with eof false.
        s.rows = reply.code == 0 ? reply.rows : std::vector<Text>{};
        s.columns = reply.code == 0 ? reply.columns : 0;
        s.current = 0;
        s.eof = s.rows.empty();
        return reply.code;
    }

    void GetLastError(int slot, Text* error) override {
        if (error) *error = Valid(slot) ? slots_[slot].error : Text();
    }
    void ReleaseSlot(int slot) override {
        if (Valid(slot)) slots_[slot].inUse = false;
    }
    void CloseAll() override {
        ++closeAllCount;
        // Every slot is cleared, including inUse, so all handles become free.
        slots_.fill(Slot{});
    }
    int GetRowCount(int slot) override { return Valid(slot) ? static_cast<int>(slots_[slot].rows.size()) : 0; }
    int GetFieldCount(int slot) override { return Valid(slot) ? slots_[slot].columns : 0; }
    bool MoveFirst(int slot) override {
        if (!Valid(slot)) return false;
        slots_[slot].current = 0;
        slots_[slot].eof = slots_[slot].rows.empty();
        return !slots_[slot].eof;
    }
    // With two rows, the first MoveNext goes to row 1 and returns true; the second reaches 2, sets
    // eof and returns false, and later calls stay false.
    bool MoveNext(int slot) override {
        if (!Valid(slot) || slots_[slot].eof) return false;
        Slot& s = slots_[slot];
        ++s.current;
        s.eof = s.current >= static_cast<int>(s.rows.size());
        return !s.eof;
    }
    bool IsEof(int slot) override { return !Valid(slot) || slots_[slot].eof; }
    // The value is empty at eof; otherwise it is the given column of the current row, split on
    // kFieldSeparator.
    void GetFieldValue(int slot, int column, Text* value) override {
        *value = Text();
        if (!Valid(slot) || slots_[slot].eof) return;
        *value = GetFieldByChar(slots_[slot].rows[static_cast<std::size_t>(slots_[slot].current)], column,
                                kFieldSeparator);
    }
    // The rows are moved out and the slot is left with none, while current and eof stay as they
    // were.
    std::vector<Text> TakeResultRows(int slot) override {
        if (!Valid(slot)) return {};
        return std::exchange(slots_[slot].rows, {});
    }

    bool SlotInUse(int slot) const { return Valid(slot) && slots_[slot].inUse; }

private:
    struct Slot {
        bool inUse = false;
        Text error;
        int columns = 0;
        std::vector<Text> rows;
        int current = 0;
        bool eof = true;
    };

    // Only the range is checked, not inUse, so the row, field and cursor queries still answer for
    // a released slot.
    static bool Valid(int slot) { return slot >= 0 && slot < kSlotCount; }

    std::array<Slot, kSlotCount> slots_{};
};

}  // namespace wc::test
