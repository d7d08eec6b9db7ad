// Running a project's first page: its form is the main form, the current
// form and the timer form while it runs, and its result code goes back to the
// project opener. The runner of project opening also shows the project's
// splash and provides the message redirector that drivers post to and the
// popup message window: made when the first project opens, they stay with the
// application state for the rest of the run (the runner lives as long as the
// launcher), between projects too.
#pragma once

#include <memory>
#include <optional>

#include "forms/page_settings.h"
#include "shell/first_page.h"
#include "shell/project_settings.h"

namespace wc {

class ApplicationState;
class CTopWindowMessageRedirector;
class PopupMessageWindow;

// Runs the page as the main form, after the splash when there is one, and
// gives its result code (-1 when the client was told to quit while it ran).
int RunMainForm(ApplicationState& app, const PageLayout& page,
                const std::optional<SplashSettings>& splash = std::nullopt);

class FormsPageRunner final : public PageRunner {
public:
    FormsPageRunner();
    // Takes the redirector and the popup window back from the state.
    ~FormsPageRunner() override;
    FormsPageRunner(const FormsPageRunner&) = delete;
    FormsPageRunner& operator=(const FormsPageRunner&) = delete;

    int RunFirstPage(ApplicationState& app, const PageLayout& page,
                     const std::optional<SplashSettings>& splash) override;

private:
    ApplicationState* app_ = nullptr;
    std::unique_ptr<CTopWindowMessageRedirector> redirector_;
    std::unique_ptr<PopupMessageWindow> popup_;
};

}  // namespace wc
