// The project's action routines: switching project, the configuration
// program, the project-setting actions and the language switch, run on a
// project opened as project opening leaves it.
#include <filesystem>

#include "actions/action_families.h"
#include "data/query.h"
#include "interpreter/action_call_reader.h"
#include "interpreter/expression.h"
#include "shell/application_state.h"
#include "shell/linked_projects.h"
#include "shell/project_keys.h"
#include "shell/shell_fixture.h"

namespace wc {
namespace {

namespace fs = std::filesystem;

constexpr int kSwitchProject = 17;
constexpr int kStoreTerminalCode = 223;
constexpr int kSwitchLanguage = 280;
constexpr int kConfigurationProgram = 296;
constexpr int kReadDefaultLanguage = 435;
constexpr int kReadProjectParameter = 479;
constexpr int kSetProjectParameter = 480;

class RecordingForm : public FormHost {
public:
    RecordingForm(ApplicationState& app, Text prefix) : app_(app), prefix_(std::move(prefix)) {}
    ApplicationState& App() override { return app_; }
    const Text& PageId() const override { return pageId_; }
    const Text& TablePrefix() const override { return prefix_; }
    VariableStore& LocalVariables() override { return locals_; }
    void EndPage(int resultCode) override { endedWith = resultCode; }

    int endedWith = -1;

private:
    ApplicationState& app_;
    Text pageId_ = Text(u"1");
    Text prefix_;
    VariableStore locals_{100};
};

// "a + b" as the project stores it: the operator between two markers.
Text Plus(const Text& a, const Text& b) { return a + u"\x11" u"101+\x11" u"101" + b; }

Text Params(std::initializer_list<Text> pieces) {
    Text out;
    bool first = true;
    for (const Text& piece : pieces) {
        if (!first) out += u'\u0002';
        out += piece;
        first = false;
    }
    return out;
}

class ShellActionsTest : public test::ShellTest {
protected:
    // Opens Sales (with the given SQL) as the running project.
    void OpenProject(const std::string& sql = "", const std::string& linked = "") {
        // The given SQL and the linked-project SQL are joined into one script for Sales, so a test
        // can add rows to MFTER both before and after its own inserts.
        MakeProject(u"Sales", sql + linked);
        app_.MainProjectName = u"Sales";
        app_.ProjectFolder = u"\\Sales";
        app_.ProjectConnection = std::make_unique<DatabaseConnection>();
        // The project database opens with the package key and the data database with an empty key;
        // both must open, or the test stops here.
        ASSERT_TRUE(app_.ProjectConnection->Open(u"\\Sales\\Sales.WPR", ProjectPackageKey(), 1000, true));
        app_.DataConnection = std::make_unique<DatabaseConnection>();
        ASSERT_TRUE(app_.DataConnection->Open(u"\\Sales\\Sales.WDB", u"", 1000, false));
    }

    // A sub-project in Sales's folder, attached as project opening does.
    void AttachSubProjects() {
        // The guard starts with the main project's name between semicolons and is passed by
        // reference to AttachLinkedProjects; as a local, it starts afresh on each call.
        Text guard = u";SALES;";
        ASSERT_TRUE(AttachLinkedProjects(app_, *app_.ProjectConnection, *app_.DataConnection, Text(), guard,
                                         LinkedProjectKeys{ProjectPackageKey(), Text()}));
    }

    // Builds the sub-project in its own folder, then moves both its .WPR and .WDB files into
    // Sales's folder, where AttachSubProjects is expected to find them.
    static void MakeSubProject(const Text& name, const std::string& sql) {
        MakeProject(name, sql);
        for (const char* extension : {".WPR", ".WDB"}) {
            fs::rename(ToHostPath(u"\\" + name + u"\\" + name + Text::FromUtf8(extension)),
                       ToHostPath(u"\\Sales") / (name.ToUtf8() + extension));
        }
    }

