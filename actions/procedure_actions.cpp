// Action 41: calls a stored procedure of a remote database and writes the
// columns of the first result row into the output references.
#include "actions/action_families.h"
#include "actions/procedure_call.h"
#include "actions/quoted_pieces.h"
#include "foundation/date_time_patterns.h"
#include "foundation/numbers.h"
#include "foundation/variable_store.h"
#include "interpreter/expression.h"
#include "shell/application_of.h"

namespace wc {

namespace {

// An output's column converted by its type code and stored: "0" keeps the
// target's type flag, "2" stores a number, any other code a text.
void StoreOutput(ActionCallReader& action, const Text& type, const Text& pattern, const Text& target, Text value) {
    // Only the date (3), time (4) and date-and-time (8) codes use the pattern, reading the column
    // through it; every other code ignores the pattern. With patterns off, SplitProcedureOutputs
    // has already emptied every pattern, so the column is stored as read.
    if (!pattern.IsEmpty()) {
        if (type == u"3") value = ParseDate(value, pattern);
        else if (type == u"4") value = ParseTime(value, pattern);
        else if (type == u"8") value = ParseDateTime(value, pattern);
    }
    // Only code "2" stores a number; dates and times, even after parsing, are stored as texts.
    std::uint8_t flag = type == u"2" ? VariableStore::kNumeric : VariableStore::kText;
    if (type == u"0") {
        AssignReference(action.Form(), target.view(), value, false, flag, action.Context());
    } else {
        action.Assign(target, value, flag);
    }
}

// 41
int CallRemoteProcedureAction(ActionCallReader& action) {
    // Piece 0 is the SPRC reference, 2 the inputs, 3 the outputs, 4 the patterns flag, 6 the
    // assign-when-empty flag and 7 the project reference.
    std::vector<Text> pieces = QuotedPieces(action.Parameters(), 8);
    // A flag is on only when its piece reads as exactly 1.
    bool patternsOff = TextToInt(pieces[4]) == 1;
    bool writeWhenEmpty = TextToInt(pieces[6]) == 1;
    ProcedureOutputs outputs = SplitProcedureOutputs(pieces[3], patternsOff);
    // Dates are not sent as numbers here; open failures report 1.142, call failures 1.145, and the
    // call message gets its prefix.
    ProcedureRun run{pieces[0], pieces[2], patternsOff, pieces[7], false, u"1.142", u"1.145", true};
    DataSource source(ApplicationOf(action.Form()));
    // RunProcedure has already written the failure to the error record.
    if (!RunProcedure(action, run, source)) return 0;
    int rows = source.RowCount();
    // RECORDCOUNT is written only when the context carries a place for it.
    if (action.Context() && action.Context()->recordCount) *action.Context()->recordCount = rows;
    source.MoveFirst();
    // Output i takes column i of the first row. With no row and the flag off, the targets keep
    // their values; with the flag on, each target gets an empty text.
    if (!outputs.targets.empty() && (writeWhenEmpty || rows > 0)) {
        for (std::size_t i = 0; i < outputs.targets.size(); ++i) {
            Text value = rows > 0 ? source.GetFieldText(static_cast<int>(i)) : Text();
            StoreOutput(action, outputs.types[i], outputs.patterns[i], outputs.targets[i], value);
        }
    }
    // The source is closed only on this path; a failed run returns before it was ever filled.
    source.Close();
    action.Succeed();
    return 1;
}

constexpr ActionRoutineEntry kProcedureActions[] = {
    {41, CallRemoteProcedureAction,
     {u"Call a stored procedure",
      u"SPRC(profile) (as written; a row of MFSPH) · not used · inputs (items separated by U+0004, each "
      u"type code (2 number, 3 date, 4 time, 8 date and time, else text), pattern and expression, separated "
      u"by U+0005) · outputs (items of type code, pattern and reference) · patterns off (as written: 1) · "
      u"double apostrophes (as written: 1) · assign when empty (as written: 1 writes empty texts when there "
      u"is no row) · PRJ(alias)",
      u"calls the procedure; the first row's columns into the output references; RECORDCOUNT the number of "
      u"rows",
      u"<the data source's code> \"<error>\" 1.142; -203 \"Error executing a procedure in a remote "
      u"database!\\r\\n<error>\" 1.145"}},
};

}  // namespace

void RegisterProcedureActions() { RegisterActionFamily(kProcedureActions); }

}  // namespace wc
