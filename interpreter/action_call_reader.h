// The one door through which an action routine reads its call: the form that
// runs it, the entry's call and the run's extra arguments; the parameter
// pieces (separated by U+0002) one after the other or by position, each as
// it stands or evaluated in the expression language; results stored into
// the variables and controls that references name; the table prefix of the
// run; failure or success in the run's error record.
//
// Every routine has one shape, `int Routine(ActionCallReader& action)`, and a
// family of routines is one table of {number, routine} registered with one
// call. A reader is made by the interpreter for each call; the evaluation,
// the assignment and the activation of the form are virtual so that the
// tests of a routine can give expressions known values and watch what the
// routine stores.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "foundation/action_records.h"
#include "foundation/variable_store.h"
#include "interpreter/action_rows.h"
#include "interpreter/actions.h"
#include "platform/text.h"

namespace wc {

struct ExportContext;

class ActionCallReader {
public:
    static constexpr char16_t kPieceSeparator = u'\x0002';

    ActionCallReader(FormHost& form, const ActionCall& call, const ActionArgs& args)
        : form_(form), call_(call), args_(args) {}
    virtual ~ActionCallReader() = default;
    ActionCallReader(const ActionCallReader&) = delete;
    ActionCallReader& operator=(const ActionCallReader&) = delete;

    FormHost& Form() const { return form_; }
    const ActionCall& Call() const { return call_; }
    const ActionArgs& Args() const { return args_; }
    EventContext* Context() const { return call_.context; }
    // The whole parameter text, for the routines that take it as one piece.
    const Text& Parameters() const { return call_.parameters; }

    // The next piece, from the first on. A missing piece reads as "", as do
    // an empty piece and the piece after a trailing separator.
    Text NextPiece() { return Text(NextPieceView()); }
    // The same as a view of the parameter text.
    std::u16string_view NextPieceView();
    // Piece `index` (from 0); "" when there is none.
    Text Piece(int index) const;
    // The pieces, at least `count` of them: the missing ones are "".
    std::vector<Text> Pieces(std::size_t count) const;

    // The next piece evaluated as a text, as arithmetic, as an integer.
    // Each evaluates a view of the call's own text, so a kept list finds the
    // piece's cut kept with its entry.
    Text NextText() { return EvaluateText(NextPieceView()); }
    Text NextArithmetic() { return EvaluateArithmetic(NextPieceView()); }
    int NextInt();

    // The first pieces as views of the parameter text, without a copy, in
    // one pass; the missing ones are "".
    void PieceViews(std::span<std::u16string_view> pieces) const;

    // An expression evaluated in the run's context.
    virtual Text EvaluateText(std::u16string_view expression);
    virtual Text EvaluateArithmetic(std::u16string_view expression);
    // EvaluateArithmetic, with what the value's text reads as when the
    // evaluator held the value as a number (`known` is false otherwise), for
    // AssignPiece to hand on.
    virtual Text EvaluateArithmeticReading(std::u16string_view expression, ValueReading& reading, bool& known);
    Text EvaluateText(const Text& expression) { return EvaluateText(expression.view()); }
    Text EvaluateArithmetic(const Text& expression) { return EvaluateArithmetic(expression.view()); }
    int EvaluateInt(const Text& expression);
    // The same with the result tables of an export that COL_EXPORT( reads.
    virtual Text EvaluateExportText(std::u16string_view expression, const ExportContext& exportContext);
    virtual Text EvaluateExportArithmetic(std::u16string_view expression, const ExportContext& exportContext);

    // Stores a value into the variable or control a reference names, setting
    // its type flag (VariableStore::kText or kNumeric; with kNumeric the
    // texts true/yes and false/no become "1" and "0"). An empty reference
    // stores nothing.
    virtual void Assign(const Text& reference, const Text& value, std::uint8_t typeFlag);
    // The same leaving the target's type flag as it was.
    virtual void AssignKeepingFlag(const Text& reference, const Text& value);
    // The same for a reference that is a piece of the call's own text (a
    // view of Parameters()): what it names is read once and kept with the
    // entry, so a kept list does not read its targets again. Any other view
    // is read afresh.
    // `reading`, when given, is what the value's text reads as.
    virtual void AssignPiece(std::u16string_view reference, const Text& value, std::uint8_t typeFlag,
                             const ValueReading* reading = nullptr);

    // Brings the form's window back to the front (after a wait that another
    // program's window may have covered).
    virtual void BringFormToFront();

    // The table prefix of the run: its context's, else the form's.
    const Text& TablePrefix() const;

    // The outcome in the run's error record (nothing when the call has none).
    void Fail(int code, const Text& message, const Text& errorId) const;
    void Succeed() const;

private:
    FormHost& form_;
    const ActionCall& call_;
    const ActionArgs& args_;
    // Where the next piece starts; past the end once the last piece is read.
    std::size_t nextPiece_ = 0;
    // What the entry keeps of its text, checked against the text once per
    // call: the text cannot change while its routine reads it.
    mutable ParsedParameters* kept_ = nullptr;
    ParsedParameters& Kept() const { return kept_ ? *kept_ : CheckKept(); }
    ParsedParameters& CheckKept() const;
};

// An action routine. Its result is read only for the numbers whose outcome
// needs it (a page's result code, a flag).
using ActionRoutineFunction = int (*)(ActionCallReader& action);

// One row of a family's table: the number, its routine and the designer's
// row of the action (its label, pieces, writes and failures).
struct ActionRoutineEntry {
    int number;
    ActionRoutineFunction routine;
    ActionRow row;
};

// Registers every routine of a family's table with its row; false when a
// number is not one whose class is Routine (the others are still
// registered). The table must outlive the run: a constexpr of the family.
bool RegisterActionFamily(std::span<const ActionRoutineEntry> family);

// Runs a routine outside an action list (a form command, the closing of a
// form) with a reader of its own.
int RunActionRoutine(const ActionRoutine& routine, FormHost& form, const ActionCall& call,
                     const ActionArgs& args = ActionArgs());

}  // namespace wc
