// The FTP protocol engine; see ftp_client.h.
#include "comms/ftp/ftp_client.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/code_pages.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"

namespace wc::ftp {

namespace {

// Bytes moved per read or write of a data connection or a local file. WriteDataFromFile treats a
// chunk shorter than this as the end of the file.
constexpr int kChunk = 4096;
// Preliminary replies read in a row before the command counts as failed.
constexpr int kPreliminaryLimit = 100;
// Appended to a failure text whenever the control connection had to be closed because its replies
// fell out of step with the commands.
const Text kStepLost(u"\r\nThe connection to the server was closed: its replies no longer match the commands.");

// Rounds up to whole seconds, so 1500 ms reads as 2 and 1 ms as 1, never 0.
Text Seconds(int ms) { return IntToText((ms + 999) / 1000); }

// Decodes a reply line's bytes from the ANSI code page into Text. The explicit count keeps
// decoding within the line.
Text LineText(const std::string& line) { return AnsiToText(line.data(), static_cast<int>(line.size()), true); }

// Loops over partial writes and retries a write cut short by a signal. It returns false on an
// error, or on a write that moves nothing.
bool WriteAll(int fd, const char* bytes, int count) {
    while (count > 0) {
        ssize_t put = ::write(fd, bytes, static_cast<std::size_t>(count));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        bytes += put;
        count -= static_cast<int>(put);
    }
    return true;
}

// Fills the chunk unless the file ends first: the count, -1 on a read error.
int ReadChunk(int fd, char* chunk) {
    int total = 0;
    while (total < kChunk) {
        // Asks only for the space still free, so a short read is topped up rather than taken as
        // the end of the file.
        ssize_t got = ::read(fd, chunk + total, static_cast<std::size_t>(kChunk - total));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        // A read of zero is the end of the file; the count gathered so far, possibly 0, is
        // returned.
        if (got == 0) break;
        total += static_cast<int>(got);
    }
    return total;
}

}  // namespace

// Destroying a connected client sends QUIT and closes both connections.
FtpClient::~FtpClient() { Disconnect(); }

void FtpClient::SetTimeoutMs(int ms) {
    // A zero or negative limit becomes 1 ms. The value bounds the control connection's sends and
    // handshakes now; each data connection takes it over when EnterPassiveMode creates it.
    timeoutMs_ = ms > 0 ? ms : 1;
    control_.SetSendLimitMs(timeoutMs_);
    control_.SetHandshakeLimitMs(timeoutMs_);
}

// Called after lastError_ has been set, so kStepLost is appended rather than replacing it.
// Buffered bytes are dropped, since they belong to replies no command will claim.
void FtpClient::LoseStep() {
    stepLost_ = true;
    control_.Close(0);
    inbox_.clear();
    lastError_ += kStepLost;
}

bool FtpClient::ReplyWaiting() {
    // This does not wait: a whole line already in the inbox counts, as do unread bytes at the
    // socket.
    return inbox_.find("\r\n") != std::string::npos || control_.HasPendingInput();
}

bool FtpClient::CloseDataConnection(int lingerMs) {
    // The linger is handed to the connection's close; the reset leaves data_ null between
    // transfers.
    if (data_) {
        data_->Close(lingerMs);
        data_.reset();
    }
    return true;
}

bool FtpClient::ReadReplyLine(std::string& line) {
    for (;;) {
        // The CRLF is removed together with the line, and bytes of the next reply stay in the
        // inbox for the next call.
        std::size_t end = inbox_.find("\r\n");
        if (end != std::string::npos) {
            line = inbox_.substr(0, end);
            inbox_.erase(0, end + 2);
            return true;
        }
        // The limit is checked only while no line is complete, so the inbox may exceed kReplyLimit
        // by up to one read before the failure.
        if (inbox_.size() > kReplyLimit) {
            lastError_ = u"Error receiving reply!\r\nThe reply is too long!";
            LoseStep();
            return false;
        }
        char buffer[256];
        // Each read waits at most timeoutMs_ and takes up to 256 bytes, so a reply that keeps
        // trickling in can take longer in total.
        int got = control_.ReadWithin(buffer, sizeof buffer, timeoutMs_);
        if (got < 0) {
            lastError_ = u"Error receiving reply!\r\nThe server did not answer within " + Seconds(timeoutMs_) +
                         u" seconds, or the connection broke!";
            LoseStep();
            return false;
        }
        // A server close also ends the step, but the error names the close instead of appending
        // kStepLost.
        if (got == 0) {
            lastError_ = u"Connection closed by server!";
            stepLost_ = true;
            control_.Close(0);
            inbox_.clear();
            return false;
        }
        inbox_.append(buffer, static_cast<std::size_t>(got));
    }
}

bool FtpClient::ReadReply() {
    // replyCode_ is not cleared here, so a first line that cannot be read leaves the earlier code
    // in place. OpenTransfer and FileExists clear it themselves to tell "no reply" apart.
    replyText_.Empty();
    std::string line;
    if (!ReadReplyLine(line)) return false;
    Text first = LineText(line);
    // A line shorter than three characters cannot hold a code. It has already been consumed, and
    // the connection stays open.
    if (first.GetLength() < 3) {
        replyCode_.Empty();
        lastError_ = u"Invalid reply from server!\r\n" + first;
        return false;
    }
    // The code is the first three characters as sent, e.g. "230" from "230 Logged in". The text
    // starts after the fourth character.
    replyCode_ = first.Left(3);
    if (first.GetLength() == 3) return true;
    replyText_ = first.Mid(4);
    // A hyphen after the code opens a multi-line reply, such as "211-Features" ... "211 End". It
    // ends only at a line with the same code followed by a blank.
    if (first[3] != u'-') return true;
    // total counts every line with its CRLF, so the whole multi-line reply is held to kReplyLimit,
    // not each line.
    std::size_t total = line.size();
    for (;;) {
        if (!ReadReplyLine(line)) return false;
        total += line.size() + 2;
        if (total > kReplyLimit) {
            lastError_ = u"Error receiving reply!\r\nThe reply is too long!";
            LoseStep();
            return false;
        }
        Text next = LineText(line);
        bool coded = next.GetLength() >= 4 && next.Left(3) == replyCode_;
        replyText_ += u"\r\n";
        if (coded && next[3] == u' ') {
            replyText_ += next.Mid(4);
            return true;
        }
        // Inner lines that repeat the code with a hyphen lose that four-character prefix; all
        // other lines are kept whole.
        replyText_ += coded && next[3] == u'-' ? next.Mid(4) : next;
    }
}

bool FtpClient::SendCommand(const Text& command, bool acceptPreliminary) {
    if (!control_.IsOpen()) {
        lastError_ = u"Not connected to the server!";
        return false;
    }
    // An empty command sends nothing and only reads; this is how the greeting and a transfer's
    // final reply are taken.
    if (!command.IsEmpty()) {
        // The check runs on the narrowed bytes, so a character that narrows to CR or LF is refused
        // as well.
        std::string bytes = NarrowCopy(command);
        if (bytes.find_first_of("\r\n") != std::string::npos) {
            lastError_ = u"The command was not sent: its argument holds a line break!";
            return false;
        }
        bytes += "\r\n";
        if (!control_.Send(bytes.data(), static_cast<int>(bytes.size()))) {
            lastError_ = control_.GetLastErrorText();
            return false;
        }
    }
    // A 1xx reply is skipped unless accepted, and the next reply decides. After kPreliminaryLimit
    // such replies in a row the command fails.
    for (int replies = 0; replies < kPreliminaryLimit; ++replies) {
        if (!ReadReply()) return false;
        char16_t kind = replyCode_[0];
        if (kind == u'1') {
            if (acceptPreliminary) return true;
            continue;
        }
        // 2xx and 3xx both count as success, so a 331 to USER or a 350 to RNFR lets the caller
        // send the follow-up command.
        if (kind == u'2' || kind == u'3') return true;
        // Any other first digit is a failure, kept as the code and the text.
        lastError_ = replyCode_ + u" " + replyText_;
        return false;
    }
    lastError_ = u"Error receiving reply!\r\nThe server sent no final reply!";
    return false;
}

bool FtpClient::EnterPassiveMode() {
    if (!SendCommand(u"PASV")) return false;
    if (replyCode_ != u"227") {
        lastError_ = u"Unexpected reply code entering passive mode\r\n" + replyCode_ + u" " + replyText_;
    }
    // The numbers are read between the parentheses, as in "227 Entering Passive Mode
    // (h1,h2,h3,h4,195,80)". Without "(" nothing is read, and the port check below fails.
    Text inner = replyText_.Mid(replyText_.Find(u'(') + 1);
    if (replyText_.Find(u'(') < 0) inner.Empty();
    if (inner.Find(u')') >= 0) inner = inner.Left(inner.Find(u')'));
    // An earlier data connection still open is dropped before a new one is made.
    CloseDataConnection(0);
    // The port is the server's; the address is the one the control
    // connection reached, so a PASV answer cannot send the client elsewhere.
    int port = (TextToInt(GetFieldByChar(inner, 4, u',')) << 8) + TextToInt(GetFieldByChar(inner, 5, u','));
    // A missing sixth field, or a port outside 1 to 65535, fails before any connect. With 195 and
    // 80 the port is (195 << 8) + 80 = 50000.
    if (GetFieldByChar(inner, 5, u',').IsEmpty() || port <= 0 || port > 0xFFFF) {
        lastError_ = u"Error connecting data socket!\r\nThe server named no data port: " + replyText_;
        return false;
    }
    data_ = std::make_unique<net::SocketConnection>();
    data_->SetTlsTrust(trust_);
    data_->SetTlsServerName(host_);
    data_->SetHandshakeLimitMs(timeoutMs_);
    data_->SetSendLimitMs(timeoutMs_);
    data_->ResumeTlsSessionOf(&control_);
    // TLS is chosen for the data connection whenever the control connection runs it. The handshake
    // itself waits until OpenTransfer has the server's answer to the transfer command.
    if (!data_->Connect(control_.PeerAddress(), static_cast<std::uint16_t>(port), false, timeoutMs_, false,
                        security_ != kFtpPlain)) {
        lastError_ = u"Error connecting data socket!\r\n" + data_->GetLastErrorText();
        data_.reset();
        return false;
    }
    return true;
}

FtpClient::Opened FtpClient::OpenTransfer(const Text& type, const Text& typeFailure, const Text& command,
                                          bool& preliminary) {
    // preliminary tells the caller whether a final reply is still due once the data has moved.
    preliminary = false;
    // The caller's failure text goes in front of the server's answer, e.g. "Error entering ASCII
    // mode!\r\n" before a 500 reply.
    if (!SendCommand(type)) {
        lastError_ = typeFailure + lastError_;
        return Opened::Failed;
    }
    if (!EnterPassiveMode()) {
        lastError_ = u"Error entering passive mode!\r\n" + lastError_;
        return Opened::Failed;
    }
    // Cleared so that an empty code after a failed send means the command drew no reply at all.
    replyCode_.Empty();
    if (!SendCommand(command, true)) {
        CloseDataConnection(0);
        // Only an answer of the server is a refusal; silence is a failure.
        return replyCode_.IsEmpty() ? Opened::Failed : Opened::Refused;
    }
    // A 1xx start means a final reply follows the data; a 2xx at once leaves nothing more to read.
    preliminary = replyCode_[0] == u'1';
    if (security_ != kFtpPlain && !data_->PerformHandshake()) {
        // The server reports the refused data connection as the transfer's
        // final reply; it is read here, not by the next command.
        AbortTransfer(u"Error performing SSL handshake in data socket!\r\n" + data_->GetLastErrorText(), preliminary);
        return Opened::Failed;
    }
    return Opened::Ready;
}

bool FtpClient::FinishTransfer(bool preliminary) {
    // The linger lets data still in transit reach the server.
    CloseDataConnection(60000);
    // Only a preliminary start leaves a reply due. Reading it with an empty command turns a 4xx or
    // 5xx into the transfer's failure.
    return !preliminary || SendCommand(Text());
}

void FtpClient::AbortTransfer(const Text& failure, bool readFinalReply) {
    // No linger here, because the transfer is being given up.
    CloseDataConnection(0);
    // Reset so that the checks below see only a step lost during this abort.
    stepLost_ = false;
    if (readFinalReply) SendCommand(Text());
    // ABOR is sent only while the control connection is still in step.
    if (!stepLost_) SendCommand(u"ABOR");
    // 426 says a transfer was cut off; the 226 that closes the abort follows.
    if (!stepLost_ && replyCode_ == u"426") SendCommand(Text());
    // A transfer the server completed after all answers once more; that
    // answer must not be taken for the reply to the next command.
    while (!stepLost_ && ReplyWaiting() && ReadReply()) {
    }
    lastError_ = stepLost_ ? failure + kStepLost : failure;
}

bool FtpClient::ReadData(const std::function<bool(const char*, int)>& take) {
    char chunk[kChunk];
    for (;;) {
        // Each wait is bounded by timeoutMs_. A result of 0 is the server closing the data
        // connection, which is the normal end of a transfer.
        int got = data_->ReadWithin(chunk, kChunk, timeoutMs_);
        if (got == 0) return true;
        if (got < 0) {
            lastError_ = u"Error reading data from data socket!\r\nNo data arrived within " + Seconds(timeoutMs_) +
                         u" seconds, or the connection broke!";
            return false;
        }
        // A callback that refuses a chunk has already set lastError_.
        if (!take(chunk, got)) return false;
    }
}

bool FtpClient::ReadDataToBuffer(std::string& data, std::size_t limit) {
    return ReadData([&](const char* bytes, int count) {
        // The check comes before the append, so data never holds more than limit bytes. A chunk
        // that would cross the limit ends the listing with nothing of it kept.
        if (data.size() + static_cast<std::size_t>(count) > limit) {
            lastError_ = u"Error reading data from data socket!\r\nThe listing is too long!";
            return false;
        }
        data.append(bytes, static_cast<std::size_t>(count));
        return true;
    });
}

bool FtpClient::ReadDataToFile(int fd) {
    return ReadData([&](const char* bytes, int count) {
        // The whole chunk must reach the file, or the transfer stops.
        if (WriteAll(fd, bytes, count)) return true;
        lastError_ = u"Error writing data to local file!";
        return false;
    });
}

bool FtpClient::WriteDataFromFile(int fd) {
    char chunk[kChunk];
    for (;;) {
        // ReadChunk fills every chunk except at the end of the file. A 10000-byte file goes as
        // 4096, 4096 and 1808 bytes; an 8192-byte file ends with a send of 0 bytes.
        int got = ReadChunk(fd, chunk);
        if (got < 0) {
            lastError_ = u"Error reading data from local file!";
            return false;
        }
        if (!data_->Send(chunk, got)) {
            lastError_ = u"Error writing data to data socket!\r\n" + data_->GetLastErrorText();
            return false;
        }
        if (got < kChunk) return true;
    }
}

bool FtpClient::Login(const Text& host, std::uint16_t port, const Text& user, const Text& password, int mode) {
    // Any earlier session is ended first, so each login starts on a new control connection.
    Disconnect();
    // host_ is kept as the TLS name that each data connection's certificate is checked against.
    host_ = host;
    control_.SetTlsTrust(trust_);
    // The last argument selects TLS for explicit mode; the handshake itself follows the AUTH
    // reply.
    if (!control_.Connect(host, port, false, timeoutMs_, false, mode == kFtpExplicitTls)) {
        lastError_ = control_.GetLastErrorText();
        return false;
    }
    // security_ stays plain until the control connection is secured, so a failed login leaves no
    // TLS mode behind.
    security_ = kFtpPlain;
    // The server's greeting is read as the reply to an empty command.
    if (!SendCommand(Text())) {
        lastError_ = u"Error receiving initial server message!\r\n" + lastError_;
        control_.Close(0);
        return false;
    }
    if (mode == kFtpExplicitTls) {
        if (!SendCommand(u"AUTH TLS")) {
            // The AUTH TLS refusal is kept, so that when AUTH SSL also fails, the first refusal is
            // the one reported.
            Text refusal = u"Error receiving initial server message!\r\n" + lastError_;
            if (!SendCommand(u"AUTH SSL")) {
                lastError_ = refusal;
                control_.Close(0);
                return false;
            }
        }
        // Nothing the server sent in clear is read once TLS runs.
        inbox_.clear();
        if (!control_.PerformHandshake()) {
            lastError_ = u"Error creating SSL connection!" + control_.GetLastErrorText();
            control_.Close(0);
            return false;
        }
    }
    security_ = mode;
    // With an empty user name no login is sent. A 331 to USER counts as positive and leads on to
    // PASS.
    if (!user.IsEmpty() && (!SendCommand(u"USER " + user) || !SendCommand(u"PASS " + password))) {
        lastError_ = u"Login error!\r\n" + lastError_;
        control_.Close(0);
        return false;
    }
    // PBSZ 0 and PROT P set up protected data connections. A refusal fails the login but leaves
    // the control connection open.
    if (mode == kFtpExplicitTls && (!SendCommand(u"PBSZ 0") || !SendCommand(u"PROT P"))) return false;
    return true;
}

bool FtpClient::Disconnect() {
    CloseDataConnection(0);
    // QUIT's reply is read within the time-out; the control connection then lingers up to 1 s.
    if (control_.Connected()) {
        SendCommand(u"QUIT");
        control_.Close(1000);
    }
    inbox_.clear();
    return true;
}

bool FtpClient::ListInto(const Text& verb, const Text& path, std::string& data, bool& refused) {
    refused = false;
    bool preliminary = false;
    // Listings always run in ASCII type. The path follows the verb after a blank only when one is
    // given.
    Opened opened = OpenTransfer(u"TYPE A", u"Error entering ASCII mode!\r\n",
                                 path.IsEmpty() ? verb : verb + u" " + path, preliminary);
    // refused is set only when the server answered the listing command negatively, not when no
    // reply came.
    refused = opened == Opened::Refused;
    if (opened != Opened::Ready) return false;
    if (!ReadDataToBuffer(data, kListingLimit)) {
        AbortTransfer(u"Error receiving data!\r\n" + lastError_, preliminary);
        return false;
    }
    return FinishTransfer(preliminary);
}

void FtpClient::Publish(const ListingNames& names, Text* files, int* fileCount, Text* directories,
                        int* directoryCount) {
    if (files) *files = names.files;
    if (fileCount) *fileCount = names.fileCount;
    if (directories) *directories = names.directories;
    if (directoryCount) *directoryCount = names.directoryCount;
}

bool FtpClient::ListDirectory(const Text& path, Text* files, int* fileCount, Text* directories, int* directoryCount,
                              const Text& separator) {
    std::string data;
    bool refused = false;
    if (!ListInto(u"MLSD", path, data, refused)) {
        // 500 to 504: no MLSD at all; 550: MLSD refused for this path.
        if (refused && (replyCode_.StartsWith(u"50") || replyCode_ == u"550")) {
            return ListDirectoryByList(path, files, fileCount, directories, directoryCount, separator);
        }
        return false;
    }
    Publish(ReadMlsdListing(data, separator), files, fileCount, directories, directoryCount);
    return true;
}

bool FtpClient::ListDirectoryByList(const Text& path, Text* files, int* fileCount, Text* directories,
                                    int* directoryCount, const Text& separator) {
    std::string data;
    bool refused = false;
    if (!ListInto(u"LIST", path, data, refused)) {
        // A 550 to LIST is taken as an empty directory: success, with empty lists and counts of 0.
        if (!refused || replyCode_ != u"550") return false;
        Publish(ListingNames(), files, fileCount, directories, directoryCount);
        return true;
    }
    Publish(ReadListListing(data, separator), files, fileCount, directories, directoryCount);
    return true;
}

bool FtpClient::FileExists(const Text& path, bool& exists) {
    // Cleared so that an empty code afterwards means MLST drew no reply.
    replyCode_.Empty();
    // A positive answer to MLST means the path exists.
    exists = SendCommand(u"MLST " + path);
    // A 50x code means the server does not know MLST at all, so LIST decides.
    if (replyCode_.StartsWith(u"50")) return FileExistsByList(path, exists);
    // Any other reply, such as 550, is a valid "does not exist". Only a missing reply makes the
    // call fail.
    return !replyCode_.IsEmpty();
}

bool FtpClient::FileExistsByList(const Text& path, bool& exists) {
    exists = false;
    std::string data;
    bool refused = false;
    // A refused LIST is still an answer: true, with exists false. A failure without any reply
    // returns false.
    if (!ListInto(u"LIST", path, data, refused)) return refused;
    // Any listing bytes at all mean something answers to the path.
    exists = !data.empty();
    return true;
}

bool FtpClient::ChangeDirectory(const Text& directory) { return SendCommand(u"CWD " + directory); }

bool FtpClient::MakeDirectory(const Text& directory) { return SendCommand(u"MKD " + directory); }

bool FtpClient::GetCurrentDirectory(Text& directory) {
    directory.Empty();
    if (!SendCommand(u"PWD")) return false;
    // PWD answers like 257 "/pub" is current; the directory is taken from between the first two
    // quotes.
    int open = replyText_.Find(u'"');
    // Without a quote, the directory stays empty but the call still succeeds.
    if (open < 0) return true;
    int close = replyText_.Find(u'"', open + 1);
    // An opening quote with no closing one takes the rest of the text.
    directory = close < 0 ? replyText_.Mid(open + 1) : replyText_.Mid(open + 1, close - open - 1);
    return true;
}

bool FtpClient::GetFile(const Text& remotePath, const std::filesystem::path& localPath, bool overwrite, bool ascii) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link at localPath also counts as an
    // existing file.
    if (!overwrite && std::filesystem::symlink_status(localPath, ec).type() != std::filesystem::file_type::not_found) {
        lastError_ = u"Local file already exists!";
        return false;
    }
    bool preliminary = false;
    // The transfer is opened before the local file, so a refused RETR neither creates nor empties
    // a local file.
    if (OpenTransfer(ascii ? u"TYPE A" : u"TYPE I", u"Error entering binary mode!\r\n", u"RETR " + remotePath,
                     preliminary) != Opened::Ready) {
        return false;
    }
    // O_TRUNC empties an existing file when overwriting is allowed; mode 0644 applies only to a
    // newly created file.
    int fd = ::open(localPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        // The server has already started the transfer, so it is aborted to keep replies in step.
        AbortTransfer(u"Error opening local file!", preliminary);
        return false;
    }
    bool ok = ReadDataToFile(fd);
    if (ok) ok = FinishTransfer(preliminary);
    else AbortTransfer(lastError_, preliminary);
    // A close failure changes the result only when everything else succeeded, so an earlier
    // failure text is kept.
    if (::close(fd) != 0 && ok) {
        lastError_ = u"Error closing local file!";
        ok = false;
    }
    return ok;
}

