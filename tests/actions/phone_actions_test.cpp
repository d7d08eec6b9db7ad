// Actions 170, 294 and 201 over a fake phone service on a fake clock: a call
// with wait returns when the call log changes (or after the watch's limit),
// the cell query answered on the radio layer's own thread with the operator
// fallback and the time-out, the SMS library's results with their texts;
// and the host service's call log and SMS outbox files.
#include <map>
#include <set>
#include <thread>

#include "actions/action_families.h"
#include "comms/device_messaging/phone_services.h"
#include "database_action_fixture.h"
#include "platform/clock.h"
#include "platform/telephony.h"
#include "support/temp_root.h"

namespace wc {
namespace {

// Fake phone library that keeps all its state in the owning FakeTelephony, so a test configures
// and inspects one object. An entry point counts as missing when its name is in the owner's
// missing set.
class FakePhone final : public PhoneLibrary {
public:
    explicit FakePhone(struct FakeTelephony& owner) : owner_(owner) {}
    bool HasEntryPoint(std::string_view name) override;
    long MakeCall(const PhoneCallRequest& request) override;
    long OpenCallLog(TelephonyHandle* log) override;
    long SeekCallLog(TelephonyHandle, int origin, int, std::uint32_t*) override;
    long GetCallLogEntry(TelephonyHandle, CallLogEntry* entry) override;
    long CloseCallLog(TelephonyHandle) override;

private:
    FakeTelephony& owner_;
};

// A cell description record: size, mask, then 32-bit values at their places.
std::vector<std::uint8_t> CellRecord(std::uint32_t mask, std::map<std::size_t, std::int32_t> values) {
    std::vector<std::uint8_t> record(80, 0);
    auto put = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) record[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    put(0, 80);
    put(4, mask);
    for (auto [at, value] : values) put(at, static_cast<std::uint32_t>(value));
    return record;
}

// The numeric operator name is copied to offset 56. The rest of the 80 bytes stays zero, so a
// short name such as "26801" is followed by zero bytes.
std::vector<std::uint8_t> OperatorRecord(const std::string& numeric) {
    std::vector<std::uint8_t> record(80, 0);
    std::copy(numeric.begin(), numeric.end(), record.begin() + 56);
    return record;
}

// Telephony service shared by the fakes. The phone, radio and SMS libraries it hands out write
// their calls and results into these fields, and the tests read them back after each action.
struct FakeTelephony final : TelephonyService {
    // Phone
    bool phoneLoads = true;
    std::set<std::string> missing;
    // GetCallLogEntry always reports the last start time in this list, and a new entry stands for
    // the end of the call.
    std::vector<std::uint64_t> callLog;  // start times
    int pollsUntilCallEnds = -1;          // -1: the log never changes
    bool logOpens = true;
    std::vector<PhoneCallRequest> calls;
    // Reset by MakeCall, so the read count that ends a call starts again at each new call.
    int logReads = 0;
    // Raised on open and lowered on close. A value of 0 after an action means every log it opened
    // was closed again.
    int openLogs = 0;

    // Radio
    long initializeResult = 0;
    long deinitializeResult = 0;
    std::vector<std::uint8_t> cellAnswer;
    bool cellAnswers = true;
    std::vector<std::uint8_t> operatorAnswer;
    bool operatorAnswers = true;
    std::vector<std::string> radioCalls;
    // Ids of the threads that ran the radio's answer handler. The tests check there was one, and
    // that it was not the test's own thread.
    std::set<std::thread::id> handlerThreads;

    // SMS
    std::uint32_t openResult = 0;
    std::uint32_t sendResult = 0;
    std::vector<std::string> smsCalls;
    std::vector<std::uint8_t> sentData;
    SmsProviderData sentProvider;

