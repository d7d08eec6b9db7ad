// The OEM information text from the host's DMI product name, or a text a
// test installed.
#include "platform/oem_info.h"

#include <fstream>
#include <mutex>
#include <string>

namespace wc {

namespace {

std::mutex installedLock;
std::optional<Text> installed;

}  // namespace

Text DeviceOemInfo() {
    {
        std::lock_guard<std::mutex> lock(installedLock);
        if (installed) return *installed;
    }
    std::ifstream file("/sys/class/dmi/id/product_name");
    std::string line;
    if (!file || !std::getline(file, line)) return Text();
    return Text::FromUtf8(line);
}

void SetDeviceOemInfo(std::optional<Text> text) {
    std::lock_guard<std::mutex> lock(installedLock);
    installed = std::move(text);
}

}  // namespace wc
