// The guard around routines: whatever a routine, a condition or a loop
// source throws becomes the failure of that one entry (code -99, the
// exception's text, error id 1.9003), the failure is logged with its place,
// and the list goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ios>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures.h"
#include "interpreter/action_call_reader.h"
#include "interpreter/record_loops.h"
#include "interpreter/routine_guard.h"
#include "platform/log.h"

namespace wc {
namespace {

using test::Op;

constexpr int kThrow = 6;   // throws what the test case throws
constexpr int kTrace = 5;   // appends the text value of its parameter to the log

// Collects each Trace call's text followed by a semicolon. It is cleared in SetUp and before every
// case.
std::string traceLog;
// Set by each case before its run. Throw calls it, so the registered routine throws whatever the
// case chose.
std::function<void()> thrower;

int Trace(ActionCallReader& action) {
    // The parameters are evaluated as text, which is how ERRORCODE, ERRORMSG and the other error
    // fields are read back.
    traceLog += action.EvaluateText(action.Parameters()).ToUtf8() + ";";
    return 0;
}

int Throw(ActionCallReader&) {
    thrower();
    return 0;
}

// A stream that throws on reading a folder, as one with exceptions switched
// on does when a path names the device root.
void ReadFolderAsFile() {
    std::ifstream in;
    // The mask is set before open, so whichever of the open or the getline fails first throws
    // std::ios_base::failure.
    in.exceptions(std::ios::failbit | std::ios::badbit);
    in.open(std::filesystem::temp_directory_path());
    std::string line;
    std::getline(in, line);
}

// The text a thrower's exception gives, as the guard should report it.
std::string TextOf(const std::function<void()>& throwing) {
    try {
        throwing();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown exception in the action!";
    }
    // Reached only when nothing was thrown, which makes the comparison with the guard's message
    // fail.
    return "(nothing thrown)";
}

// A form whose control 99 cannot be read: reading it throws.
class ThrowingForm : public test::FakeForm {
public:
    using FakeForm::FakeForm;
    bool GetControlValue(int id, Text& value) override {
        // Lets a condition that reads CTRL(99) throw partway through its evaluation.
        if (id == 99) throw std::runtime_error("control 99 cannot be read");
        return FakeForm::GetControlValue(id, value);
    }
};

// A FOR EACH source of "count" records that throws on the fetch after
// `throwAfter` records (never when negative).
class ThrowingLoop : public RecordLoop {
public:
    explicit ThrowingLoop(int throwAfter) : throwAfter_(throwAfter) {}
    bool Fetch(FormHost&, EventContext&, const Text&, int) override {
        // Each successful fetch counts a row, and three rows are returned before false. A
        // throwAfter of 0 throws on the first fetch. A throwAfter of 2 throws on the third, after
        // two bodies have run. A throwAfter of -1 never throws, since fetched_ starts at 0 and
        // only grows.
        if (fetched_ == throwAfter_) throw std::out_of_range("the source's row is gone");
        return ++fetched_ <= 3;
    }
    void Close() override { ++closed; }
    // Shared by every loop. It counts closes across all cases and is reset in SetUp.
    static inline int closed = 0;

private:
    int throwAfter_;
    int fetched_ = 0;
};

struct Entry {
    int number;
    Text parameters;
};

class RoutineGuardTest : public ::testing::Test {
protected:
    test::TestInterpreterState app;
    ThrowingForm form{app};
    test::RecordingPresenter presenter;
    std::vector<std::string> lines;
    LogSink previousLog;

    void SetUp() override {
        traceLog.clear();
        ThrowingLoop::closed = 0;
        RegisterActionRoutine(kTrace, Trace);
        RegisterActionRoutine(kThrow, Throw);
        // The sink records each line as "area: text", and the previous sink is kept so TearDown
        // can put it back.
        previousLog = SetLogSink([this](std::string_view area, const Text& line) {
            lines.push_back(std::string(area) + ": " + line.ToUtf8());
        });
    }
    void TearDown() override {
        SetLogSink(previousLog);
        UnregisterActionRoutine(kTrace);
        UnregisterActionRoutine(kThrow);
        // Clears any opener a test installed so it cannot reach the next test.
        SetRecordLoopOpener(nullptr);
    }

