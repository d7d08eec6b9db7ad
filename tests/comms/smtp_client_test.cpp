// The mail sender against Debian's aiosmtpd (plain, implicit TLS, STARTTLS,
// AUTH LOGIN) and, for the faults no real server makes, a scripted peer.
#include "comms/mail/smtp_client.h"

#include <gtest/gtest.h>

#include "mail_test_servers.h"
#include "support/command_output.h"
#include "support/scripted_mail_peer.h"
#include "support/temp_root.h"
#include "support/test_ca.h"

namespace wc::mail {
namespace {

// Builds the options the mail test server is started with; every argument has a default, so Opts()
// alone is the plain setup most tests here use, and the reject argument names a recipient the
// server is to refuse.
test::SmtpTestServer::Options Opts(const char* mode = "plain", const char* user = "", const char* password = "",
                                   const char* reject = "") {
    test::SmtpTestServer::Options options;
    options.mode = mode;
    options.user = user;
    options.password = password;
    options.reject = reject;
    return options;
}

class SmtpClientTest : public ::testing::Test {
protected:
    // An ASSERT in SetUp stops the test before its body runs, so no test talks to a server without
    // the test certificates in place.
    void SetUp() override { ASSERT_TRUE(certificates_.ok()); }

    // Points the client at the test CA file so the test server's certificate can be verified; the
    // strict client in ImplicitTlsChecksTheCertificate shows that without it the handshake is
    // refused.
    void Trust(SmtpClient& client) {
        net::TlsTrust trust;
        trust.caFile = certificates_.CaFile();
        client.SetTlsTrust(trust);
    }

    // The message has one recipient in each of To, Cc and Bcc, and its body has a line that starts
    // with ".", so both envelope recipients and dot-stuffing in the data phase are exercised.
    MimeMessage Message() {
        MimeMessage message;
        message.From = MailAddress(u"ann@example.com", u"Ann");
        message.To.push_back(MailAddress(u"bob@example.com", u"Bob"));
        message.Cc.push_back(MailAddress(u"cid@example.com"));
        message.Bcc.push_back(MailAddress(u"dan@example.com"));
        message.Subject = u"Quarterly figures";
        message.AddTextPart(MimeTextPart(u"Hello Bob,\r\n.the figures follow.\r\n", u"text/plain", u"UTF-8",
                                         kEncodingAutomatic));
        return message;
    }

    // An independent parser reads the stored message file and prints a summary, so the composition
    // is checked by something other than the client's own code; the result is the script's output
    // as CommandOutput returns it.
    std::string ParsedByPython(const std::filesystem::path& file) {
        return test::CommandOutput("/usr/bin/python3 " + test::SourceDir() + "/tests/comms/servers/parse_mail.py " +
                                   file.string());
    }

