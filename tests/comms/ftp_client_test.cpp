// The FTP engine against pyftpdlib on a loopback port (plain, explicit TLS,
// a server without MLSD that names another host in its PASV answers, one
// whose data connections fail their handshake), against vsftpd with explicit
// TLS and session reuse required, and against a scripted peer for the replies
// no real server sends.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "comms/ftp/ftp_client.h"
#include "comms/ftp_test_server.h"
#include "support/scripted_mail_peer.h"
#include "support/test_ca.h"

namespace wc::ftp {
namespace {

using test::FtpTestServer;
using test::VsftpdTestServer;

// 8 MB that differ with the seed: more than the loopback socket buffers
// hold, so an upload's end is still in flight when the client closes.
std::string LargeBytes(std::uint32_t seed) {
    std::string bytes(8u << 20, '\0');
    std::uint32_t state = seed * 2654435761u + 1;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state);
    }
    return bytes;
}

std::string SomeBytes() {
    std::string bytes;
    for (int i = 0; i < 20000; ++i) bytes += static_cast<char>((i * 7 + i / 256) & 0xFF);
    return bytes + "\r\nend\n";
}

class FtpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(certificates_.ok());
        local_ = scratch_.path();
    }
    bool Start(const FtpTestServer::Options& options) {
        bool started = server_.Start(certificates_, options);
        EXPECT_TRUE(started) << server_.Log();
        return started;
    }
    void TrustTestCa(FtpClient& client) { client.SetTlsTrust(net::TlsTrust{true, certificates_.CaFile()}); }
    bool Login(FtpClient& client, int mode, const char* host = "127.0.0.1") {
        return client.Login(Text::FromAscii(host), static_cast<std::uint16_t>(server_.port()), u"alice", u"secret",
                            mode);
    }

    // Put, list, get back, overwrite rules, rename and remove, on a logged-in
    // session whose files are under home.
    void RoundTrip(FtpClient& client) { RoundTrip(client, server_.Home()); }
    void RoundTrip(FtpClient& client, const std::filesystem::path& home) {
        std::string bytes = SomeBytes();
        std::ofstream(local_ / "up.bin", std::ios::binary) << bytes;
        ASSERT_TRUE(client.MakeDirectory(u"box")) << client.GetLastReply().ToUtf8();
        ASSERT_TRUE(client.PutFile(local_ / "up.bin", u"box/data.bin", false, false)) << client.GetLastReply().ToUtf8();
        EXPECT_TRUE(test::ReadWholeFile(home / "box" / "data.bin") == bytes);

        EXPECT_FALSE(client.PutFile(local_ / "up.bin", u"box/data.bin", false, false));
        EXPECT_EQ(client.GetLastReply(), u"Remote file already exists!");
        EXPECT_TRUE(client.PutFile(local_ / "up.bin", u"box/data.bin", true, false)) << client.GetLastReply().ToUtf8();

        ASSERT_TRUE(client.GetFile(u"box/data.bin", local_ / "down.bin", false, false)) << client.GetLastReply().ToUtf8();
        EXPECT_TRUE(test::ReadWholeFile(local_ / "down.bin") == bytes) << "the file came back changed";
        EXPECT_FALSE(client.GetFile(u"box/data.bin", local_ / "down.bin", false, false));
        EXPECT_EQ(client.GetLastReply(), u"Local file already exists!");
        EXPECT_FALSE(client.GetFile(u"box/missing.bin", local_ / "none.bin", true, false));
        EXPECT_TRUE(client.GetLastReply().StartsWith(u"550 ")) << client.GetLastReply().ToUtf8();

        std::filesystem::create_directories(home / "box" / "inner");
        Text files, directories;
        int fileCount = -1, directoryCount = -1;
        ASSERT_TRUE(client.ListDirectory(u"box", &files, &fileCount, &directories, &directoryCount, u"*"))
            << client.GetLastReply().ToUtf8();
        EXPECT_EQ(files, u"data.bin");
        EXPECT_EQ(fileCount, 1);
        EXPECT_EQ(directories, u"inner");
        EXPECT_EQ(directoryCount, 1);

        bool exists = false;
        EXPECT_TRUE(client.FileExists(u"box/data.bin", exists));
        EXPECT_TRUE(exists);
        EXPECT_TRUE(client.FileExists(u"box/nothing.bin", exists));
        EXPECT_FALSE(exists);

        EXPECT_TRUE(client.Rename(u"box/data.bin", u"box/renamed.bin")) << client.GetLastReply().ToUtf8();
        EXPECT_TRUE(client.ChangeDirectory(u"box"));
        Text current;
        EXPECT_TRUE(client.GetCurrentDirectory(current));
        EXPECT_TRUE(current.EndsWith(u"/box")) << current.ToUtf8();
        EXPECT_TRUE(client.Delete(u"renamed.bin")) << client.GetLastReply().ToUtf8();
        EXPECT_TRUE(client.Delete(u"inner/")) << client.GetLastReply().ToUtf8();
        EXPECT_FALSE(std::filesystem::exists(home / "box" / "inner"));
        EXPECT_TRUE(std::filesystem::is_empty(home / "box"));
    }

    test::TestCertificates certificates_;
    test::ScratchFolder scratch_;
    std::filesystem::path local_;
    FtpTestServer server_;
};

