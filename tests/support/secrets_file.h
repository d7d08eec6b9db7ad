// Writes a secrets file for a test, readable and writable by its owner only
// (a file that other users can write is refused, whatever the umask).
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace wc::test {

inline void WriteSecretsFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace wc::test
