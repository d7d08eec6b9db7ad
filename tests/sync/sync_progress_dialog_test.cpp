// The synchronisation context: the profile it reads, the network connection
// it brings up and lets go, the dial-up check, and the "Synchronization"
// dialog running a synchronisation shown or hidden.
#include <gtest/gtest.h>

#include "foundation/numbers.h"
#include "platform/clock.h"
#include "platform/ui/message_loop.h"
#include "sync/sync_progress_dialog.h"
#include "sync_context_fixture.h"

namespace wc::test {
namespace {

using SyncProfileTest = SyncContextTest;

// Empty port, baud rate and phone number come back as two double quotes, which TextToInt reads as
// 0; the fields not set here come from whatever AddProfile stores for a default Profile.
TEST_F(SyncProfileTest, ReadsTheProfileWithPasswordsInClearAndEmptyLinkFieldsMarked) {
    Profile profile;
    profile.port = u"";
    profile.connectionName = u"Office";
    profile.connectionMode = u"1";
    profile.receive = u"N";
    profile.encrypted = u"1";
    AddProfile(profile);
    auto context = MakeContext();
    // A prior error record is planted so the test can show that a successful read leaves it as it
    // was.
    context->error = {-5, u"kept", u"9.9"};

    ASSERT_TRUE(context->ReadSyncProfile(u""));
    EXPECT_EQ(context->port, u"\"\"");
    EXPECT_EQ(TextToInt(context->port), 0);
    EXPECT_EQ(context->baudRate, u"\"\"");  // stored empty
    EXPECT_EQ(context->phoneNumber, u"\"\"");
    EXPECT_EQ(context->linkType, u"3");
    EXPECT_EQ(context->flow, u"HW");
    EXPECT_EQ(context->server, u"127.0.0.1");
    EXPECT_EQ(context->serverPassword, u"link-password");
    EXPECT_EQ(context->dialUpPassword, u"dial-secret");
    EXPECT_EQ(context->dialUpUser, u"dialer");
    EXPECT_EQ(context->connectionName, u"Office");
    EXPECT_EQ(context->connectionMode, u"1");
    // receive "N" clears receiveFlag, while alternativeFlag comes out set without being touched
    // here.
    EXPECT_FALSE(context->receiveFlag);
    EXPECT_TRUE(context->alternativeFlag);
    EXPECT_TRUE(context->encrypted);
    // Success leaves the error record alone.
    EXPECT_EQ(context->error.code, -5);
    EXPECT_EQ(context->error.id, u"9.9");
}

TEST_F(SyncProfileTest, ProfileThatCannotBeReadFillsTheErrorRecord) {
    // One profile exists, so "9" fails with -404 and id 3.3's neighbour 3.4, while an empty
    // number, input that is no plain number, an unknown project prefix or a prefix that is no
    // project name all give -403 and 3.3, always with the same message.
    AddProfile(Profile{});
    struct Case {
        const char* name;
        const char16_t* number;
        const char16_t* prefix;
        int code;
        const char16_t* id;
    } cases[] = {
        {"no number", u"", u"", -403, u"3.3"},
        {"no such profile", u"9", u"", -404, u"3.4"},
        {"not a number", u"1 Or 1=1", u"", -403, u"3.3"},
        {"unknown project", u"1", u"Other.", -403, u"3.3"},
        {"not a project name", u"1", u"x y.", -403, u"3.3"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh context built with its own profile number, so no error record
        // carries over from the case before.
        auto context = MakeContext(c.number);
        EXPECT_FALSE(context->ReadSyncProfile(c.prefix)) << c.name;
        EXPECT_EQ(context->error.code, c.code) << c.name;
        EXPECT_EQ(context->error.message, u"Error reading synchronization configuration!") << c.name;
        EXPECT_EQ(context->error.id, c.id) << c.name;
    }
}

using SyncConnectionTest = SyncContextTest;

// Each case resets the fake network to two named destinations and sets the status connect reports,
// whether the connect call succeeds and whether dialling works; the expected call lists show the
// path each mode takes. With a name, mode 1 finds "office" among the destinations whatever the
// letter case, modes 3 and 4 connect to fixed identifiers, and mode 2 lists active entries before
// dialling. A failing connect call with status 0x99 falls back to dialling and leaves
// connectionMode at "2".
TEST_F(SyncConnectionTest, EstablishAndReleaseByConnectionMode) {
    struct Case {
        const char* name;
        const char16_t* connectionName;
        const char16_t* mode;
        unsigned status;
        bool callSucceeds;
        bool entryAlreadyUp;
        bool dialSucceeds;
        bool established;
        const char16_t* modeAfter;
        std::vector<std::string> establishCalls;
        std::vector<std::string> releaseCalls;
    } cases[] = {
        {"no connection name", u"", u"1", 0x10, true, false, true, true, u"1", {}, {}},
        {"named destination (letter case ignored)", u"office", u"1", 0x10, true, false, true, true, u"1",
         {"connect {NET-OFFICE} 30000"}, {"release 11 cached"}},
        {"no destination of that name", u"Home", u"1", 0x10, true, false, true, false, u"1", {}, {"release 0 cached"}},
        {"named destination unreachable is final", u"Office", u"1", 0x24, true, false, true, false, u"1",
         {"connect {NET-OFFICE} 30000"}, {"release 11 cached"}},
        {"named destination with an unlisted status dials", u"Office", u"1", 0x99, false, false, true, true, u"2",
         {"connect {NET-OFFICE} 30000", "list", "dial Office 555 dialer dial-secret"}, {"hang up 22"}},
        {"internet fails over to dial-up", u"Office", u"3", 0x21, true, false, true, true, u"2",
         {"connect {436EF144-B4FB-4863-A041-8F905A62C572} 30000", "list", "dial Office 555 dialer dial-secret"},
         {"hang up 22"}},
        {"work destination", u"Office", u"4", 0x10, true, false, true, true, u"1",
         {"connect {A1182988-0D73-439E-87AD-2A5B369F808B} 30000"}, {"release 11 cached"}},
        {"dial-up already up is left up", u"Office", u"2", 0x10, true, true, true, true, u"2", {"list"}, {}},
        {"dial-up that fails is hung up", u"Office", u"2", 0x10, true, false, false, false, u"2",
         {"list", "dial Office 555 dialer dial-secret", "hang up 22"}, {"hang up 0"}},
        {"entry name longer than the dial parameters hold", u"A-very-long-entry-name", u"2", 0x10, true, false,
         true, false, u"2", {"list"}, {"hang up 0"}},
    };
    for (const Case& c : cases) {
        // Rebuilding the fake clears the calls, active entries and outcomes the previous case left
        // behind.
        network = FakeSyncNetwork();
        network.destinations = {{u"Other", u"{NET-OTHER}"}, {u"OFFICE", u"{NET-OFFICE}"}};
        network.connectStatus = c.status;
        network.connectCallSucceeds = c.callSucceeds;
        network.dialSucceeds = c.dialSucceeds;
        // With Office already connected, establishing only lists the entries, and releasing makes
        // no call at all.
        if (c.entryAlreadyUp) network.active = {{u"Office", DialState::Connected}};
        auto context = MakeContext();
        context->connectionName = c.connectionName;
        context->connectionMode = c.mode;
        context->phoneNumber = u"555";
        context->dialUpUser = u"dialer";
        context->dialUpPassword = u"dial-secret";

        EXPECT_EQ(context->EstablishSyncConnection(), c.established) << c.name;
        EXPECT_EQ(context->connectionMode, c.modeAfter) << c.name;
        EXPECT_EQ(network.calls, c.establishCalls) << c.name;
        network.calls.clear();
        context->ReleaseSyncConnection();
        EXPECT_EQ(network.calls, c.releaseCalls) << c.name;
        // Neither establishing nor releasing writes the error record, so the code stays 0 even in
        // the cases that fail.
        EXPECT_EQ(context->error.code, 0) << c.name;  // the callers report
    }
}

// Only an active entry whose name equals connectionName exactly, letter case included, and whose
// state is Connected makes IsDialUpConnected true; an entry still connecting does not count.
TEST_F(SyncConnectionTest, DialUpCheckWantsTheExactNameConnected) {
    struct Case {
        const char* name;
        std::vector<DialConnection> active;
        bool connected;
    } cases[] = {
        {"nothing active", {}, false},
        {"another entry", {{u"Home", DialState::Connected}}, false},
        {"still dialling", {{u"Office", DialState::Connecting}}, false},
        {"connected", {{u"Home", DialState::Connecting}, {u"Office", DialState::Connected}}, true},
        {"letter case differs", {{u"office", DialState::Connected}}, false},
    };
    for (const Case& c : cases) {
        network.active = c.active;
        auto context = MakeContext();
        context->connectionName = u"Office";
        EXPECT_EQ(context->IsDialUpConnected(), c.connected) << c.name;
    }
}

// Records every status write with the tick it happened at.
class RecordingContext : public SyncProgressDialog {
public:
    // Tick and visibility are taken before the base writes the line, so each entry shows the state
    // at the moment of the call; onWrite runs after the base has updated the line.
    void SetStatusLine(int controlId, const Text& text) override {
        writes.push_back({GetClock().TickCount(), controlId, text.ToUtf8(), IsWindowVisible()});
        SyncProgressDialog::SetStatusLine(controlId, text);
        if (onWrite) onWrite(controlId, text);
    }
    struct Write {
        std::uint32_t tick;
        int line;
        std::string text;
        bool visible;
    };
    std::vector<Write> writes;
    std::function<void(int, const Text&)> onWrite;
};

using SyncDialogTest = SyncContextTest;

// Profile 4 does not exist, so the run fails while reading it. A hidden run still returns 0 and
// leaves its outcome in the error record, replacing the planted one with -404 and an id made of
// two parts joined by ';'.
TEST_F(SyncDialogTest, HiddenRunShowsNothingAndLeavesItsOutcomeInTheErrorRecord) {
    RecordingContext context;
    context.app = &app;
    context.hidden = true;
    context.profileNumber = u"4";
    context.error = {-1, u"old", u"old"};

    EXPECT_EQ(context.Execute(u"", u""), 0);
    EXPECT_EQ(context.error.code, -404);
    EXPECT_EQ(context.error.id, u"3.56;3.4");
    // No window handle remains once Execute returns, since the run is over.
    EXPECT_EQ(context.Handle(), ui::WindowHandle::None);
    EXPECT_FALSE(context.writes.empty());  // written, but not shown
}

// The first two writes blank the status lines at the tick the dialog opens. The configuration line
// comes only after at least 1000 more ticks, and with the window visible.
TEST_F(SyncDialogTest, ShownRunStartsAtTheFirstTickWithBlankLines) {
    RecordingContext context;
    context.app = &app;
    context.hidden = false;
    context.profileNumber = u"4";
    const std::uint32_t opened = GetClock().TickCount();

    EXPECT_EQ(context.Execute(u"", u""), 0);
    EXPECT_EQ(context.error.id, u"3.56;3.4");
    ASSERT_GE(context.writes.size(), 3u);
    EXPECT_EQ(context.writes[0].text, "");
    EXPECT_EQ(context.writes[1].text, "");
    EXPECT_EQ(context.writes[0].tick, opened);
    EXPECT_EQ(context.writes[2].text, "Reading synchronization configuration...");
    EXPECT_TRUE(context.writes[2].visible);
    EXPECT_GE(context.writes[2].tick, opened + 1000);
    EXPECT_EQ(context.Handle(), ui::WindowHandle::None);  // ended
}

}  // namespace
}  // namespace wc::test
