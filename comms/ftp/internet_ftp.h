// The platform path of the FTP actions. On the device the default connection
// kinds went through the system's Internet library (open, connect with a
// passive option, current directory, get and put with fail-if-exists and a
// transfer type, directory operations, rename, delete, and a find-first
// listing with a directory flag). Linux has no such library: this class
// gives the same operations over the client's own engine in plain mode,
// always passive, with the library's error numbers and its last-error text
// (the system message, the server's response, the number).
//
// A find with a wildcard in its last segment ("*.txt", "data/*.*") lists that
// folder and matches the names here, without regard to letter case, as the
// device did; "*.*" matches every name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "comms/ftp/ftp_client.h"
#include "platform/text.h"

namespace wc::ftp {

// The library's error numbers the actions test for.
constexpr std::uint32_t kErrorNoMoreFiles = 18;
constexpr std::uint32_t kErrorFileExists = 80;
constexpr std::uint32_t kErrorLoginFailure = 12015;
constexpr std::uint32_t kErrorExtended = 12003;
constexpr std::uint32_t kErrorCannotConnect = 12029;

struct FoundFile {
    Text name;
    bool directory = false;
};

class InternetFtpConnection {
public:
    bool Connect(const Text& host, std::uint16_t port, const Text& user, const Text& password);
    bool GetCurrentDirectory(Text& directory);
    bool SetCurrentDirectory(const Text& directory);
    bool CreateDirectory(const Text& directory);
    bool RemoveDirectory(const Text& directory);
    bool DeleteFile(const Text& path);
    bool RenameFile(const Text& oldName, const Text& newName);
    bool GetFile(const Text& remotePath, const std::filesystem::path& localPath, bool failIfExists, bool ascii);
    // Replaces a remote file of that name.
    bool PutFile(const std::filesystem::path& localPath, const Text& remotePath, bool ascii);
    // What the pattern names; false with kErrorNoMoreFiles when nothing.
    bool FindFiles(const Text& pattern, std::vector<FoundFile>& found);

    std::uint32_t LastError() const { return lastError_; }
    // The system message of the last error, "\n" and the server's response
    // when there is one, and the number in parentheses.
    Text LastErrorText() const;

private:
    // Records a failure of the engine (its last reply is the response).
    bool Failed(std::uint32_t code);

    FtpClient client_;
    std::uint32_t lastError_ = 0;
    Text response_;
};

}  // namespace wc::ftp
