// The action routines of the project: switching project (17) and starting
// the configuration program (296), which end the project from inside, the
// actions on the project's MFTER settings (223, 435, 479, 480) and the
// language switch (280).
#include <string_view>

#include "actions/action_families.h"
#include "data/query.h"
#include "data/terminal_parameters.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "interpreter/action_call_reader.h"
#include "interpreter/expression.h"
#include "shell/application_of.h"
#include "shell/language_switch.h"
#include "shell/project_opening.h"
#include "shell/project_stack.h"

namespace wc {

namespace {

// The two settings kept as numbers.
bool IsNumericSetting(const Text& name) {
    return name.EqualsNoCase(u"CURRENCY_DECIMAL_PLACES") || name.EqualsNoCase(u"PRJ_IDLE_TIME");
}

int SwitchProjectAction(ActionCallReader& action) {
    ApplicationState& app = ApplicationOf(action.Form());
    Text project = action.NextText();
    int returnHere = action.NextInt();
    int keepVariables = action.NextInt();
    if (returnHere == 1) PushProject(app, app.MainProjectName);
    PushProject(app, project);
    action.Succeed();
    app.KeepVariables = keepVariables == 1;
    if (!app.KeepVariables) GetProjectVariableStore(app, action.TablePrefix()).Clear();
    action.Form().EndPage(kResultSwitchProject);
    return 0;
}

int RunConfigurationProgramAction(ActionCallReader& action) {
    ApplicationOf(action.Form()).ConfigurationCommandLine = action.EvaluateText(action.Parameters());
    action.Form().EndPage(kResultConfigurationProgram);
    return 0;
}

int StoreTerminalCodeAction(ActionCallReader& action) {
    action.Assign(action.Parameters(), ApplicationOf(action.Form()).TerminalNumber, VariableStore::kText);
    return 0;
}

int ReadDefaultLanguageAction(ActionCallReader& action) {
    Text target = action.NextPiece();
    Query query(ApplicationOf(action.Form()).ProjectConnection.get());
    if (!query.Execute(u"Select TERVAL From MFTER Where TERPAR='DEF_LANG'")) {
        action.Fail(-103, u"Error reading default language ID!\r\n" + query.lastError, u"1.927");
        return 0;
    }
    Text language = query.MoveFirst() ? query.GetFieldText(0) : Text(u"0");
    action.Assign(target, language, VariableStore::kNumeric);
    action.Succeed();
    return 0;
}

int ReadProjectParameterAction(ActionCallReader& action) {
    ApplicationState& app = ApplicationOf(action.Form());
    Text name = action.NextPiece();
    Text target = action.NextPiece();
    Text project = ExtractBetween(u"PRJ(", action.NextPiece(), u")", true);
    Text prefix = (project.IsEmpty() || project == app.MainProjectName) ? Text() : project + u".";
    Query query(app.ProjectConnection.get());
    bool failed = false;
    Text value = ReadTerminalParameterIn(query, name, prefix, &failed);
    if (failed) {
        action.Fail(-1, u"Error reading synchronization configuration!\r\n" + query.lastError, u"1.1792");
        return 0;
    }
    action.Assign(target, value, IsNumericSetting(name) ? VariableStore::kNumeric : VariableStore::kText);
    action.Succeed();
    return 0;
}

// The settings that the application state keeps a copy of take the new value.
void KeepSetting(ApplicationState& app, Query& query, const Text& name, const Text& value) {
    if (name.EqualsNoCase(u"QOR_PRODUCT_CODE")) {
        app.ProductCode = ReadTerminalParameter(query, u"QOR_PRODUCT_CODE");
        if (app.ProductCode.IsEmpty()) app.ProductCode = u"WC40";
    } else if (name.EqualsNoCase(u"DECIMAL_SEPARATOR")) {
        app.DecimalSeparator = value;
    } else if (name.EqualsNoCase(u"THOUSAND_SEPARATOR")) {
        app.ThousandSeparator = value;
    } else if (name.EqualsNoCase(u"CURRENCY_SYMBOL")) {
        app.CurrencySymbol = value;
    } else if (name.EqualsNoCase(u"CURRENCY_DECIMAL_PLACES")) {
        app.CurrencyDecimalPlaces = TextToInt(value);
    } else if (name.EqualsNoCase(u"PRJ_IDLE_TIME")) {
        app.IdleTime = TextToInt(value);
    }
}

int SetProjectParameterAction(ActionCallReader& action) {
    ApplicationState& app = ApplicationOf(action.Form());
    Text name = action.NextPiece();
    Text value = IsNumericSetting(name) ? action.NextArithmetic() : action.NextText();
    if (name.EqualsNoCase(u"QOR_PRODUCT_CODE") && !action.TablePrefix().IsEmpty()) {
        action.Fail(-1, u"Error setting project parameter!\r\nQOR Product Code can only be set in main project!",
                    u"1.2343");
        return 0;
    }
    Query query(app.ProjectConnection.get());
    if (!WriteTerminalParameter(query, name, value, true)) {
        action.Fail(-1, u"Error setting project parameter!\r\n" + query.lastError, u"1.1791");
        return 0;
    }
    KeepSetting(app, query, name, value);
    action.Succeed();
    return 0;
}

int SwitchLanguageAction(ActionCallReader& action) {
    // The language stands unquoted in the SQL: only its integer value goes in.
    int number = action.NextInt();
    if (number < 1) number = 1;
    LanguageSwitchFailure failure;
    if (!SwitchLanguage(ApplicationOf(action.Form()), number, failure)) {
        action.Fail(failure.code, failure.message, failure.errorId);
        return 0;
    }
    action.Succeed();
    return 0;
}

constexpr ActionRoutineEntry kProjectActions[] = {
    {17, SwitchProjectAction},
    {223, StoreTerminalCodeAction},
    {280, SwitchLanguageAction},
    {296, RunConfigurationProgramAction},
    {435, ReadDefaultLanguageAction},
    {479, ReadProjectParameterAction},
    {480, SetProjectParameterAction},
};

}  // namespace

void RegisterProjectActions() { RegisterActionFamily(kProjectActions); }

}  // namespace wc
