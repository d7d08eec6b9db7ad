// Fuzzes the server link's frame reader and the readers of the server's
// answers. The bytes after the first two are what the server sends: they are
// written into one end of a socket pair that the link takes as its Bluetooth
// connection, the link's own frames are read and dropped, and the server end
// is closed for sending once every byte is out, so a read past the input
// ends at once. The first byte picks the session the link runs (identification
// with synchronisation, online requests, file lists and transfers, relays,
// remote database queries, programs on the server, printing through it); the
// second byte's low bit runs the link encrypted, its next bit runs it over a
// serial port with serial frames (sequence characters, checksums and
// acknowledgements): then the bytes wait in a pseudo-terminal that the
// device path "COM1:" leads to, and the link's time-out of 0 makes a read
// past them end at once.
//
// Sleeps and keep-alive rhythms run on the fake clock; files land in the
// fuzz root's \ToPDA, emptied before each run.
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "comms/online_server_link.h"
#include "comms/sync_server_link.h"
#include "fuzz/fuzz_files.h"
#include "platform/bluetooth_socket.h"
#include "platform/clock.h"
#include "shell/application_state.h"

using namespace wc;
using namespace wc::link;

namespace {

// Hands the input to the first connection of a run; later connections of the
// same run (retries, reconnects) find a server that has nothing to say.
class FakeServer final : public BluetoothSocketFactory {
public:
    void Begin(std::string input) {
        input_ = std::move(input);
        used_ = false;
    }
    int Connect(std::uint64_t) override {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return -1;
        std::string bytes = used_ ? std::string() : input_;
        used_ = true;
        pumps_.emplace_back([peer = ends[1], bytes = std::move(bytes)] { Pump(peer, bytes); });
        return ends[0];
    }
    // Waits for every connection of the run to be closed by the link.
    void End() {
        for (std::thread& pump : pumps_) pump.join();
        pumps_.clear();
    }

private:
    // Writes the server's bytes while reading what the link sends, until the
    // link closes its end. Every wait is bounded.
    static void Pump(int peer, const std::string& bytes) {
        std::size_t sent = 0;
        bool shut = false;
        char scratch[4096];
        for (int idle = 0; idle < 100;) {
            if (!shut && sent == bytes.size()) {
                ::shutdown(peer, SHUT_WR);
                shut = true;
            }
            pollfd p{peer, static_cast<short>(POLLIN | (shut ? 0 : POLLOUT)), 0};
            if (::poll(&p, 1, 100) <= 0) {
                ++idle;
                continue;
            }
            idle = 0;
            if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
                ssize_t got = ::recv(peer, scratch, sizeof scratch, 0);
                if (got <= 0) break;
            }
            if (!shut && (p.revents & POLLOUT)) {
                ssize_t put = ::send(peer, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                if (put <= 0) break;
                sent += static_cast<std::size_t>(put);
            }
        }
        ::close(peer);
    }

    std::string input_;
    bool used_ = false;
    std::vector<std::thread> pumps_;
};

// The far end of a serial cable: every byte is in the client's input queue
// before the session starts; a thread reads and drops what the link writes.
class SerialServer {
public:
    // The bytes a pseudo-terminal's input queue holds at once.
    static constexpr std::size_t kMaxInput = 4000;

