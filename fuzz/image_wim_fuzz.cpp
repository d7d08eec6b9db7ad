// Fuzz target: the resource-module reader (project image libraries) and the
// bitmaps and icons it decodes.
#include <string>
#include <vector>

#include "platform/image/resource_module.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto module = wc::ResourceModule::FromBytes(std::vector<std::uint8_t>(data, data + size), error);
    if (!module)
        return 0;
    for (std::uint16_t id : {1, 2, 11, 1000, 1002}) {
        wc::Image image;
        module->LoadBitmap(id, image, error);
        module->LoadIcon(id, 32, image, error);
        if (auto bytes = module->Find(wc::kResourceRcData, id))
            image.Decode(*bytes, wc::ImageFormat::Unknown);
    }
    return 0;
}
