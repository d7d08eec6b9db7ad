// The Baracoda reader's actions over its fake library: nothing before the
// initialise, a scan delivered from the library's thread that lands in the
// scan target and raises the page's Baracoda event, the enciphered passkey,
// and the tag reads and writes with their result texts.
#include <gtest/gtest.h>

#include <optional>

#include "devices/rfid/rfid_readers.h"
#include "devices/rfid_page_fixture.h"

namespace wc {
namespace {

using test::ActionOutcome;
using test::Params;
using test::Quoted;

// Each test registers the Baracoda actions and the RFID drivers, and the drivers are cleared when
// it ends. The Trace call sets up event S_(7) to be recorded in trace as "baracoda", which the
// scan test expects.
class BaracodaTest : public test::RfidPageTest {
protected:
    BaracodaTest() {
        RegisterBaracodaActions();
        RegisterRfidDrivers(DeviceDrivers());
        Trace(1, -2, "S_(7)", 1, "baracoda");
    }
    // Clearing the drivers keeps one test's reader, with its target and library, from reaching the
    // next test.
    ~BaracodaTest() override { DeviceDrivers().Clear(); }

    // Calls the fake's FakeBaracodaScan export with the bytes and their length.
    void Scan(const std::string& bytes) {
        control->Get<void (*)(const char*, int)>("FakeBaracodaScan")(bytes.data(), static_cast<int>(bytes.size()));
    }
    // Sets the tag data and type that the fake hands to the following tag reads.
    void SetTag(const std::string& data, int type) {
        control->Get<void (*)(const char*, int, int)>("FakeBaracodaSetTag")(data.data(), static_cast<int>(data.size()),
                                                                             type);
    }
    // A fresh copy of the fake; the library must not be held by the actions
    // (the loader would hand the old copy out again under the same name).
    void Load(const char* built) {
        // control is built over fake, so it is dropped before fake, and it is rebuilt only after
        // the new fake exists.
        control.reset();
        fake.reset();
        fake.emplace(built);
        control.emplace(*fake);
    }

