// Opening projects up to their first page and back: keys, linked
// sub-projects, settings, the failures that go on with the next project, and
// what each result code of the first page leads to.
#include "shell/project_opening.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>

#include "data/query.h"
#include "foundation/text_cipher.h"
#include "interpreter/expression.h"
#include "interpreter/services.h"
#include "platform/device_fs.h"
#include "platform/named_event.h"
#include "shell/application_state.h"
#include "shell/first_page.h"
#include "shell/launcher_window.h"
#include "shell/project_stack.h"
#include "shell/project_sync.h"
#include "shell_fixture.h"
#include "support/fake_remote_database_pool.h"

namespace wc {
namespace {

namespace fs = std::filesystem;

// Records each launcher call as one text event, in call order, so a test can compare the whole
// sequence at once; EndLauncher only stores its result.
class RecordingLauncher : public LauncherWindow {
public:
    // A true argument is recorded as "show" and a false one as "hide".
    void ShowLauncher(bool visible) override { events.push_back(visible ? u"show" : u"hide"); }
    void BringLauncherToFront() override { events.push_back(u"front"); }
    void SetNavigationText(const Text& text) override { events.push_back(u"title " + text); }
    void DispatchPendingMessages() override {}
    void EndLauncher(int result) override { ended = result; }

    std::vector<Text> events;
    // Stays -1 until EndLauncher is called, so a test can tell "never ended" apart from an end
    // with result 0.
    int ended = -1;
};

// Runs first pages by script: each run records the page and the state and
// answers the next result code (5 when the script is used up).
class ScriptedPages : public PageRunner {
public:
    int RunFirstPage(ApplicationState& app, const PageLayout& page,
                     const std::optional<SplashSettings>&) override {
        // The caption is pushed before onRun runs, so inside the hook captions.size() is already
        // the number of the current run: 1 on the first page, 2 on the second.
        captions.push_back(page.caption);
        if (onRun) onRun(app);
        if (results.empty()) return kResultEndProject;
        int result = results.front();
        results.pop_front();
        return result;
    }

    std::vector<Text> captions;
    std::deque<int> results;
    std::function<void(ApplicationState&)> onRun;
};

class ProjectOpeningTest : public test::ShellTest {
protected:
    // Every opener is built over the same fixture members, so whatever the opener leaves in app_,
    // launcher_, pages_ and sync_ can be checked after it is gone; with a non-empty command line
    // the title is not reset to "Wendrel".
    ProjectOpener Opener(const Text& commandLine = Text()) {
        return ProjectOpener(app_, launcher_, pages_, sync_, commandLine);
    }

    // Runs what is in the stack, as the loop does.
    void OpenAll(ProjectOpener& opener) {
        // Each call handles one project. The loop keeps calling while the result is non-zero, so a
        // failed project, which returns 1, still leads on to the next one pushed.
        while (opener.OpenProject() != 0) {
        }
    }

    // Gives the first column of the first row. On a failed statement or an empty result it gives
    // "<error> " plus the query's last error, so the mismatch and its cause show in the assertion
    // message.
    static Text Query1(DatabaseConnection& connection, const Text& sql) {
        Query query(&connection);
        if (!query.Execute(sql) || !query.MoveFirst()) return u"<error> " + query.lastError;
        return query.GetFieldText(0);
    }

    // Key and value are pasted between single quotes without escaping, so neither may contain a
    // quote.
    static std::string Setting(const std::string& key, const std::string& value) {
        return "INSERT INTO MFTER (TERPAR, TERVAL) VALUES ('" + key + "', '" + value + "');";
    }

    // The items are pasted as a raw SQL expression, not a quoted literal, so callers build the
    // list with || and char() separators.
    static std::string Linked(const std::string& items) {
        return "INSERT INTO MFTER (TERPAR, TERVAL) VALUES ('LINKED_PROJECTS', " + items + ");";
    }

