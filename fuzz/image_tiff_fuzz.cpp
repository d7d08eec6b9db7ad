// Fuzz target: the TIFF decoder with untrusted bytes.
#include "fuzz/image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return wc::fuzz::DecodePicture(data, size, wc::ImageFormat::Tiff);
}
