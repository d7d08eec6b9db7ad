// Files that hold keys, passwords or a project's definition are their
// owner's alone: read and write for the owner, nothing for the group and
// others, whatever the umask.
#pragma once

#include <filesystem>

namespace wc {

// Makes an empty such file where nothing is; false when a file is already
// there or it cannot be made.
bool CreateOwnerOnlyFile(const std::filesystem::path& hostPath);

// Takes the group's and others' permissions from an open file.
bool RestrictToOwner(int fd);

}  // namespace wc
