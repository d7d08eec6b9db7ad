// The parts of the application state that layers above the shell own (the
// devices layer's scanner state, for one). The shell cannot name their
// types, so the whole state keeps them here by type: the first request for
// a part makes it, later ones find it, and the parts go with the state, the
// last made first. Used on the user-interface thread only.
#pragma once

#include <memory>
#include <vector>

namespace wc {

class ApplicationPart {
public:
    virtual ~ApplicationPart() = default;
};

class ApplicationParts {
public:
    ApplicationParts() = default;
    ~ApplicationParts() {
        while (!parts_.empty()) parts_.pop_back();
    }
    ApplicationParts(const ApplicationParts&) = delete;
    ApplicationParts& operator=(const ApplicationParts&) = delete;

    template <class Part>
    Part& Get() {
        for (const std::unique_ptr<ApplicationPart>& part : parts_) {
            if (auto* found = dynamic_cast<Part*>(part.get())) return *found;
        }
        parts_.push_back(std::make_unique<Part>());
        return static_cast<Part&>(*parts_.back());
    }

private:
    std::vector<std::unique_ptr<ApplicationPart>> parts_;
};

}  // namespace wc
