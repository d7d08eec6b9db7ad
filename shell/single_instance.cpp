// One instance per device root: an advisory lock on a file, and a local
// socket through which a second start asks the first to come to the front.
#include "shell/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace wc {

namespace fs = std::filesystem;

namespace {

constexpr char kLockName[] = ".wclient.lock";
constexpr char kSocketName[] = ".wclient.sock";
constexpr std::string_view kRequest = "ACTIVATE\n";
constexpr std::string_view kShown = "SHOWN\n";
constexpr std::string_view kNoWindow = "NOWINDOW\n";
// How long one side waits for the other's line; a peer that says nothing in
// that time is treated as gone.
constexpr int kAnswerWaitMs = 2000;

// The socket address: the socket file beside the lock when its path fits,
// else a name in the abstract namespace made from the folder, which the
// peer checks below keep to the same user all the same.
socklen_t SocketAddress(const fs::path& folder, sockaddr_un& address, bool& isFile) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::string path = (folder / kSocketName).string();
    if (path.size() < sizeof address.sun_path) {
        std::memcpy(address.sun_path, path.data(), path.size());
        isFile = true;
        return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    }
    std::string name = "wclient-" + std::to_string(std::hash<std::string>{}(folder.string()));
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    isFile = false;
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

// True when the other end of a connected local socket runs as this user.
bool PeerIsSameUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
    return credentials.uid == geteuid();
}

// Reads one line of at most a few bytes, waiting a bounded time.
std::string ReadLine(int fd) {
    std::string line;
    char c = 0;
    while (line.size() < 32) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, kAnswerWaitMs) <= 0) break;
        ssize_t n = read(fd, &c, 1);
        if (n <= 0) break;
        line += c;
        if (c == '\n') break;
    }
    return line;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

SingleInstance::SingleInstance(fs::path folder) : folder_(std::move(folder)) {}

SingleInstance::~SingleInstance() {
    if (listener_.joinable()) {
        std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(stopFd_, &one, sizeof one);
        listener_.join();
    }
    if (listenFd_ >= 0) close(listenFd_);
    if (stopFd_ >= 0) close(stopFd_);
    if (socketFileBound_) {
        std::error_code ec;
        fs::remove(folder_ / kSocketName, ec);
    }
    if (lockFd_ >= 0) close(lockFd_);   // releases the lock
}

InstanceStart SingleInstance::Start(ActivateRequest onActivate) {
    onActivate_ = std::move(onActivate);
    if (TakeLock()) {
        Listen();
        return InstanceStart::First;
    }
    for (int attempt = 1; attempt <= kSearchTries; ++attempt) {
        if (AskRunningInstance()) return InstanceStart::ActivatedOther;
        if (attempt < kSearchTries) GetClock().Sleep(kSearchPauseMs);
    }
    return InstanceStart::StartedAnyway;
}

bool SingleInstance::TakeLock() {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    lockFd_ = open((folder_ / kLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) return true;   // no lock file possible: nothing to share it with
    if (flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return true;
    close(lockFd_);
    lockFd_ = -1;
    return false;
}

bool SingleInstance::Listen() {
    sockaddr_un address{};
    bool isFile = false;
    socklen_t length = SocketAddress(folder_, address, isFile);
    listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return false;
    // A socket file left by an instance that died is stale: the lock says so.
    if (isFile) unlink(address.sun_path);
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listenFd_, 4) != 0) {
        close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    if (isFile) {
        chmod(address.sun_path, 0600);
        socketFileBound_ = true;
    }
    stopFd_ = eventfd(0, EFD_CLOEXEC);
    if (stopFd_ < 0) return false;
    listener_ = std::thread([this] { ServeRequests(); });
    return true;
}

void SingleInstance::ServeRequests() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        int connection = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        AnswerOne(connection);
        close(connection);
    }
}

void SingleInstance::AnswerOne(int connection) {
    if (!PeerIsSameUser(connection)) return;
    if (ReadLine(connection) != kRequest) return;
    bool shown = onActivate_ && onActivate_();
    WriteAll(connection, shown ? kShown : kNoWindow);
}

bool SingleInstance::AskRunningInstance() {
    sockaddr_un address{};
    bool isFile = false;
    socklen_t length = SocketAddress(folder_, address, isFile);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool shown = false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && PeerIsSameUser(fd) &&
        WriteAll(fd, kRequest)) {
        shown = ReadLine(fd) == kShown;
    }
    close(fd);
    return shown;
}

}  // namespace wc