    ApplicationState app_;
    RecordingLauncher launcher_;
    ScriptedPages pages_;
    test::RecordingSync sync_;
};

TEST_F(ProjectOpeningTest, OpensTheFirstPageWithTheProjectSettingsAndReleasesEverything) {
    Text dataKey = u"data key";
    std::string encrypted = EncipherText(dataKey, StoredPasswordKey()).ToUtf8();
    MakeProject(u"Sales", Setting("DB_ENCRYPT_KEY", encrypted) + Setting("DEF_LANG", "0") +
                              Setting("WVERSION", "4.1.2") + Setting("CURRENCY_SYMBOL", "EUR") +
                              Setting("QOR_PRODUCT_CODE", "WX01") + Setting("SQL_INJECTION_OFF", "1"));
    // BuildDatabase gives empty text on success and the error text otherwise.
    ASSERT_EQ(demo::BuildDatabase(u"\\Sales\\Sales.WDB", dataKey, {"CREATE TABLE NOTES (A TEXT);"}), u"");

    bool ran = false;
    pages_.onRun = [&](ApplicationState& app) {
        ran = true;
        ASSERT_TRUE(app.ProjectConnection);
        ASSERT_TRUE(app.DataConnection);
        EXPECT_EQ(Query1(*app.ProjectConnection, u"Select PRJIDF From MFPRJ"), u"Sales");
        EXPECT_EQ(Query1(*app.DataConnection, u"Select count(*) From NOTES"), u"0");
        EXPECT_TRUE(app.DataConnection->injectionGuard);
        EXPECT_EQ(app.MainProjectName, u"Sales");
        EXPECT_EQ(app.ProjectFolder, u"\\Sales");
        // DEF_LANG "0" is read as language 1, as the settings test also shows for an empty value.
        EXPECT_EQ(app.DefaultLanguage, 1);
        EXPECT_TRUE(app.OrientImagesByExif);
        EXPECT_EQ(app.CurrencySymbol, u"EUR");
        EXPECT_EQ(app.ProductCode, u"WX01");
        EXPECT_EQ(app.GetSlotText(54), u"Yes");
        EXPECT_EQ(app.LinkedProjectCount, 0);
        app.ProjectVariables.Set(5, u"kept for the run only", true, 1);
    };
    app_.ProgramFolder = Text();
    ProjectOpener opener = Opener();
    // Nothing is pushed, so the loop opens the named project itself. It returns once the page
    // script is used up and answers the end-project result.
    opener.RunProjectLoop(u"Sales");

    EXPECT_TRUE(ran);
    EXPECT_TRUE(messages.empty()) << messages[0].ToUtf8();
    EXPECT_FALSE(app_.ProjectConnection);
    EXPECT_FALSE(app_.DataConnection);
    // WC40 is what an empty QOR_PRODUCT_CODE gives, so the project's WX01 does not outlive the
    // loop.
    EXPECT_EQ(app_.ProductCode, u"WC40");
    EXPECT_EQ(app_.ProjectVariables.Get(5), u"");   // result 5 clears the variables
    // The title takes the first page's caption and the launcher hides while the page runs.
    // Afterwards it comes back to the front with the default title, since no command line was
    // given.
    std::vector<Text> expected = {u"title Sales main", u"hide", u"front", u"title Wendrel"};
    EXPECT_EQ(launcher_.events, expected);
}

TEST_F(ProjectOpeningTest, ClosingEndsTheRemoteLinksAndReleasesTheQvxEvents) {
    MakeProject(u"Sales");
    auto pool = std::make_unique<test::FakeRemoteDatabasePool>();
    // A reference is kept because ownership of the pool moves into app_ on the next line.
    test::FakeRemoteDatabasePool& remote = *pool;
    app_.RemoteDatabasePool = std::move(pool);
    pages_.onRun = [&](ApplicationState& app) {
        int slot = -1;
        ASSERT_EQ(remote.OpenDatabase(&slot, {}, nullptr), 0);
        // The QVX events exist once a request was waited for.
        app.ClientWaitEvent = NamedEvent::Create(u"wclient-test-close-client");
        app.QvxWaitEvent = NamedEvent::Create(u"wclient-test-close-qvx");
        ASSERT_TRUE(app.ClientWaitEvent && app.QvxWaitEvent);
    };
    app_.ProgramFolder = Text();
    ProjectOpener opener = Opener();
    opener.RunProjectLoop(u"Sales");
    // The loop has already dropped the app's handles; removing the named events lets a later run
    // create them again.
    NamedEvent::Remove(u"wclient-test-close-client");
    NamedEvent::Remove(u"wclient-test-close-qvx");

    EXPECT_EQ(remote.closeAllCount, 1);
    EXPECT_FALSE(remote.SlotInUse(0));
    EXPECT_FALSE(app_.ClientWaitEvent);
    EXPECT_FALSE(app_.QvxWaitEvent);
}

TEST_F(ProjectOpeningTest, PagesReadTheProjectTablesThroughTheInterpreter) {
    MakeProject(u"Sales", Setting("CURRENCY_SYMBOL", "EUR"));
    std::vector<std::vector<Text>> rows;
    Text error;
    pages_.onRun = [&](ApplicationState&) {
        ProjectTableReader* reader = GetProjectTableReader();
        ASSERT_NE(reader, nullptr);
        // The alias Main refers to the project's definition database, where MFTER lives.
        EXPECT_TRUE(reader->Select(u"Select TERVAL From Main.MFTER Where TERPAR='CURRENCY_SYMBOL'", rows, error))
            << error.ToUtf8();
    };
    ProjectOpener opener = Opener();
    opener.RunProjectLoop(u"Sales");
    EXPECT_EQ(rows, (std::vector<std::vector<Text>>{{u"EUR"}}));
    // Once the loop has ended no project is open to read.
    EXPECT_EQ(GetProjectTableReader(), nullptr);
}

// B is pushed last, so it opens first and A opens after it.
TEST_F(ProjectOpeningTest, StackOpensLastPushedFirst) {
    MakeProject(u"A");
    MakeProject(u"B");
    PushProject(app_, u"A");
    PushProject(app_, u"B");
    ProjectOpener opener = Opener(u"B");
    OpenAll(opener);
    std::vector<Text> expected = {u"B main", u"A main"};
    EXPECT_EQ(pages_.captions, expected);
    // With a command line the navigation text is left to the project.
    EXPECT_EQ(std::count(launcher_.events.begin(), launcher_.events.end(), Text(u"title Wendrel")), 0);
}

TEST_F(ProjectOpeningTest, FailuresShowTheirMessageAndGoOnWithTheNextProject) {
    // hiddenAgain tells which launcher event the failure ends with: the first two cases end with
    // "front", the later ones with "hide".
    struct Case {
        const char* name;
        std::function<void()> make;
        const char16_t* message;
        bool hiddenAgain;
    } cases[] = {
        {"missing project", [] {}, u"The specified project was not found!\r\nProject: P", false},
        {"definition with another key",
         [] {
             ASSERT_EQ(demo::BuildDatabase(u"\\P\\P.WPR", u"not the package key", {Schema()}), u"");
         },
         u"Error connecting to the project database!", false},
        {"data database with a wrong key",
         [] {
             MakeProject(u"P", Setting("DB_ENCRYPT_KEY", EncipherText(u"right", StoredPasswordKey()).ToUtf8()));
             ASSERT_EQ(demo::BuildDatabase(u"\\P\\P.WDB", u"wrong", {"CREATE TABLE X (A);"}), u"");
         },
         u"Error connecting to the project data database!", true},
        {"no project row",
         [] {
             MakeProject(u"P", "DELETE FROM MFPRJ;");
         },
         u"Error reading project identifier!", true},
        {"no first page",
         [] {
             MakeProject(u"P", "UPDATE MFPAG SET PAGFPG = 0;");
         },
         u"There is no first page in the project!", true},
        {"first page statement fails",
         [] {
             MakeProject(u"P", "ALTER TABLE MFPAG DROP COLUMN PAGSBR;");
         },
         u"Error reading the first page from the Data Base!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is removed first so that each case starts from nothing; "missing project"
        // relies on this and makes no files at all.
        fs::remove_all(ToHostPath(u"\\P"));
        c.make();
        messages.clear();
        launcher_.events.clear();
        pages_.captions.clear();
        MakeProject(u"Next");
        PushProject(app_, u"Next");
        PushProject(app_, u"P");
        ProjectOpener opener = Opener(u"P");
        // A failed opening gives 1 rather than 0, so the caller goes on to the next project.
        EXPECT_EQ(opener.OpenProject(), 1);
        // Each failure shows exactly one message box, which the fixture records instead of
        // displaying.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], c.message);
        EXPECT_FALSE(app_.ProjectConnection);
        EXPECT_FALSE(app_.DataConnection);
        // The launcher is shown before any of these failures happen.
        EXPECT_EQ(launcher_.events[0], u"show");
        EXPECT_EQ(launcher_.events.back(), c.hiddenAgain ? u"hide" : u"front");
        EXPECT_TRUE(pages_.captions.empty());
        OpenAll(opener);
        ASSERT_EQ(pages_.captions.size(), 1u);
        EXPECT_EQ(pages_.captions[0], u"Next main");
    }
}

TEST_F(ProjectOpeningTest, LinkedSubProjectsAttachOnceAndDetachAtTheEnd) {
    // Main links Stock (required) and Prices (optional, missing); Stock links
    // Main back and Depot; Depot links Stock again.
    MakeProject(u"Main", Linked("'Stock.WPR' || char(5) || '1' || char(2) || 'Prices' || char(5) || '0'"));
    MakeProject(u"Stock", Linked("'Main' || char(5) || '1' || char(2) || 'Depot.WPR' || char(5) || '1'") +
                              "INSERT INTO MFVAR (VARIDV, VARNOM) VALUES (1, 'STOCKVAR');",
                "CREATE TABLE ITEMS (CODE TEXT, M_SYN TEXT); INSERT INTO ITEMS VALUES ('X1', 'Y');");
    MakeProject(u"Depot", Linked("'Stock' || char(5) || '1'"));
    // Sub-project files lie in the main project's folder.
    for (const char16_t* name : {u"Stock", u"Depot"}) {
        for (const char16_t* extension : {u".WPR", u".WDB"}) {
            fs::rename(ToHostPath(u"\\" + Text(name) + u"\\" + Text(name) + extension),
                       ToHostPath(u"\\Main") / (Text(name).ToUtf8() + Text(extension).ToUtf8()));
        }
    }

    pages_.onRun = [&](ApplicationState& app) {
        // The count is 2 even though Stock links Main back and Depot links Stock again: each
        // project attaches only once, and the missing optional Prices adds nothing.
        EXPECT_EQ(app.LinkedProjectCount, 2);
        // Aliases are listed in the order they were attached, separated by ';'.
        EXPECT_EQ(app.SubProjectAliases, u"Stock;Depot");
        EXPECT_EQ(app.LinkedProjectVariables.size(), 2u);
        EXPECT_EQ(app.LinkedImageLibraries.size(), 2u);
        // Sub-project tables are reached through their alias on the main connections, definition
        // and data alike.
        EXPECT_EQ(Query1(*app.ProjectConnection, u"Select VARNOM From Stock.MFVAR"), u"STOCKVAR");
        EXPECT_EQ(Query1(*app.ProjectConnection, u"Select PRJIDF From Depot.MFPRJ"), u"Depot");
        EXPECT_EQ(Query1(*app.DataConnection, u"Select CODE From Stock.ITEMS"), u"X1");
        // The definition database is held again once the attaching is done.
        EXPECT_TRUE(app.ProjectConnection->InTransaction());
        GetProjectVariableStore(app, u"Depot.").Set(0, u"depot value", true, 1);
        EXPECT_EQ(app.LinkedProjectVariables[1]->Get(0), u"depot value");
        EXPECT_EQ(app.LinkedProjectVariables[0]->Flag(0), 1);
    };
    ProjectOpener opener = Opener();
    opener.RunProjectLoop(u"Main");
    EXPECT_TRUE(messages.empty()) << messages[0].ToUtf8();
    ASSERT_EQ(pages_.captions.size(), 1u);
    // After the loop every sub-project is detached and the linked state is empty again.
    EXPECT_EQ(app_.LinkedProjectCount, 0);
    EXPECT_EQ(app_.SubProjectAliases, u"");
    EXPECT_TRUE(app_.LinkedProjectVariables.empty());
    // The files are free again: nothing holds them.
    DatabaseConnection reopened;
    // Opening the sub-project file again with the package key only succeeds if the loop released
    // it.
    ASSERT_TRUE(reopened.Open(u"\\Main\\Stock.WPR", ProjectPackageKey(), 1000, true));
}

TEST_F(ProjectOpeningTest, MissingRequiredSubProjectStopsTheOpening) {
    MakeProject(u"Main", Linked("'Stock' || char(5) || '1'"));
    PushProject(app_, u"Main");
    ProjectOpener opener = Opener(u"Main");
    OpenAll(opener);
    ASSERT_EQ(messages.size(), 1u);
    // The message shows that the sub-project is looked for in the main project's folder, with .WPR
    // added when the name has none.
    EXPECT_EQ(messages[0], u"Error attaching sub project!\r\nFile \"\\Main\\Stock.WPR\" not found!");
    EXPECT_TRUE(pages_.captions.empty());
}

TEST_F(ProjectOpeningTest, FailurePartWayThroughAttachingLeavesNoSubProject) {
    MakeProject(u"Main", Linked("'Stock' || char(5) || '1' || char(2) || 'Prices' || char(5) || '1'"));
    MakeProject(u"Stock");
    fs::rename(ToHostPath(u"\\Stock\\Stock.WPR"), ToHostPath(u"\\Main").string() + "/Stock.WPR");
    fs::rename(ToHostPath(u"\\Stock\\Stock.WDB"), ToHostPath(u"\\Main").string() + "/Stock.WDB");
    MakeProject(u"Prices");
    fs::rename(ToHostPath(u"\\Prices\\Prices.WPR"), ToHostPath(u"\\Main").string() + "/Prices.WPR");
    // The second sub-project's data file is not a database.
    std::ofstream(ToHostPath(u"\\Main").string() + "/Prices.WDB") << "not a database at all, not at all";

    PushProject(app_, u"Main");
    ProjectOpener opener = Opener(u"Main");
    OpenAll(opener);
    ASSERT_EQ(messages.size(), 1u);
    // The message ends with the failing alias and the database error; only its start is fixed
    // here.
    EXPECT_TRUE(messages[0].StartsWith(u"Error attaching sub project database!\r\nPrices: ")) << messages[0].ToUtf8();
    // Stock had already attached when Prices failed, yet nothing is left attached afterwards.
    EXPECT_EQ(app_.LinkedProjectCount, 0);
    EXPECT_EQ(app_.SubProjectAliases, u"");
    EXPECT_TRUE(app_.LinkedProjectVariables.empty());
    EXPECT_TRUE(pages_.captions.empty());
}

TEST_F(ProjectOpeningTest, RepairResultInstallsThePackageAndReopens) {
    MakeProject(u"Sales");
    // Repair, then replace, then end: the opener reopens the project after each of the first two
    // results, which gives three page runs.
    pages_.results = {kResultRepairPackage, kResultReplacePackage, kResultEndProject};
    pages_.onRun = [&](ApplicationState& app) {
        // The second run finds the package waiting.
        if (pages_.captions.size() == 2) {
            fs::create_directories(ToHostPath(u"\\ToPDA"));
            std::ofstream(ToHostPath(u"\\ToPDA").string() + "/Sales.WZP") << "PK";
        }
        (void)app;
    };
    ProjectOpener opener = Opener();
    opener.RunProjectLoop(u"Sales");
    EXPECT_EQ(pages_.captions.size(), 3u);
    // One sync request is made per repair or replace result; the end result asks for none.
    ASSERT_EQ(sync_.runs.size(), 2u);
    EXPECT_TRUE(sync_.runs[0].automatic);
    EXPECT_EQ(sync_.runs[0].automaticMode, 1);
    EXPECT_EQ(sync_.runs[0].projectName, u"Sales");
    EXPECT_TRUE(sync_.runs[0].linkedProjectsOnly);    // no package waiting
    EXPECT_TRUE(sync_.runs[0].dataDatabase);
    EXPECT_FALSE(sync_.runs[0].importWithoutAsking);
    EXPECT_EQ(sync_.runs[1].automaticMode, 2);
    EXPECT_FALSE(sync_.runs[1].linkedProjectsOnly);   // the package is there
}

TEST_F(ProjectOpeningTest, SwitchResultOpensTheNextProjectWithTheVariablesKept) {
    MakeProject(u"Sales");
    MakeProject(u"Stock");
    pages_.results = {kResultSwitchProject};
    pages_.onRun = [&](ApplicationState& app) {
        if (pages_.captions.size() == 1) {
            // What the switch-project action leaves: return to Sales, open Stock.
            PushProject(app, u"Sales");
            PushProject(app, u"Stock");
            // Switching projects keeps the variables, so the value is read again in Stock on the
            // second run.
            app.ProjectVariables.Set(1, u"carried", true, 1);
        } else if (pages_.captions.size() == 2) {
            EXPECT_EQ(app.MainProjectName, u"Stock");
            EXPECT_EQ(app.ProjectVariables.Get(1), u"carried");
        }
    };
    ProjectOpener opener = Opener();
    opener.RunProjectLoop(u"Sales");
    std::vector<Text> expected = {u"Sales main", u"Stock main", u"Sales main"};
    EXPECT_EQ(pages_.captions, expected);
}

TEST_F(ProjectOpeningTest, ResultZeroKeepsTheVariablesOthersClearThem) {
    MakeProject(u"Sales");
    // Only result 0 keeps the variables; the return-to-page result and an unknown result such as
    // 42 both clear them.
    for (int result : {0, static_cast<int>(kResultReturnToPage), 42}) {
        pages_.results = {result};
        pages_.onRun = [](ApplicationState& app) { app.ProjectVariables.Set(1, u"value", true, 1); };
        // The stack is emptied by each OpenAll, so Sales is pushed again for every case.
        PushProject(app_, u"Sales");
        ProjectOpener opener = Opener(u"Sales");
        OpenAll(opener);
        EXPECT_EQ(app_.ProjectVariables.Get(1), result == 0 ? u"value" : u"") << result;
        // The variables are cleared between cases so that one kept value cannot make the next case
        // pass.
        app_.ProjectVariables.Clear();
    }
}

TEST_F(ProjectOpeningTest, ConfigurationResultStartsTheConfigurationProgramAndEndsTheClient) {
    MakeProject(u"Sales");
    MakeProject(u"Other");
    // A FIFO lets the test read what the started program writes, and wait for it.
    fs::path fifo = ToHostPath(u"\\answer");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::path program = ToHostPath(u"\\WConfig");
    // The script writes its first argument into the FIFO and nothing else.
    std::ofstream(program) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << fifo.string() << "'\n";
    fs::permissions(program, fs::perms::owner_all);
    // Opening the read end non-blocking before the run keeps this open from blocking, and the
    // script's open for writing then finds a reader waiting.
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    PushProject(app_, u"Other");
    PushProject(app_, u"Sales");
    pages_.results = {kResultConfigurationProgram};
    ProjectOpener opener = Opener();
    OpenAll(opener);

    EXPECT_EQ(launcher_.ended, 0);
    // The configuration result empties the stack, so Other never opens and Sales is the only page
    // run.
    EXPECT_EQ(app_.ProjectStack, u"");
    EXPECT_EQ(app_.ConfigurationCommandLine, u"Sales");
    std::vector<Text> expected = {u"Sales main"};
    EXPECT_EQ(pages_.captions, expected);
    // The program got the project's name as its command line.
    pollfd p{reader, POLLIN, 0};
    // The program runs on its own, so the test waits up to ten seconds for its answer.
    ASSERT_EQ(poll(&p, 1, 10000), 1);
    char buffer[32] = {};
    ssize_t n = read(reader, buffer, sizeof buffer);
    close(reader);
    // A failed read leaves n at -1; the length is then taken as 0, which gives an empty string.
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), "Sales");
}

}  // namespace
}  // namespace wc
