// Fuzzes the Base64 decoder with and without filtering, the text entry
// points, and the round trip: what is encoded decodes to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/base64.h"

using namespace wc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    const auto length = static_cast<std::uint32_t>(size);
    for (bool filter : {false, true}) {
        Base64Codec codec;
        codec.Decode(text, length, filter);
        if (codec.DecodedData()[codec.DecodedLength()] != 0) __builtin_trap();
    }
    const std::string terminated(text, size);
    Base64Codec codec;
    codec.DecodeText(terminated.c_str(), true);
    codec.EncodeText(terminated.c_str());

    Base64Codec encoder;
    encoder.Encode(data, length);
    Base64Codec decoder;
    decoder.Decode(encoder.EncodedData(), encoder.EncodedLength(), false);
    if (decoder.DecodedLength() != length ||
        (length != 0 && std::memcmp(decoder.DecodedData(), data, size) != 0)) {
        __builtin_trap();
    }
    return 0;
}
