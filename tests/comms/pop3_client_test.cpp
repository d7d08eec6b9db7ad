// The mailbox reader against Debian's dovecot (plain, STLS, implicit TLS)
// and, for the faults no real server makes, a scripted peer.
#include "comms/mail/pop3_client.h"
#include "comms/mail/received_message.h"

#include <gtest/gtest.h>

#include "mail_test_servers.h"
#include "support/scripted_mail_peer.h"
#include "support/temp_root.h"
#include "support/test_ca.h"

namespace wc::mail {
namespace {

// The middle body line begins with a period, so the server sends it with the period doubled and
// the client must strip one again, as the checks on the raw file and on the body below show.
const std::string kPlainMessage =
    "From: Ann <ann@example.com>\r\n"
    "Date: Tue, 14 Nov 2023 22:13:20 -0000\r\n"
    "Subject: Plain one\r\n"
    "\r\n"
    "first line\r\n"
    ".starts with a period\r\n"
    "last line\r\n";

// One text part and two attachments; the first attachment's name climbs two folders up, and its
// base64 "AAECAw==" is checked further down as the four bytes 00 01 02 03 written inside the
// target folder.
const std::string kMultipartMessage =
    "From: Bob <bob@example.com>\r\n"
    "Subject: With files\r\n"
    "Content-Type: multipart/mixed; boundary=\"XX\"\r\n"
    "\r\n"
    "--XX\r\nContent-Type: text/plain\r\n\r\nSee the files."
    "\r\n--XX\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n"
    "Content-Disposition: attachment; filename=\"../../outside.bin\"\r\n\r\nAAECAw=="
    "\r\n--XX\r\nContent-Type: text/plain\r\nContent-Disposition: attachment; filename=\"notes.txt\"\r\n\r\nnotes"
    "\r\n--XX--\r\n";

// Each test starts a POP3 test server holding the two messages above under the unique ids
// "1700000001.A" and "1700000002.B", with fresh certificates and a temporary root under which
// backslash paths such as "\\raw\\one.eml" land, as ReadFile on "raw/one.eml" shows.
class Pop3ClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The certificates must exist before Start receives them; an ASSERT here ends the test
        // before any client runs.
        ASSERT_TRUE(certificates_.ok());
        server_.AddMessage("1700000001.A", kPlainMessage);
        server_.AddMessage("1700000002.B", kMultipartMessage);
        ASSERT_TRUE(server_.Start(certificates_)) << server_.Log();
    }

    // The mailbox's message count as a new session sees it.
    Text CountOnANewSession() {
        // A separate client and session, so the count reflects what earlier sessions left after
        // they were closed; a failure text is returned in place of the count and then fails the
        // caller's comparison.
        Pop3Client client;
        Prepare(client, server_.port());
        // An empty Text means success; both flags false keep the session in plain text.
        if (Text failure = client.Connect(u"127.0.0.1", false, false); !failure.IsEmpty()) return failure;
        Text count;
        if (Text failure = client.GetMessageCount(count); !failure.IsEmpty()) return failure;
        return count;
    }

    // Sets the port, the account and a trust of the test CA; tests call it again on the same
    // client to undo a field they changed for the previous attempt.
    void Prepare(Pop3Client& client, int port) {
        client.port = static_cast<std::uint16_t>(port);
        client.userName = u"alice";
        client.password = u"secret";
        // Without this trust the server's certificate is refused, as the strict client in the
        // certificate test shows.
        net::TlsTrust trust;
        trust.caFile = certificates_.CaFile();
        client.SetTlsTrust(trust);
    }

    test::TestCertificates certificates_;
    test::Pop3TestServer server_;
    test::TempRoot root_;
};

