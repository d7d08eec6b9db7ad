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
    // The names compare without regard to case. These two settings are read as arithmetic in 480
    // and stored as numbers in 479.
    return name.EqualsNoCase(u"CURRENCY_DECIMAL_PLACES") || name.EqualsNoCase(u"PRJ_IDLE_TIME");
}

int SwitchProjectAction(ActionCallReader& action) {
    ApplicationState& app = ApplicationOf(action.Form());
    Text project = action.NextText();
    int returnHere = action.NextInt();
    int keepVariables = action.NextInt();
    // With return-here set, the main project's name is pushed before the new project's.
    if (returnHere == 1) PushProject(app, app.MainProjectName);
    PushProject(app, project);
    // The error record is set to success before the page is ended, since nothing more runs in this
    // routine afterwards.
    action.Succeed();
    app.KeepVariables = keepVariables == 1;
    // Unless kept, the project variable store of the current table prefix is emptied.
    if (!app.KeepVariables) GetProjectVariableStore(app, action.TablePrefix()).Clear();
    // Ending the page with this result hands the switch to whatever handles the page's end; the
    // routine itself opens nothing.
    action.Form().EndPage(kResultSwitchProject);
    return 0;
}

int RunConfigurationProgramAction(ActionCallReader& action) {
    // The whole parameter is evaluated as a text expression and kept for use after the page ends;
    // the error record is left unchanged.
    ApplicationOf(action.Form()).ConfigurationCommandLine = action.EvaluateText(action.Parameters());
    action.Form().EndPage(kResultConfigurationProgram);
    return 0;
}

int StoreTerminalCodeAction(ActionCallReader& action) {
    // The whole parameter is the target reference; the terminal number is stored as a text, and
    // the error record is left unchanged.
    action.Assign(action.Parameters(), ApplicationOf(action.Form()).TerminalNumber, VariableStore::kText);
    return 0;
}

int ReadDefaultLanguageAction(ActionCallReader& action) {
    Text target = action.NextPiece();
    Query query(ApplicationOf(action.Form()).ProjectConnection.get());
    // DEF_LANG is read from MFTER through the project connection.
    if (!query.Execute(u"Select TERVAL From MFTER Where TERPAR='DEF_LANG'")) {
        action.Fail(-103, u"Error reading default language ID!\r\n" + query.lastError, u"1.927");
        return 0;
    }
    // With no DEF_LANG row the reference gets "0", which is stored as a number like any other
    // value.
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
    // With an alias, for example PRJ(Sales), the lookup uses the prefix "Sales."; an empty alias
    // or the main project's own name reads the main tables.
    Text prefix = (project.IsEmpty() || project == app.MainProjectName) ? Text() : project + u".";
    Query query(app.ProjectConnection.get());
    bool failed = false;
    // The failed flag separates a query error from a setting that is simply missing, which comes
    // back as its value without failing.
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
    // The product code is read back from MFTER instead of taking the written value, and an empty
    // result falls back to the built-in default code.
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
        // Both numeric settings are converted with TextToInt before they are kept.
        app.CurrencyDecimalPlaces = TextToInt(value);
    } else if (name.EqualsNoCase(u"PRJ_IDLE_TIME")) {
        app.IdleTime = TextToInt(value);
    }
}

int SetProjectParameterAction(ActionCallReader& action) {
    ApplicationState& app = ApplicationOf(action.Form());
    Text name = action.NextPiece();
    // The value's expression is evaluated as arithmetic for the numeric settings and as text for
    // every other setting.
    Text value = IsNumericSetting(name) ? action.NextArithmetic() : action.NextText();
    // A non-empty table prefix means the action runs in a linked project, where the product code
    // may not be written.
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
    // The kept copies change only after a successful write; settings with no kept copy are only
    // written.
    KeepSetting(app, query, name, value);
    action.Succeed();
    return 0;
}

int SwitchLanguageAction(ActionCallReader& action) {
    // The language stands unquoted in the SQL: only its integer value goes in.
    int number = action.NextInt();
    // Language numbers below 1 are raised to 1, so 0 or -3 both switch to language 1.
    if (number < 1) number = 1;
    LanguageSwitchFailure failure;
    // On failure, SwitchLanguage fills in the code, the message and the error id that are written
    // to the error record.
    if (!SwitchLanguage(ApplicationOf(action.Form()), number, failure)) {
        action.Fail(failure.code, failure.message, failure.errorId);
        return 0;
    }
    action.Succeed();
    return 0;
}

// Each entry maps an action number to its routine and to the texts describing its parameters,
// results and errors.
constexpr ActionRoutineEntry kProjectActions[] = {
    {17, SwitchProjectAction,
     {u"Switch to another project",
      u"project name (text) · return here afterwards (flag) · keep the variables (flag)",
      u"ends the pages and opens that project; with return here this project opens again when it ends; "
      u"VAR(n) are cleared unless kept",
      u"none"}},
    {223, StoreTerminalCodeAction,
     {u"Read the terminal number",
      u"reference: the whole parameter, as written",
      u"the terminal number into the reference (as a text)",
      u"none"}},
    {280, SwitchLanguageAction,
     {u"Switch the project's language",
      u"language (number; below 1 means 1)",
      u"the texts of the pages, controls, table columns, fixed values and plane titles in that language "
      u"(from MFLBL) and DEF_LANG; pages opened afterwards show them",
      u"-105 \"Error initializing transaction!\\r\\n\" 1.918; -415 \"Error reading database language "
      u"labels!\\r\\n\" 1.919 (also 1.921, 1.923, 1.925, 1.2108); -103 \"Error updating form "
      u"labels!\\r\\n\" 1.920; -103 \"Error updating control labels!\\r\\n\" 1.922; -103 \"Error updating "
      u"table columns labels!\\r\\n\" 1.924; -103 \"Error updating control fixed values labels!\\r\\n\" "
      u"1.926; -103 \"Error updating planes titles!\\r\\n\" 1.2109; -103 \"Error updating default language "
      u"ID!\\r\\n\" 1.927; -106 \"Error commiting transaction!\\r\\n\" 1.928 (also 1.929); -105 \"Error "
      u"initializing exclusive transaction on project database!\\r\\n\" 1.930"}},
    {296, RunConfigurationProgramAction,
     {u"Run the configuration program",
      u"command line of the configuration program (text): the whole parameter",
      u"ends every page and starts the configuration program; the client ends",
      u"none"}},
    {435, ReadDefaultLanguageAction,
     {u"Read the default language",
      u"reference",
      u"the project's default language (DEF_LANG; 0 when none) into the reference",
      u"-103 \"Error reading default language ID!\\r\\n<error>\" 1.927"}},
    {479, ReadProjectParameterAction,
     {u"Read a project setting",
      u"setting name (text) · reference · PRJ(alias) (empty: the main project)",
      u"the setting's value (TERVAL of MFTER; empty when there is none) into the reference",
      u"-1 \"Error reading synchronization configuration!\\r\\n<error>\" 1.1792"}},
    {480, SetProjectParameterAction,
     {u"Write a project setting",
      u"setting name (text) · value (text; a number for CURRENCY_DECIMAL_PLACES and PRJ_IDLE_TIME)",
      u"the setting in the main project's MFTER, committed at once; the client takes the new product code, "
      u"separators, currency and idle time at once",
      u"-1 \"Error setting project parameter!\\r\\nQOR Product Code can only be set in main project!\" "
      u"1.2343 (from a linked project); -1 \"Error setting project parameter!\\r\\n<error>\" 1.1791"}},
};

}  // namespace

void RegisterProjectActions() { RegisterActionFamily(kProjectActions); }

}  // namespace wc
