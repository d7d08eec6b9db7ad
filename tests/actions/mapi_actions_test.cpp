// Actions 202 to 207 on the file-backed message store of a temporary device
// root: accounts and folders, counting, reading with attachments saved,
// deleting by entry id, creating and submitting into the Outbox, and every
// injected failure with its text and id, each leaving no object behind.
#include <filesystem>
#include <fstream>

#include "actions/action_families.h"
#include "database_action_fixture.h"
#include "platform/message_store.h"
#include "support/temp_root.h"

namespace wc {
namespace {

namespace fs = std::filesystem;


// The objects an open session holds: session, stores table, store, folder.
constexpr int kSessionObjects = 4;

// Installs the file-backed store as the message service for each test; TearDown runs 207 before
// detaching it, so no session outlives a test.
class MapiActionsTest : public test::DatabaseActionTest {
protected:
    void SetUp() override {
        test::DatabaseActionTest::SetUp();
        RegisterMapiActions();
        mapi::SetMessageService(&store_);
    }
    void TearDown() override {
        Do(207, {});
        mapi::SetMessageService(nullptr);
        test::DatabaseActionTest::TearDown();
    }

    void Do(int number, std::initializer_list<Text> pieces) { Do(number, std::vector<Text>(pieces)); }
    // Joins the pieces with U+0002 into the call's parameters; error_ is preset to a -9 "before"
    // value so every check sees what this call reported, not an earlier one's.
    void Do(int number, const std::vector<Text>& pieces) {
        Text joined;
        for (std::size_t i = 0; i < pieces.size(); ++i) joined += (i ? Text(u"\x02") : Text()) + pieces[i];
        error_ = ActionError{-9, u"before", u"0.0", 1};
        ActionCall call = Call({}, number);
        call.parameters = joined;
        Act(number, call);
    }
    Text Stored(const char16_t* reference) { return stored_[reference].value; }

    // Accounts are folders under wclient-messages in the temporary root.
    fs::path Account(const std::string& name) { return root_.path() / "wclient-messages" / name; }
    // A message file of a folder, written as the store writes them.
    void Message(const std::string& account, const std::string& folder, int number, const std::string& lines) {
        fs::create_directories(Account(account) / folder);
        // Binary mode keeps the lines exactly as given, with no newline translation.
        std::ofstream(Account(account) / folder / (std::to_string(number) + ".msg"), std::ios::binary) << lines;
    }
    void Messages(const std::string& account, const std::string& folder, int count) {
        // Writes count message files numbered from 1, each with one property line whose text ends
        // in its number.
        for (int i = 1; i <= count; ++i) Message(account, folder, i, "P 0037001F subject " + std::to_string(i) + "\n");
    }
    void Open(const char16_t* account, const char16_t* folder) {
        Do(202, {account, folder});
        ExpectSuccess();
    }

