// The bytes a Base64 text stands for, for tests that check what a signature
// or a cipher text holds.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/base64.h"
#include "platform/text.h"

namespace wc::test {

inline std::string Base64Bytes(const Text& base64) {
    std::string narrow = base64.ToUtf8();
    Base64Codec codec;
    codec.Decode(narrow.data(), static_cast<std::uint32_t>(narrow.size()), false);
    return std::string(reinterpret_cast<const char*>(codec.DecodedData()), codec.DecodedLength());
}

}  // namespace wc::test
