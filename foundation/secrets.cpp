// Reading one value of the secrets file. The file is small and read on each
// request, so an edit takes effect without a restart. A file that other
// users could read or change is not trusted, and is logged once as refused.
#include "foundation/secrets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <sstream>
#include <string>

#include "platform/device_fs.h"
#include "platform/log.h"

namespace wc {

namespace {

constexpr char kSection[] = "secrets";

std::mutex folderMutex;
Text secretsFolder;
bool folderSet = false;

std::string Trimmed(const std::string& s) {
    std::size_t begin = s.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return std::string();
    std::size_t end = s.find_last_not_of(" \t\r\n");
    return s.substr(begin, end - begin + 1);
}

std::string Lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

// What the last read found, so that each finding is logged once.
enum class Finding { Read, Missing, Refused };
std::atomic<Finding> lastFinding{Finding::Read};

// The content of the last read that was trusted, and from which file.
std::mutex trustedMutex;
std::string trustedPath;
std::string trustedContent;

std::string RefusalText(const std::string& path) {
    return path + " refused: other users can read or change it, and it holds keys and passwords; "
                  "make it its owner's alone: chmod 600 " + path;
}

void Report(Finding finding, const std::string& path) {
    if (lastFinding.exchange(finding) == finding) return;
    if (finding == Finding::Missing) {
        // Most devices have no such file: this is a note, not a failure.
        LogLine("secrets", Text::FromUtf8("no " + path + " (it is optional): the built-in keys and passwords "
                                          "are in use"));
    } else if (finding == Finding::Refused) {
        LogLine("secrets", Text::FromUtf8(RefusalText(path)));
    }
}

// Other users can read or change a file that its group or everyone may read
// or write, or that belongs to someone else than this user or root.
bool OpenToOtherUsers(const struct stat& info) {
    if (info.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)) return true;
    return info.st_uid != ::geteuid() && info.st_uid != 0 && (info.st_mode & S_IWUSR);
}

enum class FileState { Read, Missing, Refused, Unreadable };

// The file's content when it is there and trusted.
FileState ReadSecretsFile(const std::string& path, std::string& content) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? FileState::Missing : FileState::Unreadable;
    struct stat info {};
    FileState state = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? FileState::Read : FileState::Unreadable;
    if (state == FileState::Read && OpenToOtherUsers(info)) state = FileState::Refused;
    char buffer[4096];
    while (state == FileState::Read) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) state = FileState::Unreadable;
        if (got <= 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return state;
}

std::string SecretsFilePath() {
    Text folder = SecretsFolder();
    if (!folder.IsEmpty() && !folder.EndsWith(u"\\") && !folder.EndsWith(u"/")) folder += u'\\';
    return ToHostPath(folder + kSecretsFileName).string();
}

// The content to read the secrets from: the file's, or false for the
// built-in values. A file refused after it was trusted gives what it held
// then: its keys stay in force rather than the built-in ones.
bool SecretsContent(std::string& content) {
    const std::string path = SecretsFilePath();
    const FileState state = ReadSecretsFile(path, content);
    std::lock_guard<std::mutex> lock(trustedMutex);
    switch (state) {
        case FileState::Read:
            Report(Finding::Read, path);
            trustedPath = path;
            trustedContent = content;
            return true;
        case FileState::Missing:
            Report(Finding::Missing, path);
            return false;
        case FileState::Refused:
            Report(Finding::Refused, path);
            if (trustedPath != path) return false;
            content = trustedContent;
            return true;
        case FileState::Unreadable: return false;
    }
    return false;
}

}  // namespace

void SetSecretsFolder(const Text& deviceFolder) {
    std::lock_guard<std::mutex> lock(folderMutex);
    secretsFolder = deviceFolder;
    folderSet = true;
}

Text SecretsFolder() {
    std::lock_guard<std::mutex> lock(folderMutex);
    return folderSet ? secretsFolder : ProgramFolder();
}

Text SecretsFileRefusal() {
    const std::string path = SecretsFilePath();
    std::string content;
    if (ReadSecretsFile(path, content) != FileState::Refused) return Text();
    return Text::FromUtf8(RefusalText(path));
}

Text ReadSecret(const Text& name, const Text& defaultValue) {
    std::string content;
    if (!SecretsContent(content)) return defaultValue;
    std::istringstream file(content);
    std::string wanted = Lower(name.ToUtf8());
    bool inSection = false;
    std::string line;
    while (std::getline(file, line)) {
        line = Trimmed(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[') {
            inSection = line.back() == ']' && Lower(Trimmed(line.substr(1, line.size() - 2))) == kSection;
            continue;
        }
        std::size_t equals = line.find('=');
        if (!inSection || equals == std::string::npos) continue;
        if (Lower(Trimmed(line.substr(0, equals))) == wanted) return Text::FromUtf8(Trimmed(line.substr(equals + 1)));
    }
    return defaultValue;
}

}  // namespace wc
