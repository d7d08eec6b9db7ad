// Building and running the call text of a stored procedure (action 41 and the
// FOR EACH loop over a procedure's rows).
#include "actions/procedure_call.h"

#include "actions/database_actions.h"
#include "data/bare_sql_values.h"
#include "data/sql_text.h"
#include "foundation/date_time_patterns.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "foundation/tokenizers.h"

namespace wc {

namespace {

constexpr char16_t kItemSeparator = u'\x0004';
constexpr char16_t kFieldSeparator = u'\x0005';

// Apostrophes are doubled inside the frame, so O'Brien becomes 'O''Brien'.
Text Framed(const Text& value) { return u"'" + DoubleApostrophes(value) + u"'"; }

// One input item: type code, pattern and value expression.
Text InputValue(ActionCallReader& action, const Text& item, bool patternsOff, bool datesAsNumbers) {
    int type = TextToInt(GetFieldByChar(item, 0, kFieldSeparator));
    Text pattern = GetFieldByChar(item, 1, kFieldSeparator);
    Text expression = GetFieldByChar(item, 2, kFieldSeparator);
    // Numbers, and type-3 dates in the loop, are evaluated as arithmetic and written by
    // SqlNumberOrText, not framed here.
    if (type == 2 || (datesAsNumbers && type == 3)) {
        return SqlNumberOrText(action.EvaluateArithmetic(expression));
    }
    // A date or time goes through its pattern only when the pattern is set and patterns are on;
    // otherwise it falls to the framed text below.
    if ((type == 3 || type == 4 || type == 8) && !pattern.IsEmpty() && !patternsOff) {
        Text value = action.EvaluateText(expression);
        Text formatted = type == 3 ? FormatDate(value, pattern)
                         : type == 4 ? FormatTime(value, pattern)
                                     : FormatDateTime(value, pattern);
        // A pattern holding both "(" and ")" is taken as an SQL expression around the value, so
        // its formatted result is not framed as a whole.
        bool expressionPattern = pattern.Find(u'(') >= 0 && pattern.Find(u')') >= 0;
        if (!expressionPattern) return Framed(formatted);
        // An empty value, or a pattern that formats to nothing, sends SQL null instead of an
        // expression with nothing in it.
        if (value.IsEmpty() || formatted.IsEmpty()) return Text(u"null");
        // The pattern is SQL around the value; the value itself may only
        // bring digits into it.
        return IsPlainDateTimeValue(value) ? formatted : Framed(formatted);
    }
    // Texts and every other type code, and dates or times without a usable pattern, are evaluated
    // as text and framed.
    return Framed(action.EvaluateText(expression));
}

// The procedure's name with its schema prefix, quoted when the profile asks;
// "" when an unquoted name is not an identifier.
Text ProcedureName(const DataSourceProfile& profile) {
    // The schema prefix is written unquoted in every case, so it must pass the identifier check
    // first.
    if (!IsSafeIdentifier(profile.tablePrefix)) return Text();
    // The trailing space separates the name from the argument list: a prefix "s." with the name
    // "p" and one input gives "{CALL s.p ('x')}".
    if (profile.quoteIdentifiers) return profile.tablePrefix + QuotedIdentifier(profile.procedureName) + u" ";
    // Unquoted, an empty name or one that fails the check makes the whole name "", which
    // RunProcedure treats as invalid.
    if (profile.procedureName.IsEmpty() || !IsSafeIdentifier(profile.procedureName)) return Text();
    return profile.tablePrefix + profile.procedureName + u" ";
}

}  // namespace

ProcedureOutputs SplitProcedureOutputs(const Text& outputs, bool patternsOff) {
    ProcedureOutputs split;
    StringTokenizer items(outputs, kItemSeparator);
    while (items.HasMoreTokens()) {
        Text item = items.NextToken();
        // The three vectors grow together, so index i in each describes the same output; action 41
        // relies on this when it pairs columns with targets.
        split.types.push_back(GetFieldByChar(item, 0, kFieldSeparator));
        split.patterns.push_back(patternsOff ? Text() : GetFieldByChar(item, 1, kFieldSeparator));
        split.targets.push_back(GetFieldByChar(item, 2, kFieldSeparator));
    }
    return split;
}

Text ProcedureCallText(ActionCallReader& action, const DataSourceProfile& profile, const Text& inputs,
                       bool patternsOff, bool datesAsNumbers) {
    Text call = u"{CALL " + ProcedureName(profile);
    // With no inputs the call has no parentheses at all: "{CALL name }".
    if (!inputs.IsEmpty()) {
        Text values;
        StringTokenizer items(inputs, kItemSeparator);
        bool first = true;
        while (items.HasMoreTokens()) {
            // The comma goes only between values, never before the first one.
            values += (first ? Text() : Text(u", ")) +
                      InputValue(action, items.NextToken(), patternsOff, datesAsNumbers);
            first = false;
        }
        call += u"(" + values + u")";
    }
    return call + u"}";
}

bool RunProcedure(ActionCallReader& action, const ProcedureRun& run, DataSource& source) {
    // The profile id is the text between "SPRC(" and ")".
    Text id = ExtractBetween(u"SPRC(", run.profileReference, u")", true);
    Text prefix = ProjectSelectorPrefix(action, run.projectReference);
    // An open failure passes the source's own code and text on under the run's open error id.
    if (!source.OpenStoredProcedure(prefix, id, true)) {
        action.Fail(source.errorCode, source.errorText, Text(run.openErrorId));
        return false;
    }
    // The name is checked only after the open, because the profile is filled in by
    // OpenStoredProcedure; an invalid name fails with -410 before anything is executed.
    if (ProcedureName(source.profile).IsEmpty()) {
        action.Fail(-410, u"Stored Procedure configuration not found or invalid!\r\nInvalid procedure name: " +
                              source.profile.tablePrefix + source.profile.procedureName,
                    Text(run.openErrorId));
        return false;
    }
    Text call = ProcedureCallText(action, source.profile, run.inputs, run.patternsOff, run.datesAsNumbers);
    if (!source.Execute(call)) {
        // Only when the run asks for it does the source's text get the fixed prefix; the code is
        // always -203.
        Text message = run.callMessageHasPrefix
                           ? u"Error executing a procedure in a remote database!\r\n" + source.errorText
                           : source.errorText;
        action.Fail(-203, message, Text(run.callErrorId));
        return false;
    }
    // The result rows stay in the source; the caller reads them and closes the source.
    return true;
}

}  // namespace wc
