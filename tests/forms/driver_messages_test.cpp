// The form's side of the device drivers: a message goes to the driver
// registered for its number; what the driver fetched is written through the
// driver's references and the scan (or the reader's) event runs; a failed
// fetch writes nothing and runs nothing; a message no driver takes is not the
// form's. Registered messages to the form's own window are taken in the
// pre-translation, and a message that counts as not handled reaches its
// driver once.
#include <gtest/gtest.h>

#include "forms/device_driver_registry.h"
#include "foundation/message_redirector.h"
#include "forms_fixture.h"

namespace wc {
namespace {

using test::Events;
using test::StepDriver;

// The scan data the fake scanner returns by default, and what VAR(1) (or VAR(3) for a second
// driver) must hold after a fetch.
const std::u16string kData = u"4006381333931";
// A fixed number the scanner is registered for; kScanMessage + 1 then serves as a number with no
// driver.
constexpr ui::MessageId kScanMessage = 1036;
// A number no driver is registered for directly: a driver registered with kRunTimeMessage matches
// it only while its RunTimeMessage() returns it.
constexpr ui::MessageId kRunTime = 0x7B77;

// Logs every message it is asked to Take and every fetch and hot key, and answers with whatever
// take, scan and flags a test has set; the first reference receives the scan data, the second the
// type.
class FakeScanner final : public ScanDriver {
public:
    FakeScanner() { references = {Text(u"VAR(1)"), Text(u"VAR(2)")}; }
    MessageTake Take(const DriverMessage& message) override {
        seen.push_back(message);
        return take;
    }
    std::optional<Scan> FetchScan(const DriverMessage&) override {
        calls.push_back("fetch");
        return scan;
    }
    ui::MessageId RunTimeMessage() const override { return runTimeMessage; }
    bool WritesTypeFirst() const override { return typeFirst; }
    void OnHotKey(ui::WParam id, ui::LParam flags) override {
        calls.push_back("key " + std::to_string(id) + " " + std::to_string(flags));
    }

    // Fetch makes the form call FetchScan; Swallow and NotMine never fetch, and only NotMine lets
    // the message go on, to a later driver or out of the form with result 0.
    MessageTake take = MessageTake::Fetch;
    std::optional<Scan> scan = Scan{Text(kData), Text(u"12")};
    // Zero until a test sets it, so a driver registered with kRunTimeMessage takes no message
    // before that.
    ui::MessageId runTimeMessage = 0;
    // When true the type is written before the data, so with both references on one variable the
    // data is left in it.
    bool typeFirst = false;
    std::vector<DriverMessage> seen;
    std::vector<std::string> calls;
};

// Takes every message it is offered; the tag's three parts go to VAR(3), VAR(4) and VAR(5), and
// the first part is written as a number ("yes" becomes "1").
class FakeReader final : public RfidDriver {
public:
    FakeReader() { references = {Text(u"VAR(3)"), Text(u"VAR(4)"), Text(u"VAR(5)")}; }
    MessageTake Take(const DriverMessage&) override { return MessageTake::Fetch; }
    std::optional<Tag> FetchTag(const DriverMessage&) override { return tag; }
    // Its event S_(7) runs instead of the scan event S_(6) only when this is true and the page's
    // flags also list S_(7).
    bool HasReaderEvent() const override { return readerEvent; }

