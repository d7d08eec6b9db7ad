// Fuzzes what the client makes of the navigator program's answers: the
// bytes come from a peer on the loopback address that closes after them,
// the link reads one answer to a command document, and the answer is
// checked as the command actions and the position request check it. An
// answer must be the bytes up to the first blank line, the first zero byte
// or the size limit, whichever comes first; a check fails only with the
// codes and ids it was given.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "navigation/navigator_link.h"

namespace {

using namespace wc;

// A listening socket on 127.0.0.1 for the whole run; its port.
int Listener(int& port) {
    static int listener = -1;
    static int listening = 0;
    if (listener < 0) {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 4) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            __builtin_trap();
        }
        listening = ntohs(address.sin_port);
    }
    port = listening;
    return listener;
}

bool KnownFailure(const std::optional<NavigatorFailure>& failure, std::u16string_view id) {
    return failure->errorId.view() == id && (failure->code == -1002 || failure->code == -1004 || failure->code == -1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The peer's bytes must fit the socket's buffer in one send.
    if (size > 32768) return 0;
    int port = 0;
    int listener = Listener(port);
    NavigatorLink link;
    link.SetWait(NavigatorWait{1, 2, 1});
    if (link.Connect(port)) __builtin_trap();
    int peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) __builtin_trap();
    if (size > 0 && ::send(peer, data, size, MSG_NOSIGNAL) != static_cast<ssize_t>(size)) __builtin_trap();
    ::shutdown(peer, SHUT_WR);

    Text answer;
    std::optional<NavigatorFailure> read = link.Exchange(NavigatorDocument(u"<GetPosition/>\r\n"), answer);
    link.Disconnect();
    ::close(peer);

    // The bytes the answer may hold: up to the first blank line, zero byte or limit.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::size_t taken = std::min<std::size_t>(size, NavigatorLink::kAnswerLimit);
    const std::size_t blank = bytes.substr(0, taken).find("\r\n\r\n");
    if (blank != std::string_view::npos) taken = blank + 4;
    taken = std::min(taken, bytes.substr(0, taken).find('\0'));
    if (read) {
        if (taken != 0 || read->code != -708) __builtin_trap();
        return 0;
    }
    if (taken == 0 || answer.GetLength() > static_cast<int>(taken)) __builtin_trap();
    const int end = answer.Find(u"\r\n\r\n");
    if (end >= 0 && end != answer.GetLength() - 4) __builtin_trap();

    static constexpr AnswerErrorIds kIds{u"A", u"B", u"C"};
    for (bool acceptMissing : {false, true}) {
        if (auto failure = CheckNavigatorAnswer(answer, kIds, acceptMissing)) {
            if (!KnownFailure(failure, u"A") && !KnownFailure(failure, u"B") && !KnownFailure(failure, u"C")) {
                __builtin_trap();
            }
            if (acceptMissing && failure->errorId == u"B") __builtin_trap();
        }
    }
    NavigatorPosition position;
    if (auto failure = ReadNavigatorPosition(answer, position)) {
        if (failure->errorId.IsEmpty()) __builtin_trap();
    } else if (position.location1.GetLength() + position.location2.GetLength() > answer.GetLength()) {
        __builtin_trap();
    }
    return 0;
}
