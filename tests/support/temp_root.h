// A temporary device root for one test: created empty, installed as the
// device root, removed afterwards.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/device_fs.h"

namespace wc::test {

class TempRoot {
public:
    TempRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / "wclient-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        path_ = made ? std::filesystem::path(made) : std::filesystem::path();
        previous_ = DeviceRoot();
        SetDeviceRoot(path_);
    }
    ~TempRoot() {
        SetDeviceRoot(previous_);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

}  // namespace wc::test
