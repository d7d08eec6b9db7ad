// The launcher's start decision and the project stack.
#include "shell/start_decision.h"

#include <gtest/gtest.h>

#include "shell/application_state.h"
#include "shell/project_stack.h"
#include "support/text_printer.h"

namespace wc {
namespace {

using Kind = StartDecision::Kind;

// Each case feeds DecideStart its application, start mode, command line and StartProject, in that
// order. A mode of 2 or 5 after one blank gives SyncThenOpen with sync mode 1 or 2. Any other mode
// keeps the whole line as the project, so "Sales 3" opens a project of that full name. With an
// application name set, the command line and StartProject are both ignored, and the start mode
// alone picks the sync, as "2" gives mode 1.
TEST(StartDecisionTest, CommandLineIniAndPackagedApplication) {
    struct Case {
        const char* name;
        const char16_t* application;
        const char16_t* startMode;
        const char16_t* commandLine;
        const char16_t* startProject;
        Kind kind;
        const char16_t* project;
        // 0 for a plain open, 1 where the mode was 2, 2 where it was 5.
        int syncMode;
    } cases[] = {
        {"plain project", u"", u"", u"Sales", u"", Kind::OpenProject, u"Sales", 0},
        {"mode 2 repairs first", u"", u"", u"Sales 2", u"", Kind::SyncThenOpen, u"Sales", 1},
        {"mode 5 replaces first", u"", u"", u"Sales 5", u"", Kind::SyncThenOpen, u"Sales", 2},
        {"shortcut icon part ignored", u"", u"", u"Sales?\\Sales\\Sales.WIM,-1000", u"",
         Kind::OpenProject, u"Sales", 0},
        {"other mode names the whole line", u"", u"", u"Sales 3", u"", Kind::OpenProject, u"Sales 3", 0},
        {"two blanks give an empty mode", u"", u"", u"Sales  2", u"", Kind::OpenProject, u"Sales", 0},
        {"StartProject without a command line", u"", u"", u"", u"Stock", Kind::OpenProject, u"Stock", 0},
        {"StartProject wins over an odd mode", u"", u"", u"Sales 3", u"Stock", Kind::OpenProject,
         u"Stock", 0},
        {"nothing shows the list", u"", u"", u"", u"", Kind::ShowList, u"", 0},
        {"packaged application ignores the line", u"Route", u"", u"Sales 5", u"Stock",
         Kind::OpenProject, u"Route", 0},
        {"new build of a packaged application", u"Route", u"2", u"", u"", Kind::SyncThenOpen,
         u"Route", 1},
    };
    for (const Case& c : cases) {
        StartDecision d = DecideStart(c.application, c.startMode, c.commandLine, c.startProject);
        EXPECT_EQ(d.kind, c.kind) << c.name;
        EXPECT_EQ(d.project, c.project) << c.name;
        EXPECT_EQ(d.syncMode, c.syncMode) << c.name;
    }
}

// Even when an odd mode keeps the line whole as the project, namedProject holds only the text
// before the first blank.
TEST(StartDecisionTest, NamedProjectIsTheFirstFieldEvenWhenTheLineIsUsedWhole) {
    StartDecision d = DecideStart(u"", u"", u"Sales 3", u"");
    EXPECT_EQ(d.namedProject, u"Sales");
    EXPECT_EQ(d.project, u"Sales 3");
}

// Arguments come apart: a project name with blanks keeps its mode.
TEST(StartDecisionTest, AProjectAndModeGivenApart) {
    struct Case {
        const char* name;
        const char16_t* project;
        const char16_t* mode;
        Kind kind;
        int syncMode;
        const char16_t* line;
    } cases[] = {
        {"a name with blanks and mode 2", u"my shop", u"2", Kind::SyncThenOpen, 1, u"my shop 2"},
        {"a name with blanks and mode 5", u"my shop", u"5", Kind::SyncThenOpen, 2, u"my shop 5"},
        {"a name with blanks alone", u"my shop", u"", Kind::OpenProject, 0, u"my shop"},
    };
    for (const Case& c : cases) {
        // Parted takes the name and the mode apart, so the blank inside "my shop" is never read as
        // the mode separator; the mode still maps 2 to sync 1 and 5 to sync 2.
        const StartCommand command = StartCommand::Parted(c.project, c.mode);
        StartDecision d = DecideStart(u"", u"", command, u"");
        EXPECT_EQ(d.kind, c.kind) << c.name;
        EXPECT_EQ(d.project, c.project) << c.name;
        EXPECT_EQ(d.namedProject, c.project) << c.name;
        EXPECT_EQ(d.syncMode, c.syncMode) << c.name;
        // The joined line is the name, one blank and the mode, or the name alone when the mode is
        // empty.
        EXPECT_EQ(command.line, c.line) << c.name << ": what COMMANDLINE reads";
        EXPECT_EQ(LauncherTitle(command), c.project) << c.name;
    }
}

// An empty line gives the fixed default title; otherwise the title is the first field, so a
// trailing mode is dropped.
TEST(StartDecisionTest, LauncherTitle) {
    EXPECT_EQ(LauncherTitle(u""), u"Wendrel");
    EXPECT_EQ(LauncherTitle(u"Sales 2"), u"Sales");
    EXPECT_EQ(LauncherTitle(u"Sales"), u"Sales");
}

// The stack lives in the state's ProjectStack text. Pops come back in reverse push order, and a
// pop returns false both on an empty stack and on text holding no separator.
TEST(ProjectStackTest, LastPushedOpensFirst) {
    ApplicationState app;
    PushProject(app, u"A");
    PushProject(app, u"B");
    Text name;
    ASSERT_TRUE(PopProject(app, name));
    EXPECT_EQ(name, u"B");
    ASSERT_TRUE(PopProject(app, name));
    EXPECT_EQ(name, u"A");
    EXPECT_FALSE(PopProject(app, name));
    app.ProjectStack = u"no separator";
    EXPECT_FALSE(PopProject(app, name));
}

}  // namespace
}  // namespace wc
