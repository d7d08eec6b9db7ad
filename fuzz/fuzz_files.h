// Shared by the fuzz targets that read files: one temporary device root for
// the whole run, and the fuzzer's bytes written as a file in it.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/device_fs.h"

namespace wc::fuzz {

inline std::filesystem::path FuzzRoot() {
    static const std::filesystem::path root = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "wc-fuzz-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        if (!made) std::abort();
        SetDeviceRoot(made);
        return std::filesystem::path(made);
    }();
    return root;
}

// Writes the bytes as <root>/<name> and gives the host path.
inline std::filesystem::path WriteFuzzFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::filesystem::path path = FuzzRoot() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

}  // namespace wc::fuzz
