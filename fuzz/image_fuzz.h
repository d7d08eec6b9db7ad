// Shared body of the picture decoder fuzz targets: decode the bytes in one
// format and, when a small picture comes out, put it through a save in the
// same format and the conversions, so that odd decoded pictures reach the
// encoders too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/image/image.h"

namespace wc::fuzz {

inline int DecodePicture(const std::uint8_t* data, std::size_t size, ImageFormat format) {
    Image image;
    if (!image.Decode({data, size}, format))
        return 0;
    if (std::int64_t(image.Width()) * image.Height() > 256 * 256)
        return 0;
    std::vector<std::uint8_t> bytes;
    image.Encode(format, bytes);
    image.TurnUpright();
    image.DecreaseBpp(1, true);
    return 0;
}

}  // namespace wc::fuzz
