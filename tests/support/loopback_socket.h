// The listening socket of the tests' own peers: TCP on 127.0.0.1, on a port
// the system picks.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace wc::test {

// A socket of `type` (SOCK_STREAM with any SOCK_ flags) listening on a
// loopback port; `address` receives the address it is bound to, port
// included. -1 when it cannot be made.
inline int ListenOnLoopback(int backlog, sockaddr_in& address, int type = SOCK_STREAM) {
    address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int fd = ::socket(AF_INET, type, 0);
    if (fd < 0) return -1;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace wc::test