    // Runs the registered routine of an action number.
    int Run(int number, const Text& parameters, const Text& prefix = Text()) {
        // Registration is repeated on every call, so Run can be called any number of times in one
        // test.
        RegisterProjectActions();
        // The form holds app_ by reference and records the end code; it lives only for this one
        // call.
        RecordingForm form(app_, prefix);
        ActionCall call;
        // Every call carries action id 77, which failing routines copy into error_.actionId.
        call.actionId = 77;
        call.parameters = parameters;
        call.context = &context_;
        // error_ is never reset here, so a test can preset error_.code to see whether a routine
        // writes it at all.
        context_.error = &error_;
        context_.tablePrefix = prefix;
        RunActionRoutine(RoutineOf(number), form, call);
        endedWith_ = form.endedWith;
        return form.endedWith;
    }

    Text Value(const Text& sql) {
        Query query(app_.ProjectConnection.get());
        if (!query.Execute(sql) || !query.MoveFirst()) return u"<none>";
        return query.GetFieldText(0);
    }

    ApplicationState app_;
    EventContext context_;
    ActionError error_;
    int endedWith_ = -1;
};

TEST_F(ShellActionsTest, SwitchProjectPushesAndEndsTheProject) {
    OpenProject();
    // Variable 1 is set before the switch so the test can see whether the second and third
    // parameters keep it.
    app_.ProjectVariables.Set(1, u"kept", true, 1);
    // Preset to -5 so that the 0 read afterwards shows the switch itself clears the error.
    error_.code = -5;
    // Parameters are the target-name expression and two flags; a switch ends the page with code 8.
    EXPECT_EQ(Run(kSwitchProject, Params({u"\"Stock\"", u"1", u"1"})), 8);
    EXPECT_EQ(app_.ProjectStack, u"\u0002Sales\u0002Stock");
    EXPECT_TRUE(app_.KeepVariables);
    EXPECT_EQ(app_.ProjectVariables.Get(1), u"kept");
    EXPECT_EQ(error_.code, 0);

    // The stack is emptied so the second case shows only what it adds itself.
    app_.ProjectStack.Empty();
    // The name is built by evaluating "Sto" + "ck", and with both flags 0 only the target is added
    // and variable 1 is not kept.
    EXPECT_EQ(Run(kSwitchProject, Params({Plus(u"\"Sto\"", u"\"ck\""), u"0", u"0"})), 8);
    EXPECT_EQ(app_.ProjectStack, u"\u0002Stock");
    EXPECT_FALSE(app_.KeepVariables);
    EXPECT_EQ(app_.ProjectVariables.Get(1), u"");
}

TEST_F(ShellActionsTest, SwitchFromASubProjectPageClearsThatProjectsVariables) {
    // The LINKED_PROJECTS row names Stock, so attaching gives exactly one linked variable store.
    OpenProject("", "INSERT INTO MFTER (TERPAR, TERVAL) VALUES ('LINKED_PROJECTS', 'Stock');");
    MakeSubProject(u"Stock", "");
    AttachSubProjects();
    ASSERT_EQ(app_.LinkedProjectVariables.size(), 1u);
    app_.ProjectVariables.Set(1, u"main", true, 1);
    app_.LinkedProjectVariables[0]->Set(1, u"stock", true, 1);
    // The "Stock." prefix makes the switch come from a page of the sub-project, so only Stock's
    // store is cleared and the main project's variable survives.
    Run(kSwitchProject, Params({u"\"Other\"", u"0", u"0"}), u"Stock.");
    EXPECT_EQ(app_.ProjectVariables.Get(1), u"main");
    EXPECT_EQ(app_.LinkedProjectVariables[0]->Get(1), u"");
}

TEST_F(ShellActionsTest, ConfigurationProgramTakesTheEvaluatedCommandLine) {
    // The parameter is evaluated before it is stored: "-p " + "Sales" becomes "-p Sales". The page
    // ends with 9.
    EXPECT_EQ(Run(kConfigurationProgram, Plus(u"\"-p \"", u"\"Sales\"")), 9);
    EXPECT_EQ(app_.ConfigurationCommandLine, u"-p Sales");
    // An empty parameter still ends the page with 9 and clears the stored command line.
    EXPECT_EQ(Run(kConfigurationProgram, u""), 9);
    EXPECT_EQ(app_.ConfigurationCommandLine, u"");
}

TEST_F(ShellActionsTest, TerminalCodeIntoATarget) {
    app_.TerminalNumber = u"0042";
    error_.code = -3;
    // With no target reference the routine does nothing, so the preset -3 survives.
    Run(kStoreTerminalCode, u"");
    EXPECT_EQ(error_.code, -3);   // nothing happens, the record is untouched
    // The terminal number goes into variable 3 as text, so its leading zeros are kept.
    Run(kStoreTerminalCode, u"VAR(3)");
    EXPECT_EQ(app_.ProjectVariables.Get(3), u"0042");
    EXPECT_EQ(app_.ProjectVariables.Flag(3), VariableStore::kText);
    EXPECT_EQ(error_.code, -3);
}

TEST_F(ShellActionsTest, DefaultLanguageRead) {
    OpenProject();
    // With no DEF_LANG row, the target gets 0, flagged as a number.
    Run(kReadDefaultLanguage, u"VAR(1)");
    EXPECT_EQ(app_.ProjectVariables.Get(1), u"0");
    EXPECT_EQ(app_.ProjectVariables.Flag(1), VariableStore::kNumeric);
    Value(u"Select 1");
    Query(app_.ProjectConnection.get()).Execute(u"Insert Into MFTER (TERPAR, TERVAL) Values ('DEF_LANG', '3')");
    Run(kReadDefaultLanguage, u"VAR(1)");
    EXPECT_EQ(app_.ProjectVariables.Get(1), u"3");
    EXPECT_EQ(app_.DefaultLanguage, 1);   // the state's language is neither read nor changed
    // Dropping MFTER makes the next read fail, which exercises the error path.
    Query(app_.ProjectConnection.get()).Execute(u"Drop Table MFTER");
    Run(kReadDefaultLanguage, u"VAR(1)");
    EXPECT_EQ(error_.code, -103);
    EXPECT_EQ(error_.errorId, u"1.927");
    // Only the prefix is checked; the text after the line break is not fixed by this test.
    EXPECT_TRUE(error_.message.StartsWith(u"Error reading default language ID!\r\n"));
    EXPECT_EQ(error_.actionId, 77);
}

TEST_F(ShellActionsTest, ProjectParameterReadFromTheProjectOrASubProject) {
    // The rows give a numeric setting, a text setting and a name with an apostrophe, doubled as
    // SQL needs.
    OpenProject("INSERT INTO MFTER (TERPAR, TERVAL) VALUES ('CURRENCY_DECIMAL_PLACES', '2'), ('NOTE', 'main'),"
                "('O''Brien', 'quoted');",
                "INSERT INTO MFTER (TERPAR, TERVAL) VALUES ('LINKED_PROJECTS', 'Stock');");
    // Stock has its own NOTE row, so reading with PRJ(Stock) can be told apart from reading the
    // main project.
    MakeSubProject(u"Stock", "INSERT INTO MFTER (TERPAR, TERVAL) VALUES ('NOTE', 'stock');");
    AttachSubProjects();
    // Each case names the parameters, the expected value of variable 1 and its flag.
    // CURRENCY_DECIMAL_PLACES comes back as a number, everything else as text, and a missing row
    // gives empty text.
    struct Case {
        const char* name;
        Text parameters;
        const char16_t* value;
        std::uint8_t flag;
    } cases[] = {
        {"main project", Params({u"NOTE", u"VAR(1)"}), u"main", VariableStore::kText},
        {"own name", Params({u"NOTE", u"VAR(1)", u"PRJ(Sales)"}), u"main", VariableStore::kText},
        {"sub-project", Params({u"NOTE", u"VAR(1)", u"PRJ(Stock)"}), u"stock", VariableStore::kText},
        {"numeric setting", Params({u"CURRENCY_DECIMAL_PLACES", u"VAR(1)"}), u"2", VariableStore::kNumeric},
        {"missing row", Params({u"NOTHING", u"VAR(1)"}), u"", VariableStore::kText},
        {"apostrophe in the name", Params({u"O'Brien", u"VAR(1)"}), u"quoted", VariableStore::kText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Preset to -9 so each case shows that a successful read sets the code to 0.
        error_.code = -9;
        Run(kReadProjectParameter, c.parameters);
        EXPECT_EQ(app_.ProjectVariables.Get(1), c.value);
        EXPECT_EQ(app_.ProjectVariables.Flag(1), c.flag);
        EXPECT_EQ(error_.code, 0);
    }
    // "before" is set so the failing case can show that an unknown project leaves the target
    // unwritten.
    app_.ProjectVariables.Set(1, u"before", true, 1);
    // PRJ(Nowhere) names no attached project and fails with -1 and id 1.2343's neighbour 1.1792
    // rather than reading the main project.
    Run(kReadProjectParameter, Params({u"NOTE", u"VAR(1)", u"PRJ(Nowhere)"}));
    EXPECT_EQ(error_.code, -1);
    EXPECT_EQ(error_.errorId, u"1.1792");
    EXPECT_EQ(app_.ProjectVariables.Get(1), u"before");
}

TEST_F(ShellActionsTest, ProjectParameterWrittenAndKeptInStep) {
    OpenProject();
    struct Case {
        const char* name;
        Text parameters;
        const char16_t* stored;
    } cases[] = {
        {"currency places from an expression", Params({u"CURRENCY_DECIMAL_PLACES", Plus(u"1", u"1")}), u"2"},
        {"idle time", Params({u"prj_idle_time", u"300"}), u"300"},
        {"symbol with an apostrophe", Params({u"CURRENCY_SYMBOL", u"\"E'\""}), u"E'"},
        {"empty product code", Params({u"QOR_PRODUCT_CODE", u"\"\""}), u""},
        {"other setting", Params({u"MY_SETTING", u"\"x\""}), u"x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(kSetProjectParameter, c.parameters);
        EXPECT_EQ(error_.code, 0) << error_.message.ToUtf8();
        Text name = c.parameters.Left(c.parameters.Find(u'\u0002'));
        EXPECT_EQ(Value(u"Select TERVAL From MFTER Where TERPAR='" + name + u"'"), c.stored);
    }
    // The state mirrors the decimal places, idle time and currency symbol. Its product code keeps
    // its earlier value after an empty code is written.
    EXPECT_EQ(app_.CurrencyDecimalPlaces, 2);
    EXPECT_EQ(app_.IdleTime, 300);
    EXPECT_EQ(app_.CurrencySymbol, u"E'");
    EXPECT_EQ(app_.ProductCode, u"WC40");
    // Written at once and the project database held again.
    EXPECT_TRUE(app_.ProjectConnection->InTransaction());
}

TEST_F(ShellActionsTest, ProjectParameterFailures) {
    OpenProject();
    // The "Stock." prefix marks a sub-project page, where QOR_PRODUCT_CODE is refused even though
    // no sub-project is attached.
    Run(kSetProjectParameter, Params({u"QOR_PRODUCT_CODE", u"\"WX\""}), u"Stock.");
    EXPECT_EQ(error_.code, -1);
    EXPECT_EQ(error_.errorId, u"1.2343");
    EXPECT_EQ(error_.message, u"Error setting project parameter!\r\nQOR Product Code can only be set in main project!");
    // The refused write leaves no QOR_PRODUCT_CODE row behind.
    EXPECT_EQ(Value(u"Select count(*) From MFTER Where TERPAR='QOR_PRODUCT_CODE'"), u"0");

    Query(app_.ProjectConnection.get()).Execute(u"Drop Table MFTER");
    // With MFTER dropped the write fails, and the currency symbol in the state stays empty, so the
    // state is only updated after a successful write.
    Run(kSetProjectParameter, Params({u"CURRENCY_SYMBOL", u"\"USD\""}));
    EXPECT_EQ(error_.code, -1);
    EXPECT_EQ(error_.errorId, u"1.1791");
    EXPECT_EQ(app_.CurrencySymbol, u"");
}

class LanguageSwitchTest : public ShellActionsTest {
protected:
    // Labels of page 1 and control 1 in language 2 for a project.
    static std::string Labels(const std::string& project) {
        // Page 1 gets control 1 with text "Hello" and plane 1 with title "Plane". Three language-2
        // labels then cover the page title, that control's text (with a doubled apostrophe) and
        // the plane title, each naming the project so every copy can be told apart.
        return "INSERT INTO MFPGD (PGDIDJ, PGDIDC, PGDTIP, PGDTXT) VALUES (1, 1, 1, 'Hello');"
               "INSERT INTO MFPLN (PLNIDJ, PLNIDV, PLNTIT) VALUES (1, 1, 'Plane');"
               "INSERT INTO MFLBL (LBLIDL, LBLVAL, LBLFLD, LBLIDJ, LBLIDC, LBLPTD, LBLPGR, LBLPLN) VALUES "
               "(2, 'Olá " + project + "', 'PAGTIT', 1, 0, 0, 0, -1),"
               "(2, 'It''s " + project + "', 'PGDTXT', 1, 1, 0, 0, -1),"
               "(2, 'Plano', 'PLNTIT', 1, 0, 0, 0, 1);";
    }

    // Stock and Prices are listed in LINKED_PROJECTS joined by char(2), and secondExtra goes only
    // into Prices, the second one attached. Aliases come back in that order, joined by semicolons.
    void OpenWithTwoSubProjects(const std::string& secondExtra) {
        OpenProject(Labels("Sales"), "INSERT INTO MFTER (TERPAR, TERVAL) VALUES ('LINKED_PROJECTS', 'Stock' || "
                                     "char(2) || 'Prices');");
        MakeSubProject(u"Stock", Labels("Stock"));
        MakeSubProject(u"Prices", Labels("Prices") + secondExtra);
        AttachSubProjects();
        ASSERT_EQ(app_.SubProjectAliases, u"Stock;Prices");
    }
};

TEST_F(LanguageSwitchTest, CopiesTheLanguageIntoEveryProject) {
    OpenWithTwoSubProjects("");
    // Language 2 is applied to the main project and to every attached sub-project in one call.
    Run(kSwitchLanguage, u"2");
    EXPECT_EQ(error_.code, 0) << error_.message.ToUtf8();
    EXPECT_EQ(Value(u"Select PAGTIT From MFPAG Where PAGIDJ=1"), u"Olá Sales");
    EXPECT_EQ(Value(u"Select PGDTXT From MFPGD Where PGDIDC=1"), u"It's Sales");
    EXPECT_EQ(Value(u"Select PLNTIT From MFPLN"), u"Plano");
    EXPECT_EQ(Value(u"Select PGDTXT From Stock.MFPGD Where PGDIDC=1"), u"It's Stock");
    EXPECT_EQ(Value(u"Select PAGTIT From Prices.MFPAG"), u"Olá Prices");
    // The switch also writes DEF_LANG and the state's language, and leaves the project connection
    // inside its held transaction.
    EXPECT_EQ(Value(u"Select TERVAL From MFTER Where TERPAR='DEF_LANG'"), u"2");
    EXPECT_EQ(app_.DefaultLanguage, 2);
    EXPECT_TRUE(app_.ProjectConnection->InTransaction());
}

TEST_F(LanguageSwitchTest, FailingUpdateInTheSecondSubProjectRollsEverythingBack) {
    // The extra label names a column MFPGD lacks. Because it is in Prices, the updates for the
    // main project and Stock run before the failure.
    OpenWithTwoSubProjects("INSERT INTO MFLBL (LBLIDL, LBLVAL, LBLFLD, LBLIDJ, LBLIDC, LBLPTD, LBLPGR, LBLPLN) "
                           "VALUES (2, 'x', 'NOSUCHCOLUMN', 1, 1, 0, 0, -1);");
    app_.DefaultLanguage = 1;
    Run(kSwitchLanguage, u"2");
    EXPECT_EQ(error_.code, -103);
    EXPECT_EQ(error_.errorId, u"1.922");
    EXPECT_TRUE(error_.message.StartsWith(u"Error updating control labels!\r\n"));
    // The main project's page title is back to the text the project was made with, so the earlier
    // updates were undone, not just stopped.
    EXPECT_EQ(Value(u"Select PAGTIT From MFPAG Where PAGIDJ=1"), u"Sales main");
    EXPECT_EQ(Value(u"Select PGDTXT From Stock.MFPGD Where PGDIDC=1"), u"Hello");
    EXPECT_EQ(Value(u"Select PAGTIT From Prices.MFPAG"), u"Prices main");
    // No DEF_LANG row is written, and the state's language stays 1.
    EXPECT_EQ(Value(u"Select count(*) From MFTER Where TERPAR='DEF_LANG'"), u"0");
    EXPECT_EQ(app_.DefaultLanguage, 1);
    // The savepoint is gone; the held transaction goes on.
    EXPECT_TRUE(app_.ProjectConnection->InTransaction());
    // Rolling back to the routine's savepoint name must fail, which shows the name no longer
    // exists on the connection.
    Query check(app_.ProjectConnection.get());
    EXPECT_FALSE(check.RollbackTransaction(u"_ZW_SetLanguage_WZ_"));
}

TEST_F(LanguageSwitchTest, ALabelKeyThatIsNoNumberNeverBecomesSql) {
    // A page key "0 Or 1=1" in a label row would retitle every page if it
    // went into the update bare; framed, it matches no page.
    OpenProject(Labels("Sales") +
                "INSERT INTO MFPAG (PAGIDJ, PAGFPG, PAGTIT, PAGWDT, PAGHGT, PAGFSC) VALUES (2, 0, 'Second', 240, 320, 1);"
                "INSERT INTO MFLBL (LBLIDL, LBLVAL, LBLFLD, LBLIDJ, LBLIDC, LBLPTD, LBLPGR, LBLPLN) VALUES "
                "(2, 'Hacked', 'PAGTIT', '0 Or 1=1', 0, 0, 0, -1);");
    // The label row's page key is not a number; the switch still succeeds, page 2 keeps "Second",
    // and page 1 gets its proper label.
    Run(kSwitchLanguage, u"2");
    EXPECT_EQ(error_.code, 0) << error_.message.ToUtf8();
    EXPECT_EQ(Value(u"Select PAGTIT From MFPAG Where PAGIDJ=2"), u"Second");
    EXPECT_EQ(Value(u"Select PAGTIT From MFPAG Where PAGIDJ=1"), u"Olá Sales");
}

TEST_F(LanguageSwitchTest, LanguageIsAnIntegerOfAtLeastOne) {
    OpenProject();
    struct Case {
        const char16_t* expression;
        const char16_t* language;
    } cases[] = {{u"0", u"1"}, {u"-3", u"1"}, {u"\"abc\"", u"1"}, {u"2.7", u"2"}, {u"3", u"3"}};
    for (const Case& c : cases) {
        Run(kSwitchLanguage, c.expression);
        EXPECT_EQ(error_.code, 0) << error_.message.ToUtf8();
        EXPECT_EQ(IntText(app_.DefaultLanguage), c.language);
        // The language read back from DEF_LANG must match the state's language for every case.
        EXPECT_EQ(Value(u"Select TERVAL From MFTER Where TERPAR='DEF_LANG'"), c.language);
    }
}

}  // namespace
}  // namespace wc
