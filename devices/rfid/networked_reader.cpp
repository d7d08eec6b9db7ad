// The networked reader's connection and command exchange; see
// networked_reader.h.
#include "devices/rfid/networked_reader.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "comms/link_transport.h"
#include "foundation/code_pages.h"
#include "foundation/hex_texts.h"
#include "foundation/numbers.h"
#include "foundation/system_services.h"
#include "platform/clock.h"
#include "shell/application_state.h"

namespace wc {

namespace {

constexpr char16_t kPing[] = u"PING\r\n";
constexpr char16_t kPrompt[] = u"OK>\r\n";
// Six tries with five pauses between them: a reader that never answers the handshake costs 15 s of
// sleep beyond the tries' own waits.
constexpr int kHandshakeTries = 6;
constexpr std::uint32_t kHandshakePauseMs = 3000;
constexpr std::uint32_t kAnswerPauseMs = 250;

ReaderFailure Failure(int code, const char16_t* message, const char16_t* errorId) {
    return {code, Text(message), Text(errorId)};
}

// One byte of what waits on the non-blocking socket.
bool ReadOneByte(int fd, Text& answer) {
    unsigned char byte = 0;
    // MSG_DONTWAIT makes the read return at once; nothing waiting, an error or a closed peer all
    // give false.
    if (::recv(fd, &byte, 1, MSG_DONTWAIT) != 1) return false;
    answer += static_cast<char16_t>(byte);
    return true;
}

// The host's IPv4 address: a dotted address as it stands, else the text
// looked up as a name (which also reads the looser numeric forms).
const char16_t* ResolveReaderHost(const Text& host, in_addr& address) {
    std::uint8_t dotted[4];
    if (link::ParseDottedAddress(host, dotted)) {
        // The four parsed bytes go in order into the address, which is its network byte order.
        std::memcpy(&address, dotted, 4);
        return nullptr;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string name = NarrowCopy(host);
    // An empty name, a name with an embedded zero (which c_str would cut short) or a failed lookup
    // each give error id 1.487.
    if (name.empty() || name.find('\0') != std::string::npos || ::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0) {
        return u"1.487";
    }
    // A lookup with no address gives 1.488; the list is freed when one came back.
    if (!found || !found->ai_addr) {
        if (found) ::freeaddrinfo(found);
        return u"1.488";
    }
    // The AF_INET hint makes the first result's address a sockaddr_in; only that first address is
    // used.
    address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return nullptr;
}

}  // namespace

NetworkedReader::~NetworkedReader() { Close(); }

NetworkedReader& NetworkedReaderOf(ApplicationState& app) { return app.UpperParts.Get<NetworkedReader>(); }

void NetworkedReader::Close() {
    if (socket < 0) return;
    ::shutdown(socket, SHUT_WR);
    ::shutdown(socket, SHUT_RD);
    ::close(socket);
    socket = -1;
}

ReaderFailure NetworkedReader::Open(const Text& host, int port, int timeLimitValue) {
    // Stored first: the same value limits the connect steps below and every later answer wait.
    timeLimit = timeLimitValue;
    // One connection for the program: an earlier one is not left open.
    Close();
    socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) return Failure(-702, u"Error creating the socket!", u"1.486");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (const char16_t* errorId = ResolveReaderHost(host, address.sin_addr)) {
        // Each failure after the socket exists closes it, so a failed open leaves the reader not
        // connected.
        Close();
        return Failure(-703, u"Error finding host by address!", errorId);
    }
    // For example a limit of 200 gives 60 steps and 10 gives 10; 0 or less passes through
    // unchanged.
    const int steps = std::min(timeLimit, kLongestConnectSteps);
    if (ConnectWithTimeout(socket, reinterpret_cast<sockaddr*>(&address), sizeof address, true, steps) != 0) {
        Close();
        return Failure(-703, u"Error connecting the socket!", u"1.489");
    }
    Text answer;
    for (int attempt = 1; attempt <= kHandshakeTries; ++attempt) {
        // Each try starts from an empty answer; only an answer of exactly the prompt ends the
        // handshake.
        answer.Empty();
        SendCommand(Text(kPing), answer);
        if (answer == kPrompt) break;
        if (attempt == kHandshakeTries) {
            Close();
            // The last try's answer follows the PING text in the message.
            return {-910, u"Error executing PING command!\r\n" + Text(kPing) + answer, Text(u"1.491")};
        }
        GetClock().Sleep(kHandshakePauseMs);
    }
    Text ignored;
    SendCommand(Text(u"ATTRIBUTE IDREPORT=OFF\r\n"), ignored);
    return {};
}

ReaderFailure NetworkedReader::SendCommand(const Text& command, Text& reply) {
    char drained[1000];
    // Reads of up to 1000 bytes each, stopping when nothing waits or kMaxAnswerBytes have gone.
    for (int thrown = 0; thrown < kMaxAnswerBytes;) {
        ssize_t got = ::recv(socket, drained, sizeof drained, MSG_DONTWAIT);
        if (got <= 0) break;
        thrown += static_cast<int>(got);
    }
    if (!command.IsEmpty()) {
        std::string bytes = NarrowCopy(command);
        // MSG_NOSIGNAL turns a send to a closed peer into an error result instead of a SIGPIPE
        // signal.
        ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) return Failure(-913, u"Error sending command!", u"1.505");
        if (static_cast<std::size_t>(sent) != bytes.size()) return Failure(-913, u"Error sending command!", u"1.506");
    }
    Clock& clock = GetClock();
    const std::int64_t startSeconds = clock.NowUnixMillis() / 1000;
    // For example a limit of 5000 waits 5000 ms; 0 or 90000 wait 60000 ms.
    const std::int64_t limitMs = timeLimit > 0 ? std::min(timeLimit, kLongestAnswerWaitMs) : kLongestAnswerWaitMs;
    Text answer;
    bool lastReadGotByte = true;
    for (;;) {
        if (!answer.IsEmpty() && !lastReadGotByte) break;
        if (answer.GetLength() >= kMaxAnswerBytes) break;
        if (!ReadOneByte(socket, answer)) {
            clock.Sleep(kAnswerPauseMs);
            // After a 250 ms sleep a second read decides: if it also finds nothing and some byte
            // already came, the next pass ends the answer.
            lastReadGotByte = ReadOneByte(socket, answer);
        } else {
            lastReadGotByte = true;
        }
        // Whole seconds: with a 5000 ms limit the loop ends once the second count has risen by 6,
        // that is after 5 to 6 s.
        if ((clock.NowUnixMillis() / 1000 - startSeconds) * 1000 > limitMs) break;
    }
    reply = answer;
    return {};
}

