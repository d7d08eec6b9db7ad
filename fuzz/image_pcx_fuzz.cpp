// Fuzz target: the PCX decoder with untrusted bytes.
#include "fuzz/image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return wc::fuzz::DecodePicture(data, size, wc::ImageFormat::Pcx);
}
