// The files a build carries inside the program, found by a numeric id: the
// application name, the packaged project, the build stamp, the list of files
// to install and the files themselves. The program's own bundle is generated
// at build time from resources/; tests make bundles of their own.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace wc {

struct ResourceEntry {
    int id;
    const unsigned char* data;   // may be null when size is 0
    std::size_t size;
};

class ResourceBundle {
public:
    ResourceBundle() = default;
    // The entries stay owned by the caller and must outlive the bundle.
    explicit ResourceBundle(std::span<const ResourceEntry> entries) : entries_(entries) {}

    // The bytes of the resource, or nullopt when the bundle has no such id.
    std::optional<std::string_view> Find(int id) const;

private:
    std::span<const ResourceEntry> entries_;
};

}  // namespace wc
