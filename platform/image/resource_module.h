// A Windows resource-only module (a project's image library, .WIM) read as
// data: its PE headers and resource directory are parsed, nothing in it is
// ever executed. Resources are found by numeric type and id; bitmaps and
// icons decode to pictures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/image/image.h"

namespace wc {

// Numeric resource types of the module format.
inline constexpr std::uint16_t kResourceIcon = 3;
inline constexpr std::uint16_t kResourceBitmap = 2;
inline constexpr std::uint16_t kResourceRcData = 10;
inline constexpr std::uint16_t kResourceGroupIcon = 14;

class ResourceModule {
public:
    // Reads a module file; null with the reason in error when it is not a
    // module with a readable resource directory.
    static std::unique_ptr<ResourceModule> Load(const std::filesystem::path& file,
                                                std::string& error);
    static std::unique_ptr<ResourceModule> FromBytes(std::vector<std::uint8_t> bytes,
                                                     std::string& error);

    // The bytes of a resource in its first language; nullopt when absent.
    std::optional<std::span<const std::uint8_t>> Find(std::uint16_t type, std::uint16_t id) const;
    bool Has(std::uint16_t type, std::uint16_t id) const { return Find(type, id).has_value(); }

    // A bitmap resource as a picture.
    bool LoadBitmap(std::uint16_t id, Image& out, std::string& error) const;
    // The entry of an icon group that best fits a square size, as a picture
    // of exactly that size (resampled when the group has no such entry).
    bool LoadIcon(std::uint16_t groupId, int size, Image& out, std::string& error) const;

private:
    ResourceModule() = default;

    std::vector<std::uint8_t> bytes_;
    // (type, id) -> (file offset, size) of the data.
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::pair<std::size_t, std::size_t>> entries_;
};

}  // namespace wc
