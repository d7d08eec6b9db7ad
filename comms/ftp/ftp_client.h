// The client's own FTP protocol engine: one control connection and, for each
// passive-mode transfer or listing, a data connection made for it and closed
// after it. Plain FTP, or explicit TLS (AUTH TLS, falling back to AUTH SSL,
// then PBSZ 0 and PROT P, with TLS on every data connection too).
//
// Every operation blocks, returns true on success and leaves a readable
// failure in the last-error text, which success never clears. Beyond the
// protocol, the engine holds to this:
//  - every wait has a bound: a connect, each read of a reply and each read
//    of data waits at most the time-out (30 s), a reply and a listing have a
//    size limit;
//  - a command argument holding a line break (CR or LF, after the reduction
//    of each character to one byte) is refused and nothing is sent, so a
//    path cannot add commands of its own;
//  - the data connection goes to the address the control connection is
//    connected to, whatever host the server names in its PASV answer (the
//    port is the server's); a PASV answer that names no port fails before
//    any connection is made; under TLS its certificate is checked against
//    the name the control connection was opened with, and its handshake
//    offers to resume the control connection's TLS session (servers that
//    require that refuse data connections that do not);
//  - replies stay in step with commands: after a failed transfer the reply
//    still due for it is read (and the one ABOR brings), and when a reply
//    does not come in time (or does not end within the size limit) the
//    control connection is closed, so that no later command takes an
//    earlier command's reply for its own;
//  - the password goes to the server only, never into an error text.
//
// Not for use from two threads at once; the actions use it from the thread
// that runs them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "comms/ftp/ftp_listing.h"
#include "comms/net/socket_connection.h"
#include "platform/text.h"

namespace wc::ftp {

enum FtpSecurity : int { kFtpPlain = 1, kFtpExplicitTls = 2 };

class FtpClient {
public:
    static constexpr int kTimeoutMs = 30000;
    // The largest reply (all its lines) and the largest listing taken.
    static constexpr std::size_t kReplyLimit = 1u << 20;
    static constexpr std::size_t kListingLimit = 64u << 20;

    FtpClient() = default;
    virtual ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    void SetTlsTrust(const net::TlsTrust& trust) { trust_ = trust; }
    // The bound of a connect, of each wait for a reply or for data, and of a
    // handshake (kTimeoutMs unless set).
    void SetTimeoutMs(int ms);

    bool Login(const Text& host, std::uint16_t port, const Text& user, const Text& password, int mode);
    // QUIT when connected, then the connections are closed. Always true.
    bool Disconnect();
    bool IsConnected() const { return control_.Connected(); }

    // Names joined by the separator in the server's order; any out may be
    // null. MLSD, with LIST when the server does not know MLSD.
    bool ListDirectory(const Text& path, Text* files, int* fileCount, Text* directories, int* directoryCount,
                       const Text& separator);
    bool ListDirectoryByList(const Text& path, Text* files, int* fileCount, Text* directories, int* directoryCount,
                             const Text& separator);
    // MLST, with LIST when the server does not know MLST; a refused MLST
    // (550) is the answer "does not exist".
    bool FileExists(const Text& path, bool& exists);
    bool FileExistsByList(const Text& path, bool& exists);

    bool ChangeDirectory(const Text& directory);
    bool MakeDirectory(const Text& directory);
    bool GetCurrentDirectory(Text& directory);
    bool GetFile(const Text& remotePath, const std::filesystem::path& localPath, bool overwrite, bool ascii);
    bool PutFile(const std::filesystem::path& localPath, const Text& remotePath, bool overwrite, bool ascii);
    bool Rename(const Text& oldName, const Text& newName);
    // RMD for a path ending in "/" or "\" (without it), DELE otherwise.
    bool Delete(const Text& path);

    Text GetLastReply() const { return lastError_; }
    void SetLastError(const Text& text) { lastError_ = text; }

    // The last reply read: its code and its text.
    const Text& ReplyCode() const { return replyCode_; }
    const Text& ReplyText() const { return replyText_; }

    // A command and its reply (an empty command only reads a reply): true
    // for a positive reply; a preliminary one counts only when accepted,
    // else the next reply decides.
    bool SendCommand(const Text& command, bool acceptPreliminary = false);

private:
    enum class Opened { Ready, Refused, Failed };

    bool ReadReply();
    bool ReadReplyLine(std::string& line);
    // Closes the control connection whose replies can no longer be matched
    // with commands; the failure says so.
    void LoseStep();
    // Whether a reply has begun to arrive (bytes wait in the inbox or the socket).
    bool ReplyWaiting();
    bool EnterPassiveMode();
    bool CloseDataConnection(int lingerMs);
    // TYPE, PASV and the transfer command, then the data handshake under TLS.
    Opened OpenTransfer(const Text& type, const Text& typeFailure, const Text& command, bool& preliminary);
    // After the data moved: the close and the final reply.
    bool FinishTransfer(bool preliminary);
    // After a failed movement: the final reply (when one is due), ABOR, and
    // the kept failure as the last error.
    void AbortTransfer(const Text& failure, bool readFinalReply);
    // Reads the data connection to its end, handing each chunk on; take
    // sets the failure when it refuses one.
    bool ReadData(const std::function<bool(const char*, int)>& take);
    bool ReadDataToBuffer(std::string& data, std::size_t limit);
    bool ReadDataToFile(int fd);
    bool WriteDataFromFile(int fd);
    bool ListInto(const Text& verb, const Text& path, std::string& data, bool& refused);
    void Publish(const ListingNames& names, Text* files, int* fileCount, Text* directories,
                 int* directoryCount);

    net::SocketConnection control_;
    std::unique_ptr<net::SocketConnection> data_;
    net::TlsTrust trust_;
    Text host_;
    int security_ = kFtpPlain;
    int timeoutMs_ = kTimeoutMs;
    bool stepLost_ = false;   // a reply did not arrive whole: the connection was closed
    Text replyCode_;
    Text replyText_;
    Text lastError_;
    std::string inbox_;   // bytes received after the last reply line
};

}  // namespace wc::ftp
