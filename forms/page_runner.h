// Running a project's first page: its form is the main form, the current
// form and the timer form while it runs, and its result code goes back to the
// project opener. The runner of project opening also shows the project's
// splash and provides, for the time the project's pages run, the message
// redirector that drivers post to and the popup message window.
#pragma once

#include <optional>

#include "forms/page_settings.h"
#include "shell/first_page.h"
#include "shell/project_settings.h"

namespace wc {

class ApplicationState;

// Runs the page as the main form, after the splash when there is one, and
// gives its result code (-1 when the client was told to quit while it ran).
int RunMainForm(ApplicationState& app, const PageLayout& page,
                const std::optional<SplashSettings>& splash = std::nullopt);

class FormsPageRunner final : public PageRunner {
public:
    int RunFirstPage(ApplicationState& app, const PageLayout& page,
                     const std::optional<SplashSettings>& splash) override;
};

}  // namespace wc
