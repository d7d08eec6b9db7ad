// Lookup of a resource by id in a bundle of entries.
#include "shell/resource_bundle.h"

namespace wc {

std::optional<std::string_view> ResourceBundle::Find(int id) const {
    for (const ResourceEntry& entry : entries_) {
        if (entry.id != id) continue;
        if (entry.size == 0) return std::string_view();
        return std::string_view(reinterpret_cast<const char*>(entry.data), entry.size);
    }
    return std::nullopt;
}

}  // namespace wc
