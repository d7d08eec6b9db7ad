// Registry values as the registry actions give them to a project: one
// key-path text naming root, key and value; the program's own numbering of
// value types (1 binary, 2 and 3 a 32-bit number, 4 a big-endian 32-bit
// number, 5 a string, 6 an expandable string, 7 a string list, 8 any other
// type); values as texts, string lists joined by a separator.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/text.h"

namespace wc {

struct RegistryKeyPath {
    Text rootName;
    Text subkey;   // "" addresses the root key itself
    Text value;    // "" addresses the key's default value
};
// Root before the first backslash, value after the last one, the key between.
RegistryKeyPath SplitRegistryKeyPath(const Text& keyPath);
// The predefined key of HKEY_CLASSES_ROOT, _CURRENT_USER, _LOCAL_MACHINE or
// _USERS (case ignored); nothing for any other name.
std::optional<std::uint32_t> RegistryRoot(const Text& rootName);

// The registry type number and bytes for a value text of a type code.
struct RegistryData {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> bytes;
};
RegistryData EncodeRegistryValue(int typeCode, const Text& value, const Text& separator);

// The type code and value text of stored data.
struct RegistryText {
    int typeCode = 8;
    Text value;
};
RegistryText DecodeRegistryValue(std::uint32_t type, const std::vector<std::uint8_t>& bytes, const Text& separator);

}  // namespace wc
