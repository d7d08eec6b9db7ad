// The interpreter's reader of the project definition tables, over the open
// project's connection in the application state.
#pragma once

#include "interpreter/services.h"

namespace wc {

class ApplicationState;

class ProjectConnectionReader final : public ProjectTableReader {
public:
    explicit ProjectConnectionReader(ApplicationState& app) : app_(app) {}
    bool Select(const Text& statement, std::vector<std::vector<Text>>& rows, Text& error) override;

private:
    ApplicationState& app_;
};

}  // namespace wc