TEST_F(Pop3ClientTest, ReadsTheMailboxInPlainText) {
    Pop3Client client;
    Prepare(client, server_.port());
    ASSERT_EQ(client.Connect(u"127.0.0.1", false, false), u"");
    EXPECT_TRUE(client.IsLoggedIn());

    Text count;
    EXPECT_EQ(client.GetMessageCount(count), u"");
    EXPECT_EQ(count, u"2");
    Text list;
    int ids = 0;
    // The ids come back joined by the given separator, with how many there were in ids.
    EXPECT_EQ(client.ListUniqueIds(list, ids, u";"), u"");
    EXPECT_EQ(list, u"1700000001.A;1700000002.B");
    EXPECT_EQ(ids, 2);
    Text number;
    EXPECT_EQ(client.FindMessageByUniqueId(u"1700000002.B", number), u"");
    EXPECT_EQ(number, u"2");
    // The lookup is case-sensitive: a lower-case "b" finds nothing, and the error names the id as
    // it was given.
    EXPECT_EQ(client.FindMessageByUniqueId(u"1700000002.b", number), u"Message 1700000002.b not found!");

    // The folder of the raw file must exist before RetrieveMessage writes into it.
    std::filesystem::create_directories(root_.path() / "raw");
    RetrievedMessage message;
    // Chosen by number with no unique id; the fifth argument names the raw file, and the empty
    // fourth means no attachment folder.
    EXPECT_EQ(client.RetrieveMessage(u"1", Text(), true, Text(), u"\\raw\\one.eml", message), u"");
    EXPECT_EQ(message.from, u"Ann <ann@example.com>");
    EXPECT_EQ(message.subject, u"Plain one");
    // The unique id is filled in even though the message was chosen by its number.
    EXPECT_EQ(message.uniqueId, u"1700000001.A");
    EXPECT_EQ(message.body, u"first line\r\n.starts with a period\r\nlast line\r\n");
    // The raw file is the answer as the server sent it: the leading period
    // doubled and the final "." line kept. Read back, it gives the same
    // message.
    EXPECT_EQ(root_.ReadFile("raw/one.eml"),
              "From: Ann <ann@example.com>\r\nDate: Tue, 14 Nov 2023 22:13:20 -0000\r\nSubject: Plain one\r\n\r\n"
              "first line\r\n..starts with a period\r\nlast line\r\n.\r\n");
    // Parsing the saved raw file undoes the period doubling and drops the closing "." line, so
    // body and subject match the retrieved ones.
    ParsedMessage readBack;
    EXPECT_EQ(ParseMessageFile(u"\\raw\\one.eml", readBack, Text()), u"");
    EXPECT_EQ(readBack.body, message.body);
    EXPECT_EQ(readBack.subject, message.subject);

    RetrievedMessage head;
    // With "1" as the last argument only the first body line comes back, and this header retrieval
    // leaves the unique id empty.
    EXPECT_EQ(client.RetrieveHeaders(u"1", Text(), false, u"1", head), u"");
    EXPECT_EQ(head.subject, u"Plain one");
    EXPECT_EQ(head.body, u"first line\r\n");
    EXPECT_EQ(head.uniqueId, u"");
    client.Close();
}

TEST_F(Pop3ClientTest, WritesAttachmentsUnderSafeNamesAndDeletesByUniqueId) {
    Pop3Client client;
    Prepare(client, server_.port());
    ASSERT_EQ(client.Connect(u"127.0.0.1", false, false), u"");
    std::filesystem::create_directories(root_.path() / "in");
    RetrievedMessage message;
    // Chosen by unique id alone; attachments go to the "\\in" folder under their last name
    // component, joined by ";" in attachmentNames.
    EXPECT_EQ(client.RetrieveMessage(Text(), u"1700000002.B", false, u"\\in", Text(), message), u"");
    EXPECT_EQ(message.body, u"See the files.");
    EXPECT_EQ(message.attachmentNames, u"outside.bin;notes.txt");
    EXPECT_EQ(root_.ReadFile("in/outside.bin"), std::string("\x00\x01\x02\x03", 4));
    EXPECT_EQ(root_.ReadFile("in/notes.txt"), "notes");
    // The climbing name wrote nothing outside the folder.
    EXPECT_FALSE(std::filesystem::exists(root_.path() / "outside.bin"));

    // The count on a new session after Close shows that the deletion by unique id took effect.
    EXPECT_EQ(client.DeleteMessage(Text(), u"1700000002.B"), u"");
    client.Close();
    EXPECT_EQ(CountOnANewSession(), u"1");
}

TEST_F(Pop3ClientTest, ArgumentsWithLineBreaksAreNeverSent) {
    // Each of these would delete a message at QUIT if its second line went out.
    Pop3Client client;
    Prepare(client, server_.port());
    // A line break inside the user name is refused before anything goes out, so Connect fails and
    // no login happens.
    client.userName = u"alice\r\nDELE 1";
    EXPECT_EQ(client.Connect(u"127.0.0.1", false, false), u"The command was not sent: its argument holds a line break!");
    EXPECT_FALSE(client.IsLoggedIn());
    // Prepare restores the user name; a bare line feed in the password is refused the same way.
    Prepare(client, server_.port());
    client.password = u"secret\nDELE 1";
    EXPECT_EQ(client.Connect(u"127.0.0.1", false, false), u"The command was not sent: its argument holds a line break!");

    Prepare(client, server_.port());
    ASSERT_EQ(client.Connect(u"127.0.0.1", false, false), u"");
    const Text refused(u"The command was not sent: its argument holds a line break!");
    // Every command argument is checked: a CR LF pair, a lone CR and a lone LF are all refused.
    EXPECT_EQ(client.DeleteMessage(u"1\r\nDELE 2", Text()), refused);
    RetrievedMessage head;
    EXPECT_EQ(client.RetrieveHeaders(u"1", Text(), false, u"1\rDELE 2", head), refused);
    Text size;
    EXPECT_EQ(client.GetMessageSize(u"2\nDELE 2", size), refused);
    client.Close();

    // Both messages remain, so none of the embedded DELE commands reached the server.
    EXPECT_EQ(CountOnANewSession(), u"2");
}