    std::optional<Tag> tag = Tag{Text(u"yes"), Text(u"E200"), Text(u"04A1")};
    bool readerEvent = false;
};

// Records each recognised word with its confidence and the two flags, as "word confidence
// raiseEvents synchronous" with the flags as 0 or 1.
class FakeSpeechEngine final : public SpeechEngine {
public:
    std::string ResultBuffer() const override { return buffer; }
    Text HandleRecognitionResult(const Text& word, int confidence, bool raiseEvents, bool synchronous) override {
        calls.push_back(word.ToUtf8() + " " + std::to_string(confidence) + " " + std::to_string(raiseEvents) + " " +
                        std::to_string(synchronous));
        return Text();
    }
    std::string buffer;
    std::vector<std::string> calls;
};

class DriverMessagesTest : public test::FormsTest {
protected:
    DriverMessagesTest() {
        // Page 1 lists the scan event S_(6) and the reader event S_(7); control -2 carries the
        // form's own actions, which trace "scanned" and "reader".
        Page(1, "P", 240, 320, {{"PAGEVN", Events({"S_(6)", "S_(7)"})}});
        Trace(1, -2, "S_(6)", 1, "scanned");
        Trace(1, -2, "S_(7)", 1, "reader");
    }

    void ResetScan() {
        // Every variable a driver may write starts as "old", so an untouched one can be told from
        // a written one.
        for (int n = 1; n <= 5; ++n) app.ProjectVariables.Set(n, Text(u"old"), true, 1);
        trace.clear();
        scanner.calls.clear();
        scanner.seen.clear();
    }
    std::string Var(int n) { return app.ProjectVariables.Get(n).ToUtf8(); }
    // Runs the checks on the first page and ends it.
    void OnPage(const std::function<void()>& checks) {
        StepDriver steps;
        steps.Then([&] {
            checks();
            // RunMain returns this 5, which the check below expects; a page that never ends is
            // quit by the step driver with -99 instead.
            Current().EndPage(5, ActionCall());
        });
        EXPECT_EQ(RunMain(1), 5);
    }

