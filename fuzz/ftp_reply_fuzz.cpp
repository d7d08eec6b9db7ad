// Fuzzes the FTP engine's reading of a server: the greeting, replies of one
// and several lines, replies cut short, too long or never ended, preliminary
// replies, PASV answers, the final replies of transfers, listings by MLSD and
// LIST, downloads and uploads, existence tests, and the steps that bring the
// replies back in step after a failed transfer, through real loopback
// connections. The control connection's answers come from
// fuzz/mail_server_peer.h (the input cut at every byte 0x01); everything
// after the first byte 0x02 is what each data connection sends. Every
// parenthesised group of an answer is rewritten to name the fuzzer's own
// data port, so no data connection goes anywhere else. The first byte picks
// plain FTP or explicit TLS (a handshake with the fuzzer's bytes must fail
// cleanly). Each reply, each read of data and each handshake waits at most a
// second.
#include <poll.h>
#include <stdlib.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include "comms/ftp/ftp_client.h"
#include "fuzz/mail_server_peer.h"

using namespace wc;

namespace {

// The data connections' end: every connection made to it gets the data
// bytes, then the end of the stream; what the client sends is read and
// dropped.
class DataPeer {
public:
    DataPeer() : listener_(fuzz::LoopbackListener(port_)) {}

    std::uint16_t port() const { return port_; }

    void Begin(std::string data) {
        stop_ = false;
        server_ = std::thread([this, data = std::move(data)] { Serve(data); });
    }

    void End() {
        stop_ = true;
        if (server_.joinable()) server_.join();
        fuzz::DropWaitingConnections(listener_);
    }

private:
    void Serve(const std::string& data) {
        while (!stop_) {
            pollfd waiting{listener_, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0) continue;
            int peer = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (peer < 0) continue;
            for (std::size_t sent = 0; sent < data.size();) {
                pollfd room{peer, POLLOUT, 0};
                if (::poll(&room, 1, 1000) <= 0) break;
                ssize_t n = ::send(peer, data.data() + sent, data.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            ::shutdown(peer, SHUT_WR);
            char scratch[4096];
            for (int rounds = 0; rounds < 50 && !stop_; ++rounds) {
                pollfd p{peer, POLLIN, 0};
                if (::poll(&p, 1, 20) == 0) continue;
                if (::recv(peer, scratch, sizeof scratch, 0) <= 0) break;
            }
            ::close(peer);
        }
    }

    std::uint16_t port_ = 0;
    int listener_ = -1;
    std::thread server_;
    std::atomic<bool> stop_{false};
};

// Every "(" of an answer starts the data peer's address and port; what the
// answer had up to the next ")" (or to its line end) is replaced.
std::string NamingDataPort(const std::string& answer, std::uint16_t port) {
    const std::string address =
        "(127,0,0,1," + std::to_string(port >> 8) + "," + std::to_string(port & 0xFF) + ")";
    std::string out;
    for (std::size_t at = 0; at < answer.size();) {
        std::size_t open = answer.find('(', at);
        if (open == std::string::npos) {
            out.append(answer, at, std::string::npos);
            break;
        }
        out.append(answer, at, open - at);
        out += address;
        std::size_t close = answer.find(')', open);
        std::size_t lineEnd = answer.find_first_of("\r\n", open);
        at = close != std::string::npos && (lineEnd == std::string::npos || close < lineEnd) ? close + 1
             : lineEnd != std::string::npos                                                 ? lineEnd
                                                                                            : answer.size();
    }
    return out;
}

std::filesystem::path ScratchFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "wclient-ftp-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        std::ofstream(std::filesystem::path(pattern) / "up.txt") << "line one\r\nline two\r\n";
        return std::filesystem::path(pattern);
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MailServerPeer control;
    static DataPeer dataPeer;
    // Made before any server waits: the CA takes seconds to make.
    static const net::TlsTrust trust = fuzz::MailTrust();
    static const std::filesystem::path local = ScratchFolder();
    if (size == 0) return 0;
    const bool tls = data[0] % 8 == 1;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::size_t cut = rest.find('\x02');
    std::string_view answers = rest.substr(0, cut);
    std::string dataBytes = cut == std::string_view::npos ? std::string() : std::string(rest.substr(cut + 1));

    const std::uint16_t dataPort = dataPeer.port();
    control.SetRewrite([dataPort](const std::string& answer) { return NamingDataPort(answer, dataPort); });
    dataPeer.Begin(std::move(dataBytes));
    control.Begin(answers);
    {
        ftp::FtpClient client;
        client.SetTimeoutMs(1000);
        client.SetTlsTrust(trust);
        if (client.Login(u"127.0.0.1", control.port(), u"alice", u"secret",
                         tls ? ftp::kFtpExplicitTls : ftp::kFtpPlain)) {
            Text current, files, directories;
            int fileCount = 0, directoryCount = 0;
            bool exists = false;
            client.GetCurrentDirectory(current);
            client.ListDirectory(Text(), &files, &fileCount, &directories, &directoryCount, u"*");
            client.ListDirectoryByList(u"sub", &files, &fileCount, nullptr, nullptr, u",");
            client.FileExists(u"a.txt", exists);
            client.GetFile(u"a.txt", local / "down.bin", true, false);
            client.PutFile(local / "up.txt", u"b.txt", false, true);
            client.MakeDirectory(u"new");
            client.ChangeDirectory(u"new");
            client.Rename(u"b.txt", u"c.txt");
            client.Delete(u"old/");
        }
        client.Disconnect();
    }
    control.End();
    dataPeer.End();
    return 0;
}