    void Run(const std::vector<Entry>& entries) {
        std::vector<ActionCall> calls;
        std::vector<int> numbers;
        // Ids start at 101 for the first entry, which is the id ERRORACTIONID reports.
        int id = 100;
        for (const Entry& e : entries) {
            calls.push_back(ActionCall{++id, e.parameters, nullptr});
            numbers.push_back(e.number);
        }
        // The -2 passed here shows up as "control -2" in the logged failure.
        ExecuteActions(form, calls, numbers, -2, 0, {}, nullptr, nullptr, nullptr, true);
    }
    static std::vector<Entry> ReadBack() {
        return {{kTrace, Text(u"ERRORCODE")},
                {kTrace, Text(u"ERRORMSG")},
                {kTrace, Text(u"IERRORCODE")},
                {kTrace, Text(u"ERRORACTIONID")}};
    }
};

TEST_F(RoutineGuardTest, EveryKindOfExceptionFailsItsActionAndTheListGoesOn) {
    struct Case {
        const char* name;
        std::function<void()> throwing;
    };
    // Each case throws through a different path: std::bad_alloc, an ios failure,
    // std::invalid_argument and std::out_of_range from std::stoi, std::length_error from resize,
    // std::runtime_error, and an int.
    const Case cases[] = {
        {"memory refused", [] { throw std::bad_alloc(); }},
        {"a stream reading a folder", ReadFolderAsFile},
        {"a number that is no number", [] { (void)std::stoi("abc"); }},
        {"a number out of range", [] { (void)std::stoi("99999999999"); }},
        {"a text too long", [] { std::u16string text; text.resize(text.max_size() + 1); }},
        {"another standard exception", [] { throw std::runtime_error("the routine gave up"); }},
        {"not a standard exception", [] { throw 42; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        traceLog.clear();
        lines.clear();
        thrower = c.throwing;
        const std::string text = TextOf(c.throwing);
        const int caughtBefore = ActionExceptionsCaught();
        // The throwing entry is 101, the four read-backs are 102 to 105, and the "after" entry is
        // 106.
        std::vector<Entry> list = {{kThrow, Text()}};
        for (const Entry& e : ReadBack()) list.push_back(e);
        list.push_back({kTrace, Text(u"\"after\"")});
        Run(list);
        // Code -99, the exception's text, error id 1.9003 and the failing entry's id 101 are read
        // back, and "after" shows the list went on.
        EXPECT_EQ(traceLog, "-99;" + text + ";1.9003;101;after;");
        EXPECT_EQ(ActionExceptionsCaught(), caughtBefore + 1);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("action: action 6 "), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(" failed: page 7, event ?, control -2, row (ACTIDA) 101: ERRORCODE -99, ERRORMSG " +
                                text),
                  std::string::npos)
            << lines[0];
    }
}

TEST_F(RoutineGuardTest, ARoutineRunOutsideAListFailsTheSameWay) {
    thrower = [] { throw std::invalid_argument("bad piece"); };
    ActionError error;
    EventContext context;
    context.error = &error;
    ActionCall call{55, Text(), &context};
    EXPECT_EQ(RunActionRoutine(RoutineOf(kThrow), form, call), 0);
    EXPECT_EQ(error.code, kActionExceptionCode);
    EXPECT_EQ(error.message, Text(u"bad piece"));
    EXPECT_EQ(error.errorId, Text(u"1.9003"));
    EXPECT_EQ(error.actionId, 55);
}

// A condition that throws does not hold: the IF takes its ELSE, the WHILE
// is passed over, and the blocks stay matched.
TEST_F(RoutineGuardTest, AConditionThatThrowsFailsItsEntryAndDoesNotHold) {
    const Text throwing = Text(u"CTRL(99)") + Op(u"=", 3) + Text(u"1");
    // Ids run from 101, so the WHILE condition that throws is entry 106. The ELSE branch prints
    // the first failure's message.
    Run({{31, throwing},
         {kTrace, Text(u"\"then\"")},
         {25, Text()},
         {kTrace, Text(u"ERRORMSG")},
         {32, Text()},
         {75, throwing},
         {kTrace, Text(u"\"loop body\"")},
         {76, Text()},
         {kTrace, Text(u"ERRORACTIONID")}});
    // ERRORACTIONID reports 106: the later failing condition replaced the earlier one.
    EXPECT_EQ(traceLog, "control 99 cannot be read;106;");
}

TEST_F(RoutineGuardTest, ALoopSourceThatThrowsEndsItsLoopWithTheFailure) {
    struct Case {
        const char* name;
        bool openThrows;
        int throwAfter;
        const char* trace;
    };
    // Without a throw, the loop runs three bodies and leaves ERRORCODE 0 and an empty ERRORMSG.
    const Case cases[] = {
        {"the open throws", true, -1, "-99;cannot open;"},
        {"the first fetch throws", false, 0, "-99;the source's row is gone;"},
        {"a later fetch throws", false, 2, "body;body;-99;the source's row is gone;"},
        {"nothing throws", false, -1, "body;body;body;0;;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        traceLog.clear();
        const int throwAfter = c.throwAfter;
        if (c.openThrows) {
            SetRecordLoopOpener([](FormHost&, const ActionCall&) -> std::unique_ptr<RecordLoop> {
                // The opener throws before any loop object exists, so this case has nothing to
                // close.
                throw std::runtime_error("cannot open");
            });
        } else {
            SetRecordLoopOpener([throwAfter](FormHost&, const ActionCall&) -> std::unique_ptr<RecordLoop> {
                return std::make_unique<ThrowingLoop>(throwAfter);
            });
        }
        Run({{70, Text()},
             {kTrace, Text(u"\"body\"")},
             {71, Text()},
             {kTrace, Text(u"ERRORCODE")},
             {kTrace, Text(u"ERRORMSG")}});
        EXPECT_EQ(traceLog, c.trace);
    }
    // Three cases opened a ThrowingLoop, and each was closed once, including the two whose fetch
    // threw.
    EXPECT_EQ(ThrowingLoop::closed, 3) << "every source that opened is closed";
}

}  // namespace
}  // namespace wc