    test::TempRoot root_;
    // Declared after root_, so root_ exists when the store is built from its path, as members are
    // initialised in declaration order.
    mapi::FileMessageService store_{root_.path() / "wclient-messages"};
};

TEST_F(MapiActionsTest, OpensAnAccountByNameInAnyCaseAndListsTheOthersWhenNotFound) {
    fs::create_directories(Account("Alpha"));
    fs::create_directories(Account("beta"));
    // An unknown account fails with -1604, lists the existing accounts and holds no object.
    Do(202, {u"Gamma", u"1"});
    ExpectError(-1604, "1.621");
    EXPECT_EQ(error_.message, u"Account not found!\r\nAvailable accounts are: Alpha,beta");
    EXPECT_EQ(store_.OpenObjects(), 0);
    // Counting with no session fails with -1602.
    Do(203, {u"VAR(1)"});
    ExpectError(-1602, "1.636");
    EXPECT_EQ(error_.message, u"Not connected!");

    // "BETA" opens the folder "beta", so names match in any case; an open session holds four
    // objects.
    Open(u"BETA", u"1");
    EXPECT_EQ(store_.OpenObjects(), kSessionObjects);
    // The selectors: 1 Inbox, 2 Drafts, 3 Outbox, anything else Sent Items.
    const std::pair<const char16_t*, const char*> selectors[] = {
        {u"2", "Drafts"}, {u"3", "Outbox"}, {u"0", "Sent Items"}, {u"4", "Sent Items"}, {u"-1", "Sent Items"}};
    // Each selector's folder gets two messages that the count must find; each Open replaces the
    // session, so the count stays four after the loop.
    for (const auto& [selector, folder] : selectors) {
        Messages("beta", folder, 2);
        Open(u"beta", selector);
        Do(203, {u"VAR(1)"});
        EXPECT_EQ(Stored(u"VAR(1)"), u"2") << folder;
        fs::remove_all(Account("beta") / folder);
    }
    EXPECT_EQ(store_.OpenObjects(), kSessionObjects);
    // 207 closes the session, and a second 207 with nothing open still succeeds.
    Do(207, {});
    ExpectSuccess();
    EXPECT_EQ(store_.OpenObjects(), 0);
    Do(207, {});
    ExpectSuccess();
}

TEST_F(MapiActionsTest, AnEmptyStoreHasItsDefaultAccount) {
    // With no account folders, the store offers one account, Device.
    Do(202, {u"nobody", u"1"});
    EXPECT_EQ(error_.message, u"Account not found!\r\nAvailable accounts are: Device");
    Open(u"device", u"1");
}

TEST_F(MapiActionsTest, CountsInBatchesOfTen) {
    fs::create_directories(Account("A"));
    // Counts of 0, 10 and 25 cover an empty folder, one full batch and a part-filled last batch.
    for (int count : {0, 10, 25}) {
        fs::remove_all(Account("A") / "Inbox");
        Messages("A", "Inbox", count);
        Open(u"A", u"1");
        Do(203, {u"VAR(1)"});
        ExpectSuccess();
        EXPECT_EQ(Stored(u"VAR(1)"), Text::FromUtf8(std::to_string(count)));
    }
}

TEST_F(MapiActionsTest, ReadsAMessageAndSavesItsAttachmentsInsideTheFolder) {
    // Delivered 2024-03-05 06:07:08 UTC; the second attachment's name tries
    // to leave the folder.
    Message("A", "Inbox", 1, "P 0037001F first\n");
    // P lines are message properties; each A line starts an attachment whose AP lines hold its
    // name and its data in hex, so a.txt's data is read back as "abc".
    Message("A", "Inbox", 2,
            "P 0C1A001F Ann Smith\nP 0C1F001F ann@example.com\nP 0E060040 133540924280000000\n"
            "P 0037001F Hello\nP 1000001F line 1\\r\\nline 2\n"
            "A\nAP 3704001F a.txt\nAP 37010102 616263\nA\nAP 3704001F ..\\\\..\\\\evil.bin\nAP 37010102 00ff\n");
    fs::create_directories(root_.path() / "Att");
    Open(u"a", u"1");
    // The 204 pieces are number, entry id, sender, date, subject, body, entry id out, attachment
    // names, save folder and separator; "<13><10>" joins the names with CR LF.
    Do(204, {u"2", u"", u"VAR(1)", u"VAR(2)", u"VAR(3)", u"VAR(4)", u"VAR(5)", u"VAR(6)", u"\\Att", u"<13><10>"});
    ExpectSuccess();
    EXPECT_EQ(Stored(u"VAR(1)"), u"Ann Smith - ann@example.com");
    EXPECT_EQ(Stored(u"VAR(2)"), u"2024-03-05 06:07:08");
    EXPECT_EQ(Stored(u"VAR(3)"), u"Hello");
    EXPECT_EQ(Stored(u"VAR(4)"), u"line 1\r\nline 2");
    EXPECT_EQ(Stored(u"VAR(5)"), u"77.73.0.0.0.2");
    // The escaping name is saved as evil.bin inside \Att, and nothing is written above the root.
    EXPECT_EQ(Stored(u"VAR(6)"), u"a.txt\r\nevil.bin");
    EXPECT_EQ(root_.ReadFile("Att/a.txt"), "abc");
    EXPECT_EQ(root_.ReadFile("Att/evil.bin"), std::string("\0\xff", 2));
    EXPECT_FALSE(fs::exists(root_.path().parent_path() / "evil.bin"));
    EXPECT_EQ(store_.OpenObjects(), kSessionObjects);

    // The entry id names the same message, and the number is then not used.
    stored_.clear();
    // Number 1 would be "first", but the entry id wins, so the subject is "Hello".
    Do(204, {u"1", u"77.73.0.0.0.2", u"", u"", u"VAR(3)", u"", u"VAR(5)", u"", u"", u""});
    EXPECT_EQ(Stored(u"VAR(3)"), u"Hello");
    // Number 0, a negative number and 3, one past the last message, all fail with -1606, as does
    // an unknown entry id.
    const Text missing[] = {u"0", u"-1", u"3"};
    for (const Text& number : missing) {
        Do(204, {number, u"", u"VAR(1)"});
        ExpectError(-1606, "1.653");
    }
    Do(204, {u"1", u"1.2.3", u"VAR(1)"});
    ExpectError(-1606, "1.653");
}

TEST_F(MapiActionsTest, ABodyTooLongForTheTableIsReadFromItsStream) {
    // A 700-character body, with no subject or date property.
    Message("A", "Inbox", 1, "P 0C1F001F bob@example.com\nP 1000001F " + std::string(700, 'x') + "\n");
    Open(u"A", u"1");
    Do(204, {u"1", u"", u"VAR(1)", u"VAR(2)", u"", u"VAR(4)"});
    ExpectSuccess();
    // With no display name the sender reads " - " and the address; with no date property VAR(2) is
    // empty.
    EXPECT_EQ(Stored(u"VAR(1)"), u" - bob@example.com");
    EXPECT_EQ(Stored(u"VAR(2)"), u"");
    EXPECT_EQ(Stored(u"VAR(4)"), Text(std::u16string(700, u'x')));
}

TEST_F(MapiActionsTest, DeletesByDottedEntryId) {
    Messages("A", "Inbox", 3);
    Open(u"A", u"1");
    // Deleting by entry id removes message 2, so the count drops to 2, and deleting it again fails
    // with -1606.
    Do(205, {u"0", u"77.73.0.0.0.2"});
    ExpectSuccess();
    Do(203, {u"VAR(1)"});
    EXPECT_EQ(Stored(u"VAR(1)"), u"2");
    Do(205, {u"0", u"77.73.0.0.0.2"});
    ExpectError(-1606, "1.689");
    // By number with an empty entry id: rows are now 1.msg and 3.msg, so number 2 removes 3.msg.
    Do(205, {u"2", u""});
    ExpectSuccess();
    EXPECT_TRUE(fs::exists(Account("A") / "Inbox" / "1.msg"));
    EXPECT_FALSE(fs::exists(Account("A") / "Inbox" / "3.msg"));
}

TEST_F(MapiActionsTest, CreatesAndSubmitsIntoTheOutbox) {
    root_.WriteFile("Docs/report.pdf", std::string(5000, 'r'));
    root_.WriteFile("Docs/empty.txt", "");
    fs::create_directories(Account("A"));
    // The session is opened on Drafts, yet the submitted message must end up in the Outbox only.
    Open(u"A", u"2");
    // Three addresses and two names in one item, a Cc item; the attachment
    // list has an empty item between two paths.
    Text recipients = Text(u"1\x05") + u"Ann\rBob" + u"\x05" + u"ann@x.org\rbob@x.org\rcid@x.org" + u"\x04" +
                      u"2\x05\x05" + u"dan@x.org";
    Text attachments = Text(u"\\Docs\\report.pdf\x04\x04\\Docs\\empty.txt");
    Do(206, {u"Me", u"me@x.org", recipients, attachments, u"Report", u"See attached"});
    ExpectSuccess();
    EXPECT_EQ(store_.OpenObjects(), kSessionObjects);
    EXPECT_FALSE(fs::exists(Account("A") / "Drafts" / "1.msg"));
    std::ifstream file(Account("A") / "Outbox" / "1.msg");
    std::string stored((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Lines the stored message must contain, the recipients among them, the last one in its
    // display form.
    for (const char* line : {"RP 3003001F Ann <ann@x.org>", "RP 3003001F Bob <bob@x.org>", "RP 3003001F cid@x.org",
                             "RP 0C150003 2", "RP 3003001F dan@x.org", "P 0E070003 40", "P 0E170003 131072"})
        EXPECT_NE(stored.find(line), std::string::npos) << line;

    // Read back from the Outbox: the attachments are whole.
    Open(u"A", u"3");
    fs::create_directories(root_.path() / "Back");
    // With an empty separator the names come back joined by CR; the save folder may end in a
    // backslash.
    Do(204, {u"1", u"", u"VAR(1)", u"", u"VAR(3)", u"VAR(4)", u"", u"VAR(6)", u"\\Back\\", u""});
    ExpectSuccess();
    EXPECT_EQ(Stored(u"VAR(1)"), u"Me - me@x.org");
    EXPECT_EQ(Stored(u"VAR(3)"), u"Report");
    EXPECT_EQ(Stored(u"VAR(4)"), u"See attached");
    EXPECT_EQ(Stored(u"VAR(6)"), u"report.pdf\rempty.txt");
    EXPECT_EQ(root_.ReadFile("Back/report.pdf"), std::string(5000, 'r'));
    // A zero-byte attachment is still saved.
    EXPECT_TRUE(root_.Exists("Back/empty.txt"));
}

TEST_F(MapiActionsTest, SendingNeedsASessionARecipientAndReadableFiles) {
    // Sending with no session fails with -1602.
    Do(206, {u"", u"", u"1\x05\x05" u"a@x.org", u"", u"", u""});
    ExpectError(-1602, "1.692");
    fs::create_directories(Account("A"));
    Open(u"A", u"2");
    // An empty item ends the list: the complete item after it is not used.
    Do(206, {u"", u"", u"1\x05\x05\x04\x04" u"1\x05\x05" u"a@x.org", u"", u"", u""});
    ExpectError(-6, "1.693");
    // A missing attachment fails with -503; no Outbox is created and no extra object stays open.
    Do(206, {u"", u"", u"1\x05\x05" u"a@x.org", u"\\missing.txt", u"", u""});
    ExpectError(-503, "1.709");
    EXPECT_EQ(error_.message, u"Unable to open attachment file!\r\nFile: \\missing.txt");
    EXPECT_FALSE(fs::exists(Account("A") / "Outbox"));
    EXPECT_EQ(store_.OpenObjects(), kSessionObjects);
}

// Each failure the store can give, with the action, code, id and text it
// ends in; afterwards no object is held beyond the open session's.
TEST_F(MapiActionsTest, InjectedFailuresGiveTheirTextsAndIds) {
    // Judging by the cases, skip is how many calls of that kind succeed before the injected
    // result, so "later row" fails the second QueryRows; a code of 0 means the result must still
    // count as success.
    struct Case {
        const char* name;
        mapi::Call call;
        mapi::Result result;
        int skip;
        int action;
        std::vector<Text> pieces;
        int code;
        const char* id;
        const char16_t* message;  // null: not checked
    };
    // read saves attachments into \Out and lists their names in VAR(6); send attaches \f.txt.
    const std::vector<Text> read = {u"1", u"", u"VAR(1)", u"", u"", u"VAR(4)", u"", u"VAR(6)", u"\\Out"};
    const std::vector<Text> send = {u"", u"", u"1\x05\x05" u"a@x.org", u"\\f.txt", u"s", u"b"};
    const Case cases[] = {
        {"logon", mapi::Call::Logon, mapi::kFail, 0, 202, {u"A", u"1"}, -1601, "1.615", u"Unable to logon to MAPI!"},
        {"stores table", mapi::Call::GetMsgStoresTable, mapi::kFail, 0, 202, {u"A", u"1"}, -1603, "1.616", nullptr},
        {"stores query busy", mapi::Call::QueryRows, mapi::kBusy, 0, 202, {u"A", u"1"}, -1603, "1.618",
         u"Unable to query rows!\r\nAnother operation is in progress that prevents the row retrieval operation from "
         u"starting. Either the operation in progress should be allowed to complete or it should be stopped."},
        {"stores query other", mapi::Call::QueryRows, mapi::kFail, 0, 202, {u"A", u"1"}, -1603, "1.620",
         u"Unable to query rows!"},
        {"store denied", mapi::Call::OpenMsgStore, mapi::kAccessDenied, 0, 202, {u"A", u"1"}, -1603, "1.623",
         u"Unable to open message store!\r\nAn attempt was made to access a message store for which the user has "
         u"insufficient permissions."},
        {"store locale", mapi::Call::OpenMsgStore, mapi::kUnknownLocale, 0, 202, {u"A", u"1"}, -1603, "1.626", nullptr},
        {"store warning is success", mapi::Call::OpenMsgStore, mapi::kErrorsReturned, 0, 202, {u"A", u"1"}, 0, "", nullptr},
        {"folder id", mapi::Call::GetProps, mapi::kInvalidArgument, 0, 202, {u"A", u"1"}, -1605, "1.630", nullptr},
        {"folder id warning is success", mapi::Call::GetProps, mapi::kErrorsReturned, 0, 202, {u"A", u"1"}, 0, "", nullptr},
        {"folder open", mapi::Call::OpenEntry, mapi::kAccessDenied, 0, 202, {u"A", u"1"}, -1605, "1.632",
         u"Unable to open the folder entry!\r\nAn attempt was made to modify a read-only object or to access an "
         u"object for which the user has insufficient permissions."},
        {"no contents table to count", mapi::Call::GetContentsTable, mapi::kFail, 0, 203, {u"VAR(1)"}, -1603, "1.644",
         nullptr},
        {"count columns", mapi::Call::SetColumns, mapi::kFail, 0, 203, {u"VAR(1)"}, -1603, "1.637", nullptr},
        {"second batch", mapi::Call::QueryRows, mapi::kInvalidArgument, 1, 203, {u"VAR(1)"}, -1603, "1.642", nullptr},
        {"no contents table to read", mapi::Call::GetContentsTable, mapi::kFail, 0, 204, {u"1"}, -1603, "1.680", nullptr},
        {"first row", mapi::Call::QueryRows, mapi::kBusy, 0, 204, {u"2"}, -1603, "1.647", nullptr},
        {"later row", mapi::Call::QueryRows, mapi::kFail, 1, 204, {u"2"}, -1603, "1.652", nullptr},
        {"message open", mapi::Call::OpenEntry, mapi::kFail, 0, 204, read, -1607, "1.655",
         u"Unable to open the message entry!"},
        {"body open", mapi::Call::OpenProperty, mapi::kNoSupport, 0, 204, read, -1607, "1.658", nullptr},
        {"attachment table", mapi::Call::GetAttachmentTable, mapi::kFail, 0, 204, read, -1603, "1.662", nullptr},
        {"attachment query busy", mapi::Call::QueryRows, mapi::kBusy, 1, 204, read, -1603, "1.664", nullptr},
        {"attachment query other: none", mapi::Call::QueryRows, mapi::kFail, 1, 204, read, 0, "", nullptr},
        {"attachment open", mapi::Call::OpenAttach, mapi::kFail, 0, 204, read, -1607, "1.668", nullptr},
        {"attachment data", mapi::Call::OpenProperty, mapi::kNotFound, 1, 204, read, -1607, "1.673", nullptr},
        {"later attachment row", mapi::Call::QueryRows, mapi::kFail, 2, 204, read, -1603, "1.679", nullptr},
        {"delete", mapi::Call::DeleteMessages, mapi::kFail, 0, 205, {u"1"}, -1607, "1.690", u"Error deleting message!"},
        {"partly deleted", mapi::Call::DeleteMessages, mapi::kPartialCompletion, 0, 205, {u"1"}, 0, "", nullptr},
        {"create", mapi::Call::CreateMessage, mapi::kFail, 0, 206, send, -1608, "1.694", nullptr},
        {"addresses", mapi::Call::ModifyRecipients, mapi::kFail, 0, 206, send, -1608, "1.696", nullptr},
        {"mail properties", mapi::Call::SetProps, mapi::kComputed, 0, 206, send, -1608, "1.697",
         u"Error setting mail properties!\r\nThe property cannot be updated because it is read-only, computed by "
         u"the service provider responsible for the object."},
        {"body", mapi::Call::OpenProperty, mapi::kAccessDenied, 0, 206, send, -1608, "1.704", nullptr},
        {"attachment", mapi::Call::CreateAttach, mapi::kFail, 0, 206, send, -1608, "1.710", nullptr},
        {"attachment properties", mapi::Call::SetProps, mapi::kOutOfMemory, 1, 206, send, -1608, "1.714",
         nullptr},
        {"attachment data open", mapi::Call::OpenProperty, mapi::kNoInterface, 1, 206, send, -1608, "1.717",
         nullptr},
        {"attachment write", mapi::Call::Write, mapi::kFail, 1, 206, send, -1608, "1.723", nullptr},
        {"submit", mapi::Call::SubmitMessage, mapi::kFail, 0, 206, send, -1608, "1.724",
         u"Unable to submit message!"},
    };
    // Twelve Inbox messages make counting need a second batch of ten; messages 1 and 2 carry one
    // attachment each for the read cases.
    fs::create_directories(Account("A"));
    Message("A", "Inbox", 1, "P 0037001F one\nA\nAP 3704001F x.txt\nAP 37010102 78\n");
    Message("A", "Inbox", 2, "P 0037001F two\nA\nAP 3704001F y.txt\nAP 37010102 79\n");
    for (int i = 3; i <= 12; ++i) Message("A", "Inbox", i, "P 0037001F more\n");
    root_.WriteFile("f.txt", "file");
    fs::create_directories(root_.path() / "Out");
    for (const Case& c : cases) {
        // Open cases inject their failure into the open itself; every other action gets a session
        // on the Inbox first.
        if (c.action != 202) Open(u"A", u"1");
        store_.FailCall(c.call, c.result, c.skip);
        Do(c.action, c.pieces);
        EXPECT_EQ(error_.code, c.code) << c.name << ": " << error_.message.ToUtf8();
        EXPECT_EQ(error_.errorId.ToUtf8(), c.id) << c.name;
        if (c.message) {
            EXPECT_EQ(error_.message, Text(c.message)) << c.name;
        }
        // A failed open holds no object; the other actions, even failing ones, and open warnings
        // keep the session's four.
        bool open = c.action != 202 || c.code == 0;
        EXPECT_EQ(store_.OpenObjects(), open ? kSessionObjects : 0) << c.name;
        // No failing case leaves a message in the Outbox.
        EXPECT_FALSE(fs::exists(Account("A") / "Outbox" / "1.msg")) << c.name;
        // Closes between cases so each one starts without a session.
        Do(207, {});
        EXPECT_EQ(store_.OpenObjects(), 0) << c.name;
    }
}

}  // namespace
}  // namespace wc
