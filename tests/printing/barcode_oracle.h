// Reads drawn barcodes back with outside decoders: zbarimg (zbar-tools) and
// ZXingReader (zxing-cpp-tools). A test that needs one skips when it is not
// installed; scripts/install-deps installs both.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/image/image.h"

namespace wc::test {

inline bool HaveTool(const char* name) {
    const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

inline std::optional<std::string> RunTool(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return std::nullopt;
    std::string out;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    const int status = pclose(pipe);
    if (status != 0)
        return std::nullopt;
    return out;
}

// A folder for the pictures of one test, removed afterwards.
class PictureFolder {
public:
    PictureFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "wc-barcodes-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        path_ = made ? std::filesystem::path(made) : std::filesystem::path();
    }
    ~PictureFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::filesystem::path Save(Image& image, const std::string& name, ImageFormat format) {
        const std::filesystem::path file = path_ / name;
        return image.Save(file, format) ? file : std::filesystem::path();
    }

private:
    std::filesystem::path path_;
};

// The data of the one symbol zbarimg finds, without charset conversion.
inline std::optional<std::string> ZbarDecode(const std::filesystem::path& file, const std::string& options = "") {
    auto out = RunTool("zbarimg --quiet --raw --nodbus " + options + " '" + file.string() + "' 2>/dev/null");
    if (out && !out->empty() && out->back() == '\n')
        out->pop_back();
    return out;
}

// The bytes of the symbol ZXingReader finds in a format.
inline std::optional<std::string> ZxingDecode(const std::filesystem::path& file, const std::string& format) {
    return RunTool("ZXingReader -format " + format + " -bytes '" + file.string() + "' 2>/dev/null");
}

// ZXingReader's full report ("Text:", "Identifier:" ...).
inline std::optional<std::string> ZxingReport(const std::filesystem::path& file, const std::string& format) {
    return RunTool("ZXingReader -format " + format + " '" + file.string() + "' 2>/dev/null");
}

}  // namespace wc::test