bool FtpClient::PutFile(const std::filesystem::path& localPath, const Text& remotePath, bool overwrite, bool ascii) {
    if (!overwrite) {
        bool exists = false;
        // A check that draws no usable answer stops the upload, with a general failure text in
        // place of the check's own.
        if (!FileExists(remotePath, exists)) {
            lastError_ = u"Error checking if the file exists!";
            return false;
        }
        if (exists) {
            lastError_ = u"Remote file already exists!";
            return false;
        }
    }
    // The local file is opened first, so that a file that cannot be read
    // never creates or empties the remote one.
    int fd = ::open(localPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        lastError_ = u"Error opening local file!";
        return false;
    }
    bool preliminary = false;
    bool ok = OpenTransfer(ascii ? u"TYPE A" : u"TYPE I", u"Error entering binary mode!\r\n", u"STOR " + remotePath,
                           preliminary) == Opened::Ready;
    if (ok) {
        ok = WriteDataFromFile(fd);
        if (ok) ok = FinishTransfer(preliminary);
        // The server answers the upload once its data connection is gone;
        // that reply is read here, or ABOR would take it for its own.
        else AbortTransfer(lastError_, preliminary);
    }
    // As in GetFile, a close failure is reported only when the upload itself succeeded.
    if (::close(fd) != 0 && ok) {
        lastError_ = u"Error closing local file!";
        ok = false;
    }
    return ok;
}

bool FtpClient::Rename(const Text& oldName, const Text& newName) {
    // RNTO is sent only after RNFR gets a positive answer, usually 350.
    return SendCommand(u"RNFR " + oldName) && SendCommand(u"RNTO " + newName);
}

bool FtpClient::Delete(const Text& path) {
    // One trailing separator is dropped, so "old/" becomes "RMD old".
    if (path.EndsWith(u"/") || path.EndsWith(u"\\")) return SendCommand(u"RMD " + path.Left(path.GetLength() - 1));
    return SendCommand(u"DELE " + path);
}

}  // namespace wc::ftp