    FakeScanner scanner;
};

TEST_F(DriverMessagesTest, AFetchedScanIsWrittenThroughTheDriversReferencesAndRunsTheScanEvent) {
    struct Case {
        const char* name;
        MessageTake take;
        std::optional<Scan> scan;
        // 1 when a driver took the message in any way, including a failed fetch or a swallow; 0
        // only when no driver took it.
        ui::LResult result;
        bool fetched;
        const char* data;   // VAR(1) and VAR(2) afterwards; "old" when untouched
        const char* type;
    };
    // "true" as a type is written as the number 1, and a failed fetch still counts as handled but
    // leaves both variables "old" and runs no event.
    const Case cases[] = {
        {"fetched", MessageTake::Fetch, Scan{Text(kData), Text(u"12")}, 1, true, "4006381333931", "12"},
        {"the type is written as a number", MessageTake::Fetch, Scan{Text(u"A"), Text(u"true")}, 1, true, "A", "1"},
        {"the fetch fails", MessageTake::Fetch, std::nullopt, 1, true, "old", "old"},
        {"swallowed", MessageTake::Swallow, Scan{Text(kData), Text(u"12")}, 1, false, "old", "old"},
        {"not the driver's", MessageTake::NotMine, Scan{Text(kData), Text(u"12")}, 0, false, "old", "old"},
    };
    DeviceDrivers().Register(kScanMessage, scanner);
    OnPage([&] {
        // The driver message carries this window, as the check on messageWindow below shows.
        app.MessageWindow = CurrentFormWindow();
        for (const Case& c : cases) {
            ResetScan();
            scanner.take = c.take;
            scanner.scan = c.scan;
            EXPECT_EQ(Current().PrivateMessage(kScanMessage, 4, 9), c.result) << c.name;
            ASSERT_EQ(scanner.seen.size(), 1u) << c.name;
            const DriverMessage& m = scanner.seen[0];
            EXPECT_EQ(m.number, kScanMessage);
            EXPECT_EQ(m.wParam, 4u);
            EXPECT_EQ(m.lParam, 9);
            EXPECT_EQ(m.messageWindow, CurrentFormWindow());
            EXPECT_TRUE(m.toFormInFront);
            EXPECT_EQ(scanner.calls, c.fetched ? std::vector<std::string>{"fetch"} : std::vector<std::string>{})
                << c.name;
            EXPECT_EQ(Var(1), c.data) << c.name;
            EXPECT_EQ(Var(2), c.type) << c.name;
            // A case runs the scan event exactly when it changed VAR(1); a failed fetch, a swallow
            // and NotMine change nothing and run nothing.
            bool stored = std::string(c.data) != "old";
            EXPECT_EQ(trace, stored ? std::vector<std::string>{"scanned"} : std::vector<std::string>{}) << c.name;
            if (stored) {
                // The data is stored as text and the type as a number, whatever text the driver
                // gave for the type.
                EXPECT_EQ(app.ProjectVariables.Flag(1), VariableStore::kText) << c.name;
                EXPECT_EQ(app.ProjectVariables.Flag(2), VariableStore::kNumeric) << c.name;
            }
        }
    });
}

TEST_F(DriverMessagesTest, TheLastWriteWinsWhenBothReferencesNameOneVariable) {
    // Both references name VAR(1), so the order of the two writes decides what it holds: type last
    // gives "12", data last gives the scan data.
    scanner.references = {Text(u"VAR(1)"), Text(u"VAR(1)")};
    DeviceDrivers().Register(kScanMessage, scanner);
    OnPage([&] {
        for (bool typeFirst : {false, true}) {
            ResetScan();
            scanner.typeFirst = typeFirst;
            EXPECT_EQ(Current().PrivateMessage(kScanMessage, 0, 0), 1);
            EXPECT_EQ(Var(1), typeFirst ? "4006381333931" : "12") << typeFirst;
        }
    });
}

TEST_F(DriverMessagesTest, TheFirstDriverThatTakesANumberHasItAndAnUntakenNumberIsNotTheForms) {
    FakeScanner second;
    second.references = {Text(u"VAR(3)"), Text(u"VAR(4)")};
    DeviceDrivers().Register(kScanMessage, scanner);
    DeviceDrivers().Register(kScanMessage, second);
    OnPage([&] {
        ResetScan();
        EXPECT_EQ(Current().PrivateMessage(kScanMessage + 1, 0, 0), 0) << "no driver registered";
        // The first driver declines, so the second is offered the message and writes its own
        // references, VAR(3) and VAR(4); the declining driver fetches nothing.
        scanner.take = MessageTake::NotMine;
        EXPECT_EQ(Current().PrivateMessage(kScanMessage, 0, 0), 1);
        EXPECT_EQ(Var(1), "old");
        EXPECT_EQ(Var(3), "4006381333931") << "the second driver took it";
        EXPECT_TRUE(scanner.calls.empty());

        ResetScan();
        scanner.take = MessageTake::Fetch;
        // With both drivers willing, the one registered first takes the message and the second is
        // not asked.
        EXPECT_EQ(Current().PrivateMessage(kScanMessage, 0, 0), 1);
        EXPECT_EQ(Var(1), "4006381333931");
        EXPECT_EQ(Var(3), "old") << "the first driver that takes it has it";

        ResetScan();
        // Drivers are removed by address; after that the number reaches no driver, returns 0 and
        // runs no event.
        DeviceDrivers().Unregister(&scanner);
        DeviceDrivers().Unregister(&second);
        EXPECT_EQ(Current().PrivateMessage(kScanMessage, 0, 0), 0) << "unregistered";
        EXPECT_TRUE(scanner.seen.empty());
        EXPECT_TRUE(trace.empty());
    });
}

TEST_F(DriverMessagesTest, ARunTimeNumberIsTheOneTheDriverHasNow) {
    DeviceDrivers().Register(kRunTimeMessage, scanner);
    OnPage([&] {
        ResetScan();
        // A driver registered with kRunTimeMessage is matched against its current
        // RunTimeMessage(), here still 0.
        EXPECT_EQ(Current().PrivateMessage(kRunTime, 0, 0), 0) << "the driver has no number yet";
        EXPECT_TRUE(scanner.seen.empty());
        scanner.runTimeMessage = kRunTime;
        EXPECT_EQ(Current().PrivateMessage(kRunTime, 0, 0), 1);
        EXPECT_EQ(Var(1), "4006381333931");
    });
}

TEST_F(DriverMessagesTest, AMessageThatCountsAsNotHandledReachesItsDriverOnce) {
    scanner.runTimeMessage = kRunTime;
    // With MessagePath::Unhandled the driver still fetches and its event runs, but the form's
    // answer is 0.
    DeviceDrivers().Register(kRunTimeMessage, scanner, MessagePath::Unhandled);
    StepDriver steps;
    steps.Then([&] {
        ResetScan();
        EXPECT_EQ(Current().PrivateMessage(kRunTime, 1, 0), 0);
        EXPECT_EQ(scanner.calls, std::vector<std::string>{"fetch"});
        EXPECT_EQ(trace, std::vector<std::string>{"scanned"});
        // Clears the log so the next step sees only what the posted copy caused.
        ResetScan();
        // Posted to the form's own window it passes the pre-translation and
        // the window procedure: the driver still sees it once.
        ui::PostMessage(CurrentFormWindow(), kRunTime, 1, 0);
    }).Then([&] {
        // One fetch and one event: the posted message reaches the driver exactly once.
        EXPECT_EQ(scanner.calls, std::vector<std::string>{"fetch"});
        EXPECT_EQ(trace, std::vector<std::string>{"scanned"});
        Current().EndPage(5, ActionCall());
    });
    EXPECT_EQ(RunMain(1), 5);
}

TEST_F(DriverMessagesTest, RegisteredMessagesToTheFormsOwnWindowArePreTranslated) {
    struct Case {
        const char* name;
        MessagePath path;
        MessageTake take;
        bool stored;
    };
    const Case cases[] = {
        {"consumed", MessagePath::OwnWindow, MessageTake::Fetch, true},
        {"passed on", MessagePath::OwnWindowPassedOn, MessageTake::Fetch, true},
        {"swallowed", MessagePath::OwnWindow, MessageTake::Swallow, false},
        {"not the driver's", MessagePath::OwnWindow, MessageTake::NotMine, false},
    };
    // A registered window message, which PrivateMessage does not treat as a private message, as
    // the first check of each case shows.
    const ui::MessageId registered = ui::RegisterWindowMessage(u"WM_DECODEDATA");
    scanner.runTimeMessage = registered;
    StepDriver steps;
    for (const Case& c : cases) {
        // Each case takes two steps, so the message posted in the first is dispatched by the
        // form's loop before the second checks it.
        steps.Then([&] {
            // Clearing first keeps one registration with this case's path, so earlier cases'
            // registrations don't also take the message.
            DeviceDrivers().Clear();
            DeviceDrivers().Register(kRunTimeMessage, scanner, c.path);
            ResetScan();
            scanner.take = c.take;
            EXPECT_EQ(Current().PrivateMessage(registered, 0, 0), 0) << c.name << ": not a private message";
            EXPECT_TRUE(scanner.seen.empty()) << c.name;
            ui::PostMessage(CurrentFormWindow(), registered, 7, 0);
        }).Then([&] {
            ASSERT_EQ(scanner.seen.size(), 1u) << c.name;
            EXPECT_TRUE(scanner.seen[0].toFormInFront) << c.name;
            EXPECT_EQ(scanner.seen[0].wParam, 7u) << c.name;
            // Both OwnWindow paths store and run the event; a swallow or NotMine leaves everything
            // "old".
            EXPECT_EQ(Var(1), c.stored ? "4006381333931" : "old") << c.name;
            EXPECT_EQ(trace, c.stored ? std::vector<std::string>{"scanned"} : std::vector<std::string>{}) << c.name;
        });
    }
    steps.Then([&] { Current().EndPage(5, ActionCall()); });
    EXPECT_EQ(RunMain(1), 5);
}

TEST_F(DriverMessagesTest, ATagIsWrittenThroughTheReadersReferencesAndRunsItsEvent) {
    struct Case {
        const char* name;
        bool readerEvent;
        bool pageHasReaderEvent;
        bool fetched;
        const char* event;
    };
    // Only a reader with its own event on a page listing S_(7) runs "reader"; any other fetched
    // tag runs the scan event, and an empty fetch runs none yet still returns 1.
    const Case cases[] = {
        {"the reader's own event", true, true, true, "reader"},
        {"the page has no reader event", true, false, true, "scanned"},
        {"a reader without its own event", false, true, true, "scanned"},
        {"nothing fetched", true, true, false, nullptr},
    };
    FakeReader reader;
    DeviceDrivers().Register(kScanMessage, reader);
    OnPage([&] {
        for (const Case& c : cases) {
            ResetScan();
            reader.readerEvent = c.readerEvent;
            reader.tag = c.fetched ? std::optional<Tag>(Tag{Text(u"yes"), Text(u"E200"), Text(u"04A1")}) : std::nullopt;
            std::string events = c.pageHasReaderEvent ? Events({"S_(6)", "S_(7)"}) : Events({"S_(6)"});
            // Reloads the page's event flags, so one case can run with a page that lacks S_(7).
            Current().LoadFormEventFlags(Text::FromUtf8(events));
            EXPECT_EQ(Current().PrivateMessage(kScanMessage, 0, 0), 1) << c.name;
            EXPECT_EQ(Var(3), c.fetched ? "1" : "old") << c.name << ": the tag type is a number";
            EXPECT_EQ(Var(4), c.fetched ? "E200" : "old") << c.name;
            EXPECT_EQ(Var(5), c.fetched ? "04A1" : "old") << c.name;
            EXPECT_EQ(trace, c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{}) << c.name;
        }
    });
}

TEST_F(DriverMessagesTest, HotKeysGoToTheDriverRegisteredForThem) {
    FakeScanner other;
    DeviceDrivers().Register(kScanMessage, other);
    OnPage([&] {
        // Only a driver registered for ui::WM_HOTKEY gets hot keys; the scanner registered for
        // kScanMessage is not called, and the form answers 0.
        EXPECT_EQ(Current().OnHotKey(274, 0), 0);
        EXPECT_TRUE(other.calls.empty()) << "a driver registered for another number";
        DeviceDrivers().Register(ui::WM_HOTKEY, scanner);
        EXPECT_EQ(Current().OnHotKey(274, 4096), 0);
        // The key's id and flags reach the driver as they were passed.
        EXPECT_EQ(scanner.calls, std::vector<std::string>{"key 274 4096"});
    });
}

TEST_F(DriverMessagesTest, ARecognisedWordGoesToTheSpeechEngineWithTheConfidence) {
    FakeSpeechEngine engine;
    // The explicit length keeps the embedded NUL and the text after it; the engine's call shows
    // only the part before the NUL is passed on as the word.
    engine.buffer = std::string("Gr\xC3\xBC\xC3\x9F dich\0old", 16);
    app.RecognitionConfidence = 73;
    OnPage([&] {
        // With no engine registered for the number the message is not the form's.
        EXPECT_EQ(Current().PrivateMessage(kSpeechResultMessage, 0, 0), 0) << "no engine";
        DeviceDrivers().Register(kSpeechResultMessage, engine);
        EXPECT_EQ(Current().PrivateMessage(kSpeechResultMessage, 0, 0), 1);
        // The confidence 73 comes from app.RecognitionConfidence; raiseEvents is passed as 1 and
        // synchronous as 0.
        EXPECT_EQ(engine.calls, std::vector<std::string>{"Gr\xC3\xBC\xC3\x9F dich 73 1 0"});
    });
}

}  // namespace
}  // namespace wc
