// Where received files go: pairs of a file-name prefix and a destination
// folder that action 468 keeps for the whole run. While the list holds a
// pair, the distribution of files received in \ToPDA moves every file whose
// name begins with a listed prefix into that pair's folder instead of its
// default handling. Prefixes are compared exactly (letter case counts), are
// distinct, and no pair in the list has an empty folder.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/text.h"

namespace wc {

class ReceivedFileRoutes {
public:
    struct Route {
        Text prefix;
        Text folder;
    };

    // An empty folder removes the prefix's pair; any other sets the pair's
    // folder, or appends a new pair after the others.
    void Set(const Text& prefix, const Text& folder);
    const std::vector<Route>& Routes() const { return routes_; }
    int Count() const { return static_cast<int>(routes_.size()); }
    // Room for pairs before the list must grow: 10 at first, doubled each
    // time a new pair finds it full.
    std::size_t Capacity() const { return capacity_; }

private:
    std::vector<Route> routes_;
    std::size_t capacity_ = 10;
};

}  // namespace wc
