// What shows a project's first page until the form runtime builds pages: a
// full-screen window in the page's background colour with its caption and a
// plain statement that the page's controls are not shown yet. A tap, Enter or
// Escape ends it as the end of the project. The project's splash shows first,
// its text evaluated with this window as the page.
#pragma once

#include "shell/first_page.h"

namespace wc {

class FirstPageStandIn : public PageRunner {
public:
    int RunFirstPage(ApplicationState& app, const PageLayout& page,
                     const std::optional<SplashSettings>& splash) override;
};

}  // namespace wc
