// Actions 161 to 169, 348 and 349: mail sent through aiosmtpd and read from
// dovecot, with the clients of the application state.
#include "actions/action_families.h"
#include "comms/mail/mail_clients.h"
#include "comms/mail_test_servers.h"
#include "database_action_fixture.h"
#include "foundation/text_cipher.h"
#include "interpreter/actions.h"
#include "support/command_output.h"

namespace wc {
namespace {

class MailActionsTest : public test::DatabaseActionTest {
protected:
    void SetUp() override {
        test::DatabaseActionTest::SetUp();
        ASSERT_TRUE(certificates_.ok());
        RegisterMailActions();
    }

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
    static Text Enciphered(const Text& password) { return EncipherText(password, StoredPasswordKey()); }

    test::TestCertificates certificates_;
};

TEST_F(MailActionsTest, MailboxActionsNeedAConnection) {
    struct Case {
        int action;
        const char* id;
    } cases[] = {{165, "1.542"}, {348, "1.1238"}, {166, "1.540"}, {349, "1.1236"}, {167, "1.544"}};
    for (const Case& c : cases) {
        Do(c.action, {u"1", u"", u"VAR(1)"});
        ExpectError(-1502, c.id);
        EXPECT_EQ(error_.message, u"Not connected!");
    }
    Do(162, {u"Ann", u"ann@example.com"});
    ExpectError(-1402, "1.536");
}

TEST_F(MailActionsTest, SendsThroughTheConnectedServer) {
    test::SmtpTestServer server;
    test::SmtpTestServer::Options options;
    ASSERT_TRUE(server.Start(certificates_, options)) << server.Log();
    Do(161, {u"127.0.0.1", IntText(server.port()), u"", Enciphered(u""), u"0", u"0"});
    ExpectSuccess();

    const Text recipients = Text(u"1\u0005Bob\u0005bob@example.com\u0004") + u"2\u0005Cid\u0005CC_LIST";
    evaluate_.values = {{u"CC_LIST", u"cid@example.com\rdan@example.com"}};
    Do(162, {u"Ann", u"ann@example.com", recipients, u"", u"Grüße", u"<HTML>hi</HTML>"});
    ExpectSuccess();
    ASSERT_TRUE(server.HasMessage(1));
    EXPECT_EQ(server.Recipients(1), "bob@example.com\ncid@example.com\ndan@example.com\n");
    std::string parsed = test::CommandOutput("/usr/bin/python3 " + test::SourceDir() +
                                             "/tests/comms/servers/parse_mail.py " + server.MessagePath(1).string());
    EXPECT_NE(parsed.find("Subject: Grüße\n"), std::string::npos) << parsed;
    EXPECT_NE(parsed.find("Cc: Cid <cid@example.com>, dan@example.com\n"), std::string::npos) << parsed;
    EXPECT_NE(parsed.find("text: text/html '<HTML>hi</HTML>\\n'"), std::string::npos) << parsed;

    // A missing attachment: the server is reset and nothing is stored.
    Do(162, {u"Ann", u"ann@example.com", recipients, u"\\gone.pdf", u"S", u"B"});
    ExpectError(-1403, "1.538");
    EXPECT_FALSE(server.HasMessage(2));

    Do(162, {u"Ann", u"ann@example.com", u"", u"", u"S", u"B"});
    ExpectError(-1404, "1.537");

    Do(163, {});
    Do(162, {u"Ann", u"ann@example.com", recipients, u"", u"S", u"B"});
    ExpectError(-1402, "1.536");
}

TEST_F(MailActionsTest, ReadsTheMailboxAndASavedMessage) {
    test::Pop3TestServer server;
    server.AddMessage("1700000001.A", "From: Ann <ann@example.com>\r\nSubject: One\r\n\r\nfirst\r\n");
    server.AddMessage("1700000002.B", "From: Bob <bob@example.com>\r\nSubject: Two\r\n\r\nsecond\r\nmore\r\n");
    ASSERT_TRUE(server.Start(certificates_, false)) << server.Log();

    Do(164, {u"127.0.0.1", IntText(server.port()), u"alice", Enciphered(u"wrong"), u"0", u"0"});
    ExpectError(-1501, "1.539");
    Do(164, {u"127.0.0.1", IntText(server.port()), u"alice", Enciphered(u"secret"), u"0", u"0"});
    ExpectSuccess();

    Do(165, {u"VAR(1)"});
    ExpectSuccess();
    EXPECT_EQ(Stored(u"VAR(1)"), u"2");
    Do(348, {u"VAR(2)", u"VAR(3)", u"<59>"});
    EXPECT_EQ(Stored(u"VAR(2)"), u"1700000001.A;1700000002.B");
    EXPECT_EQ(Stored(u"VAR(3)"), u"2");

    std::filesystem::create_directories(Host(u"\\mail"));
    Do(166, {u"1", u"1700000002.B", u"VAR(4)", u"VAR(5)", u"VAR(6)", u"VAR(7)", u"VAR(8)", u"VAR(9)", u"",
             u"\\mail\\two.eml"});
    ExpectSuccess();
    EXPECT_EQ(Stored(u"VAR(4)"), u"Bob <bob@example.com>");
    EXPECT_EQ(Stored(u"VAR(6)"), u"Two");
    EXPECT_EQ(Stored(u"VAR(7)"), u"second\r\nmore\r\n");
    EXPECT_EQ(Stored(u"VAR(8)"), u"1700000002.B");

    Do(349, {u"2", u"", u"VAR(10)", u"", u"VAR(11)", u"VAR(12)", u"", u"1"});
    ExpectSuccess();
    EXPECT_EQ(Stored(u"VAR(11)"), u"Two");
    EXPECT_EQ(Stored(u"VAR(12)"), u"second\r\n");

    Do(166, {u"1", u"NOPE", u"VAR(13)", u"", u"", u"", u"", u"", u"", u""});
    ExpectError(-1503, "1.541");
    EXPECT_EQ(error_.message, u"Message NOPE not found!");

    Do(167, {u"1", u""});
    ExpectSuccess();
    Do(168, {});
    ExpectSuccess();   // the close leaves the record as it was
    Do(165, {u"VAR(1)"});
    ExpectError(-1502, "1.542");

    Do(169, {u"\\mail\\two.eml", u"VAR(20)", u"VAR(21)", u"VAR(22)", u"VAR(23)", u"VAR(24)", u""});
    ExpectSuccess();
    EXPECT_EQ(Stored(u"VAR(22)"), u"Two");
    EXPECT_EQ(Stored(u"VAR(23)"), u"second\r\nmore\r\n");
    Do(169, {u"\\mail\\none.eml", u"VAR(20)"});
    ExpectError(-1, "1.599");
    EXPECT_EQ(error_.message, u"Unable to open file: \\mail\\none.eml");
}

}  // namespace
}  // namespace wc
