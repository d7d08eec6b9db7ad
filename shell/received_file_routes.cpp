// The received-file routing list.
#include "shell/received_file_routes.h"

#include <algorithm>

namespace wc {

void ReceivedFileRoutes::Set(const Text& prefix, const Text& folder) {
    auto same = [&](const Route& route) { return route.prefix == prefix; };
    if (folder.IsEmpty()) {
        // An empty folder removes the prefix's pair and is never stored.
        std::erase_if(routes_, same);
        return;
    }
    auto found = std::find_if(routes_.begin(), routes_.end(), same);
    if (found != routes_.end()) {
        found->folder = folder;
        return;
    }
    // Capacity doubles when the list is full: adding an eleventh pair to ten raises it to 20.
    if (routes_.size() >= capacity_) capacity_ *= 2;
    routes_.reserve(capacity_);
    routes_.push_back({prefix, folder});
}

}  // namespace wc