    // When loading fails, the reason set here is appended to the action's error message after a
    // line break.
    std::unique_ptr<PhoneLibrary> LoadPhone(Text& reason) override {
        if (!phoneLoads) {
            reason = u"no such library";
            return nullptr;
        }
        return std::make_unique<FakePhone>(*this);
    }
    std::unique_ptr<RadioLibrary> LoadRadio(Text&) override;
    std::unique_ptr<SmsLibrary> LoadSms(Text&) override;
};

bool FakePhone::HasEntryPoint(std::string_view name) { return !owner_.missing.count(std::string(name)); }
// The request is kept so the tests can check its flags, destination and called party.
long FakePhone::MakeCall(const PhoneCallRequest& request) {
    owner_.calls.push_back(request);
    owner_.logReads = 0;
    return 0;
}
// The handle is written even when opening fails; logOpens false makes the call return 1.
long FakePhone::OpenCallLog(TelephonyHandle* log) {
    *log = 5;
    ++owner_.openLogs;
    return owner_.logOpens ? 0 : 1;
}
// Only a seek to the end of a non-empty log succeeds. An empty log therefore fails here, and the
// "empty log" case expects the call to return at once.
long FakePhone::SeekCallLog(TelephonyHandle, int origin, int, std::uint32_t*) {
    return origin == kCallLogSeekEnd && !owner_.callLog.empty() ? 0 : 1;
}
// The read counter is incremented after the comparison. With pollsUntilCallEnds 3, reads 0 to 2
// report the old start time, and read 3 appends a time 50000000 later. In the first call test,
// this makes the action return 3000 after the call.
long FakePhone::GetCallLogEntry(TelephonyHandle, CallLogEntry* entry) {
    // The call ends (a new entry) after the given number of reads once it was made.
    if (!owner_.calls.empty() && owner_.pollsUntilCallEnds >= 0 && owner_.logReads++ == owner_.pollsUntilCallEnds)
        owner_.callLog.push_back(owner_.callLog.back() + 50000000);
    // The 64-bit start time is split into its low and high 32-bit halves.
    entry->startLow = static_cast<std::uint32_t>(owner_.callLog.back());
    entry->startHigh = static_cast<std::uint32_t>(owner_.callLog.back() >> 32);
    return 0;
}
long FakePhone::CloseCallLog(TelephonyHandle) {
    --owner_.openLogs;
    return 0;
}

// The radio answers each query on a thread of its own, as the radio layer
// does, before the query returns.
class FakeRadio final : public RadioLibrary {
public:
    explicit FakeRadio(FakeTelephony& owner) : owner_(owner) {}
    bool HasEntryPoint(std::string_view name) override { return !owner_.missing.count(std::string(name)); }
    // The handler is kept for Answer. The handle is written and the port recorded even when
    // initializeResult is non-zero.
    long Initialize(int port, RadioAnswerHandler handler, TelephonyHandle* radio) override {
        owner_.radioCalls.push_back("initialize " + std::to_string(port));
        handler_ = std::move(handler);
        *radio = 3;
        return owner_.initializeResult;
    }
    // When cellAnswers is false, no answer is sent. In the failure table the action then waits
    // until the clock has moved 60000.
    long GetCellTowerInfo(TelephonyHandle) override {
        owner_.radioCalls.push_back("cell");
        if (owner_.cellAnswers) Answer(owner_.cellAnswer);
        return 0;
    }
    long GetCurrentOperator(TelephonyHandle, int format) override {
        owner_.radioCalls.push_back("operator " + std::to_string(format));
        if (owner_.operatorAnswers) Answer(owner_.operatorAnswer);
        return 0;
    }
    long Deinitialize(TelephonyHandle) override {
        owner_.radioCalls.push_back("deinitialize");
        return owner_.deinitializeResult;
    }

private:
    // The handler runs on a new thread, and join waits for it before the query returns. That wait
    // is why capturing data and this by reference holds for the whole run of the thread.
    void Answer(const std::vector<std::uint8_t>& data) {
        std::thread radio([&] {
            owner_.handlerThreads.insert(std::this_thread::get_id());
            handler_(0, 1, data);
        });
        radio.join();
    }
    FakeTelephony& owner_;
    RadioAnswerHandler handler_;
};

class FakeSms final : public SmsLibrary {
public:
    explicit FakeSms(FakeTelephony& owner) : owner_(owner) {}
    bool HasEntryPoint(std::string_view name) override { return !owner_.missing.count(std::string(name)); }
    std::uint32_t Open(const Text& protocol, int mode, TelephonyHandle* sms) override {
        owner_.smsCalls.push_back("open " + protocol.ToUtf8() + " " + std::to_string(mode));
        *sms = 9;
        return owner_.openResult;
    }
    // The bytes and provider data are copied, so the tests can read them after the action has
    // returned.
    std::uint32_t Send(TelephonyHandle, const Text& destination, std::span<const std::uint8_t> data,
                       const SmsProviderData& provider) override {
        owner_.smsCalls.push_back("send " + destination.ToUtf8());
        owner_.sentData.assign(data.begin(), data.end());
        owner_.sentProvider = provider;
        return owner_.sendResult;
    }
    std::uint32_t Close(TelephonyHandle) override {
        owner_.smsCalls.push_back("close");
        return 0;
    }

private:
    FakeTelephony& owner_;
};

std::unique_ptr<RadioLibrary> FakeTelephony::LoadRadio(Text&) { return std::make_unique<FakeRadio>(*this); }
std::unique_ptr<SmsLibrary> FakeTelephony::LoadSms(Text&) { return std::make_unique<FakeSms>(*this); }

class PhoneActionsTest : public test::DatabaseActionTest {
protected:
    // The fake service and clock are installed after the base setup. TearDown removes them before
    // the base teardown, so later tests do not see them.
    void SetUp() override {
        test::DatabaseActionTest::SetUp();
        RegisterPhoneActions();
        SetTelephonyService(&phone_);
        SetClock(&clock_);
    }
    void TearDown() override {
        SetClock(nullptr);
        SetTelephonyService(nullptr);
        test::DatabaseActionTest::TearDown();
    }
    // error_ is filled with marker values first, so a test can tell whether the action wrote its
    // own error or left the marker.
    void Do(int number, std::initializer_list<Text> pieces) {
        error_ = ActionError{-9, u"before", u"0.0", 1};
        Act(number, Call(pieces, number));
    }
    // The milliseconds on the fake clock since the fixture was built. The value adds up across
    // every action in one test.
    std::int64_t Elapsed() { return clock_.NowUnixMillis() - start_; }

