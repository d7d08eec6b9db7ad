// Actions 161 to 169, 348 and 349: mail sent through aiosmtpd and read from
// dovecot, with the clients of the application state. Action 611: a mailto
// link handed to the real xdg-open, whose stand-in mail program sends what
// the link says through aiosmtpd.
#include <chrono>
#include <thread>

#include "actions/action_families.h"
#include "comms/mail/mail_clients.h"
#include "comms/mail_test_servers.h"
#include "database_action_fixture.h"
#include "foundation/text_cipher.h"
#include "interpreter/actions.h"
#include "platform/helper_program.h"
#include "support/command_output.h"

namespace wc {
namespace {

class MailActionsTest : public test::DatabaseActionTest {
protected:
    // Fails the test at once if the test certificates could not be made, since the servers started
    // below need them.
    void SetUp() override {
        test::DatabaseActionTest::SetUp();
        ASSERT_TRUE(certificates_.ok());
        RegisterMailActions();
    }

    // Builds an ActionCall from the pieces and runs routine number through a RecordingReader over
    // a fresh project form; what the routine writes lands in stored_ and error_.
    void Do(int number, std::initializer_list<Text> pieces) {
        ActionCall call = Call(pieces, number);
        Run(number, call);
    }
    void Run(int number, const ActionCall& call) {
        test::ProjectForm form(state_, formPrefix_);
        test::RecordingReader reader(form, call, record_);
        RoutineOf(number)(reader);
    }
    Text Stored(const Text& reference) { return stored_[reference].value; }
    // The connect actions take their password enciphered with the stored-password key, so tests
    // pass it through this.
    static Text Enciphered(const Text& password) { return EncipherText(password, StoredPasswordKey()); }

