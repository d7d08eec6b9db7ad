// The first page of a project as the main form.
#include "forms/page_runner.h"

#include "forms/current_form.h"
#include "forms/form_dialog.h"
#include "shell/application_state.h"

namespace wc {

int RunMainForm(ApplicationState& app, const PageLayout& page) {
    CMyFormDlg form(app);
    form.FillFromPage(page);
    form.m_isMainForm = true;
    SetCurrentForm(app, &form);
    app.TimerForm = &form;
    int result = form.Run(nullptr);
    SetCurrentForm(app, nullptr);
    app.TimerForm = nullptr;
    return result;
}

}  // namespace wc
