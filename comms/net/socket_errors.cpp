// The Winsock failure table of the network clients; see socket_errors.h.
#include "comms/net/socket_errors.h"

#include <cerrno>
#include <string_view>

#include "foundation/numbers.h"

namespace wc::net {

namespace {

struct ErrnoCode {
    int errnoValue;
    int winsock;
};

constexpr ErrnoCode kErrnoCodes[] = {
    {EINTR, 10004},         {EBADF, 10009},           {EACCES, 10013},        {EFAULT, 10014},
    {EINVAL, 10022},        {EMFILE, 10024},          {ENFILE, 10024},        {EAGAIN, 10035},
    {EINPROGRESS, 10035},   {EALREADY, 10037},        {ENOTSOCK, 10038},      {EDESTADDRREQ, 10039},
    {EMSGSIZE, 10040},      {EPROTOTYPE, 10041},      {ENOPROTOOPT, 10042},   {EPROTONOSUPPORT, 10043},
    {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045},    {EPFNOSUPPORT, 10046},  {EAFNOSUPPORT, 10047},
    {EADDRINUSE, 10048},    {EADDRNOTAVAIL, 10049},   {ENETDOWN, 10050},      {ENETUNREACH, 10051},
    {ENETRESET, 10052},     {ECONNABORTED, 10053},    {ECONNRESET, 10054},    {EPIPE, 10054},
    {ENOBUFS, 10055},       {ENOMEM, 10055},          {EISCONN, 10056},       {ENOTCONN, 10057},
    {ESHUTDOWN, 10058},     {ETIMEDOUT, 10060},       {ECONNREFUSED, 10061},  {EHOSTDOWN, 10064},
    {EHOSTUNREACH, 10065},
};

// Which steps list a code with this text: S, O, I, C as letters.
struct FailureRow {
    int code;
    std::string_view steps;
    const char16_t* text;
};

constexpr FailureRow kFailureRows[] = {
    {10004, "C", u"\r\nThe blocking Windows Sockets 1.1 Specification call was canceled, or the socket was closed!"},
    {10013, "C", u"\r\nAn attempt to connect a datagram socket to a broadcast address failed because the setsockopt option SO_BROADCAST is not enabled!"},
    {10014, "O", u"\r\nThe optval parameter is not in a valid part of the process address space or the optlen parameter is too small!"},
    {10014, "I", u"\r\nThe lpvInBuffer, lpvOutBuffer lpcbBytesReturned, lpOverlapped, or lpCompletionRoutine argument is not totally contained in a valid part of the user address space, or the cbInBuffer or cbOutBuffer argument is too small!"},
    {10014, "C", u"\r\nThe name or namelen parameter is not a valid part of the user address space, the namelen parameter is too small, or the name parameter contains incorrect address format for the associated address family!"},
    {10022, "O", u"\r\nThe level parameter is not valid, or the information in optval is not valid!"},
    {10022, "I", u"\r\nThe dwIoControlCode parameter is not a valid command, a supplied input parameter is not acceptable, or the command is not applicable to the type of socket supplied!"},
    {10022, "C", u"\r\nThe parameter s is a listening socket!"},
    {10024, "S", u"\r\nNo more socket descriptors are available!"},
    {10035, "I", u"\r\nThe socket is marked as nonblocking and the requested operation would block!"},
    {10035, "C", u"\r\nThe socket is marked as nonblocking and the connection cannot be completed immediately!"},
    {10036, "SOC", u"\r\nA blocking Windows Sockets 1.1 Specification call is in progress, or the service provider is still processing a callback function!"},
    {10036, "I", u"\r\nThe function is invoked when a callback is in progress!"},
    {10037, "C", u"\r\nA nonblocking connect call is in progress on the specified socket. To preserve backward compatibility, this error is reported as WSAEINVAL to Windows Sockets 1.1 Specification applications that link to either Winsock.dll or Wsock32.dll!"},
    {10038, "OIC", u"\r\nThe descriptor is not a socket!"},
    {10041, "S", u"\r\nThe specified protocol is the wrong type for this socket!"},
    {10042, "O", u"\r\nThe option is unknown or unsupported for the specified provider or the socket!"},
    {10043, "S", u"\r\nThe specified protocol is not supported!"},
    {10044, "S", u"\r\nThe specified socket type is not supported in this address family!"},
    {10045, "I", u"\r\nThe specified ioctl command cannot be realized. For example, the structures specified in SIO_SET_QOS cannot be satisfied!"},
    {10047, "S", u"\r\nThe specified address family is not supported!"},
    {10047, "C", u"\r\nAddresses in the specified family cannot be used with this socket!"},
    {10048, "C", u"\r\nThe socket's local address is already in use and the socket was not marked to allow address reuse with SO_REUSEADDR. This error usually occurs when executing bind, but it could be delayed until the connect function if the bind was to a partially wildcard address (involving ADDR_ANY) and if a specific address needs to be committed at the time of the connect function!"},
    {10049, "C", u"\r\nThe remote address is not a valid address (such as ADDR_ANY)!"},
    {10050, "S", u"\r\nThe network subsystem or the associated service provider has failed!"},
    {10050, "OIC", u"\r\nThe network subsystem has failed!"},
    {10051, "C", u"\r\nThe network cannot be reached from this host at this time!"},
    {10052, "O", u"\r\nThe connection has timed out when SO_KEEPALIVE is set!"},
    {10055, "S", u"\r\nNo buffer space is available. The socket cannot be created!"},
    {10055, "C", u"\r\nNo buffer space is available. The socket cannot be connected!"},
    {10056, "C", u"\r\nThe socket is already connected (connection-oriented sockets only)!"},
    {10057, "O", u"\r\nThe connection has been reset when SO_KEEPALIVE is set!"},
    {10060, "C", u"\r\nAn attempt to connect timed out without establishing a connection.!"},
    {10061, "C", u"\r\nThe attempt to connect was forcefully rejected!"},
    {10093, "SO", u"\r\nA successful WSAStartup call must occur before using the socket function!"},
    {10093, "C", u"\r\nA successful WSAStartup call must occur before using the connect function!"},
};

char StepLetter(SocketStep step) {
    switch (step) {
        case SocketStep::Create: return 'S';
        case SocketStep::Option: return 'O';
        case SocketStep::Control: return 'I';
        case SocketStep::Connect: return 'C';
    }
    return 'C';
}

}  // namespace

int WinsockCode(int errnoValue) {
    for (const ErrnoCode& row : kErrnoCodes) {
        if (row.errnoValue == errnoValue) return row.winsock;
    }
    return 10000 + errnoValue;
}

Text SocketFailureText(const Text& prefix, int winsockCode, SocketStep step) {
    char letter = StepLetter(step);
    for (const FailureRow& row : kFailureRows) {
        if (row.code == winsockCode && row.steps.find(letter) != std::string_view::npos) {
            return prefix + row.text;
        }
    }
    return prefix + u"\r\n(" + IntToText(winsockCode) + u").";
}

}  // namespace wc::net
