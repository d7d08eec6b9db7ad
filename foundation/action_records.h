// The records every action routine works with: the call that names the action
// and carries its parameter text, the error record of the running event, and
// the event context that ties a run's variables and error record together.
//
// An action routine receives the form and a copy of its ActionCall; it reaches
// the run's error record through call.Error() and reports with
// ActionError::Clear on success or ActionError::Set on failure. Both accept a
// null record, so a call without a context reports into nothing.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/variable_store.h"
#include "platform/text.h"

namespace wc {

struct EventContext;

// The result record of an event run: the last action's outcome, read back by
// the expression language as ERRORCODE, ERRORMSG, IERRORCODE and ERRORACTIONID.
struct ActionError {
    int code = 0;       // 0 after success, negative after a failure
    Text message;       // the failure text for the user
    Text errorId;       // the failure site: "1.NNNN" for action routines
    int actionId = 0;   // the reporting call's action id, 0 after Clear

    // Empties the record; nothing when the record is null.
    static void Clear(ActionError* record);
    // Stores an outcome; nothing when the record is null.
    static void Set(ActionError* record, int code, Text message, Text errorId, int actionId);
};

// What the interpreter keeps of an entry's parameter text once it has cut
// it, so that a kept list does not cut or look up its texts again on every
// run. Defined by the interpreter; the slot deletes it through the function
// it was given with. A copy of an entry starts empty: the kept cuts are made
// lazily and belong to one entry, which one run uses at a time.
struct ParsedParameters;

class ParsedParametersSlot {
public:
    using Deleter = void (*)(ParsedParameters*);

    ParsedParametersSlot() = default;
    ParsedParametersSlot(const ParsedParametersSlot&) noexcept {}
    ParsedParametersSlot& operator=(const ParsedParametersSlot&) noexcept {
        Reset(nullptr, nullptr);
        return *this;
    }
    ~ParsedParametersSlot() { Reset(nullptr, nullptr); }

    ParsedParameters* Get() const { return parsed_; }
    void Reset(ParsedParameters* parsed, Deleter deleter) {
        if (parsed_) delete_(parsed_);
        parsed_ = parsed;
        delete_ = deleter;
    }

private:
    ParsedParameters* parsed_ = nullptr;
    Deleter delete_ = nullptr;
};

// One entry of an event's action list, built from its MFACT row.
struct ActionCall {
    int actionId = 0;                  // ACTIDA
    Text parameters;                   // ACTPAR, pieces separated by U+0002
    EventContext* context = nullptr;   // set by the interpreter before each call
    mutable ParsedParametersSlot parsed{};  // the interpreter's cuts of the parameters

    // The copy handed to an action routine: same id, parameters and context.
    // Texts are values, so the routine may change its copy freely.
    static ActionCall Copy(const ActionCall& source) { return source; }

    // The run's error record, or null when the call has no context.
    ActionError* Error() const;
};

// One run of an action list.
struct EventContext {
    static constexpr int kLocalVariableCount = 100;

    // The run's own variables and their type flags (0 numeric, 1 text); the
    // interpreter sets every flag to 1 when it creates a context.
    std::array<Text, kLocalVariableCount> localVariables;
    std::array<std::uint8_t, kLocalVariableCount> localVariableFlags{};
    // The error record, record count (RECORDCOUNT) and last popup choice of
    // the run; they point into the application state while the global keyword
    // state is on, else at records owned by the run. Any of them may be null.
    ActionError* error = nullptr;
    int* recordCount = nullptr;
    int* lastChoice = nullptr;
    // Put before every MF table name in this run's SQL: "" for the main
    // project, "<alias>." for a linked sub-project.
    Text tablePrefix;
    // The project's VAR store (texts and type flags) that the run reads and
    // writes; borrowed from the project, never owned. The store has its own
    // lock, since control fill threads read it while the run writes it.
    VariableStore* variables = nullptr;
};

// The read-back of a run's records as the expression language shows them; a
// null context or a context without the record gives "0" or "".
Text ErrorCodeText(const EventContext* context);       // ERRORCODE
Text ErrorMessageText(const EventContext* context);    // ERRORMSG
Text ErrorIdText(const EventContext* context);         // IERRORCODE
Text ErrorActionIdText(const EventContext* context);   // ERRORACTIONID
Text RecordCountText(const EventContext* context);     // RECORDCOUNT

}  // namespace wc