bool ScanReaderAnswer(const Text& answer, const std::function<ReaderLine(const Text& line)>& judge) {
    int start = 0;
    for (;;) {
        int end = answer.Find(u"\r\n", start);
        if (end < 0) return false;
        Text line = answer.Mid(start, end - start).MakeUpper();
        start = end + 2;
        if (line.StartsWith(u"EVT:")) continue;
        // For example "evt:x\r\nok>\r\n" skips the event line and succeeds on "OK>" without
        // calling judge.
        if (line == u"OK>") return true;
        switch (judge(line)) {
            case ReaderLine::Next: break;
            case ReaderLine::Succeed: return true;
            case ReaderLine::Fail: return false;
        }
    }
}

Text ReaderSelection(const Text& tagId, const Text& epc, const Text& selectionAddress, const Text& selectionData) {
    // A tag id wins over an EPC and an EPC over data; the count in HEX() is the data's length in
    // characters, for example 2 for "AB".
    if (!tagId.IsEmpty()) return u" WHERE TAGID=H" + tagId;
    if (!epc.IsEmpty()) return u" WHERE EPCID=H" + epc;
    if (!selectionData.IsEmpty()) {
        return u" WHERE HEX(" + selectionAddress + u"," + IntToText(selectionData.GetLength()) + u")=H" +
               TextToHex(selectionData);
    }
    return Text();
}

bool IsCommandValue(const Text& value) { return value.FindOneOf(u"\r\n") < 0; }

bool IsHexTagId(const Text& value) {
    // An empty value has no unit to fail on and passes.
    for (char16_t unit : value.view()) {
        bool digit = (unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'F') || (unit >= u'a' && unit <= u'f');
        if (!digit) return false;
    }
    return true;
}

}  // namespace wc