TEST_F(FtpClientTest, PlainSessionMovesFilesUnchangedAndKeepsTheLastFailure) {
    ASSERT_TRUE(Start({}));
    FtpClient client;
    EXPECT_FALSE(client.Login(u"127.0.0.1", static_cast<std::uint16_t>(server_.port()), u"alice", u"wrong", 1));
    EXPECT_TRUE(client.GetLastReply().StartsWith(u"Login error!\r\n530 ")) << client.GetLastReply().ToUtf8();
    EXPECT_EQ(client.GetLastReply().Find(u"wrong"), -1);
    ASSERT_TRUE(Login(client, kFtpPlain)) << client.GetLastReply().ToUtf8();
    Text current;
    ASSERT_TRUE(client.GetCurrentDirectory(current));
    EXPECT_EQ(current, u"/");
    // The failed log-in stays the last failure after successes.
    EXPECT_TRUE(client.GetLastReply().StartsWith(u"Login error!"));
    RoundTrip(client);
    EXPECT_TRUE(client.Disconnect());
    EXPECT_FALSE(client.IsConnected());
}

TEST_F(FtpClientTest, ExplicitTlsProtectsControlAndDataAndChecksTheCertificate) {
    ASSERT_TRUE(Start({.tls = true, .masquerade = "", .noMlsd = false, .onlyAuthSsl = false}));
    FtpClient untrusting;
    EXPECT_FALSE(Login(untrusting, kFtpExplicitTls, test::LoopbackHost()));
    EXPECT_TRUE(untrusting.GetLastReply().StartsWith(u"Error creating SSL connection!"))
        << untrusting.GetLastReply().ToUtf8();

    FtpClient plain;
    EXPECT_FALSE(Login(plain, kFtpPlain));   // the server wants TLS before USER

    FtpClient client;
    TrustTestCa(client);
    ASSERT_TRUE(Login(client, kFtpExplicitTls, test::LoopbackHost())) << client.GetLastReply().ToUtf8();
    RoundTrip(client);
}

TEST_F(FtpClientTest, VsftpdTakesDataConnectionsThatResumeTheControlSession) {
    // vsftpd refuses every data connection that does not resume the control
    // connection's TLS session ("522 SSL connection failed: session reuse
    // required").
    VsftpdTestServer vsftpd;
    ASSERT_TRUE(vsftpd.Start(certificates_)) << vsftpd.Log();
    FtpClient client;
    TrustTestCa(client);
    ASSERT_TRUE(client.Login(Text::FromAscii(test::LoopbackHost()), static_cast<std::uint16_t>(vsftpd.port()),
                             Text::FromAscii(VsftpdTestServer::kUser), Text::FromAscii(VsftpdTestServer::kPassword),
                             kFtpExplicitTls))
        << client.GetLastReply().ToUtf8() << vsftpd.Log();
    RoundTrip(client, vsftpd.Home());

    // An upload whose local file cannot be read: the server's reply to it is
    // read with the transfer, not by the next command.
    std::filesystem::create_directories(local_ / "folder");
    EXPECT_FALSE(client.PutFile(local_ / "folder", u"up.bin", true, false));
    EXPECT_EQ(client.GetLastReply(), u"Error reading data from local file!");
    EXPECT_TRUE(client.MakeDirectory(u"after")) << client.GetLastReply().ToUtf8();
    EXPECT_EQ(client.ReplyCode(), u"257");
    EXPECT_TRUE(client.ChangeDirectory(u"after")) << client.GetLastReply().ToUtf8();
    EXPECT_EQ(client.ReplyCode(), u"250");
}

