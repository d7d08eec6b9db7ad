// The call of a stored procedure on a remote database, shared by action 41
// and the FOR EACH loop over a procedure's rows: the profile (MFSPH with its
// MFODB and MFSYN rows), the ODBC call text built from the input list, and
// the stores of the output list. Every input value that the call text frames
// between apostrophes has its apostrophes doubled, and a value written bare
// must be a plain number (or, for a date or time written through a pattern
// that is an SQL expression, digits only); anything else is framed.
#pragma once

#include <vector>

#include "data/data_source.h"
#include "interpreter/action_call_reader.h"

namespace wc {

// One parsed output list: type code, pattern and target reference per item.
struct ProcedureOutputs {
    std::vector<Text> types;
    std::vector<Text> patterns;
    std::vector<Text> targets;
};

// Splits an output list (items at U+0004, fields at U+0005); patterns are
// "" when they are switched off.
ProcedureOutputs SplitProcedureOutputs(const Text& outputs, bool patternsOff);

// "{CALL " + the schema prefix + the name + the inputs + "}".
// datesAsNumbers: inputs of type 3 are evaluated like numbers (the loop).
Text ProcedureCallText(ActionCallReader& action, const DataSourceProfile& profile, const Text& inputs,
                       bool patternsOff, bool datesAsNumbers);

struct ProcedureRun {
    Text profileReference;   // SPRC(id)
    Text inputs;
    bool patternsOff = false;
    Text projectReference;   // PRJ(name)
    bool datesAsNumbers = false;
    const char16_t* openErrorId;
    const char16_t* callErrorId;
    bool callMessageHasPrefix;  // "Error executing a procedure ..." before the source's text
};

// Opens the profile, builds and runs the call. True with the result in the
// source; false after the failure was written to the run's error record.
bool RunProcedure(ActionCallReader& action, const ProcedureRun& run, DataSource& source);

}  // namespace wc