    test::TestCertificates certificates_;
    test::TempRoot root_;
};

TEST_F(SmtpClientTest, SendsPlainAndTheServerStoresWhatWasComposed) {
    test::SmtpTestServer server;
    // Log() is streamed only when the assertion fails, to show why the server did not start.
    ASSERT_TRUE(server.Start(certificates_, Opts())) << server.Log();
    // The length 6 is passed explicitly because the bytes include a NUL, where a plain C-string
    // constructor would stop.
    root_.WriteFile("out/data.bin", std::string("\x00\x01\xFFsix", 6));
    SmtpClient client;
    client.port = static_cast<std::uint16_t>(server.port());
    // Connect takes the host, the implicit-TLS flag and the STARTTLS flag, and returns an empty
    // text on success or the error text otherwise.
    ASSERT_EQ(client.Connect(u"127.0.0.1", false, false), u"");
    EXPECT_TRUE(client.IsEsmtp());
    MimeMessage message = Message();
    // The attachment path uses the device's backslash form, relative to the test root where
    // data.bin was just written.
    message.AddAttachment(MimeBodyPart(u"\\out\\data.bin", Text(), 0, Text(), u"iso-8859-1", kEncodingBase64));
    ASSERT_EQ(client.SendMessage(message), u"");
    client.Close();

    ASSERT_TRUE(server.HasMessage(1));
    // Every recipient, Bcc included, is in the envelope, one per line, while the parsed headers
    // below report no Bcc header.
    EXPECT_EQ(server.Recipients(1), "bob@example.com\ncid@example.com\ndan@example.com\n");
    // The parser turns the body's CRLF line ends into "\n" and the attachment into its size and
    // hex bytes, so "0001ff736978" is the six bytes written above.
    EXPECT_EQ(ParsedByPython(server.MessagePath(1)),
              "From: Ann <ann@example.com>\n"
              "To: Bob <bob@example.com>\n"
              "Cc: cid@example.com\n"
              "Subject: Quarterly figures\n"
              "Bcc present: False\n"
              "multipart: multipart/mixed\n"
              "text: text/plain 'Hello Bob,\\n.the figures follow.\\n'\n"
              "file: data.bin 6 bytes 0001ff736978\n");
}

TEST_F(SmtpClientTest, TheStoredMessageIsTheComposedText) {
    test::SmtpTestServer server;
    ASSERT_TRUE(server.Start(certificates_, Opts())) << server.Log();
    // Both compositions run on the same fake clock, so the sent text and the text rebuilt from a
    // second identical message can be compared byte for byte.
    FakeClock clock;
    SetClock(&clock);
    SmtpClient client;
    client.port = static_cast<std::uint16_t>(server.port());
    ASSERT_EQ(client.Connect(u"127.0.0.1", false, false), u"");
    MimeMessage sent = Message();
    ASSERT_EQ(client.SendMessage(sent), u"");
    MimeMessage again = Message();
    Text composed;
    ASSERT_EQ(again.BuildMimeText(composed), u"");
    // The global clock is reset before the FakeClock on the stack goes out of scope.
    SetClock(nullptr);
    client.Close();
    // The server keeps the data unstuffed, up to the line before the ".".
    Text unstuffed = composed;
    // Undoes dot-stuffing by hand: a line that starts with "." goes out as "..", so ".the figures
    // follow." reaches the wire as "..the figures follow." and the server stores it with one dot.
    unstuffed.Replace(u"\r\n..", u"\r\n.");
    // The stored data ends with the CRLF that comes before the terminating ".", which the composed
    // text lacks.
    EXPECT_EQ(server.Message(1), NarrowAnsi(unstuffed) + "\r\n");
}

TEST_F(SmtpClientTest, ImplicitTlsChecksTheCertificate) {
    test::SmtpTestServer server;
    ASSERT_TRUE(server.Start(certificates_, Opts("tls"))) << server.Log();
    SmtpClient trusting;
    trusting.port = static_cast<std::uint16_t>(server.port());
    Trust(trusting);
    // The trusting client has the test CA, so the handshake and the whole send succeed over
    // implicit TLS.
    ASSERT_EQ(trusting.Connect(Text::FromUtf8(test::LoopbackHost()), true, false), u"");
    MimeMessage message = Message();
    EXPECT_EQ(trusting.SendMessage(message), u"");
    trusting.Close();
    EXPECT_TRUE(server.HasMessage(1));

    // The system's store does not know the test CA.
    SmtpClient strict;
    strict.port = static_cast<std::uint16_t>(server.port());
    Text failure = strict.Connect(u"127.0.0.1", true, false);
    // The failure comes from Connect itself, as a socket error text followed by the certificate
    // refusal.
    EXPECT_TRUE(failure.StartsWith(u"Error creating socket!\r\nThe server certificate was not accepted")) << failure.ToUtf8();
    // A failed handshake leaves the client disconnected rather than half open.
    EXPECT_FALSE(strict.IsConnected());

    // Checking turned off by the settings accepts it.
    SmtpClient lax;
    lax.port = static_cast<std::uint16_t>(server.port());
    net::TlsTrust unchecked;
    // With verifyPeer off and no CA file, any certificate is accepted.
    unchecked.verifyPeer = false;
    lax.SetTlsTrust(unchecked);
    EXPECT_EQ(lax.Connect(u"127.0.0.1", true, false), u"");
}

TEST_F(SmtpClientTest, StartTlsLogsInOnlyInsideTls) {
    test::SmtpTestServer server;
    ASSERT_TRUE(server.Start(certificates_, Opts("starttls", "ann", "pw"))) << server.Log();
    SmtpClient client;
    client.port = static_cast<std::uint16_t>(server.port());
    // The credentials are set before Connect; the server only takes the login once TLS is up, so
    // the send succeeding shows the login came after the STARTTLS handshake.
    client.userName = u"ann";
    client.password = u"pw";
    Trust(client);
    // STARTTLS is asked for without the TLS flag: the handshake still follows.
    ASSERT_EQ(client.Connect(Text::FromUtf8(test::LoopbackHost()), false, true), u"");
    MimeMessage message = Message();
    EXPECT_EQ(client.SendMessage(message), u"");
    client.Close();
    EXPECT_TRUE(server.HasMessage(1));
}

TEST_F(SmtpClientTest, ARefusedRecipientLeavesTheOthers) {
    test::SmtpTestServer server;
    ASSERT_TRUE(server.Start(certificates_, Opts("plain", "", "", "cid@example.com"))) << server.Log();
    SmtpClient client;
    client.port = static_cast<std::uint16_t>(server.port());
    ASSERT_EQ(client.Connect(u"127.0.0.1", false, false), u"");
    MimeMessage message = Message();
    // One refused recipient does not fail the send while others are accepted.
    EXPECT_EQ(client.SendMessage(message), u"");
    EXPECT_EQ(server.Recipients(1), "bob@example.com\ndan@example.com\n");

    MimeMessage nobody = Message();
    // With To and Bcc cleared only the refused Cc is left, so no recipient is accepted and
    // SendMessage returns the server's reply as "<code> reply line".
    nobody.To.clear();
    nobody.Bcc.clear();
    EXPECT_EQ(client.SendMessage(nobody), u"<550> 550 5.1.1 No such user here");
}

TEST_F(SmtpClientTest, AMissingAttachmentResetsTheTransaction) {
    test::SmtpTestServer server;
    ASSERT_TRUE(server.Start(certificates_, Opts())) << server.Log();
    SmtpClient client;
    client.port = static_cast<std::uint16_t>(server.port());
    ASSERT_EQ(client.Connect(u"127.0.0.1", false, false), u"");
    MimeMessage broken = Message();
    // The attachment names a file that does not exist in the test root.
    broken.AddAttachment(MimeBodyPart(u"\\missing.pdf", Text(), 0, Text(), u"iso-8859-1", kEncodingBase64));
    // The error is found while the message data is built, after the transaction has started.
    EXPECT_TRUE(client.SendMessage(broken).StartsWith(u"Error opening file \"\\missing.pdf\"!\r\n"));
    // After the RSET the next message goes through on the same session.
    MimeMessage good = Message();
    // The session is still usable, so the failed transaction was reset rather than left open.
    EXPECT_EQ(client.SendMessage(good), u"");
    EXPECT_TRUE(server.HasMessage(1));
    // Only one message is stored, so the broken message never completed its data phase.
    EXPECT_FALSE(server.HasMessage(2));
}

TEST_F(SmtpClientTest, RefusesWhatItCannotSend) {
    // The client is never connected: these checks fail before any network use.
    SmtpClient client;
    MimeMessage noSender = Message();
    // Empty() clears the sender's address in place.
    noSender.From.Address.Empty();
    EXPECT_EQ(client.SendMessage(noSender), u"No sender address found!");
    MimeMessage onlyBcc = Message();
    onlyBcc.To.clear();
    onlyBcc.Cc.clear();
    // Bcc recipients alone do not count as recipients for this check.
    EXPECT_EQ(client.SendMessage(onlyBcc), u"No recipients found!");
    // The .invalid top-level domain is reserved and never resolves.
    EXPECT_EQ(client.Connect(u"no-such-host.invalid", false, false), u"Error resolving no-such-host.invalid");
}

// Faults of the peer, scripted.
TEST(SmtpPeerFaultTest, AReplyIsReadWholeWhenItsLastLineComesLate) {
    // The peer's EHLO reply is split across two sends with a pause, so its last line arrives later
    // than its first.
    test::ScriptedMailPeer peer([](test::PeerLine& line) {
        line.Send("220 ready\r\n");
        line.ReadLine();   // EHLO
        line.Send("250-first\r\n");
        // poll with no descriptors serves as a 100 ms sleep.
        pollfd none{-1, 0, 0};
        ::poll(&none, 0, 100);   // the rest of the reply in a later segment
        line.Send("250-AUTH LOGIN\r\n250 last\r\n");
        // The QUIT reply is sent only if QUIT actually arrives.
        if (line.ReadLine() == "QUIT") line.Send("221 bye\r\n");
        line.WaitForClose();
    });
    SmtpClient client;
    client.port = static_cast<std::uint16_t>(peer.port());
    ASSERT_EQ(client.Connect(u"127.0.0.1", false, false), u"");
    // IsEsmtp holds only if the client kept reading past "250-first" to the final line, the one
    // with a space after the code ("250 last").
    EXPECT_TRUE(client.IsEsmtp());
    // Quit returns 0 here after the peer's 221.
    EXPECT_EQ(client.Quit(), 0);
    client.Close();
}

TEST(SmtpPeerFaultTest, A530LoopIsBounded) {
    test::ScriptedMailPeer peer([](test::PeerLine& line) {
        line.Send("220 ready\r\n");
        line.ReadLine();
        line.Send("250 hi\r\n");
        // Every command gets 530 until QUIT arrives or ReadLine returns empty because the client
        // closed.
        for (std::string command = line.ReadLine(); !command.empty() && command != "QUIT"; command = line.ReadLine()) {
            line.Send("530 authentication required\r\n");
        }
        line.Send("221 bye\r\n");
        line.WaitForClose();
    });
    SmtpClient client;
    client.port = static_cast<std::uint16_t>(peer.port());
    ASSERT_EQ(client.Connect(u"127.0.0.1", false, false), u"");
    // MailFrom returns with the 530 reply instead of looping on it.
    EXPECT_EQ(client.MailFrom(u"ann@example.com"), u"<530> 530 authentication required");
    client.Close();
}

TEST(SmtpPeerFaultTest, ASilentServerFailsTheConnect) {
    test::ScriptedMailPeer peer([](test::PeerLine& line) { line.WaitForClose(); });
    SmtpClient client;
    // A one-second reply timeout keeps the test short; the peer never sends a greeting.
    client.SetReplyTimeoutSeconds(1);
    client.port = static_cast<std::uint16_t>(peer.port());
    // With no reply at all the code in brackets is -1 and the reply text is empty.
    EXPECT_EQ(client.Connect(u"127.0.0.1", false, false), u"Error receiving initial response string!\r\n<-1> ");
    // The timed-out connect leaves the client disconnected.
    EXPECT_FALSE(client.IsConnected());
}

TEST(SmtpPeerFaultTest, AddressesWithLineBreaksNeverReachTheServer) {
    // The peer answers only QUIT with 221 and anything else with 500, so Quit returning 0 proves
    // the injected address never reached the server as a command.
    test::ScriptedMailPeer peer([](test::PeerLine& line) {
        line.Send("220 ready\r\n");
        line.ReadLine();
        line.Send("250 hi\r\n");
        std::string command = line.ReadLine();
        line.Send(command == "QUIT" ? "221 bye\r\n" : "500 unexpected\r\n");
        line.WaitForClose();
    });
    SmtpClient client;
    client.port = static_cast<std::uint16_t>(peer.port());
    ASSERT_EQ(client.Connect(u"127.0.0.1", false, false), u"");
    // A line break in the address is refused locally with the client's own error text.
    EXPECT_EQ(client.MailFrom(u"a@b>\r\nRCPT TO: <eve@example.com"), u"Invalid sender address!");
    EXPECT_EQ(client.Quit(), 0);
}

// Tests run in parallel: a port picked for a test server can be taken by
// another process first. Its listener must not pass for the server's own.
TEST(TestServerStartTest, APortAnotherProcessListensOnIsNotTakenForTheServers) {
    // SOCK_CLOEXEC keeps this listening socket from being inherited by the program that
    // ServerProcess starts.
    int held = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);   // not handed to the program
    // The port field stays zero, so bind picks a free loopback port and getsockname reads back
    // which one.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // size is passed in and out: getsockname updates it with the length it wrote.
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(held, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(held, 4), 0);
    ASSERT_EQ(::getsockname(held, reinterpret_cast<sockaddr*>(&address), &size), 0);
    int port = ntohs(address.sin_port);
    test::TempRoot root;
    test::ServerProcess server;   // a program that never listens
    // /bin/true never listens, so Start must not take the test process's listener on that port for
    // the server's own and must return false.
    EXPECT_FALSE(server.Start({"/bin/true"}, {port}, (root.path() / "log").string()));
    // A neighbouring port serves as the negative control; the ternary steps down instead of up
    // when the port is 65535, since 65536 is not a port.
    EXPECT_FALSE(test::ProcessListensOn(::getpid(), port + 1 == 65536 ? port - 1 : port + 1));
    // The port is really listened on, by the test process itself, which is what Start had to tell
    // apart.
    EXPECT_TRUE(test::ProcessListensOn(::getpid(), port));
    ::close(held);
}

}  // namespace
}  // namespace wc::mail
