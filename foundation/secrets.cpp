// Reading one value of the secrets file. The file is small and read on each
// request, so an edit takes effect without a restart. A file that another
// user could have changed is not trusted, and is logged once as refused.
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

void Report(Finding finding, const std::string& path) {
    if (lastFinding.exchange(finding) == finding) return;
    if (finding == Finding::Missing) {
        // Most devices have no such file: this is a note, not a failure.
        LogLine("secrets", Text::FromUtf8("no " + path + " (it is optional): the built-in keys and passwords "
                                          "are in use"));
    } else if (finding == Finding::Refused) {
        LogLine("secrets", Text::FromUtf8(path + " refused: another user can write it (make it writable "
                                                 "by its owner only, e.g. chmod 600); the built-in "
                                                 "defaults are in use"));
    }
}

// Another user can change a file that is writable by its group or by
// everyone, or that belongs to someone else than this user or root.
bool WritableByAnotherUser(const struct stat& info) {
    if (info.st_mode & (S_IWGRP | S_IWOTH)) return true;
    return info.st_uid != ::geteuid() && info.st_uid != 0 && (info.st_mode & S_IWUSR);
}

// The file's content, or false when it is missing, unreadable or refused.
bool ReadSecretsFile(const std::string& path, std::string& content) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) Report(Finding::Missing, path);
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok && WritableByAnotherUser(info)) {
        Report(Finding::Refused, path);
        ok = false;
    }
    char buffer[4096];
    while (ok) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ok = false;
        if (got <= 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (ok) Report(Finding::Read, path);
    return ok;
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

Text ReadSecret(const Text& name, const Text& defaultValue) {
    Text folder = SecretsFolder();
    if (!folder.IsEmpty() && !folder.EndsWith(u"\\") && !folder.EndsWith(u"/")) folder += u'\\';
    std::string content;
    if (!ReadSecretsFile(ToHostPath(folder + kSecretsFileName).string(), content)) return defaultValue;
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
