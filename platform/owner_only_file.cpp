// Making files their owner's alone through the file's descriptor, so that
// a file is never open to others between its creation and a later change.
#include "platform/owner_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wc {

bool CreateOwnerOnlyFile(const std::filesystem::path& hostPath) {
    int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return false;
    return ::close(fd) == 0;
}

bool RestrictToOwner(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return false;
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) == 0) return true;
    return ::fchmod(fd, info.st_mode & S_IRWXU) == 0;
}

}  // namespace wc
