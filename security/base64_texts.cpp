// Base64 texts of the security operations.
#include "security/base64_texts.h"

#include <cstdint>

#include "foundation/base64.h"

namespace wc {

Text Base64Text(const void* data, std::size_t length) {
    Base64Codec codec;
    // The length is cast to 32 bits for the codec.
    codec.Encode(data, static_cast<std::uint32_t>(length));
    return Text::FromUtf8(std::string_view(codec.EncodedData(), codec.EncodedLength()));
}

std::string Base64Bytes(const Text& text, bool dropLineBreaks) {
    std::string narrow;
    for (char16_t unit : text.view()) {
        // Dropped before decoding, so Base64 wrapped over lines decodes the same as unwrapped.
        if (dropLineBreaks && (unit == u'\r' || unit == u'\n')) continue;
        // Only the low 8 bits of each unit are kept, so any unit above 0xFF turns into a different
        // byte instead of failing.
        narrow += static_cast<char>(unit & 0xFF);
    }
    Base64Codec codec;
    codec.Decode(narrow.data(), static_cast<std::uint32_t>(narrow.size()), false);
    return std::string(reinterpret_cast<const char*>(codec.DecodedData()), codec.DecodedLength());
}

}  // namespace wc