TEST_F(FtpClientTest, VsftpdMovesLargeFilesWholeOverEachTlsVersionWithAndWithoutSessionReuse) {
    // Under TLS 1.3 the server sends its session tickets after the
    // handshake; an upload's data connection closed with them unread was
    // reset, and the server lost the file's tail ("426 Failure reading
    // network stream").
    struct Case {
        const char* name;
        VsftpdTestServer::Options options;
        int rounds;
        const char* version;
    };
    const Case cases[] = {
        {"TLS 1.3, session reuse required", {.requireSessionReuse = true, .tls12Only = false}, 3, "TLSv1.3"},
        {"TLS 1.3, session reuse not required", {.requireSessionReuse = false, .tls12Only = false}, 3, "TLSv1.3"},
        {"TLS 1.2", {.requireSessionReuse = true, .tls12Only = true}, 1, "TLSv1.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VsftpdTestServer vsftpd;
        ASSERT_TRUE(vsftpd.Start(certificates_, c.options)) << vsftpd.Log();
        FtpClient client;
        TrustTestCa(client);
        ASSERT_TRUE(client.Login(Text::FromAscii(test::LoopbackHost()), static_cast<std::uint16_t>(vsftpd.port()),
                                 Text::FromAscii(VsftpdTestServer::kUser),
                                 Text::FromAscii(VsftpdTestServer::kPassword), kFtpExplicitTls))
            << client.GetLastReply().ToUtf8() << vsftpd.Log();
        for (int round = 0; round < c.rounds; ++round) {
            SCOPED_TRACE(round);
            const std::string bytes = LargeBytes(static_cast<std::uint32_t>(round));
            std::ofstream(local_ / "large.bin", std::ios::binary) << bytes;
            EXPECT_TRUE(client.PutFile(local_ / "large.bin", u"large.bin", true, false))
                << client.GetLastReply().ToUtf8();
            EXPECT_TRUE(test::ReadWholeFile(vsftpd.Home() / "large.bin") == bytes) << "the upload arrived changed";
            EXPECT_TRUE(client.GetFile(u"large.bin", local_ / "back.bin", true, false))
                << client.GetLastReply().ToUtf8();
            EXPECT_TRUE(test::ReadWholeFile(local_ / "back.bin") == bytes) << "the download arrived changed";
        }
        EXPECT_TRUE(client.Disconnect());
        EXPECT_NE(vsftpd.Log().find(std::string("SSL version: ") + c.version), std::string::npos) << vsftpd.Log();
    }
}

TEST_F(FtpClientTest, AFailedDataHandshakeLeavesTheRepliesInStep) {
    // The data connections show a certificate the client does not trust: the
    // handshake fails, and the server reports it as the transfer's reply.
    ASSERT_TRUE(Start({.tls = true, .masquerade = "", .noMlsd = false, .onlyAuthSsl = false,
                       .untrustedDataCertificate = true}));
    std::ofstream(server_.Home() / "file.txt") << "text";
    FtpClient client;
    TrustTestCa(client);
    ASSERT_TRUE(Login(client, kFtpExplicitTls, test::LoopbackHost())) << client.GetLastReply().ToUtf8();
    EXPECT_FALSE(client.GetFile(u"file.txt", local_ / "file.txt", true, false));
    EXPECT_TRUE(client.GetLastReply().StartsWith(u"Error performing SSL handshake in data socket!\r\n"))
        << client.GetLastReply().ToUtf8() << server_.Log();
    EXPECT_FALSE(client.ListDirectory(Text(), nullptr, nullptr, nullptr, nullptr, u","));
    EXPECT_TRUE(client.GetLastReply().StartsWith(u"Error performing SSL handshake in data socket!\r\n"))
        << client.GetLastReply().ToUtf8();

    // Each later command reads its own reply.
    EXPECT_TRUE(client.MakeDirectory(u"made")) << client.GetLastReply().ToUtf8();
    EXPECT_EQ(client.ReplyCode(), u"257");
    EXPECT_TRUE(client.ChangeDirectory(u"made")) << client.GetLastReply().ToUtf8();
    EXPECT_EQ(client.ReplyCode(), u"250");
    Text current;
    EXPECT_TRUE(client.GetCurrentDirectory(current));
    EXPECT_EQ(current, u"/made");
}

TEST_F(FtpClientTest, AuthSslIsTriedWhenAuthTlsIsRefused) {
    ASSERT_TRUE(Start({.tls = true, .masquerade = "", .noMlsd = false, .onlyAuthSsl = true}));
    FtpClient client;
    TrustTestCa(client);
    ASSERT_TRUE(Login(client, kFtpExplicitTls)) << client.GetLastReply().ToUtf8();
    Text current;
    EXPECT_TRUE(client.GetCurrentDirectory(current));
    EXPECT_EQ(current, u"/");
}

TEST_F(FtpClientTest, WithoutMlsdListingsUseListAndPasvHostsAreNotFollowed) {
    // The server names 10.255.255.1 in every PASV answer; the data
    // connections still go to the control connection's address.
    ASSERT_TRUE(Start({.tls = false, .masquerade = "10.255.255.1", .noMlsd = true, .onlyAuthSsl = false}));
    FtpClient client;
    ASSERT_TRUE(Login(client, kFtpPlain)) << client.GetLastReply().ToUtf8();
    RoundTrip(client);

    std::ofstream(server_.Home() / "a.txt") << "a";
    std::filesystem::create_directories(server_.Home() / "dir");
    Text files, directories;
    int fileCount = 0;
    ASSERT_TRUE(client.ListDirectory(u"/", &files, &fileCount, &directories, nullptr, u","));
    EXPECT_EQ(fileCount, 1);
    EXPECT_EQ(files, u"a.txt");
    EXPECT_EQ(directories, u"box,dir");
    // A LIST answered 550 is an empty listing.
    files = u"x";
    ASSERT_TRUE(client.ListDirectory(u"/no/such", &files, &fileCount, nullptr, nullptr, u","))
        << client.GetLastReply().ToUtf8();
    EXPECT_EQ(files, u"");
    EXPECT_EQ(fileCount, 0);
}

TEST_F(FtpClientTest, ArgumentsWithLineBreaksAreNeverSent) {
    ASSERT_TRUE(Start({}));
    std::ofstream(server_.Home() / "keep.txt") << "keep";
    FtpClient client;
    ASSERT_TRUE(Login(client, kFtpPlain));
    for (const Text& path : {Text(u"x\r\nDELE keep.txt"), Text(u"x\nDELE keep.txt"), Text(u"x\u010ADELE keep.txt")}) {
        EXPECT_FALSE(client.Delete(path));
        EXPECT_EQ(client.GetLastReply(), u"The command was not sent: its argument holds a line break!");
    }
    EXPECT_TRUE(std::filesystem::exists(server_.Home() / "keep.txt"));
    EXPECT_FALSE(client.Login(u"127.0.0.1", static_cast<std::uint16_t>(server_.port()), u"alice\r\nSITE x", u"s", 1));
    EXPECT_TRUE(Login(client, kFtpPlain));
}

// A peer that greets with a multi-line reply, answers USER with a bare code,
// names a foreign host for the data connection and reports the transfer
// broken after the data.
TEST(FtpClientPeerTest, RepliesAndABrokenTransferAsTheServerTellsThem) {
    int dataListener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(dataListener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(dataListener, 1);
    ::getsockname(dataListener, reinterpret_cast<sockaddr*>(&address), &size);
    int dataPort = ntohs(address.sin_port);
    std::vector<std::string> heard;
    test::ScriptedMailPeer peer([&](test::PeerLine& line) {
        line.Send("220-Hello\r\nno code here\r\n220 Bye\r\n");
        heard.push_back(line.ReadLine());
        line.Send("230\r\n");
        heard.push_back(line.ReadLine());   // PASS
        line.Send("230 In.\r\n");
        heard.push_back(line.ReadLine());   // TYPE I
        line.Send("200 Binary.\r\n");
        heard.push_back(line.ReadLine());   // PASV
        line.Send("227 Entering Passive Mode (192,168,1,5," + std::to_string(dataPort >> 8) + "," +
                  std::to_string(dataPort & 0xFF) + ")\r\n");
        heard.push_back(line.ReadLine());   // RETR
        pollfd p{dataListener, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) return;
        int data = ::accept(dataListener, nullptr, nullptr);
        line.Send("150 Sending.\r\n");
        (void)!::send(data, "partial", 7, MSG_NOSIGNAL);
        ::close(data);
        line.Send("426 Connection lost.\r\n");
        heard.push_back(line.ReadLine());   // QUIT
        line.Send("221 Bye.\r\n");
    });
    test::ScratchFolder local;
    FtpClient client;
    ASSERT_TRUE(client.Login(u"127.0.0.1", static_cast<std::uint16_t>(peer.port()), u"u", u"p", kFtpPlain))
        << client.GetLastReply().ToUtf8();
    EXPECT_EQ(client.ReplyCode(), u"230");
    EXPECT_FALSE(client.GetFile(u"f.bin", local.path() / "f.bin", true, false));
    EXPECT_EQ(client.GetLastReply(), u"426 Connection lost.");
    client.Disconnect();
    ::close(dataListener);
    EXPECT_EQ(heard, (std::vector<std::string>{"USER u", "PASS p", "TYPE I", "PASV", "RETR f.bin", "QUIT"}));
}

// A reply that comes after the client gave up on it must not pass for the
// reply to the next command: the client closes the control connection.
TEST(FtpClientPeerTest, AReplyThatComesTooLateClosesTheControlConnection) {
    std::vector<std::string> heard;
    {
        test::ScriptedMailPeer peer([&](test::PeerLine& line) {
            line.Send("220 Ready.\r\n");
            heard.push_back(line.ReadLine());   // MKD, answered only after the client gave up
            line.WaitForClose();
            line.Send("257 \"/late\" created.\r\n");
        });
        FtpClient client;
        client.SetTimeoutMs(200);
        ASSERT_TRUE(client.Login(u"127.0.0.1", static_cast<std::uint16_t>(peer.port()), u"", u"", kFtpPlain))
            << client.GetLastReply().ToUtf8();
        EXPECT_FALSE(client.MakeDirectory(u"late"));
        EXPECT_TRUE(client.GetLastReply().StartsWith(u"Error receiving reply!\r\n")) << client.GetLastReply().ToUtf8();
        EXPECT_FALSE(client.IsConnected());
        EXPECT_FALSE(client.ChangeDirectory(u"late"));
        EXPECT_EQ(client.GetLastReply(), u"Not connected to the server!");
        client.Disconnect();
    }
    // The peer heard nothing after MKD: the client had closed.
    EXPECT_EQ(heard, (std::vector<std::string>{"MKD late"}));
}

TEST(FtpClientPeerTest, AMultiLineReplyKeepsEveryLine) {
    test::ScriptedMailPeer peer([](test::PeerLine& line) {
        line.Send("230-Welcome\r\nmiddle line\r\n230-more\r\n230 Bye\r\n");
        line.ReadLine();
        line.Send("221 Bye.\r\n");
    });
    FtpClient client;
    ASSERT_TRUE(client.Login(u"127.0.0.1", static_cast<std::uint16_t>(peer.port()), u"", u"", kFtpPlain));
    EXPECT_EQ(client.ReplyCode(), u"230");
    EXPECT_EQ(client.ReplyText(), u"Welcome\r\nmiddle line\r\nmore\r\nBye");
}

}  // namespace
}  // namespace wc::ftp
