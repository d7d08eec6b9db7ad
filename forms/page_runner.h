// Running a project's first page: its form is the main form, the current
// form and the timer form while it runs, and its result code goes back to the
// project opener.
#pragma once

#include "forms/page_settings.h"

namespace wc {

class ApplicationState;

// Runs the page as the main form and gives its result code (-1 when the
// client was told to quit while it ran).
int RunMainForm(ApplicationState& app, const PageLayout& page);

}  // namespace wc