    bool Begin(const std::string& bytes) {
        if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return false;
        termios tio{};
        for (int fd : {master_, slave_}) {
            ::tcgetattr(fd, &tio);
            ::cfmakeraw(&tio);
            ::tcsetattr(fd, TCSANOW, &tio);
        }
        const std::filesystem::path link = fuzz::FuzzRoot() / "COM1:";
        std::error_code ec;
        std::filesystem::remove(link, ec);
        std::filesystem::create_symlink(::ttyname(slave_), link, ec);
        if (ec || ::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return false;
        // The terminal layer moves the bytes to the input queue on its own
        // time; the session must find them all there.
        for (int wait = 0; wait < 1000; ++wait) {
            int queued = 0;
            if (::ioctl(slave_, FIONREAD, &queued) == 0 && static_cast<std::size_t>(queued) >= bytes.size()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        stop_ = false;
        drain_ = std::thread([this] {
            char scratch[4096];
            while (!stop_) {
                pollfd p{master_, POLLIN, 0};
                if (::poll(&p, 1, 10) > 0 && ::read(master_, scratch, sizeof scratch) <= 0) break;
            }
        });
        return true;
    }
    void End() {
        stop_ = true;
        if (drain_.joinable()) drain_.join();
        for (int* fd : {&master_, &slave_}) {
            if (*fd >= 0) ::close(*fd);
            *fd = -1;
        }
    }

private:
    int master_ = -1;
    int slave_ = -1;
    std::atomic<bool> stop_{false};
    std::thread drain_;
};

struct World {
    FakeClock clock;
    FakeServer server;
    SerialServer serial;
    ApplicationState app;
    World() {
        fuzz::FuzzRoot();
        SetClock(&clock);
        SetBluetoothSocketFactory(&server);
        app.LoadDefaultConnectionTexts();
    }
};

World& TheWorld() {
    static World world;
    return world;
}

void FreshFolders() {
    std::error_code ec;
    const std::filesystem::path root = fuzz::FuzzRoot();
    std::filesystem::remove_all(root / "ToPDA", ec);
    std::filesystem::remove_all(root / "ToPC", ec);
    std::filesystem::create_directories(root / "ToPDA", ec);
    std::filesystem::create_directories(root / "ToPC", ec);
}

// The values both kinds of link settings share.
template <typename Settings>
Settings LinkSettings(bool encrypted, bool serial) {
    Settings settings;
    settings.linkType = serial ? kLinkCom : kLinkBluetooth;
    settings.port = 1;
    settings.server = u"00:11:22:33:44:55";
    settings.timeout = serial ? 0 : 3;
    settings.productCode = u"WC40";
    settings.terminalNumber = 7;
    settings.deviceIdentifier = u"00000000000001";
    settings.password = u"link-password";
    settings.encrypted = encrypted;
    return settings;
}

SyncLinkSettings SyncSettings(bool encrypted, bool serial) {
    SyncLinkSettings settings = LinkSettings<SyncLinkSettings>(encrypted, serial);
    settings.receiveFolder = u"\\ToPDA\\";
    settings.sendFolder = u"\\ToPC";
    return settings;
}

OnlineLinkSettings OnlineSettings(bool encrypted, bool serial) {
    return LinkSettings<OnlineLinkSettings>(encrypted, serial);
}

void RunSyncSession(SyncServerLink& link, int operation) {
    Text list;
    int count = 0;
    Text values[kOnlineSlotCount];
    switch (operation) {
        case 0: link.Synchronise(-1); break;
        case 1: link.RunOnlineRequest(u"a", u"b", u"c", u"d", u"\\ToPDA\\answer.txt"); break;
        case 2: link.ListFiles(u"\\data", true, list, count); break;
        case 3: link.GetFile(u"server.txt", u"", 1, false); break;
        case 4: {
            ServerInfo info;
            link.GetServerInfo(info);
            break;
        }
        case 5: {
            RelayedHttpRequest request;
            request.host = u"example.invalid";
            request.method = u"GET";
            RelayedHttpResponse response;
            link.RelayHttpRequest(request, response);
            break;
        }
        case 6: {
            std::string response;
            link.RelayRawRequest(u"endpoint", "request", u"", u"", response, true);
            break;
        }
        case 7: link.OnlineListRequest(u"list", list, count); break;
        case 8: link.OnlineReadValues(u"read", u"key", values); break;
        case 9: {
            OnlineValue written[kOnlineSlotCount];
            written[0] = {true, u"v"};
            link.OnlineWriteValues(u"write", u"key", written);
            break;
        }
        case 10: {
            bool accepted = false;
            link.OnlineCheck(u"check", u"key", u"S", u"value", accepted);
            break;
        }
        default: {
            bool replied = false;
            link.Ping(&replied);
            break;
        }
    }
}

void RunOnlineSession(OnlineServerLink& link, int operation, bool encrypted, bool serial) {
    const OnlineLinkSettings settings = OnlineSettings(encrypted, serial);
    Text out;
    switch (operation) {
        case 0: {
            link.StoreParameters(settings);
            if (link.Identify() != 0 || link.RequestOdbcConnection() != 0) break;
            link.injectionGuard = true;
            if (link.ExecuteRemoteSql(u"SELECT A FROM T") == 0) {
                for (bool more = link.MoveFirst(); more; more = link.MoveNext()) {
                    for (int column = 0; column <= link.GetFieldCount(); ++column) link.GetFieldValue(column);
                }
            }
            link.EndOnlineSession();
            break;
        }
        case 1: link.RunApplication(settings, true, 1, u"program", out); break;
        case 2: link.ListRunningApplications(settings, u"list", out); break;
        case 3: link.RequestServerDateTime(settings, out); break;
        default: {
            if (link.PrintThroughServer(settings, out) != 0) break;
            std::array<int, 4> caps{};
            int height = 0;
            if (link.HdcConnect(u"document", out) == 0 && link.HdcGetDeviceCaps(caps, out) == 0 &&
                link.HdcGetTextHeight(u"text", 0, height, out) == 0) {
                link.HdcGetTextHeightEx(u"text", 0, height, out);
            }
            link.EndRemotePrinting();
            break;
        }
    }
}

constexpr int kSyncSessions = 12;
constexpr int kOnlineSessions = 5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The socket pair's buffers hold a few hundred kilobytes; longer inputs
    // add nothing a shorter one cannot reach.
    if (size < 2 || size > 100000) return 0;
    World& world = TheWorld();
    FreshFolders();
    const int operation = data[0] % (kSyncSessions + kOnlineSessions);
    const bool encrypted = (data[1] & 1) != 0;
    const bool serial = (data[1] & 2) != 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    if (serial) {
        if (bytes.size() > SerialServer::kMaxInput || !world.serial.Begin(bytes)) {
            world.serial.End();
            return 0;
        }
    } else {
        world.server.Begin(bytes);
    }
    if (operation < kSyncSessions) {
        SyncServerLink link(&world.app, SyncSettings(encrypted, serial), nullptr, nullptr);
        RunSyncSession(link, operation);
    } else {
        OnlineServerLink link;
        RunOnlineSession(link, operation - kSyncSessions, encrypted, serial);
    }
    world.server.End();
    world.serial.End();
    return 0;
}
