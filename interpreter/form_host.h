// What the interpreter needs of the form whose action list runs: its page and
// table prefix, its local variables (LVAR), its controls, its planes, its run
// bookkeeping (idle timer, pending repaints) and its closing. The form dialog
// implements this interface; tests implement it with a fake.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/date_time_texts.h"
#include "foundation/variable_store.h"
#include "interpreter/interpreter_state.h"
#include "platform/text.h"

namespace wc {

// Control value types as the controls report them.
enum class ControlValueType : int { None = 0, Text = 1, Numeric = 2 };

// The loaded rows of a Table control as the expression language reads them.
class TableControlRows {
public:
    virtual ~TableControlRows() = default;
    virtual int RowCount() const = 0;
    // The cell of a row and a column, both from 0; "" outside the table.
    virtual Text CellText(int row, int column) const = 0;
};

class FormHost {
public:
    static constexpr int kLocalVariables = 100;
    // The control id that stands for the form itself in events.
    static constexpr int kFormControlId = -2;

    virtual ~FormHost() = default;

    virtual InterpreterState& App() = 0;
    // PAGIDJ of the page as text.
    virtual const Text& PageId() const = 0;
    // "" for a page of the main project, alias + "." for a linked sub-project.
    virtual const Text& TablePrefix() const = 0;
    // LVAR of the page: 100 entries.
    virtual VariableStore& LocalVariables() = 0;
    // False until the form has finished opening; no list runs before that.
    virtual bool IsReady() const { return true; }
    virtual int CurrentPlane() const { return 0; }
    virtual int LastPlane() const { return 0; }

    // Controls of the page (and of the current rows of its loopers).
    // The id of the control with that name (letter case ignored), or -1.
    virtual int FindControlIdByName(const Text& name) { (void)name; return -1; }
    // The value of the control with that id; false (and "") when none.
    virtual bool GetControlValue(int id, Text& value) { (void)id; value.Empty(); return false; }
    virtual ControlValueType GetValueType(int id) { (void)id; return ControlValueType::None; }
    // Hands a value to the control with that id; false when there is none.
    virtual bool SetControlValue(int id, const Text& value) { (void)id; (void)value; return false; }
    // The Table controls of the page with that id (SUM( adds their cells).
    virtual std::vector<const TableControlRows*> TableControls(int id) {
        (void)id;
        return {};
    }

    // Run bookkeeping. A form with actions for its idle event stops its idle
    // timer while any of its lists runs (SuspendIdleTimer at the start of a
    // run when HasIdleActions and the project's idle time is above 0) and
    // restarts it when the last one has ended (RestartIdleTimer after every run).
    virtual bool HasIdleActions() const { return false; }
    virtual void SuspendIdleTimer() {}
    virtual void RestartIdleTimer() {}
    // Carries out the repaints of the controls changed during a run.
    virtual void FlushRepaints() {}

    // Closing of the page when a page opened above it ends with a result
    // that closes the stack (5 to 9) or returns to another page (10).
    virtual void EndPage(int resultCode) { (void)resultCode; }
    virtual void CloseForm(int mode) { (void)mode; }
    // True once the page is closing or its run has been ended: a routine
    // that waits on the page's behalf ends its wait then.
    virtual bool IsEnding() const { return false; }

    // Keeps the TIMESYS() readings of one second apart when the clock gives
    // no milliseconds: the last "HHMMSS" read and a counter.
    TaggedText timeStamps;
};

// The values that a named action set hands back to its caller: one value text
// and one flag byte per value.
struct ActionSetResult {
    std::vector<Text> values;
    std::vector<std::uint8_t> flags;
    int Count() const { return static_cast<int>(values.size()); }
};

}  // namespace wc
