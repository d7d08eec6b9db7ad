// The networked RFID reader: one TCP connection for the whole program to a
// reader spoken to in a line-oriented ASCII command language. Commands are
// sent one byte per character (the low 8 bits), answers read one character
// per byte; every command the client composes ends with CR LF. An answer is
// complete at the first pause of about 250 ms (a read that finds nothing, a
// 250 ms sleep of the clock service, a second read that finds nothing) after
// at least one byte, or when the connection's time limit has passed on a
// clock of whole seconds; its content plays no part in ending it.
//
// The connection belongs to the application state and outlives pages.
// Whatever time limit the project gives (0 or less included), an answer is
// awaited at most kLongestAnswerWaitMs and holds at most kMaxAnswerBytes,
// the connect waits at most kLongestConnectSteps steps, and the drain before
// a command throws away at most kMaxAnswerBytes: a reader that never pauses
// cannot hold the page. An open while connected closes the earlier socket
// first. Everything runs on the user-interface thread; nothing here takes a
// lock.
#pragma once

#include <functional>

#include "platform/text.h"
#include "shell/application_parts.h"

namespace wc {

class ApplicationState;

// The longest wait for an answer, also when the connection has no limit.
inline constexpr int kLongestAnswerWaitMs = 60000;
// The most connect wait steps (of about 1.1 s each).
inline constexpr int kLongestConnectSteps = 60;
// The most bytes of one answer; the rest is dropped by the next drain.
inline constexpr int kMaxAnswerBytes = 1 << 20;

// A failure of an opening step or of a send: an action error's code,
// message and id; code 0 is success.
struct ReaderFailure {
    int code = 0;
    Text message;
    Text errorId;
    bool Failed() const { return code != 0; }
};

struct NetworkedReader final : ApplicationPart {
    int socket = -1;       // -1: not connected
    int timeLimit = 0;     // connect wait steps, then the answer limit in ms

    ~NetworkedReader() override;
    bool Connected() const { return socket >= 0; }

    // Stores the time limit, connects to host:port (a dotted address as it
    // stands, else the name looked up), shakes hands with up to six "PING"
    // tries three seconds apart and turns the reader's id reports off.
    ReaderFailure Open(const Text& host, int port, int timeLimitValue);
    // Shuts both directions down and closes; nothing when not connected.
    void Close();
    // Throws away what waits, sends the command (nothing when empty) and
    // collects the answer into reply; a send failure leaves reply as it was.
    ReaderFailure SendCommand(const Text& command, Text& reply);
};

NetworkedReader& NetworkedReaderOf(ApplicationState& app);

// What a multi-line answer's line makes of the scan.
enum class ReaderLine { Next, Succeed, Fail };

// Scans the complete lines (text up to CR LF; what follows the last CR LF is
// never looked at) upper-cased: "EVT:" lines are skipped, "OK>" ends with
// success, every other line goes to judge. True on success; lines that run
// out before it fail.
bool ScanReaderAnswer(const Text& answer, const std::function<ReaderLine(const Text& line)>& judge);

// The selection part of the HEX commands: " WHERE TAGID=H" + tag id, else
// " WHERE EPCID=H" + EPC, else " WHERE HEX(address,count)=H" + the data's
// hex, else nothing.
Text ReaderSelection(const Text& tagId, const Text& epc, const Text& selectionAddress, const Text& selectionData);

// Whether a value may go into a composed command: no CR or LF (a second
// command must not ride in a value). Tag ids must be hex digits as well.
bool IsCommandValue(const Text& value);
bool IsHexTagId(const Text& value);

}  // namespace wc