TEST_F(Pop3ClientTest, LogsInThroughStlsAndImplicitTls) {
    Pop3Client upgraded;
    Prepare(upgraded, server_.port());
    // STLS asked for without the TLS flag still leads to the handshake.
    ASSERT_EQ(upgraded.Connect(Text::FromUtf8(test::LoopbackHost()), false, true), u"");
    Text count;
    EXPECT_EQ(upgraded.GetMessageCount(count), u"");
    EXPECT_EQ(count, u"2");

    Pop3Client implicit;
    // Implicit TLS needs the server's TLS port together with the second argument set.
    Prepare(implicit, server_.tlsPort());
    ASSERT_EQ(implicit.Connect(u"127.0.0.1", true, false), u"");
    EXPECT_TRUE(implicit.IsLoggedIn());
}

TEST_F(Pop3ClientTest, AnUntrustedCertificateFailsAndAWrongPasswordIsReported) {
    // No trust is set on this client, so the test CA's certificate is not accepted; the failure
    // text puts the socket error first and the certificate reason after it.
    Pop3Client strict;
    strict.port = static_cast<std::uint16_t>(server_.tlsPort());
    strict.userName = u"alice";
    strict.password = u"secret";
    Text failure = strict.Connect(u"127.0.0.1", true, false);
    EXPECT_TRUE(failure.StartsWith(u"Error creating socket!\r\nThe server certificate was not accepted")) << failure.ToUtf8();
    EXPECT_FALSE(strict.IsLoggedIn());

    Pop3Client wrong;
    Prepare(wrong, server_.port());
    wrong.password = u"guess";
    failure = wrong.Connect(u"127.0.0.1", false, false);
    // A rejected password returns the server's own "-ERR" reply as the failure.
    EXPECT_TRUE(failure.StartsWith(u"-ERR")) << failure.ToUtf8();
    EXPECT_FALSE(wrong.IsLoggedIn());
}

// Faults of the peer, scripted.
TEST(Pop3PeerFaultTest, SilenceIsAFailure) {
    // The peer greets, reads the USER command and never answers it.
    test::ScriptedMailPeer peer([](test::PeerLine& line) {
        line.Send("+OK ready\r\n");
        line.ReadLine();   // USER; no answer
        line.WaitForClose();
    });
    Pop3Client client;
    // A one-second reply time-out keeps the wait short; with no answer Connect reports the silence
    // and stays logged out.
    client.SetReplyTimeoutSeconds(1);
    client.port = static_cast<std::uint16_t>(peer.port());
    client.userName = u"alice";
    EXPECT_EQ(client.Connect(u"127.0.0.1", false, false), u"No response from the server!");
    EXPECT_FALSE(client.IsLoggedIn());
}

// The reply time-out bounds the handshake too: a peer that takes the
// connection and never answers the client's hello is given up on then.
TEST(Pop3PeerFaultTest, ASilentHandshakeEndsWithinTheReplyTimeOut) {
    // The peer takes the connection and sends nothing; with implicit TLS set, Connect waits in the
    // handshake until the reply time-out ends it, and the time-out reason comes last in the
    // failure text.
    test::ScriptedMailPeer peer([](test::PeerLine& line) { line.WaitForClose(); });
    Pop3Client client;
    client.SetReplyTimeoutSeconds(1);
    client.port = static_cast<std::uint16_t>(peer.port());
    Text failure = client.Connect(u"127.0.0.1", true, false);
    EXPECT_TRUE(failure.EndsWith(u"The TLS handshake timed out!")) << failure.ToUtf8();
    EXPECT_FALSE(client.IsLoggedIn());
}

TEST(Pop3PeerFaultTest, AStatusLineEndedByLineFeedKeepsItsLastCharacter) {
    // Every reply ends with a bare line feed; the checks show the character before it is kept, so
    // "+OK 3 1200" gives the count "3" and the "-ERR" line comes back whole.
    test::ScriptedMailPeer peer([](test::PeerLine& line) {
        line.Send("+OK ready\n");
        line.ReadLine();
        line.Send("+OK 3 1200\n");
        line.ReadLine();
        line.Send("-ERR no such message\n");
        line.WaitForClose();
    });
    Pop3Client client;
    client.port = static_cast<std::uint16_t>(peer.port());
    // No user name is set, and the script's two reads after the greeting are answered as the count
    // request and the size request.
    ASSERT_EQ(client.Connect(u"127.0.0.1", false, false), u"");
    Text count, size;
    EXPECT_EQ(client.GetMessageCount(count), u"");
    EXPECT_EQ(count, u"3");
    EXPECT_EQ(client.GetMessageSize(u"9", size), u"-ERR no such message");
}

}  // namespace
}  // namespace wc::mail
