// The wclient program. For now it prepares the device root and says what is
// there; opening projects arrives with the application shell.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/device_fs.h"

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    namespace fs = std::filesystem;
    fs::path root = wc::DeviceRoot();
    std::error_code ec;
    fs::create_directories(root, ec);
    if (ec) {
        std::fprintf(stderr, "wclient: cannot prepare the device root %s: %s\n", root.c_str(),
                     ec.message().c_str());
        return 1;
    }
    std::printf("wclient: device root %s is ready.\n", root.c_str());
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(root, ec)) {
        std::printf("  %s%s\n", entry.path().filename().c_str(), entry.is_directory() ? "\\" : "");
        ++entries;
    }
    if (entries == 0) std::printf("  (empty)\n");
    std::printf("wclient: this build cannot open projects yet; nothing more to do.\n");
    return 0;
}
