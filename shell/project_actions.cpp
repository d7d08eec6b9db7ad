// Actions that end a project from inside (switch project, configuration
// program) and the actions on the project's MFTER settings.
#include <string_view>

#include "data/query.h"
#include "data/terminal_parameters.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "foundation/tokenizers.h"
#include "interpreter/expression.h"
#include "shell/application_of.h"
#include "shell/project_opening.h"
#include "shell/project_stack.h"
#include "shell/shell_actions.h"

namespace wc {

namespace {

// The parameters of an entry, pieces separated by U+0002; a missing piece is "".
class Pieces {
public:
    // The call parameters are split on U+0002, so each piece may itself be an expression that is
    // evaluated later.
    explicit Pieces(const Text& parameters) : tokens_(parameters, u'\u0002') {}
    Text Next() { return tokens_.HasMoreTokens() ? tokens_.NextToken() : Text(); }

private:
    StringTokenizer tokens_;
};

// The table-name prefix of the run: its context's, else the form's.
const Text& RunPrefix(FormHost& form, const ActionCall& call) {
    // An empty prefix marks a run in the main project. SetProjectParameterAction relies on this to
    // refuse QOR_PRODUCT_CODE anywhere else.
    return call.context ? call.context->tablePrefix : form.TablePrefix();
}

// The two settings kept as numbers.
bool IsNumericSetting(const Text& name) {
    // Only these two are evaluated arithmetically when set and assigned as numeric variables when
    // read; every other setting is handled as text.
    return name.EqualsNoCase(u"CURRENCY_DECIMAL_PLACES") || name.EqualsNoCase(u"PRJ_IDLE_TIME");
}

}  // namespace

int SwitchProjectAction(FormHost& form, const ActionCall& call) {
    ApplicationState& app = ApplicationOf(form);
    Pieces pieces(call.parameters);
    Text project = EvaluateText(form, pieces.Next(), call.context);
    // Both flags go through TextToInt, and only exactly 1 switches them on; a missing piece
    // evaluates from "" and counts as off.
    int returnHere = TextToInt(EvaluateArithmetic(form, pieces.Next(), call.context));
    int keepVariables = TextToInt(EvaluateArithmetic(form, pieces.Next(), call.context));
    // The stack pops the last push first. Pushing the current project before the target means the
    // target opens next, and the current project reopens when the target ends.
    if (returnHere == 1) PushProject(app, app.MainProjectName);
    PushProject(app, project);
    ActionError::Clear(call.Error());
    app.KeepVariables = keepVariables == 1;
    // Without the keep flag, only the variable store of this run's table prefix is cleared here.
    if (!app.KeepVariables) GetProjectVariableStore(app, RunPrefix(form, call)).Clear();
    // OpenProject never clears ProjectVariables after kResultSwitchProject, and ActOnResult does
    // nothing for it, so the loop simply pops the project pushed above.
    form.EndPage(kResultSwitchProject);
    return 0;
}

int RunConfigurationProgramAction(FormHost& form, const ActionCall& call) {
    // ActOnResult hands this text to the configuration program; when it is empty, the project name
    // is used instead.
    ApplicationOf(form).ConfigurationCommandLine = EvaluateText(form, call.parameters, call.context);
    form.EndPage(kResultConfigurationProgram);
    return 0;
}

int StoreTerminalCodeAction(FormHost& form, const ActionCall& call) {
    // With no target reference the action does nothing and leaves the error state untouched.
    if (call.parameters.IsEmpty()) return 0;
    AssignReference(form, call.parameters, form.App().TerminalNumber, true, VariableStore::kText, call.context);
    return 0;
}

int ReadDefaultLanguageAction(FormHost& form, const ActionCall& call) {
    Pieces pieces(call.parameters);
    Text target = pieces.Next();
    Query query(form.App().ProjectConnection.get());
    if (!query.Execute(u"Select TERVAL From MFTER Where TERPAR='DEF_LANG'")) {
        ActionError::Set(call.Error(), -103, u"Error reading default language ID!\r\n" + query.lastError, u"1.927",
                         call.actionId);
        return 0;
    }
    // A missing DEF_LANG row is not an error: the language becomes "0" and is assigned as a
    // number.
    Text language = query.MoveFirst() ? query.GetFieldText(0) : Text(u"0");
    AssignReference(form, target, language, true, VariableStore::kNumeric, call.context);
    ActionError::Clear(call.Error());
    return 0;
}

int ReadProjectParameterAction(FormHost& form, const ActionCall& call) {
    ApplicationState& app = ApplicationOf(form);
    Pieces pieces(call.parameters);
    Text name = pieces.Next();
    Text target = pieces.Next();
    // The third piece may name a project as PRJ(name). Naming none or the main project reads the
    // unprefixed parameter; for example, PRJ(Stock) reads it with the prefix "Stock.".
    Text project = ExtractBetween(u"PRJ(", pieces.Next(), u")", true);
    Text prefix = (project.IsEmpty() || project == app.MainProjectName) ? Text() : project + u".";
    Query query(app.ProjectConnection.get());
    bool failed = false;
    Text value = ReadTerminalParameterIn(query, name, prefix, &failed);
    // A failed read leaves the target variable unassigned.
    if (failed) {
        ActionError::Set(call.Error(), -1, u"Error reading synchronization configuration!\r\n" + query.lastError,
                         u"1.1792", call.actionId);
        return 0;
    }
    AssignReference(form, target, value, true, IsNumericSetting(name) ? VariableStore::kNumeric : VariableStore::kText,
                    call.context);
    ActionError::Clear(call.Error());
    return 0;
}

int SetProjectParameterAction(FormHost& form, const ActionCall& call) {
    ApplicationState& app = ApplicationOf(form);
    Pieces pieces(call.parameters);
    Text name = pieces.Next();
    Text expression = pieces.Next();
    Text value = IsNumericSetting(name) ? EvaluateArithmetic(form, expression, call.context)
                                        : EvaluateText(form, expression, call.context);
    // The check runs before anything is written, so a sub-project run leaves the stored value
    // unchanged.
    if (name.EqualsNoCase(u"QOR_PRODUCT_CODE") && !RunPrefix(form, call).IsEmpty()) {
        ActionError::Set(call.Error(), -1,
                         u"Error setting project parameter!\r\nQOR Product Code can only be set in main project!",
                         u"1.2343", call.actionId);
        return 0;
    }
    Query query(app.ProjectConnection.get());
    // The in-memory copies below are updated only after the table write succeeds, so the state
    // never differs from what MFTER holds.
    if (!WriteTerminalParameter(query, name, value, true)) {
        ActionError::Set(call.Error(), -1, u"Error setting project parameter!\r\n" + query.lastError, u"1.1791",
                         call.actionId);
        return 0;
    }
    if (name.EqualsNoCase(u"QOR_PRODUCT_CODE")) {
        // The product code is read back from the table rather than taken from value. An empty
        // result falls back to WC40, the same default that ProjectOpener::Close restores.
        app.ProductCode = ReadTerminalParameter(query, u"QOR_PRODUCT_CODE");
        if (app.ProductCode.IsEmpty()) app.ProductCode = u"WC40";
    } else if (name.EqualsNoCase(u"DECIMAL_SEPARATOR")) {
        app.DecimalSeparator = value;
    } else if (name.EqualsNoCase(u"THOUSAND_SEPARATOR")) {
        app.ThousandSeparator = value;
    } else if (name.EqualsNoCase(u"CURRENCY_SYMBOL")) {
        app.CurrencySymbol = value;
    } else if (name.EqualsNoCase(u"CURRENCY_DECIMAL_PLACES")) {
        // The value was already evaluated arithmetically, because IsNumericSetting matched this
        // name.
        app.CurrencyDecimalPlaces = TextToInt(value);
    } else if (name.EqualsNoCase(u"PRJ_IDLE_TIME")) {
        app.IdleTime = TextToInt(value);
    }
    ActionError::Clear(call.Error());
    return 0;
}

// This maps action numbers to routines; the ActionArgs argument of the registered form is dropped
// by the wrapping lambda.
void RegisterShellActionRoutines() {
    struct Entry {
        int number;
        int (*routine)(FormHost&, const ActionCall&);
    };
    static constexpr Entry kRoutines[] = {
        {17, SwitchProjectAction},         {223, StoreTerminalCodeAction},
        {280, SwitchLanguageAction},       {296, RunConfigurationProgramAction},
        {435, ReadDefaultLanguageAction},  {479, ReadProjectParameterAction},
        {480, SetProjectParameterAction},
    };
    for (const Entry& entry : kRoutines) {
        // The routine pointer is captured by value, so each registered lambda calls its own
        // entry's routine.
        RegisterActionRoutine(entry.number, [routine = entry.routine](FormHost& form, const ActionCall& call,
                                                                      const ActionArgs&) { return routine(form, call); });
    }
}

}  // namespace wc
