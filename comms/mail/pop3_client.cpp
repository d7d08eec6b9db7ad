// The mailbox reader; see pop3_client.h.
#include "comms/mail/pop3_client.h"

#include <chrono>

#include "comms/mail/mime_message.h"
#include "comms/mail/received_message.h"
#include "foundation/numbers.h"

namespace wc::mail {

namespace {

// A status line is cut to this many bytes before it is widened, so one line sent without an end
// adds at most this much to a failure text.
constexpr std::size_t kLineLimit = 1024;
// Commands go out in pieces of this size, and progress is reported only for a command longer than
// one piece.
constexpr std::size_t kChunk = 1024;
// Given to the connection as 30 × 1000 ms, a limit separate from the reply time-out.
constexpr int kConnectRounds = 30;
const Text kNoResponse(u"No response from the server!");
const Text kLineBreakInArgument(u"The command was not sent: its argument holds a line break!");

// The blanks that split a positive status line: i1 the first, i2 the first
// after it. False when either is missing.
bool StatusBlanks(const Text& line, int& i1, int& i2) {
    i1 = line.Find(u' ');
    if (i1 < 0) return false;
    i2 = line.Find(u' ', i1 + 1);
    return i2 >= 0;
}

// Each cut only shortens the value, so the result ends before the earliest blank, CR or LF: "abc
// def\r\n" gives "abc".
Text CutAtFirst(Text value) {
    for (char16_t stop : {u' ', u'\r', u'\n'}) {
        int at = value.Find(stop);
        if (at >= 0) value = value.Left(at);
    }
    return value;
}

}  // namespace

// Close sends QUIT first when logged in, so destroying a client ends the session politely.
Pop3Client::~Pop3Client() { Close(); }

// A zero or negative value becomes one second; the same limit covers sending, the handshake and,
// through ReadLine, each read.
void Pop3Client::SetReplyTimeoutSeconds(int seconds) {
    timeoutSeconds_ = seconds > 0 ? seconds : 1;
    connection_.SetSendLimitMs(timeoutSeconds_ * 1000);
    connection_.SetHandshakeLimitMs(timeoutSeconds_ * 1000);
}

// inbox_ keeps what arrived after the line for the next read. A line is limited to kDataLimit
// bytes.
bool Pop3Client::ReadLine(std::string& line) {
    return connection_.ReadLine(inbox_, line, timeoutSeconds_ * 1000, kDataLimit);
}

// Each line is stored with CR LF added again, so raw is the server's form and the raw file can be
// unstuffed later. The "." test comes before the size test, so the closing line is always
// accepted, while any other line that takes raw past the limit fails the read.
bool Pop3Client::ReadData(std::string& raw, Text& failure) {
    raw.clear();
    for (;;) {
        std::string line;
        if (!ReadLine(line)) {
            failure = kNoResponse;
            return false;
        }
        raw += line;
        raw += "\r\n";
        if (line == ".") return true;
        if (raw.size() > kDataLimit) {
            failure = u"The server's answer is too large!";
            return false;
        }
    }
}

// failure is preset to the silence text, so every early false (a closed connection, a failed send,
// a refused progress callback, no status line) reports it; only the line-break refusal sets its
// own text.
bool Pop3Client::Exchange(const Text* command, Text& status, std::string* data, Text& failure) {
    status.Empty();
    failure = kNoResponse;
    if (!connection_.IsOpen()) return false;
    if (command) {
        std::string bytes = NarrowAnsi(*command);
        // Only the command's own line end may break the line: an argument
        // with CR or LF in it would put commands of its own on the wire.
        if (bytes.size() < 2 || bytes.find_first_of("\r\n") != bytes.size() - 2) {
            failure = kLineBreakInArgument;
            return false;
        }
        // What an earlier answer left behind is dropped.
        inbox_.clear();
        connection_.DropPendingInput();
        for (std::size_t sent = 0; sent < bytes.size();) {
            std::size_t n = std::min(kChunk, bytes.size() - sent);
            if (!connection_.Send(bytes.data() + sent, static_cast<int>(n))) return false;
            sent += n;
            if (bytes.size() > kChunk && !OnSendProgress(sent, bytes.size())) return false;
        }
    }
    std::string line;
    if (!ReadLine(line)) return false;
    status = WidenAnsi(line.substr(0, kLineLimit));
    // A negative answer is reported by its own status line. On success with data, failure also
    // holds the status, so callers test the status, not failure.
    failure = status;
    if (data && IsPositiveReply(status) && !ReadData(*data, failure)) return false;
    return true;
}

Text Pop3Client::SplitStatusCommand(const Text& command, Text& status, int& i1, int& i2) {
    // A negative status comes back as the failure. A positive one without two blanks also comes
    // back, and it is never empty because it starts with "+OK".
    Text failure = SimpleCommand(command, status);
    if (!failure.IsEmpty()) return failure;
    return StatusBlanks(status, i1, i2) ? Text() : status;
}

Text Pop3Client::SimpleCommand(const Text& command, Text& status) {
    Text failure;
    if (!Exchange(&command, status, nullptr, failure)) return failure;
    return IsPositiveReply(status) ? Text() : status;
}

Text Pop3Client::Connect(const Text& host, bool useTls, bool sendStartTls) {
    // Closing first quits any earlier session before a new one is opened.
    Close();
    std::uint32_t address = 0;
    // Only resolution is checked here; the connection is opened by host name.
    if (!net::ResolveIpv4(host, address)) return u"Error resolving " + host;
    bool secure = useTls || sendStartTls;
    if (!connection_.Connect(host, port, false, kConnectRounds * 1000, false, secure)) {
        Text failure = connection_.GetLastErrorText();
        Close();
        return failure;
    }
    bool greetingRead = false;
    // With STLS, the greeting and the STLS command go in clear. USER and PASS wait until after the
    // handshake below.
    if (sendStartTls) {
        Text status, failure;
        if (!Exchange(nullptr, status, nullptr, failure) || !IsPositiveReply(status)) {
            Close();
            return failure;
        }
        greetingRead = true;
        Text stls(u"STLS\r\n");
        if (!Exchange(&stls, status, nullptr, failure) || !IsPositiveReply(status)) {
            Close();
            return u"Error initializing TLS!\r\n" + failure;
        }
        // Bytes that followed the STLS reply came before the handshake and must not be read as
        // TLS-protected data.
        inbox_.clear();
    }
    // Both implicit TLS and an accepted STLS reach the handshake; a failure closes the connection.
    if (secure && !connection_.PerformHandshake()) {
        Text failure = connection_.GetLastErrorText();
        Close();
        return failure;
    }
    // A failed login leaves the connection open but loggedIn_ false, so a later Close skips QUIT.
    Text failure = Login(greetingRead);
    if (failure.IsEmpty()) loggedIn_ = true;
    return failure;
}

Text Pop3Client::Login(bool greetingRead) {
    Text status, failure;
    if (!greetingRead) {
        if (!Exchange(nullptr, status, nullptr, failure)) return failure;
        if (!IsPositiveReply(status)) return status;
    }
    // An empty user name skips USER and an empty password skips PASS; with both empty, only the
    // greeting is checked.
    if (!userName.IsEmpty()) {
        failure = SimpleCommand(u"USER " + userName + u"\r\n", status);
        if (!failure.IsEmpty()) return failure;
    }
    if (!password.IsEmpty()) {
        failure = SimpleCommand(u"PASS " + password + u"\r\n", status);
        if (!failure.IsEmpty()) return failure;
    }
    return Text();
}

Text Pop3Client::Quit() {
    // Returns the server's QUIT status, or "" when it did not answer; loggedIn_ is cleared either
    // way.
    if (!loggedIn_) return Text();
    Text status;
    SimpleCommand(u"QUIT\r\n", status);
    loggedIn_ = false;
    return status;
}

void Pop3Client::Close() {
    // QUIT must go out while the connection is still open.
    if (connection_.IsOpen()) {
        Quit();
        connection_.Close(0);
    }
    loggedIn_ = false;
    inbox_.clear();
}

Text Pop3Client::GetMessageCount(Text& count) {
    Text status;
    int i1, i2;
    Text failure = SplitStatusCommand(u"STAT\r\n", status, i1, i2);
    // "+OK 2 320" gives count "2".
    if (failure.IsEmpty()) count = status.Mid(i1 + 1, i2 - i1 - 1);
    return failure;
}

Text Pop3Client::GetMessageSize(const Text& number, Text& size) {
    Text status;
    int i1, i2;
    Text failure = SplitStatusCommand(u"LIST " + number + u"\r\n", status, i1, i2);
    // LIST's "+OK 1 320" gives size "320".
    if (failure.IsEmpty()) size = CutAtFirst(status.Mid(i2 + 1));
    return failure;
}

Text Pop3Client::GetUniqueId(const Text& number, Text& uniqueId) {
    Text status;
    int i1, i2;
    Text failure = SplitStatusCommand(u"UIDL " + number + u"\r\n", status, i1, i2);
    if (failure.IsEmpty()) uniqueId = CutAtFirst(status.Mid(i2 + 1));
    return failure;
}

// list and count are changed only after a positive answer.
Text Pop3Client::ListUniqueIds(Text& list, int& count, const Text& separator) {
    Text status, failure;
    std::string data;
    Text command(u"UIDL\r\n");
    if (!Exchange(&command, status, &data, failure)) return failure;
    if (!IsPositiveReply(status)) return status;
    list.Empty();
    count = 0;
    Text rest = WidenAnsi(data);
    // For "1 abc\r\n2 def\r\n.\r\n" with separator ";", the ids are "abc" and "def" and the list
    // is "abc;def" with count 2. The "." line has no blank, so the loop stops there.
    for (;;) {
        int blank = rest.Find(u' ');
        if (blank < 0) break;
        int cr = rest.Find(u'\r');
        Text id;
        if (cr >= 0 && cr > blank) {
            id = rest.Mid(blank + 1, cr - blank - 1);
            rest = rest.Mid(cr + 2);
        } else {
            id = rest.Mid(blank + 1);
            rest.Empty();
        }
        if (count > 0) list += separator;
        list += id;
        ++count;
    }
    return Text();
}

Text Pop3Client::FindMessageByUniqueId(const Text& uniqueId, Text& number) {
    Text countText;
    Text failure = GetMessageCount(countText);
    if (!failure.IsEmpty()) return failure;
    // Messages are checked from the highest number down, with one UIDL each. A count of zero goes
    // straight to "not found", and any failed UIDL ends the search with that failure.
    for (int i = TextToInt(countText); i >= 1; --i) {
        Text status;
        int i1, i2;
        failure = SplitStatusCommand(u"UIDL " + IntToText(i) + u"\r\n", status, i1, i2);
        if (!failure.IsEmpty()) return failure;
        if (CutAtFirst(status.Mid(i2 + 1)) == uniqueId) {
            // The number is taken from the server's echo in the status line.
            number = status.Mid(i1 + 1, i2 - i1 - 1);
            return Text();
        }
    }
    return u"Message " + uniqueId + u" not found!";
}

Text Pop3Client::ChooseNumber(const Text& number, const Text& uniqueId, Text& chosen) {
    // A non-empty unique id wins over the number.
    if (uniqueId.IsEmpty()) {
        chosen = number;
        return Text();
    }
    return FindMessageByUniqueId(uniqueId, chosen);
}

Text Pop3Client::PrepareRetrieval(const Text& number, const Text& uniqueId, bool wantUniqueId, Text& chosen,
                                  Text& id) {
    Text size;
    Text failure = ChooseNumber(number, uniqueId, chosen);
    // The size is dropped; LIST only confirms the message exists before RETR or TOP.
    if (failure.IsEmpty()) failure = GetMessageSize(chosen, size);
    if (!failure.IsEmpty()) return failure;
    id = uniqueId;
    // The server is asked for the unique id only when one is wanted and none was given.
    if (wantUniqueId && id.IsEmpty()) failure = GetUniqueId(chosen, id);
    return failure;
}

Text Pop3Client::DeleteMessage(const Text& number, const Text& uniqueId) {
    Text chosen;
    Text failure = ChooseNumber(number, uniqueId, chosen);
    if (!failure.IsEmpty()) return failure;
    Text status;
    return SimpleCommand(u"DELE " + chosen + u"\r\n", status);
}

Text Pop3Client::RetrieveMessage(const Text& number, const Text& uniqueId, bool wantUniqueId, const Text& folder,
                                 const Text& rawFile, RetrievedMessage& message) {
    Text chosen, id;
    Text failure = PrepareRetrieval(number, uniqueId, wantUniqueId, chosen, id);
    if (!failure.IsEmpty()) return failure;
    Text status;
    std::string data;
    Text command = u"RETR " + chosen + u"\r\n";
    if (!Exchange(&command, status, &data, failure)) return failure;
    if (!IsPositiveReply(status)) return status;
    // The raw file keeps the answer as the server sent it (the form the
    // message file action reads back); the parse takes the message itself.
    SaveBytesToFile(rawFile, data);
    ParsedMessage parsed = ParseMessageBytes(UnstuffRetrievedMessage(data), folder, true);
    message = {parsed.from, parsed.date, parsed.subject, parsed.body, wantUniqueId ? id : Text(),
               parsed.attachmentNames};
    return Text();
}

Text Pop3Client::RetrieveHeaders(const Text& number, const Text& uniqueId, bool wantUniqueId, const Text& lineCount,
                                 RetrievedMessage& message) {
    Text chosen, id;
    Text failure = PrepareRetrieval(number, uniqueId, wantUniqueId, chosen, id);
    if (!failure.IsEmpty()) return failure;
    Text status;
    std::string data;
    Text command = u"TOP " + chosen + u" " + lineCount + u"\r\n";
    if (!Exchange(&command, status, &data, failure)) return failure;
    if (!IsPositiveReply(status)) return status;
    // No folder and no listing, so a head fetched by TOP never writes files and leaves
    // attachmentNames empty.
    ParsedMessage parsed = ParseMessageBytes(UnstuffRetrievedMessage(data), Text(), false);
    message = {parsed.from, parsed.date, parsed.subject, parsed.body, wantUniqueId ? id : Text(), Text()};
    return Text();
}

}  // namespace wc::mail
