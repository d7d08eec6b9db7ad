// The registry, power and radio, system information and clock, lock,
// clipboard, ping and connection-text actions, over fakes of the platform
// services where the host has no such service.
#include <grp.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/clock.h"
#include "platform/power.h"
#include "platform/power_supply.h"
#include "platform/ui/clipboard.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "system/device_clock.h"
#include "system/echo_ping.h"
#include "system/system_state.h"
#include "system_action_fixture.h"

namespace wc {
namespace {

using test::SystemActionTest;

// Action 239 writes a value given its path, type code, value and list separator. Action 238 reads
// the type code and the value back. Path matching ignores case. Most codes read back as written,
// but 3 reads back as 2 and 9 as 8. A non-numeric text written with code 2 reads back as "0".
TEST_F(SystemActionTest, RegistryValuesRoundTripOverEveryTypeCode) {
    struct Case {
        const char16_t* code;
        Text value;
        const char16_t* readCode;
        Text readValue;
    } cases[] = {
        {u"1", Text(u"a\u00ff\u0080b"), u"1", Text(u"a\u00ff\u0080b")},
        {u"2", u"-1", u"2", u"-1"},
        {u"3", u"42", u"2", u"42"},
        {u"4", u"258", u"4", u"258"},
        {u"5", u"text", u"5", u"text"},
        {u"6", u"%PATH%", u"6", u"%PATH%"},
        {u"7", u"a;b;c", u"7", u"a\r\nb\r\nc"},
        {u"9", u"raw", u"8", u"raw"},
        {u"2", u"none", u"2", u"0"},
    };
    for (const Case& c : cases) {
        Do(239, {u"HKEY_LOCAL_MACHINE\\Software\\Vendor\\Value", c.code, c.value, u";"});
        ExpectSuccess();
        // The "<13><10>" separator joins a list on reading. For example, "a;b;c", written with ";"
        // as separator, comes back as "a\r\nb\r\nc".
        Do(238, {u"hkey_local_machine\\SOFTWARE\\vendor\\VALUE", u"VAR(1)", u"VAR(2)", u"<13><10>"});
        ExpectSuccess();
        EXPECT_EQ(StoredText(u"VAR(1)"), c.readCode) << Text(c.code).ToUtf8();
        EXPECT_EQ(StoredText(u"VAR(2)"), c.readValue) << Text(c.code).ToUtf8();
    }
    // A string list read with no separator is joined by carriage returns.
    Do(239, {u"HKEY_CURRENT_USER\\L", u"7", u"x;y", u";"});
    // With an empty separator, the elements are joined by a lone carriage return, giving "x\ry".
    Do(238, {u"HKEY_CURRENT_USER\\L", u"VAR(1)", u"VAR(2)", u""});
    EXPECT_EQ(StoredText(u"VAR(2)"), u"x\ry");
    // The root alone and a trailing backslash address default values.
    Do(239, {u"HKEY_USERS", u"5", u"root default", u""});
    ExpectSuccess();
    Do(238, {u"HKEY_USERS", u"VAR(1)", u"VAR(2)", u""});
    EXPECT_EQ(StoredText(u"VAR(2)"), u"root default");
}

// Each refused path is rejected with -6, as 1.838 for a write and 1.832 for a read. A missing key
// gives -1801 and 1.833. A present key with no such value gives -1802 and 1.834. Neither stores
// anything.
TEST_F(SystemActionTest, RegistryRefusalsAndMissingValues) {
    for (const char16_t* path : {u"HKEY_CURRENT_CONFIG\\A\\B", u"\\HKEY_USERS\\A", u""}) {
        Do(239, {path, u"5", u"x", u""});
        ExpectError(-6, "1.838");
        Do(238, {path, u"VAR(1)", u"VAR(2)", u""});
        ExpectError(-6, "1.832");
    }
    stored_.clear();
    Do(238, {u"HKEY_LOCAL_MACHINE\\Missing\\Value", u"VAR(1)", u"VAR(2)", u""});
    ExpectError(-1801, "1.833");
    Do(239, {u"HKEY_LOCAL_MACHINE\\Here\\Other", u"5", u"x", u""});
    Do(238, {u"HKEY_LOCAL_MACHINE\\Here\\Value", u"VAR(1)", u"VAR(2)", u""});
    ExpectError(-1802, "1.834");
    EXPECT_TRUE(stored_.empty());
    // Two backslashes in a row: only the keys before the gap are made.
    Do(239, {u"HKEY_LOCAL_MACHINE\\A\\\\B\\Value", u"5", u"x", u""});
    ExpectError(-1801, "1.839");
    // The same value without the empty path segment writes normally.
    Do(239, {u"HKEY_LOCAL_MACHINE\\A\\Value", u"5", u"x", u""});
    ExpectSuccess();
}

// The status starts as a default PowerStatus; resetting it makes the read fail. SetRadioState
// records each switch and updates the radio so that later reads see it.
class FakeRadioPower final : public DeviceRadioPower {
public:
    std::optional<PowerStatus> status = PowerStatus{};
    std::vector<RadioDevice> radios;
    std::vector<std::pair<std::size_t, bool>> switched;
    std::optional<PowerStatus> ReadPowerStatus() override { return status; }
    std::optional<std::vector<RadioDevice>> Radios() override { return radios; }
    int SetRadioState(std::size_t index, bool on) override {
        switched.emplace_back(index, on);
        radios[index].state = on ? 1 : 0;
        return 0;
    }
};

// Records every request as a code: 1 for a reboot, 10 plus the state for a power state, and 99 for
// an idle-timer reset.
class RecordingPower final : public PowerService {
public:
    std::vector<int> calls;
    bool Reboot() override { return calls.push_back(1), false; }
    int SetPowerState(PowerState state) override { return calls.push_back(10 + static_cast<int>(state)), 0; }
    void ResetIdleTimer() override { calls.push_back(99); }
};

class PowerActionsTest : public SystemActionTest {
protected:
    void SetUp() override {
        SystemActionTest::SetUp();
        SetDeviceRadioPower(&fake_);
        SetPowerService(&power_);
    }
    void TearDown() override {
        SetDeviceRadioPower(nullptr);
        SetPowerService(nullptr);
    }
    // Runs action 199 with the seventeen references VAR(1) to VAR(17) and returns the one asked
    // for.
    Text Battery(int parameter) {
        std::vector<Text> pieces;
        for (int i = 1; i <= 17; ++i) pieces.push_back(u"VAR(" + IntText(i) + u")");
        Text whole = pieces[0];
        for (std::size_t i = 1; i < pieces.size(); ++i) whole += u"\x0002" + pieces[i];
        DoWhole(199, whole);
        return StoredText(u"VAR(" + IntText(parameter) + u")");
    }
    FakeRadioPower fake_;
    RecordingPower power_;
};

// With the 8 bit set, the flags 1, 2 and 4 give 5, 6 and 7, and 8 alone gives 4. Without it they
// give 1, 2 and 3, while 0 gives -1. The 128 bit gives 128 either way.
TEST_F(PowerActionsTest, BatteryFiguresBecomeTheirTexts) {
    struct Case {
        std::uint8_t flag;
        const char16_t* text;
    } flags[] = {{8 | 1, u"5"}, {8 | 2, u"6"}, {8 | 4, u"7"}, {8 | 128, u"128"}, {8, u"4"},
                 {1, u"1"},     {2, u"2"},     {4, u"3"},     {128, u"128"},     {0, u"-1"}};
    for (const Case& c : flags) {
        fake_.status->batteryFlag = c.flag;
        EXPECT_EQ(Battery(2), c.text) << int(c.flag);
    }
    // 255 in either life percentage is stored as -1. A raw temperature of 255 is stored as "25",
    // and below, -15 is stored as "-1".
    fake_.status->batteryLifePercent = 255;
    fake_.status->backupBatteryLifePercent = 255;
    fake_.status->batteryTemperature = 255;
    EXPECT_EQ(Battery(3), u"-1");
    EXPECT_EQ(StoredText(u"VAR(14)"), u"-1");
    EXPECT_EQ(StoredText(u"VAR(11)"), u"25");
    fake_.status->batteryTemperature = -15;
    fake_.status->batteryChemistry = 4;
    EXPECT_EQ(Battery(11), u"-1");
    EXPECT_EQ(StoredText(u"VAR(12)"), u"4");
    EXPECT_EQ(StoredText(u"VAR(4)"), u"-1");
    ExpectSuccess();
    // When no status can be read, the action fails with -1 and 1.587.
    fake_.status.reset();
    Battery(1);
    ExpectError(-1, "1.587");
}

// The seven codes produce just four service calls, 1, 11, 12 and 10, and the error keeps the -2 it
// had. Action 138 only resets the idle timer.
TEST_F(PowerActionsTest, PowerCodesOnlyAskTheService) {
    error_.code = -2;
    for (const char16_t* code : {u"1", u"2", u"3", u"4", u"5", u"0", u"9"}) DoWhole(295, code);
    EXPECT_EQ(power_.calls, (std::vector<int>{1, 11, 12, 10}));
    EXPECT_EQ(error_.code, -2);
    DoWhole(138, u"");
    EXPECT_EQ(power_.calls.back(), 99);
}

// The radio at index 1 is switched on by kind 2. The repeated call switches nothing more because
// the state already matches. Afterwards, reads of kinds 1, 2 and 3 give "1" and kind 7 gives "2",
// as does any read once no radios are present.
TEST_F(PowerActionsTest, RadiosSwitchAndReadByKind) {
    fake_.radios = {{"wlan0", 1, 0}, {"hci0", 3, 2}, {"wwan0", 2, 1}};
    Do(297, {u"2", u"1"});
    ExpectSuccess();
    EXPECT_EQ(fake_.switched, (std::vector<std::pair<std::size_t, bool>>{{1, true}}));
    Do(297, {u"2", u"1"});
    EXPECT_EQ(fake_.switched.size(), 1u);
    Do(297, {u"7", u"1"});
    EXPECT_EQ(fake_.radios[0].state, 1);
    struct Case {
        const char16_t* kind;
        const char16_t* state;
    } reads[] = {{u"1", u"1"}, {u"2", u"1"}, {u"3", u"1"}, {u"7", u"2"}};
    for (const Case& c : reads) {
        Do(298, {c.kind, u"VAR(1)"});
        EXPECT_EQ(StoredText(u"VAR(1)"), c.state) << Text(c.kind).ToUtf8();
    }
    fake_.radios.clear();
    Do(298, {u"1", u"VAR(1)"});
    EXPECT_EQ(StoredText(u"VAR(1)"), u"2");
}

// Records each local time asked for instead of setting the device clock.
class RecordingSetter final : public LocalTimeSetter {
public:
    std::vector<SystemTime> set;
    int SetLocalTime(const SystemTime& local) override { return set.push_back(local), 0; }
};

// Action 116 replaces only the date and action 117 only the time, each taking the other half from
// the fake clock. The setter never moves that clock, so both time calls keep 2025-06-15. "1230"
// sets 12:30:00 and "12304599" sets 12:30:45. Too short a text is refused, with 1.434 for a time
// and 1.433 for a date.
TEST_F(SystemActionTest, ClockActionsKeepTheOtherHalfOfTheTime) {
    FakeClock clock(MillisFromLocalTime(SystemTime{2025, 6, 0, 15, 8, 45, 30, 0}));
    SetClock(&clock);
    RecordingSetter setter;
    SetLocalTimeSetter(&setter);
    DoWhole(116, u"20240229");
    ExpectSuccess();
    DoWhole(117, u"1230");
    ExpectSuccess();
    DoWhole(117, u"12304599");
    DoWhole(117, u"9");
    ExpectError(-1, "1.434");
    DoWhole(116, u"2024");
    ExpectError(-1, "1.433");
    SetClock(nullptr);
    SetLocalTimeSetter(nullptr);
    ASSERT_EQ(setter.set.size(), 3u);
    auto fields = [](const SystemTime& t) {
        return std::vector<int>{t.year, t.month, t.day, t.hour, t.minute, t.second};
    };
    EXPECT_EQ(fields(setter.set[0]), (std::vector<int>{2024, 2, 29, 8, 45, 30}));
    EXPECT_EQ(fields(setter.set[1]), (std::vector<int>{2025, 6, 15, 12, 30, 0}));
    EXPECT_EQ(fields(setter.set[2]), (std::vector<int>{2025, 6, 15, 12, 30, 45}));
}

TEST_F(SystemActionTest, SystemAndMemoryFigures) {
    // VAR(6) is given a value beforehand so the test shows that action 310 empties it.
    stored_[u"VAR(6)"] = {u"x", false};
    Do(310, {u"VAR(1)", u"VAR(2)", u"VAR(3)", u"VAR(4)", u"VAR(5)", u"VAR(6)", u"VAR(7)", u"VAR(8)"});
    ExpectSuccess();
    EXPECT_EQ(StoredText(u"VAR(1)"), u"0");
    EXPECT_NE(StoredText(u"VAR(2)"), u"0");
    EXPECT_EQ(StoredText(u"VAR(6)"), u"");
    // Action 200 leaves the error as it found it, -4, while still storing a positive figure in
    // VAR(2).
    error_.code = -4;
    Do(200, {u"VAR(1)", u"VAR(2)", u"VAR(3)"});
    EXPECT_EQ(error_.code, -4);
    EXPECT_GT(TextToInt(StoredText(u"VAR(2)")), 0);
}

// Lock names ignore case, and the owning thread can enter again. CRIT_SEC(11) is refused with
// 1.882. Leaving a lock that was never entered gives 1.885. Another thread can enter only after
// the owner has left once for each entry.
TEST_F(SystemActionTest, LocksBelongToTheThreadThatTookThem) {
    FakeClock clock;
    SetClock(&clock);
    Do(248, {u"crit_sec(1)", u"0"});
    ExpectSuccess();
    Do(248, {u"CRIT_SEC(1)", u"0"});
    ExpectSuccess();
    Do(250, {u"CRIT_SEC(1)", u"VAR(1)"});
    EXPECT_EQ(StoredText(u"VAR(1)"), u"0");
    Do(248, {u"CRIT_SEC(11)", u"0"});
    ExpectError(-6, "1.882");
    DoWhole(249, u"CRIT_SEC(2)");
    ExpectError(-1, "1.885");

    // The lock exists only because action 248 created it above, so the pointer is not null here.
    ProjectLock& lock = *SystemStateOf(state_).Locks.Find(1);
    // Each flag starts at the opposite of its expected value, so a thread that never assigns it
    // fails the check.
    bool enteredOnce = true, enteredAfterOneLeave = true, enteredAfterBoth = false, couldEnter = true;
    auto other = [&] {
        std::thread thread([&] {
            couldEnter = lock.CouldEnter();
            enteredOnce = lock.Enter(50);
        });
        thread.join();
    };
    other();
    EXPECT_FALSE(couldEnter);
    EXPECT_FALSE(enteredOnce);
    DoWhole(249, u"CRIT_SEC(1)");
    ExpectSuccess();
    std::thread([&] { enteredAfterOneLeave = lock.Enter(50); }).join();
    EXPECT_FALSE(enteredAfterOneLeave);
    DoWhole(249, u"CRIT_SEC(1)");
    std::thread([&] {
        enteredAfterBoth = lock.Enter(50);
        if (enteredAfterBoth) lock.Leave();
    }).join();
    EXPECT_TRUE(enteredAfterBoth);
    // A thread that ends holding the lock gives it up.
    std::thread([&] { lock.Enter(0); }).join();
    EXPECT_TRUE(lock.CouldEnter());
    Do(248, {u"CRIT_SEC(1)", u"10"});
    ExpectSuccess();
    DoWhole(249, u"CRIT_SEC(1)");
    SetClock(nullptr);
}

// Level 4 is accepted. 0 and 9 fall outside the accepted levels and are refused with -1 and
// 1.1378.
TEST_F(SystemActionTest, ThreadPriorityLevels) {
    DoWhole(372, u"4");
    ExpectSuccess();
    for (const char16_t* level : {u"0", u"9"}) {
        DoWhole(372, level);
        ExpectError(-1, "1.1378");
    }
}

// What one run of action 372 left: its outcome and the thread's policy and
// nice value afterwards.
struct PriorityStep {
    // One line of the child's report. policy is the thread's scheduling policy and nice is its
    // nice value, both read after the run.
    int level = 0;
    int code = 0;
    std::string errorId;
    int policy = 0;
    int nice = 0;
};

// Runs the levels in a child process that drops to the user nobody (when
// the tests run as root and `asNobody`) with RLIMIT_NICE at `niceLimit` (a
// limit is only lowered when the tests do not run as root) and reports each
// step; nothing when the limit could not be set.
std::optional<std::vector<PriorityStep>> PriorityStepsInAChild(rlim_t niceLimit, bool asNobody,
                                                               const std::vector<int>& levels,
                                                               const std::function<void(int)>& run,
                                                               const ActionError& error) {
    // A child process takes the limit and user changes, so the test process keeps its own. The
    // pipe carries one text line per level back.
    int ends[2];
    if (pipe(ends) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        // Both the soft and the hard limit are set to niceLimit.
        rlimit limit{niceLimit, niceLimit};
        rlimit held{};
        getrlimit(RLIMIT_NICE, &held);
        // An unprivileged process cannot raise its hard limit, so it keeps the one it holds.
        if (getuid() != 0) limit.rlim_max = held.rlim_max;
        bool ready = setrlimit(RLIMIT_NICE, &limit) == 0;
        // Groups and the group id are dropped before the user id, because after setuid the process
        // may no longer change them.
        if (ready && asNobody && getuid() == 0) ready = setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
        // This line tells the parent that the limit or the user could not be set, so it returns
        // nullopt instead of steps.
        std::string lines = ready ? "" : "not ready\n";
        for (int level : levels) {
            if (!ready) break;
            run(level);
            // Policy and nice are read for this thread's id, the thread that ran the action.
            const pid_t thread = static_cast<pid_t>(syscall(SYS_gettid));
            // An empty error id is written as "-" so that each line still has five tokens for the
            // parser.
            lines += std::to_string(level) + " " + std::to_string(error.code) + " " +
                     (error.errorId.IsEmpty() ? std::string("-") : error.errorId.ToUtf8()) + " " +
                     std::to_string(sched_getscheduler(thread)) + " " +
                     std::to_string(getpriority(PRIO_PROCESS, static_cast<id_t>(thread))) + "\n";
        }
        // _exit leaves the forked copy of the test process without running its exit handlers.
        if (write(ends[1], lines.data(), lines.size()) < 0) _exit(1);
        _exit(0);
    }
    // The parent closes its write end so that read reaches end of file once the child exits.
    close(ends[1]);
    std::string all;
    char buffer[512];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) all.append(buffer, static_cast<std::size_t>(got));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // This is a starts-with test for the child's refusal line.
    if (all.rfind("not ready", 0) == 0) return std::nullopt;
    std::vector<PriorityStep> steps;
    std::istringstream in(all);
    // Parsing stops at the first line that does not yield all five fields. The size checks in the
    // test catch a short report.
    for (PriorityStep step; in >> step.level >> step.code >> step.errorId >> step.policy >> step.nice;) {
        steps.push_back(step);
    }
    return steps;
}

// An ordinary user may lower a thread's priority but not raise it again:
// every level either holds or is refused by the system with 1.1379, and
// normal can always be set back, whatever was set before.
TEST_F(SystemActionTest, ThreadPriorityLevelsAsAnOrdinaryUser) {
    errno = 0;
    // This is the nice value of the calling thread, against which every step is measured.
    const int base = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
    DoWhole(372, u"4");   // the base is the nice value the client runs at
    // The sequence lowers the priority, goes back to normal, lowers again, then tries each level
    // above normal before ending at 4.
    const std::vector<int> levels = {5, 4, 8, 4, 6, 7, 4, 1, 2, 3, 4};
    auto run = [&](int level) {
        ClearError();
        DoWhole(372, IntToText(level));
    };

    // No right to lower a nice value: below normal is the batch policy.
    std::optional<std::vector<PriorityStep>> steps = PriorityStepsInAChild(0, true, levels, run, error_);
    ASSERT_TRUE(steps);
    ASSERT_EQ(steps->size(), levels.size());
    // Here levels 1 to 3 are refused with 1.1379. Level 4 uses the normal policy, and 5 to 8
    // switch to the batch policy. The nice value never moves from the base.
    for (const PriorityStep& step : *steps) {
        SCOPED_TRACE("level " + std::to_string(step.level));
        EXPECT_EQ(step.nice, base);
        if (step.level < 4) {
            EXPECT_EQ(step.code, -1);
            EXPECT_EQ(step.errorId, "1.1379");
        } else {
            EXPECT_EQ(step.code, 0);
            EXPECT_EQ(step.policy, step.level == 4 ? SCHED_OTHER : SCHED_BATCH);
        }
    }

    // A user whose limit reaches below the base, or else root: every level
    // is its nice value. (Raising a hard limit takes CAP_SYS_RESOURCE, which
    // a container's root may lack.)
    steps = PriorityStepsInAChild(40, true, levels, run, error_);
    // As root, running without the drop and without lowering the limit covers the case where the
    // limit of 40 could not be taken.
    if (!steps && getuid() == 0) steps = PriorityStepsInAChild(0, false, levels, run, error_);
    // When neither child could be set up, the second half is skipped rather than failed.
    if (!steps) return;
    ASSERT_EQ(steps->size(), levels.size());
    // Level l adds kSteps[l - 1] to the base, clamped to -20 to 19. For example, with base 0,
    // level 1 gives -15. With base 10, level 8 gives 29, which is clamped to 19.
    constexpr int kSteps[] = {-15, -10, -5, 0, 5, 10, 15, 19};
    for (const PriorityStep& step : *steps) {
        SCOPED_TRACE("level " + std::to_string(step.level));
        EXPECT_EQ(step.code, 0);
        EXPECT_EQ(step.policy, SCHED_OTHER);
        EXPECT_EQ(step.nice, std::clamp(base + kSteps[step.level - 1], -20, 19));
    }
}

TEST_F(SystemActionTest, ClipboardRoundTrip) {
    // The clipboard is emptied before and after the test so that no content crosses to other
    // tests.
    ui::EmptyClipboard();
    stored_[u"VAR(1)"] = {u"kept", true};
    DoWhole(125, u"VAR(1)");
    // Reading an empty clipboard fails with 1.1109 and leaves the target's old value in place.
    ExpectError(-1, "1.1109");
    EXPECT_EQ(StoredText(u"VAR(1)"), u"kept");
    Do(124, {Text(u"a\u20acb"), u"1"});
    ExpectSuccess();
    DoWhole(125, u"VAR(1)");
    EXPECT_EQ(StoredText(u"VAR(1)"), u"a\u20acb");
    // In mode 2 only the low byte of each character survives: U+20AC comes back as U+00AC.
    Do(124, {Text(u"a\u20acb"), u"2"});
    DoWhole(125, u"VAR(1)");
    EXPECT_EQ(StoredText(u"VAR(1)"), u"a\u00acb");
    Do(124, {u"", u"1"});
    DoWhole(125, u"VAR(1)");
    ExpectSuccess();
    EXPECT_EQ(StoredText(u"VAR(1)"), u"");
    ui::EmptyClipboard();
}

TEST_F(SystemActionTest, PingTheLoopback) {
    FakeClock clock;
    SetClock(&clock);
    // The pieces are a count of 2, a length of 1, a time-out of 1000, the three targets, and
    // "<59>", which makes ';' the separator of the times. Success stores the reply count, the
    // round trips, and their average.
    Do(236, {u"127.0.0.1", u"2", u"1", u"1000", u"VAR(1)", u"VAR(2)", u"VAR(3)", u"<59>"});
    SetClock(nullptr);
    if (error_.errorId == u"1.831") {
        // ICMP is not permitted to this user here: refused with the reason.
        EXPECT_NE(error_.message.Find(u"Error creating icmp file!"), -1);
        EXPECT_TRUE(stored_.empty());
        GTEST_SKIP() << "ICMP sockets are not permitted";
    }
    ExpectSuccess();
    EXPECT_EQ(StoredText(u"VAR(1)"), u"2");
    EXPECT_EQ(CountOccurrences(StoredText(u"VAR(2)"), u";"), 1);
    // The average of the two round trips (real times, however the machine
    // is loaded) lies between them.
    const Text times = StoredText(u"VAR(2)");
    const int first = TextToInt(times.Left(times.Find(u';')));
    const int second = TextToInt(times.Mid(times.Find(u';') + 1));
    const int average = TextToInt(StoredText(u"VAR(3)"));
    EXPECT_GE(average, std::min(first, second)) << times.ToUtf8();
    EXPECT_LE(average, std::max(first, second)) << times.ToUtf8();
    // A count of 0 stores "0", an empty list and an average of "0".
    Do(236, {u"127.0.0.1", u"0", u"8", u"0", u"VAR(1)", u"VAR(2)", u"VAR(3)", u""});
    EXPECT_EQ(StoredText(u"VAR(1)"), u"0");
    EXPECT_EQ(StoredText(u"VAR(2)"), u"");
    EXPECT_EQ(StoredText(u"VAR(3)"), u"0");
    Do(236, {u"no-such-host.invalid", u"1", u"8", u"0", u"VAR(1)", u"VAR(2)", u"VAR(3)", u""});
    ExpectError(-703, "1.829");
}

// A name the look-up knows without an IPv4 address, as a name with only
// IPv6 addresses is.
int KnownWithoutIpv4(const char* name, const char*, const addrinfo*, addrinfo**) {
    // Returns EAI_NODATA for the one name, as for a name with no IPv4 address, and EAI_NONAME for
    // every other name.
    return std::string(name) == "ipv6-only.test" ? EAI_NODATA : EAI_NONAME;
}

TEST_F(SystemActionTest, PingRefusesUnsendablePayloadsAndTellsLookupsApart) {
    const Text unresolved = u"no-such-host.invalid";
    // Longer than an echo request can carry: refused before the host is
    // looked up, nothing allocated, sent or stored.
    for (const char16_t* length : {u"65508", u"2147483647"}) {
        SCOPED_TRACE(Text(length).ToUtf8());
        ClearError();
        Do(236, {unresolved, u"1", length, u"0", u"VAR(1)", u"VAR(2)", u"VAR(3)", u""});
        ExpectError(-5, "1.828");
        EXPECT_EQ(error_.message, u"Unable to allocate memory!\r\n");
        EXPECT_TRUE(stored_.empty());
    }
    // At the limit the request goes on to the look-up, which fails for this name.
    Do(236, {unresolved, u"1", u"65507", u"0", u"VAR(1)", u"VAR(2)", u"VAR(3)", u""});
    ExpectError(-703, "1.829");
    // The replacement look-up shows the two refusals apart. A name known without IPv4 gives 1.830,
    // and an unknown name gives 1.829. Passing nullptr afterwards puts the real look-up back.
    SetAddressLookup(KnownWithoutIpv4);
    Do(236, {u"ipv6-only.test", u"1", u"8", u"0", u"VAR(1)", u"VAR(2)", u"VAR(3)", u""});
    ExpectError(-703, "1.830");
    EXPECT_EQ(error_.message, u"Unable to resolve address!");
    Do(236, {unresolved, u"1", u"8", u"0", u"VAR(1)", u"VAR(2)", u"VAR(3)", u""});
    ExpectError(-703, "1.829");
    SetAddressLookup(nullptr);
    EXPECT_TRUE(stored_.empty());
}

TEST_F(SystemActionTest, ConnectionTextsReplaceOnlyTheirNumbers) {
    state_.LoadDefaultConnectionTexts();
    auto before = state_.SlotTexts;
    evaluate_.values[u"VAR(4)"] = u"Connecting...";
    error_.code = -8;
    // Entries are separated by U+0004 and each number is separated from its value by U+0005. Entry
    // 1 sets slot 0 to what VAR(4) evaluates to, while entries 61 and 0 change no slot. The error
    // keeps its -8.
    DoWhole(88, u"1\x0005VAR(4)\x0004" u"61\x0005x\x0004" u"0\x0005y");
    EXPECT_EQ(error_.code, -8);
    EXPECT_EQ(state_.SlotTexts[0], u"Connecting...");
    for (std::size_t i = 1; i < before.size(); ++i) EXPECT_EQ(state_.SlotTexts[i], before[i]) << i;
    // An empty parameter changes no text.
    DoWhole(88, u"");
    EXPECT_EQ(state_.SlotTexts[0], u"Connecting...");
}

}  // namespace
}  // namespace wc
