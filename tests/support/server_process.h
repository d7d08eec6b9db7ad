// A real server program started by a test on a loopback port: a free port is
// picked, the program is started with its arguments (its output goes to a
// log file), and the test waits, with a bound, until the port accepts a
// connection on a socket the program itself listens on. Tests run in
// parallel, so a picked port can be taken by another process before the
// server binds it: such a start is tried again on fresh ports. The server is
// always stopped at the end (SIGTERM, then SIGKILL after a bounded wait).
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace wc::test {

// A TCP port on 127.0.0.1 that nothing listens on right now.
inline int FreeLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

// Whether something accepts TCP connections on the loopback port.
inline bool PortAccepts(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool accepted = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return accepted;
}

// Whether the process holds a listening TCP socket on the loopback port (one
// that another process listens on does not count).
inline bool ProcessListensOn(pid_t pid, int port) {
    std::vector<std::string> inodes;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);   // the heading
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
            std::size_t colon = local.rfind(':');
            if (state != "0A" || colon == std::string::npos) continue;   // 0A: listening
            if (std::stoi(local.substr(colon + 1), nullptr, 16) == port) inodes.push_back("socket:[" + inode + "]");
        }
    }
    if (inodes.empty()) return false;
    std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    DIR* fds = ::opendir(folder.c_str());
    if (fds == nullptr) return false;
    bool found = false;
    while (dirent* entry = ::readdir(fds)) {
        char target[64] = {};
        std::string link = folder + "/" + entry->d_name;
        ssize_t size = ::readlink(link.c_str(), target, sizeof target - 1);
        if (size <= 0) continue;
        for (const std::string& inode : inodes) found = found || inode == target;
    }
    ::closedir(fds);
    return found;
}

class ServerProcess {
public:
    ServerProcess() = default;
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess() { Stop(); }

    // Picks `count` free loopback ports, builds the program's arguments for
    // them with argvFor and starts it; a server that dies before it listens
    // (its port was taken meanwhile) is started again on new ports, three
    // tries in all. The ports are left in `ports`; the first `listened` of
    // them (all by default) are waited for.
    bool StartOnFreePorts(std::size_t count,
                          const std::function<std::vector<std::string>(const std::vector<int>&)>& argvFor,
                          const std::string& logFile, std::vector<int>& ports, std::size_t listened = SIZE_MAX) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            ports.clear();
            for (std::size_t i = 0; i < count; ++i) ports.push_back(FreeLoopbackPort());
            std::vector<int> waited(ports.begin(), ports.begin() + std::min(listened, ports.size()));
            if (Start(argvFor(ports), waited, logFile)) return true;
        }
        return false;
    }

    // Starts the program and waits up to 20 s for each port to accept
    // connections on a socket of the program's own; false (and the server
    // stopped) when it does not.
    bool Start(const std::vector<std::string>& argv, const std::vector<int>& ports, const std::string& logFile) {
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
        std::vector<std::string> args = argv;
        std::vector<char*> pointers;
        for (std::string& a : args) pointers.push_back(a.data());
        pointers.push_back(nullptr);
        bool started = posix_spawn(&pid_, args[0].c_str(), &files, nullptr, pointers.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&files);
        log_ = logFile;
        if (!started) {
            pid_ = 0;
            return false;
        }
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int port : ports) {
            while (!PortAccepts(port) || !ProcessListensOn(pid_, port)) {
                if (std::chrono::steady_clock::now() > deadline || !Running()) {
                    Stop();
                    return false;
                }
                pollfd none{-1, 0, 0};
                ::poll(&none, 0, 20);   // the server is still starting
            }
        }
        return true;
    }

    bool Running() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = 0;
            return false;
        }
        return true;
    }

    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 250; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = 0;
                return;
            }
            pollfd none{-1, 0, 0};
            ::poll(&none, 0, 20);
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

    std::string Log() const {
        std::ifstream in(log_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    pid_t pid_ = 0;
    std::string log_;
};

}  // namespace wc::test