    test::TestCertificates certificates_;
};

TEST_F(MailActionsTest, MailboxActionsNeedAConnection) {
    struct Case {
        int action;
        const char* id;
    } cases[] = {{165, "1.542"}, {348, "1.1238"}, {166, "1.540"}, {349, "1.1236"}, {167, "1.544"}};
    // Each mailbox action run before any 164 connect fails with -1502, "Not connected!" and the id
    // of that action.
    for (const Case& c : cases) {
        Do(c.action, {u"1", u"", u"VAR(1)"});
        ExpectError(-1502, c.id);
        EXPECT_EQ(error_.message, u"Not connected!");
    }
    // Sending before a 161 connect fails with -1402.
    Do(162, {u"Ann", u"ann@example.com"});
    ExpectError(-1402, "1.536");
}

TEST_F(MailActionsTest, SendsThroughTheConnectedServer) {
    test::SmtpTestServer server;
    test::SmtpTestServer::Options options;
    ASSERT_TRUE(server.Start(certificates_, options)) << server.Log();
    // 161 connects to the SMTP server's port with an empty user and an enciphered empty password.
    Do(161, {u"127.0.0.1", IntText(server.port()), u"", Enciphered(u""), u"0", u"0"});
    ExpectSuccess();

    // Recipient items are split by U+0004 and their fields by U+0005: kind, name, address; kind 1
    // lands in To and kind 2 in Cc, and an address field may name a value, here CC_LIST, that
    // evaluates to CR-separated addresses.
    const Text recipients = Text(u"1\u0005Bob\u0005bob@example.com\u0004") + u"2\u0005Cid\u0005CC_LIST";
    evaluate_.values = {{u"CC_LIST", u"cid@example.com\rdan@example.com"}};
    Do(162, {u"Ann", u"ann@example.com", recipients, u"", u"Grüße", u"<HTML>hi</HTML>"});
    ExpectSuccess();
    ASSERT_TRUE(server.HasMessage(1));
    EXPECT_EQ(server.Recipients(1), "bob@example.com\ncid@example.com\ndan@example.com\n");
    std::string parsed = test::CommandOutput("/usr/bin/python3 " + test::SourceDir() +
                                             "/tests/comms/servers/parse_mail.py " + server.MessagePath(1).string());
    EXPECT_NE(parsed.find("Subject: Grüße\n"), std::string::npos) << parsed;
    // The item's name Cid goes with its first address only; the second address has none.
    EXPECT_NE(parsed.find("Cc: Cid <cid@example.com>, dan@example.com\n"), std::string::npos) << parsed;
    EXPECT_NE(parsed.find("text: text/html '<HTML>hi</HTML>\\n'"), std::string::npos) << parsed;

    // A missing attachment: the server is reset and nothing is stored.
    Do(162, {u"Ann", u"ann@example.com", recipients, u"\\gone.pdf", u"S", u"B"});
    ExpectError(-1403, "1.538");
    EXPECT_FALSE(server.HasMessage(2));

    // No recipients at all fails with -1404.
    Do(162, {u"Ann", u"ann@example.com", u"", u"", u"S", u"B"});
    ExpectError(-1404, "1.537");

    // 163 disconnects, so the next send fails as not connected.
    Do(163, {});
    Do(162, {u"Ann", u"ann@example.com", recipients, u"", u"S", u"B"});
    ExpectError(-1402, "1.536");
}

TEST_F(MailActionsTest, ReadsTheMailboxAndASavedMessage) {
    test::Pop3TestServer server;
    server.AddMessage("1700000001.A", "From: Ann <ann@example.com>\r\nSubject: One\r\n\r\nfirst\r\n");
    server.AddMessage("1700000002.B", "From: Bob <bob@example.com>\r\nSubject: Two\r\n\r\nsecond\r\nmore\r\n");
    ASSERT_TRUE(server.Start(certificates_, false)) << server.Log();

    // A wrong password fails the POP3 login with -1501.
    Do(164, {u"127.0.0.1", IntText(server.port()), u"alice", Enciphered(u"wrong"), u"0", u"0"});
    ExpectError(-1501, "1.539");
    Do(164, {u"127.0.0.1", IntText(server.port()), u"alice", Enciphered(u"secret"), u"0", u"0"});
    ExpectSuccess();

    Do(165, {u"VAR(1)"});
    ExpectSuccess();
    EXPECT_EQ(Stored(u"VAR(1)"), u"2");
    // 348 lists the message ids into VAR(2), joined by the "<59>" separator, which gives ";" here,
    // and the count into VAR(3).
    Do(348, {u"VAR(2)", u"VAR(3)", u"<59>"});
    EXPECT_EQ(Stored(u"VAR(2)"), u"1700000001.A;1700000002.B");
    EXPECT_EQ(Stored(u"VAR(3)"), u"2");

    // Host maps the device path to the host file system; the folder must exist for 166 to save the
    // message.
    std::filesystem::create_directories(Host(u"\\mail"));
    // 166 fetches by id 1700000002.B, writing sender, subject, body and id into VAR(4), VAR(6),
    // VAR(7) and VAR(8), and saves the message to the last piece's path.
    Do(166, {u"1", u"1700000002.B", u"VAR(4)", u"VAR(5)", u"VAR(6)", u"VAR(7)", u"VAR(8)", u"VAR(9)", u"",
             u"\\mail\\two.eml"});
    ExpectSuccess();
    EXPECT_EQ(Stored(u"VAR(4)"), u"Bob <bob@example.com>");
    EXPECT_EQ(Stored(u"VAR(6)"), u"Two");
    EXPECT_EQ(Stored(u"VAR(7)"), u"second\r\nmore\r\n");
    EXPECT_EQ(Stored(u"VAR(8)"), u"1700000002.B");

    // 349 picks message 2 by number; with "1" as the last piece only the first body line
    // "second\r\n" comes back.
    Do(349, {u"2", u"", u"VAR(10)", u"", u"VAR(11)", u"VAR(12)", u"", u"1"});
    ExpectSuccess();
    EXPECT_EQ(Stored(u"VAR(11)"), u"Two");
    EXPECT_EQ(Stored(u"VAR(12)"), u"second\r\n");

    // An unknown id fails with -1503 and names the id in the message.
    Do(166, {u"1", u"NOPE", u"VAR(13)", u"", u"", u"", u"", u"", u"", u""});
    ExpectError(-1503, "1.541");
    EXPECT_EQ(error_.message, u"Message NOPE not found!");

    Do(167, {u"1", u""});
    ExpectSuccess();
    Do(168, {});
    ExpectSuccess();   // the close leaves the record as it was
    // After 168 the connection is gone, so counting fails again with -1502.
    Do(165, {u"VAR(1)"});
    ExpectError(-1502, "1.542");

    // 169 reads the file saved by 166 with no connection, giving the same subject and body.
    Do(169, {u"\\mail\\two.eml", u"VAR(20)", u"VAR(21)", u"VAR(22)", u"VAR(23)", u"VAR(24)", u""});
    ExpectSuccess();
    EXPECT_EQ(Stored(u"VAR(22)"), u"Two");
    EXPECT_EQ(Stored(u"VAR(23)"), u"second\r\nmore\r\n");
    Do(169, {u"\\mail\\none.eml", u"VAR(20)"});
    ExpectError(-1, "1.599");
    EXPECT_EQ(error_.message, u"Unable to open file: \\mail\\none.eml");
    // A folder (an empty path names the device root) is no message file.
    for (const char16_t* folder : {u"", u"\\mail"}) {
        Do(169, {folder, u"VAR(25)"});
        ExpectError(-1, "1.599");
        EXPECT_EQ(error_.message, u"Unable to open file: " + Text(folder));
    }
    // The failed reads leave VAR(25) empty.
    EXPECT_EQ(Stored(u"VAR(25)"), u"");
}

// xdg-open as a desktop without a mail program of its own runs it: the
// "browser" it is given is the stand-in mail program, or one that refuses.
void UseLinkOpener(const std::string& browser) {
    // env -i clears the environment and the generic desktop makes xdg-open fall back to BROWSER,
    // which receives the link in place of %s.
    SetLinkOpenerCommand({"/usr/bin/env", "-i", "PATH=/usr/bin:/bin", "XDG_CURRENT_DESKTOP=X-Generic",
                          "BROWSER=" + browser, "/usr/bin/xdg-open"});
}

class MailtoActionTest : public MailActionsTest {
protected:
    void TearDown() override {
        SetLinkOpenerCommand({"xdg-open"});
        MailActionsTest::TearDown();
    }
    // The mail program is started by the opener; it may outlast the
    // opener's wait, so the message is waited for (within a bound).
    static bool AwaitMessage(const test::SmtpTestServer& server) {
        // Polls every 20 ms for up to 60 seconds.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!server.HasMessage(1) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return server.HasMessage(1);
    }
};

TEST_F(MailtoActionTest, TheMailProgramGetsTheComposedMessage) {
    test::SmtpTestServer server;
    ASSERT_TRUE(server.Start(certificates_, {})) << server.Log();
    test::ScratchFolder folder;
    // The handler writes the link it was given to this file, so the exact link can be compared.
    const std::string record = (folder.path() / "link").string();
    UseLinkOpener("/usr/bin/python3 " + test::SourceDir() + "/tests/comms/servers/mailto_handler.py " +
                  std::to_string(server.port()) + " " + record + " %s");

    // An address with "&" would add a field of its own if it went unencoded.
    const Text recipients = Text(u"1\u0005Bob\rCid\u0005bob@example.com\rcid@example.com\u0004") +
                            u"3\u0005\u0005dan@example.com\u0004" + u"2\u0005\u0005CC";
    // The expected link below shows this value as one cc parameter with "&" and "=" encoded.
    evaluate_.values = {{u"CC", u"a&bcc=eve@example.com"}};
    // An empty attachment entry ends the list: the file after it is not looked at.
    const Text attachments = Text(u"\u0004\\late.pdf");
    // The pieces of 611 are sender name, sender address, recipients, attachments, subject and
    // body; the subject's "+", "&", "?", "=" and non-ASCII letters must all be percent-encoded.
    Do(611, {u"Ann", u"ann@example.com", recipients, attachments, u"1+1 & more? = Grüße", u"line one\r\nline two"});
    ExpectSuccess();
    ASSERT_TRUE(AwaitMessage(server)) << server.Log();
    // The link holds subject, then body, then one parameter per address in item order, keyed to,
    // bcc or cc; the names Bob and Cid do not appear.
    EXPECT_EQ(test::ReadWholeFile(record),
              "mailto:?subject=1%2B1%20%26%20more%3F%20%3D%20Gr%C3%BC%C3%9Fe&body=line%20one%0D%0Aline%20two"
              "&to=bob@example.com&to=cid@example.com&bcc=dan@example.com&cc=a%26bcc%3Deve@example.com");
    // The handler sends to every address, the cc address in its decoded form.
    EXPECT_EQ(server.Recipients(1), "bob@example.com\ncid@example.com\ndan@example.com\na&bcc=eve@example.com\n");
    std::string parsed = test::CommandOutput("/usr/bin/python3 " + test::SourceDir() +
                                             "/tests/comms/servers/parse_mail.py " + server.MessagePath(1).string());
    EXPECT_NE(parsed.find("Subject: 1+1 & more? = Grüße\n"), std::string::npos) << parsed;
    EXPECT_NE(parsed.find("To: bob@example.com, cid@example.com\n"), std::string::npos) << parsed;
    // The bcc address receives the mail but no Bcc header is written.
    EXPECT_NE(parsed.find("Bcc present: False"), std::string::npos) << parsed;
    EXPECT_NE(parsed.find("'line one\\nline two\\n'"), std::string::npos) << parsed;
}

TEST_F(MailtoActionTest, FailuresOpenNothing) {
    test::ScratchFolder folder;
    const std::string record = (folder.path() / "opened").string();
    // touch creates the record file only if the opener is run, which the checks below rely on.
    UseLinkOpener("/usr/bin/touch " + record);
    const Text recipient = u"1\u0005\u0005bob@example.com";

    // Recipients are looked at before attachments.
    Do(611, {u"", u"", u"1\u0005Bob\u0005", u"\\a.pdf", u"S", u"B"});
    // An item with a name but no address counts as no recipient.
    ExpectError(-1404, "1.2333");
    EXPECT_EQ(error_.message, u"No message recipients found!");

    // A file fails whether it exists or not; only the first path is named.
    Do(611, {u"", u"", recipient, u"\\gone.pdf\r\\b.pdf", u"S", u"B"});
    ExpectError(-507, "1.2334");
    EXPECT_EQ(error_.message, u"Error attaching file: \\gone.pdf\r\nmailTo does not support attachments.");
    // The attachment failure stops before the opener runs.
    EXPECT_FALSE(std::filesystem::exists(record));

    // Nothing on the machine takes the link.
    UseLinkOpener("/bin/false");
    // An opener that exits with failure gives -4 and the text checked below.
    Do(611, {u"", u"", recipient, u"", u"S", u"B"});
    ExpectError(-4, "1.2335");
    EXPECT_EQ(error_.message, u"Error executing shell command!\r\nOperation not supported\r\n(95)");
}

}  // namespace
}  // namespace wc
