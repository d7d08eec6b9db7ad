// Actions 241, 242, 48 and 54: processes of this user by name, programs
// started from the device root with and without waiting, and waits on the
// fake clock.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/process_table.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/ui_thread.h"
#include "system/program_launch.h"
#include "system_action_fixture.h"

namespace wc {
namespace {

// The signal-exit program started by the test from a copy, and the end it
// came to.
class EndingProgram {
public:
    EndingProgram(const std::filesystem::path& file, const char* argument) {
        int ends[2];
        if (pipe(ends) != 0) return;
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_adddup2(&files, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&files, ends[0]);
        std::string path = file.string();
        std::string word = argument ? argument : "";
        char* argv[] = {path.data(), argument ? word.data() : nullptr, nullptr};
        char* envp[] = {nullptr};
        if (posix_spawn(&pid_, path.c_str(), &files, nullptr, argv, envp) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&files);
        close(ends[1]);
        // Its line says it has set itself up; the end of its output, that it
        // could not start.
        char line[16] = {};
        ready_ = pid_ > 0 && read(ends[0], line, sizeof line - 1) > 0 && std::string(line) == "ready\n";
        close(ends[0]);
    }
    ~EndingProgram() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            End();
        }
    }
    bool Ready() const { return ready_; }
    // Waits for the end: the exit code, or 128 and the signal that ended it.
    int End() {
        int status = 0;
        if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t pid_ = 0;
    bool ready_ = false;
};

// Two processes whose ending goes as the test says.
class EndingTable final : public ProcessTable {
public:
    std::optional<std::vector<ProcessEntry>> Snapshot() override {
        return std::vector<ProcessEntry>{{11, "first.exe"}, {12, "second"}};
    }
    TerminateOutcome Terminate(pid_t, int) override { return outcome; }
    TerminateOutcome outcome;
};

class ProcessActionsTest : public test::SystemActionTest {
protected:
    void WriteProgram(const Text& devicePath, const std::string& script) {
        WriteBytes(devicePath, script);
        ::chmod(Host(devicePath).c_str(), 0755);
    }
    // The count of processes of that name, once it equals `expected` or
    // after a bounded number of looks.
    Text CountSettlingAt(const Text& name, const Text& expected) {
        for (int look = 0; look < 500; ++look) {
            Do(242, {name, u"VAR(9)"});
            if (StoredText(u"VAR(9)") == expected) break;
            std::this_thread::yield();
            usleep(2000);
        }
        return StoredText(u"VAR(9)");
    }
};

TEST_F(ProcessActionsTest, CountsAndEndsProcessesByName) {
    // A copy of sleep under a name no other process has.
    Text name = u"wcsl" + IntText(static_cast<int>(::getpid()));
    std::filesystem::copy_file("/bin/sleep", Host(u"\\" + name));
    for (int i = 0; i < 2; ++i) {
        Do(48, {u"\\" + name + u".exe", u"30", u"0", u"VAR(1)"});
        ExpectSuccess();
    }
    EXPECT_EQ(CountSettlingAt(name, u"2"), u"2");
    Do(242, {u"\\Windows\\" + name.Upper(), u"VAR(9)"});
    EXPECT_EQ(StoredText(u"VAR(9)"), u"2");
    Do(241, {name, u"0"});
    ExpectSuccess();
    EXPECT_EQ(CountSettlingAt(name, u"1"), u"1");
    Do(241, {name + u".EXE", u"0"});
    ExpectSuccess();
    EXPECT_EQ(CountSettlingAt(name, u"0"), u"0");
    Do(241, {name, u"0"});
    ExpectError(-17, "1.854");
    // A full stop in a folder name keeps ".exe" away: nothing matches.
    Do(242, {u"\\My.Apps\\sleep", u"VAR(9)"});
    EXPECT_EQ(StoredText(u"VAR(9)"), u"0");
    Do(242, {u"", u"VAR(9)"});
    EXPECT_EQ(StoredText(u"VAR(9)"), u"0");
}

// A process is asked to end with the project's exit code, which a program
// that reads the signal's value takes; one that does not end is killed.
TEST_F(ProcessActionsTest, EndingAProcessAsksItFirstWithTheExitCode) {
    Text name = u"wcend" + IntText(static_cast<int>(::getpid()));
    std::filesystem::copy_file(SIGNAL_EXIT_PROGRAM, Host(u"\\" + name));
    {
        EndingProgram program(Host(u"\\" + name), nullptr);
        ASSERT_TRUE(program.Ready());
        Do(241, {name, u"7"});
        ExpectSuccess();
        EXPECT_EQ(program.End(), 7);
    }
    {
        EndingProgram stubborn(Host(u"\\" + name), "ignore");
        ASSERT_TRUE(stubborn.Ready());
        Do(241, {name + u".exe", u"7"});
        ExpectSuccess();
        EXPECT_EQ(stubborn.End(), 128 + SIGKILL);
    }
}

TEST_F(ProcessActionsTest, EndingFailuresTellTheFirstEntryFromLaterOnes) {
    EndingTable table;
    SetProcessTable(&table);
    using Step = TerminateOutcome::Step;
    struct Case {
        const char16_t* name;
        Step failed;
        const char* id;
        const char16_t* message;
    } cases[] = {
        {u"first", Step::Open, "1.850", u"Error opening process!\r\n"},
        {u"second", Step::Open, "1.852", u"Error opening process!\r\n"},
        {u"first.exe", Step::End, "1.851", u"Error terminating process!\r\n"},
        {u"SECOND", Step::End, "1.853", u"Error terminating process!\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        table.outcome = {c.failed, EPERM};
        Do(241, {c.name, u"3"});
        ExpectError(-1, c.id);
        EXPECT_TRUE(error_.message.StartsWith(c.message)) << error_.message.ToUtf8();
    }
    table.outcome = {};
    Do(241, {u"second", u"3"});
    ExpectSuccess();
    SetProcessTable(nullptr);
}

TEST_F(ProcessActionsTest, RunsProgramsAndStoresTheirExitCode) {
    WriteProgram(u"\\exit3", "#!/bin/sh\nexit 3\n");
    stored_[u"VAR(1)"] = {u"old", false};
    Do(48, {u"\\exit3", u"", u"0", u"VAR(1)"});
    ExpectSuccess();
    EXPECT_EQ(StoredText(u"VAR(1)"), u"old");
    Do(48, {u"\\exit3", u"", u"1", u"VAR(1)"});
    ExpectSuccess();
    EXPECT_EQ(StoredText(u"VAR(1)"), u"3");

    // Arguments are handed over one by one: nothing in them reaches a shell.
    WriteProgram(u"\\echo1", "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$2\" > \"$(dirname \"$0\")/out.txt\"\n");
    Do(48, {u"\\echo1", u"\"a $HOME; b\" `c`", u"1", u"VAR(1)"});
    ExpectSuccess();
    EXPECT_EQ(Bytes(u"\\out.txt"), "a $HOME; b|`c`");

    error_.code = -9;
    Do(48, {u"", u"", u"1", u"VAR(1)"});
    EXPECT_EQ(error_.code, -9);
    Do(48, {u"\\NoSuch.exe", u"", u"1", u"VAR(1)"});
    ExpectError(-4, "1.147");
}

TEST(CommandLineSplitting, FollowsTheDevicesRules) {
    struct Case {
        const char16_t* line;
        std::vector<Text> arguments;
    } cases[] = {
        {u"", {}},
        {u"  a  b ", {u"a", u"b"}},
        {u"\"a b\" c", {u"a b", u"c"}},
        {u"a\\\\\"b c\"", {u"a\\b c"}},
        {u"a\\\"b", {u"a\"b"}},
        {u"\"a\"\"b\"", {u"a\"b"}},
        {u"C:\\path\\x", {u"C:\\path\\x"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.arguments) << Text(c.line).ToUtf8();
}

TEST_F(ProcessActionsTest, WaitsPassOnTheClockAndLeaveTheErrorRecord) {
    FakeClock clock;
    SetClock(&clock);
    struct Case {
        const char16_t* duration;
        const char16_t* responsive;
        std::uint32_t passes;
    } cases[] = {{u"0", u"1", 0}, {u"50", u"1", 50}, {u"1000", u"1", 1000}, {u"1003", u"1", 1003},
                 {u"120", u"0", 120}, {u"-5", u"0", 0}};
    for (const Case& c : cases) {
        std::uint32_t before = clock.TickCount();
        error_.code = -3;
        Do(54, {c.duration, c.responsive});
        EXPECT_EQ(clock.TickCount() - before, c.passes) << Text(c.duration).ToUtf8();
        EXPECT_EQ(error_.code, -3);
    }
    SetClock(nullptr);
}

// A pause lasts no longer than its page, blocking or responsive, however
// long its duration: the page's end stops it, and so does the program's end
// (a WM_QUIT waiting, which stays for the loop that waits for it). A
// responsive pause handles the page's messages as they come.
TEST_F(ProcessActionsTest, PausesEndWithThePageAndWithTheProgram) {
    FakeClock clock;
    SetClock(&clock);
    constexpr std::uint32_t kMinute = 60000;
    for (const char16_t* responsive : {u"0", u"1"}) {
        SCOPED_TRACE(Text(responsive).ToUtf8());
        const std::uint32_t start = clock.TickCount();
        bool answered = false;
        ui::PostToUiThread([&] { answered = true; });
        pageEnding_ = [&] { return clock.TickCount() - start >= kMinute; };
        Do(54, {u"2147483647", responsive});
        EXPECT_GE(clock.TickCount() - start, kMinute);
        EXPECT_LT(clock.TickCount() - start, kMinute + 1000);
        EXPECT_EQ(answered, Text(responsive) == u"1") << "a blocking pause handles no message";
        ui::PumpUntilIdle();
    }
    pageEnding_ = nullptr;
    ui::PostQuitMessage(0);
    for (const char16_t* responsive : {u"0", u"1"}) {
        const std::uint32_t start = clock.TickCount();
        Do(54, {u"2147483647", responsive});
        EXPECT_EQ(clock.TickCount() - start, 0u) << Text(responsive).ToUtf8();
    }
    ui::Message quit;
    EXPECT_TRUE(ui::PeekMessage(quit, ui::WindowHandle::None, ui::WM_QUIT, ui::WM_QUIT, ui::PM_REMOVE));
    SetClock(nullptr);
}

}  // namespace
}  // namespace wc
