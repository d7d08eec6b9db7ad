// The navigator link: the TCP connection to the navigator program on the
// loopback address, one document sent and its answer read byte by byte up
// to the blank line that ends it, and the answer's check as XML.
#include "navigation/navigator_link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "foundation/code_pages.h"
#include "foundation/text_fields.h"
#include "foundation/xml_document.h"
#include "foundation/xml_text.h"

namespace wc {

namespace {

// Exchange searches the whole received buffer for this after every byte, so the four characters
// may arrive across separate reads.
constexpr char kAnswerEnd[] = "\r\n\r\n";

// Adds O_NONBLOCK to the socket's existing flags rather than replacing them, and fails if either
// fcntl call fails. Without it, recv in Exchange would block instead of returning EAGAIN, and the
// poll-based idle count would never run.
bool SetNonBlocking(int socket) {
    int flags = ::fcntl(socket, F_GETFL, 0);
    return flags >= 0 && ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Used only on a descriptor not yet stored in socket_, so a failed Connect holds nothing.
void CloseSocket(int socket) {
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}

// Every answer fault shares this message; only the code and the id tell them apart.
NavigatorFailure ReadingFailure(int code, const char16_t* id) {
    return NavigatorFailure{code, u"Error reading answer from SatNav!", id};
}

}  // namespace

NavigatorLink::~NavigatorLink() {
    // The device left the socket to the system at the program's end; here
    // the part closes what it holds when the state goes.
    if (socket_ >= 0) ::close(socket_);
}

// The connect call runs while the socket is still blocking, so it waits as long as the system's
// connect does. The socket becomes non-blocking only after it is connected.
std::optional<NavigatorFailure> NavigatorLink::Connect(int port) {
    if (socket_ >= 0) Disconnect();
    if (port == 0) port = kDefaultPort;
    // A number past the port range would be cut to some other port.
    if (port < 0 || port > 65535) return NavigatorFailure{-703, u"Error connecting the socket!", u"1.1246"};
    // SOCK_CLOEXEC keeps the descriptor from passing to any program started through exec.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return NavigatorFailure{-702, u"Error creating the socket!", u"1.1243"};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int connected;
    // Only a connect interrupted by a signal is tried again. Any other failure closes the
    // descriptor and reports -703, the same result as an out-of-range port.
    do {
        connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (connected != 0 && errno == EINTR);
    if (connected != 0) {
        CloseSocket(fd);
        return NavigatorFailure{-703, u"Error connecting the socket!", u"1.1246"};
    }
    if (!SetNonBlocking(fd)) {
        CloseSocket(fd);
        return NavigatorFailure{-704, u"Error configuring the socket!", u"1.1247"};
    }
    // socket_ is set only after every step has succeeded, so any failure leaves IsConnected false.
    socket_ = fd;
    return std::nullopt;
}

bool NavigatorLink::Disconnect() {
    if (socket_ < 0) return false;
    ::shutdown(socket_, SHUT_WR);
    ::shutdown(socket_, SHUT_RD);
    // socket_ is reset whatever close returns, so a failed close still leaves the link
    // unconnected.
    bool closed = ::close(socket_) == 0;
    socket_ = -1;
    return closed;
}

std::optional<NavigatorFailure> NavigatorLink::Exchange(const Text& document, Text& answer) {
    const std::string bytes = ToUtf8(document);
    // MSG_NOSIGNAL makes a write to a peer that has gone return an error instead of raising
    // SIGPIPE. A partial send is not continued: it fails with id 1.1249, while a negative result
    // fails with 1.1248.
    ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0) return NavigatorFailure{-707, u"Error writing to the socket!", u"1.1248"};
    if (static_cast<std::size_t>(sent) != bytes.size()) {
        return NavigatorFailure{-707, u"Error writing to the socket!", u"1.1249"};
    }
    std::string received;
    int idle = 0;
    // One byte per recv means nothing past the blank line is consumed. At kAnswerLimit bytes the
    // loop stops even without the blank line, and the answer is whatever has arrived.
    while (received.size() < static_cast<std::size_t>(kAnswerLimit)) {
        char byte = 0;
        ssize_t got = ::recv(socket_, &byte, 1, 0);
        if (got == 1) {
            received += byte;
            idle = 0;
            if (received.find(kAnswerEnd) != std::string::npos) break;
            continue;
        }
        // A peer that closed the connection sends nothing more.
        if (got == 0) break;
        // Only "no data yet" and interruptions lead to a wait. Any other recv error ends the read
        // with what has come so far.
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) break;
        // With the defaults, the first byte is awaited for 240 steps of 500 ms, which is 120 s.
        // After that, 5 idle steps (2.5 s) without a byte end the read. A step counts as idle only
        // when poll times out or fails, and every byte received resets the count.
        if (idle >= wait_.firstByteSteps || (!received.empty() && idle >= wait_.nextByteSteps)) break;
        pollfd ready{socket_, POLLIN, 0};
        if (::poll(&ready, 1, wait_.stepMilliseconds) <= 0) ++idle;
    }
    // The answer ends at its first zero byte, as a C string would.
    received.resize(std::min(received.size(), received.find('\0')));
    Text text = FromUtf8(received.data(), static_cast<int>(received.size()));
    // An answer left empty (no bytes, or a zero byte first) fails with -708, and answer keeps its
    // previous value.
    if (text.IsEmpty()) return ReadingFailure(-708, u"1.1250");
    answer = text;
    return std::nullopt;
}

// One link per application state, taken from its UpperParts.
NavigatorLink& NavigatorLinkOf(ApplicationState& app) { return app.UpperParts.Get<NavigatorLink>(); }

// The closing tag is followed by two more line ends, so the document ends in a blank line, the
// same mark Exchange looks for in answers.
Text NavigatorDocument(const Text& commandLines) {
    return u"<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<Commands>\r\n" + commandLines +
           u"</Commands>\r\n\r\n\r\n";
}

namespace {

// The answer's root element, or the failure of ids A and B.
std::optional<NavigatorFailure> AnswerRoot(const XmlDocument& document, const AnswerErrorIds& ids,
                                           XmlNode*& root) {
    // root is set even on failure, where it is null.
    root = document.Root();
    if (!root) return ReadingFailure(-1002, ids.noRoot);
    return std::nullopt;
}

// Only an Error value equal to TRUE, ignoring case, fails; any other value, empty included,
// passes. The failure message carries the root's inner text after a line break.
std::optional<NavigatorFailure> CheckRoot(XmlNode* root, const AnswerErrorIds& ids, bool acceptMissingError) {
    XmlAttribute* error = FindXmlAttribute(root, u"Error");
    if (!error) {
        if (acceptMissingError) return std::nullopt;
        return ReadingFailure(-1004, ids.noErrorAttribute);
    }
    if (XmlAttributeValueText(error).EqualsNoCase(u"TRUE")) {
        return NavigatorFailure{-1, u"Error executing command on SatNav!\r\n" + XmlInnerText(root, 0),
                                ids.commandFailed};
    }
    return std::nullopt;
}

}  // namespace

std::optional<NavigatorFailure> CheckNavigatorAnswer(const Text& answer, const AnswerErrorIds& ids,
                                                     bool acceptMissingError) {
    XmlDocument document(ToUtf8(answer));
    XmlNode* root = nullptr;
    if (auto failure = AnswerRoot(document, ids, root)) return failure;
    return CheckRoot(root, ids, acceptMissingError);
}

std::optional<NavigatorFailure> ReadNavigatorPosition(const Text& answer, NavigatorPosition& position) {
    // noErrorAttribute is null; CheckRoot is called with acceptMissingError true, so that id is
    // never reported.
    static constexpr AnswerErrorIds kIds{u"1.1358", nullptr, u"1.1359"};
    XmlDocument document(ToUtf8(answer));
    XmlNode* root = nullptr;
    if (auto failure = AnswerRoot(document, kIds, root)) return failure;
    if (auto failure = CheckRoot(root, kIds, true)) return failure;
    struct Element {
        const char16_t* name;
        const char16_t* missingId;
        Text value;
    };
    // The elements are looked up in this order and the first missing one fails with its id, so an
    // answer lacking both Speed and Heading reports 1.1362. The values are copied out below by
    // index 0 to 3.
    Element elements[] = {
        {u"UTCTime", u"1.1360", {}}, {u"Location", u"1.1361", {}}, {u"Speed", u"1.1362", {}},
        {u"Heading", u"1.1363", {}},
    };
    for (Element& element : elements) {
        XmlNode* node = FindXmlChild(root, 0, element.name, true, true);
        if (!node) return ReadingFailure(-1002, element.missingId);
        element.value = XmlInnerText(node, 0);
    }
    position.utcTime = elements[0].value;
    // For example, a Location of "12.5, 48.1" gives location1 "12.5" and location2 "48.1".
    position.location1 = GetFieldByChar(elements[1].value, 0, u',').Trim();
    position.location2 = GetFieldByChar(elements[1].value, 1, u',').Trim();
    position.speed = elements[2].value;
    position.heading = elements[3].value;
    return std::nullopt;
}

}  // namespace wc