    // Stays empty until Load, so the first test runs the actions with no library at all.
    std::optional<test::FakeVendorLibrary> fake;
    std::optional<test::RfidFakeControl> control;
};

TEST_F(BaracodaTest, NothingRunsBeforeTheInitialiseAndTheScanTargetIsKeptEvenWhenItFails) {
    // Each action from 282 to 292, paired with the id its refusal carries; the ids do not follow
    // the numbers' order.
    const std::pair<int, const char*> notLoaded[] = {
        {282, "1.935"}, {283, "1.937"}, {284, "1.942"}, {285, "1.945"}, {286, "1.940"}, {287, "1.950"},
        {288, "1.954"}, {289, "1.948"}, {290, "1.957"}, {291, "1.960"}, {292, "1.969"}};
    OnPage([&] {
        for (auto [number, id] : notLoaded) {
            // All of them answer -909 with the same message, and differ only in the id.
            ActionOutcome outcome = Run(number, Params({Quoted("00:11")}));
            EXPECT_EQ(outcome.code, -909) << number;
            EXPECT_EQ(outcome.message, "Baracoda not initialized!\r\nCall BaracodaInitialize() first!");
            EXPECT_EQ(outcome.id, id) << number;
        }
        // With no library, action 281 fails with -801, yet the reader has already stored VAR(3) as
        // its target.
        ActionOutcome absent = Run(281, "VAR(3)");
        EXPECT_EQ(absent.code, -801);
        EXPECT_EQ(absent.id, "1.931");
        EXPECT_EQ(FindDriver<BaracodaReader>(RfidReaders())->references.data, Text(u"VAR(3)"));

        Load(FAKE_BARACODA);
        // Two refusals from the fake's IInitialize: a result of -1 gives -908, and 4 gives -910.
        // After each one, action 289 is refused as uninitialised.
        for (auto [result, code, id] : {std::tuple{-1, -908, "1.933"}, std::tuple{4, -910, "1.934"}}) {
            fake->SetResult("IInitialize", result);
            ActionOutcome refused = Run(281, "VAR(3)");
            EXPECT_EQ(refused.code, code);
            EXPECT_EQ(refused.id, id);
            EXPECT_EQ(Run(289, "VAR(1)").code, -909);   // released again
        }
    });
}

TEST_F(BaracodaTest, AScanFromTheLibrarysThreadLandsInTheTargetAndRaisesTheBaracodaEvent) {
    Load(FAKE_BARACODA);
    OnPage([&] {
        // The form reacts to event S_(7), so raising it puts "baracoda" into trace.
        Current().LoadFormEventFlags(Text::FromUtf8(test::Events({"S_(7)"})));
        ASSERT_EQ(Run(281, "VAR(3)").code, 0);
        // trace is cleared so that only the scan's entry is counted.
        trace.clear();
        // PumpUntil runs the page's messages until the event shows in trace. The single byte E9
        // arrives in the variable as U+00E9.
        Scan("AB\xE9");
        EXPECT_TRUE(PumpUntil([&] { return !trace.empty(); }));
        EXPECT_EQ(Var(3), "AB\u00E9");
        EXPECT_EQ(trace, std::vector<std::string>{"baracoda"});
        // A scan longer than the buffer keeps its first 1024 bytes.
        trace.clear();
        // 1100 bytes are more than the 1024-byte buffer, so the variable gets the first
        // kScanBufferBytes and the other 76 are dropped.
        Scan(std::string(1100, 'Z'));
        EXPECT_TRUE(PumpUntil([&] { return !trace.empty(); }));
        EXPECT_EQ(Var(3), std::string(BaracodaReader::kScanBufferBytes, 'Z'));
        // Waits for the fake's scan thread before the page ends.
        fake->Join();
    });
}

TEST_F(BaracodaTest, TheCallsTakeTheirArgumentsAndThePasskeyIsDeciphered) {
    Load(FAKE_BARACODA);
    // The fake's device lists, which the list action hands back: the text A;B, the text readers,
    // and a count of 2.
    control->Get<void (*)(const char*, const char*, int)>("FakeBaracodaSetLists")("A;B", "readers", 2);
    OnPage([&] {
        ASSERT_EQ(Run(281, "VAR(3)").code, 0);
        // Clears the fake's call record, so the comparison below sees only the calls made after
        // this point.
        fake->Reset();
        // Action 283 fills VAR(1), VAR(2) and VAR(4) with the fake's lists and count. The recorded
        // call shows what the library received for -5.
        EXPECT_EQ(Run(283, Params({"-5", "VAR(1)", "VAR(2)", "VAR(4)", Quoted("")})).code, 0);
        EXPECT_EQ(Var(1), "A;B");
        EXPECT_EQ(Var(2), "readers");
        EXPECT_EQ(Var(4), "2");
        // The passkey is given enciphered. The library receives it deciphered and cut from 20
        // characters to 16.
        EXPECT_EQ(Run(284, Params({Quoted("00:11"), Enciphered(u"\"12345678901234567890\"")})).code, 0);
        EXPECT_EQ(Run(287, Params({Quoted("00:11"), "1", "2"})).code, 0);
        // An empty address is refused with -6, and no call for it appears in the record below.
        ActionOutcome noAddress = Run(287, Params({Quoted(""), "1", "1"}));
        EXPECT_EQ(noAddress.code, -6);
        EXPECT_EQ(noAddress.message, "No address specified!");
        EXPECT_EQ(noAddress.id, "1.952");
        // The data A<13> reaches the library as A followed by a carriage return.
        EXPECT_EQ(Run(292, Params({"0", "5", Quoted("A<13>"), "1"})).code, 0);
        EXPECT_EQ(fake->Calls(), (std::vector<std::string>{"IGetDeviceList 0 1",
                                                            "IPairDevice 0 \"00:11\" \"1234567890123456\"",
                                                            "IConnectDevice 0 \"00:11\" 1 0",
                                                            "IWriteTagData 0 1 \"A\r\" 5 2"}));
        // A library result of 0 is stored as "1", and 3 as "0". This holds for both the paired and
        // the connected query.
        for (auto [result, stored] : {std::pair{0, "1"}, std::pair{3, "0"}}) {
            fake->SetResult("IIsDevicePaired", result);
            fake->SetResult("IIsDeviceConnected", result);
            EXPECT_EQ(Run(286, Params({Quoted("00:11"), "VAR(1)"})).code, 0);
            EXPECT_EQ(Var(1), stored);
            EXPECT_EQ(Run(289, "VAR(2)").code, 0);
            EXPECT_EQ(Var(2), stored);
        }
        // A pair failure is given its own text, and a disconnect failure its own id.
        fake->SetResult("IPairDevice", 1);
        EXPECT_EQ(Run(284, Params({Quoted("00:11"), ""})).message, "Error pairing device!");
        fake->SetResult("IDisconnectDevice", 1);
        EXPECT_EQ(Run(288, "").id, "1.956");
    });
}

TEST_F(BaracodaTest, TagReadsTakeNoMoreThanAskedAndEveryResultHasItsText) {
    Load(FAKE_BARACODA);
    OnPage([&] {
        ASSERT_EQ(Run(281, "VAR(3)").code, 0);
        // Four bytes with an embedded NUL and a carriage return, with tag type 1.
        SetTag(std::string("A\0B\r", 4), 1);
        // Asked for four bytes, the variable receives all four unchanged, NUL included.
        EXPECT_EQ(Run(291, Params({"0", "4", "0", "VAR(1)", "VAR(2)"})).code, 0);
        EXPECT_EQ(Var(1), "0");
        EXPECT_EQ(Var(2), std::string("A\0B\r", 4));
        // The library reports four bytes for the two asked.
        EXPECT_EQ(Run(291, Params({"0", "2", "1", "VAR(1)", "VAR(2)"})).code, 0);
        // Only two bytes are kept this time, and the NUL in them is written as <0>.
        EXPECT_EQ(Var(2), "A<0>");
        // An empty tag delivers nothing, and the variable keeps its earlier text.
        SetTag("", 3);
        EXPECT_EQ(Run(291, Params({"0", "2", "1", "VAR(1)", "VAR(2)"})).code, 0);
        EXPECT_EQ(Var(1), "2");
        EXPECT_EQ(Var(2), "A<0>");   // nothing delivered: kept

        // Each library result code with its read and write texts and ids. Both actions answer -915
        // for every code, and 9, which has no text of its own, gets only the first line.
        struct Case {
            int result;
            const char* read;
            const char* readId;
            const char* write;
            const char* writeId;
        };
        const Case cases[] = {
            {-1, "Error reading tag data!\r\nDevice is not RFID type!", "1.962",
             "Error writing tag data!\r\nDevice is not RFID type!", "1.971"},
            {-2, "Error reading tag data!\r\nInvalid TAG readed!", "1.963",
             "Error writing tag data!\r\nInvalid TAG Type specified!", "1.972"},
            {-3, "Error reading tag data!\r\nInvalid address specified!", "1.964",
             "Error writing tag data!\r\nInvalid address specified or data too long!", "1.973"},
            {1, "Error reading tag data!\r\nInvalid address specified or number of bytes too long!", "1.965",
             "Error writing tag data!\r\n!Invalid TAG Type specified or data too long!", "1.974"},
            {2, "Error reading tag data!\r\nData could not be sent to reader!", "1.966",
             "Error writing tag data!\r\nInvalid address specified or data too long!", "1.975"},
            {3, "Error reading tag data!\r\nProblem in data reception from reader!", "1.967",
             "Error writing tag data!\r\nCommunicatino problem with reader!", "1.976"},
            {9, "Error reading tag data!", "1.968", "Error writing tag data!", "1.977"},
        };
        for (const Case& c : cases) {
            fake->SetResult("IReadTagData", c.result);
            fake->SetResult("IWriteTagData", c.result);
            ActionOutcome read = Run(291, Params({"0", "2", "0", "VAR(1)", "VAR(2)"}));
            EXPECT_EQ(read.code, -915);
            EXPECT_EQ(read.message, c.read);
            EXPECT_EQ(read.id, c.readId);
            ActionOutcome written = Run(292, Params({"0", "0", Quoted("A"), "0"}));
            EXPECT_EQ(written.code, -915);
            EXPECT_EQ(written.message, c.write);
            EXPECT_EQ(written.id, c.writeId);
        }
        // Action 282 must succeed before Load swaps in the build that lacks a function.
        ASSERT_EQ(Run(282, "").code, 0);
        Load(FAKE_BARACODA_NO_ACK);
        // The initialise still succeeds with that build, so the missing function is found only
        // when action 290 runs, giving -804.
        ASSERT_EQ(Run(281, "VAR(3)").code, 0);
        ActionOutcome missing = Run(290, "1");
        EXPECT_EQ(missing.code, -804);
        EXPECT_EQ(missing.message, "Error loading BaracodaDLL.dll functions!");
        EXPECT_EQ(missing.id, "1.958");
    });
}

// Every address and count a project gives the tag actions, at the extremes:
// none crashes; a count beyond what a tag holds is refused before a buffer
// is sized from it, as the reader refuses a count too long.
TEST_F(BaracodaTest, ExtremeNumbersAreServedOrRefused) {
    Load(FAKE_BARACODA);
    OnPage([&] {
        ASSERT_EQ(Run(281, "VAR(3)").code, 0);
        SetTag("AB", 1);
        const std::vector<std::string> read = {"0", "2", "0", "VAR(1)", "VAR(2)"};
        const std::vector<std::string> write = {"0", "0", Quoted("AB"), "0"};
        // Each row gives an action, its usual arguments, and the index of the argument that
        // RunExtremes replaces with extreme numbers. The count row also passes kMaxTagDataBytes
        // and true.
        RunExtremes({{"291 start", 291, read, 0},
                     {"291 count", 291, read, 1, kMaxTagDataBytes, true},
                     {"292 type", 292, write, 0},
                     {"292 start", 292, write, 1},
                     {"290 option", 290, {"1"}, 0}});
        // 2147483647, the largest int, is refused with the reader's own count-too-long text and id
        // 1.965.
        ActionOutcome tooMany = Run(291, Params({"0", "2147483647", "0", "VAR(1)", "VAR(2)"}));
        EXPECT_EQ(tooMany.message, "Error reading tag data!\r\nInvalid address specified or number of bytes too long!");
        EXPECT_EQ(tooMany.id, "1.965");
    });
}

}  // namespace
}  // namespace wc