    FakeTelephony phone_;
    FakeClock clock_;
    // clock_ is declared above start_, so it is constructed first and start_ can read it.
    std::int64_t start_ = clock_.NowUnixMillis();
};

// The log changes on the fourth read after the call. Third piece "1" gives call flags 2 here,
// while "2" gives flags 1 in the next test. When the call ends, the form is brought forward once
// and the log is closed.
TEST_F(PhoneActionsTest, ACallWithWaitReturnsWhenTheCallLogChanges) {
    phone_.callLog = {133000000000000000ULL};
    phone_.pollsUntilCallEnds = 3;
    Do(170, {u"+351210000000", u"Office", u"1", u"1"});
    ExpectSuccess();
    ASSERT_EQ(phone_.calls.size(), 1u);
    EXPECT_EQ(phone_.calls[0].flags, 2u);
    EXPECT_EQ(phone_.calls[0].destination, u"+351210000000");
    EXPECT_EQ(phone_.calls[0].calledParty, u"Office");
    EXPECT_EQ(Elapsed(), 3000);
    EXPECT_EQ(formBroughtForward_, 1);
    EXPECT_EQ(phone_.openLogs, 0);
}

// pollsUntilCallEnds stays -1, so the log never changes and the watch runs for exactly its limit.
// It ends without bringing the form forward.
TEST_F(PhoneActionsTest, TheCallLogWatchEndsAtItsLimit) {
    phone_.callLog = {133000000000000000ULL};
    Do(170, {u"1", u"", u"2", u"1"});
    ExpectSuccess();
    EXPECT_EQ(phone_.calls[0].flags, 1u);
    EXPECT_EQ(Elapsed(), kCallWatchLimitSeconds * 1000LL);
    EXPECT_EQ(formBroughtForward_, 0);
}

// pollsUntilCallEnds 0 would add an entry on the first read. Elapsed adds up across the cases, so
// staying at 0 shows that none of the three cases spent any time, while each one still placed its
// call.
TEST_F(PhoneActionsTest, ACallReturnsAtOnceWithoutWaitOrWithoutALog) {
    struct Case {
        const char* name;
        std::vector<std::uint64_t> log;
        bool logOpens;
        const char16_t* wait;
    } cases[] = {
        {"no wait", {133000000000000000ULL}, true, u"0"},
        {"empty log", {}, true, u"1"},
        {"log does not open", {133000000000000000ULL}, false, u"1"},
    };
    for (const Case& c : cases) {
        phone_.callLog = c.log;
        phone_.logOpens = c.logOpens;
        phone_.pollsUntilCallEnds = 0;
        Do(170, {u"1", u"", u"0", c.wait});
        ExpectSuccess();
        EXPECT_EQ(Elapsed(), 0) << c.name;
    }
    EXPECT_EQ(phone_.calls.size(), 3u);
}

// Each case replaces missing with one name. With wait "0", a missing PhoneSeekCallLog is no error,
// because the log functions are needed only for waiting.
TEST_F(PhoneActionsTest, MissingPhoneLibraryOrEntryPoints) {
    struct Case {
        const char* missing;
        const char16_t* wait;
        int code;
        const char* id;
    } cases[] = {
        {"PhoneMakeCall", u"0", -804, "1.548"},       {"PhoneOpenCallLog", u"1", -804, "1.1213"},
        {"PhoneCloseCallLog", u"1", -804, "1.1214"},  {"PhoneSeekCallLog", u"1", -804, "1.1215"},
        {"PhoneGetCallLogEntry", u"1", -804, "1.1216"}, {"PhoneSeekCallLog", u"0", 0, ""},
    };
    for (const Case& c : cases) {
        phone_.missing = {c.missing};
        Do(170, {u"1", u"", u"0", c.wait});
        ExpectError(c.code, c.id);
    }
    // The seek case is repeated with wait "1" to check the text of the message, which ends with
    // the symbol detail after a line break.
    Do(170, {u"1", u"", u"0", u"1"});
    EXPECT_EQ(error_.message, u"Error loading PhoneSeekCallLog function from Phone.dll!\r\n"
                              u"undefined symbol: PhoneSeekCallLog");
    // A library that fails to load gives -801 and the reason from LoadPhone.
    phone_.phoneLoads = false;
    Do(170, {u"1", u"", u"0", u"0"});
    ExpectError(-801, "1.547");
    EXPECT_EQ(error_.message, u"Error loading Phone.dll!\r\nno such library");
}

// Seven references receive the cell values, and values() joins what each holds with "|". The first
// answer fills every value directly. The radio is initialised on port 1, queried and
// deinitialised, and the handler runs on a thread other than the test's.
TEST_F(PhoneActionsTest, CellInformationComesFromTheRadioThread) {
    const Text refs[] = {u"VAR(1)", u"VAR(2)", u"VAR(3)", u"VAR(4)", u"VAR(5)", u"VAR(6)", u"VAR(7)"};
    auto doCell = [&] { Do(294, {refs[0], refs[1], refs[2], refs[3], refs[4], refs[5], refs[6]}); };
    auto values = [&] {
        std::string joined;
        for (const Text& ref : refs) joined += stored_[ref].value.ToUtf8() + "|";
        return joined;
    };
    phone_.cellAnswer = CellRecord(0x7FFFF, {{8, 268}, {12, 1}, {16, 1200}, {20, 5678}, {24, 9}, {64, -3}, {68, 4}});
    doCell();
    ExpectSuccess();
    EXPECT_EQ(values(), "268|1|1200|5678|9|-3|4|");
    EXPECT_EQ(phone_.radioCalls, (std::vector<std::string>{"initialize 1", "cell", "deinitialize"}));
    EXPECT_EQ(phone_.handlerThreads.size(), 1u);
    EXPECT_EQ(phone_.handlerThreads.count(std::this_thread::get_id()), 0u);

    // Country code "0" and no network code: both from the operator's
    // numeric name, a second after the cell answer.
    phone_.radioCalls.clear();
    // Country code 0 and no network code make the action ask for the operator in format 3. From
    // "26801" it writes 268 and "01". Elapsed is measured from the start of the fixture, so 1000
    // also shows the first query took no time.
    phone_.cellAnswer = CellRecord(0x1 | 0x4, {{8, 0}, {16, 77}});
    phone_.operatorAnswer = OperatorRecord("26801");
    doCell();
    ExpectSuccess();
    EXPECT_EQ(values(), "268|01|77|||||");
    EXPECT_EQ(phone_.radioCalls, (std::vector<std::string>{"initialize 1", "cell", "operator 3", "deinitialize"}));
    EXPECT_EQ(Elapsed(), 1000);

    // The operator does not answer: what the cell gave is written.
    phone_.operatorAnswers = false;
    // Without an operator answer, the cell's own country 0, an empty network code and 77 are
    // written.
    doCell();
    ExpectSuccess();
    EXPECT_EQ(values(), "0||77|||||");
}

// Each case sets the radio results and expects the error code, the id, the message when one is
// given and the time spent. stored_ is cleared so that no case may write a value. A rejected
// initialize, whether result 1 or 7, must not be followed by deinitialize.
TEST_F(PhoneActionsTest, CellQueryFailures) {
    struct Case {
        const char* name;
        long initialize;
        bool cellAnswers;
        bool emptyAnswer;
        long deinitialize;
        int code;
        const char* id;
        const char16_t* message;
        std::int64_t elapsed;
    } cases[] = {
        {"radio not present", 1, true, false, 0, -1, "1.980", u"The driver is waiting for radio presence!", 0},
        {"initialize fails", 7, true, false, 0, -1, "1.981", u"Error initializing the driver!", 0},
        {"no answer", 0, false, false, 0, -1, "1.985",
         u"Didn't receive information in a reasonable amount of time!", 60000},
        {"answer without data", 0, true, true, 0, -1, "1.985", nullptr, 60000},
        {"deinitialize fails", 0, true, false, 2, -1, "1.984", u"Error deinitializing the driver!", 0},
    };
    for (const Case& c : cases) {
        phone_.radioCalls.clear();
        phone_.initializeResult = c.initialize;
        phone_.cellAnswers = c.cellAnswers;
        // In the "answer without data" case, the handler is called with an empty vector, which is
        // treated like no answer: a time-out after 60000.
        phone_.cellAnswer = c.emptyAnswer ? std::vector<std::uint8_t>() : CellRecord(0x3, {{8, 268}, {12, 6}});
        phone_.deinitializeResult = c.deinitialize;
        stored_.clear();
        std::int64_t before = clock_.NowUnixMillis();
        Do(294, {u"VAR(1)", u"VAR(2)"});
        EXPECT_EQ(error_.code, c.code) << c.name;
        EXPECT_EQ(error_.errorId.ToUtf8(), c.id) << c.name;
        if (c.message) {
            EXPECT_EQ(error_.message, Text(c.message)) << c.name;
        }
        EXPECT_EQ(clock_.NowUnixMillis() - before, c.elapsed) << c.name;
        EXPECT_TRUE(stored_.empty()) << c.name;
        // The radio is let go on every path after it was initialised.
        bool initialized = c.initialize == 0;
        EXPECT_EQ(!phone_.radioCalls.empty() && phone_.radioCalls.back() == "deinitialize", initialized) << c.name;
    }
    // initializeResult goes back to 0 so that only the missing operator function can cause the
    // error.
    phone_.initializeResult = 0;
    phone_.missing = {"RIL_GetCurrentOperator"};
    Do(294, {u"VAR(1)"});
    ExpectError(-804, "1.979");
    EXPECT_EQ(error_.message, u"Error loading rill.dll functions!");
}

// Codes map to fixed texts, and a code not in the table, such as 0x12345678, falls back to
// "Unspecified failure!".
TEST_F(PhoneActionsTest, SmsErrorTexts) {
    const std::pair<std::uint32_t, const char16_t*> cases[] = {
        {0x8000FFFF, u"Unexpected failure!"},
        {0x80070006, u"Invalid handle!"},
        {0x80004005, u"Unspecified failure!"},
        {0x12345678, u"Unspecified failure!"},
        {0x02000003, u"Notification is not set for that protocol!"},
        {0x82000107, u"The specified address is invalid."},
        {0x8200010F, u"The sender's mobile device ID is not registered."},
    };
    for (const auto& [code, text] : cases) EXPECT_EQ(SmsErrorText(code), Text(text)) << std::hex << code;
}

// The text has four units plus a pair for the emoji, 6 UTF-16 units in 12 bytes. Byte 4 is the low
// byte of the third unit, so 0xE1 there shows the bytes are little-endian. Second piece "1" gives
// options 2 and class 1; "2" gives options 0.
TEST_F(PhoneActionsTest, SendsAnSmsAndReportsTheLibrarysRefusals) {
    // A character outside the basic plane counts as two units.
    Do(201, {u"+351910000000", u"1", u"Ol\u00e1 \U0001F600"});
    ExpectSuccess();
    EXPECT_EQ(phone_.smsCalls, (std::vector<std::string>{"open Microsoft Text SMS Protocol 2", "send +351910000000",
                                                         "close"}));
    EXPECT_EQ(phone_.sentData.size(), 12u);
    EXPECT_EQ(phone_.sentData[4], 0xE1);
    EXPECT_EQ(phone_.sentProvider.messageOptions, 2u);
    EXPECT_EQ(phone_.sentProvider.messageClass, 1u);
    Do(201, {u"1", u"2", u""});
    ExpectSuccess();
    EXPECT_EQ(phone_.sentProvider.messageOptions, 0u);
    EXPECT_TRUE(phone_.sentData.empty());

    phone_.smsCalls.clear();
    // A refused send raises error 1.613 with the library's text after a line break, and the
    // library is still closed.
    phone_.sendResult = 0x02000003;
    Do(201, {u"1", u"0", u"x"});
    ExpectError(-1, "1.613");
    EXPECT_EQ(error_.message, u"Unable to send SMS!\r\nNotification is not set for that protocol!");
    EXPECT_EQ(phone_.smsCalls.back(), "close");

    phone_.smsCalls.clear();
    // When open fails, the action stops after the open, with neither send nor close.
    phone_.openResult = 0x82000001;
    Do(201, {u"1", u"0", u"x"});
    ExpectError(-1, "1.612");
    EXPECT_EQ(error_.message, u"Unable to open SMS!\r\nThe SMS protocol does not exist!");
    EXPECT_EQ(phone_.smsCalls, std::vector<std::string>{"open Microsoft Text SMS Protocol 2"});

    phone_.openResult = 0;
    phone_.missing = {"SmsClose"};
    Do(201, {u"1", u"0", u"x"});
    ExpectError(-804, "1.611");
    EXPECT_EQ(error_.message, u"Unable to load function 'SmsClose' from sms.dll!\r\nundefined symbol: SmsClose");

    // A number longer than the destination field is refused, not cut.
    phone_.missing.clear();
    phone_.smsCalls.clear();
    phone_.sendResult = 0;
    // A destination of 256 digits is opened and closed, but never sent.
    Do(201, {Text(std::u16string(256, u'1')), u"0", u"x"});
    ExpectError(-1, "1.613");
    EXPECT_EQ(phone_.smsCalls, (std::vector<std::string>{"open Microsoft Text SMS Protocol 2", "close"}));
}

// With no telephony service, the actions fall back to host files under the temporary root. The SMS
// outbox escapes the newline as backslash-n, and the call log keeps one tab-separated line per
// call. The cell query then fails with 1.980.
TEST_F(PhoneActionsTest, TheHostKeepsACallLogAndAnSmsOutbox) {
    test::TempRoot root;
    SetTelephonyService(nullptr);
    Do(201, {u"+351910000000", u"1", u"two\nlines"});
    ExpectSuccess();
    std::string outbox = root.ReadFile("wclient-sms-outbox.txt");
    EXPECT_NE(outbox.find("\t+351910000000\t2\ttwo\\nlines\n"), std::string::npos) << outbox;
    // The first call has no entry to wait on; the second waits for the
    // entry the host writes for it, which is there at once.
    Do(170, {u"123", u"Desk", u"0", u"1"});
    ExpectSuccess();
    Do(170, {u"456", u"", u"0", u"1"});
    ExpectSuccess();
    EXPECT_EQ(formBroughtForward_, 1);
    EXPECT_EQ(Elapsed(), 0);
    std::string log = root.ReadFile("wclient-calllog.txt");
    EXPECT_NE(log.find("\t123\tDesk\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\t456\t\n"), std::string::npos) << log;
    Do(294, {u"VAR(1)"});
    ExpectError(-1, "1.980");
}

}  // namespace
}  // namespace wc
