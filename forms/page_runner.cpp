// The first page of a project as the main form, and what its pages need
// around them while they run.
#include "forms/page_runner.h"

#include "forms/current_form.h"
#include "forms/form_dialog.h"
#include "forms/popup_message_window.h"
#include "forms/project_reader.h"
#include "foundation/message_redirector.h"
#include "interpreter/services.h"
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

int FormsPageRunner::RunFirstPage(ApplicationState& app, const PageLayout& page,
                                  const std::optional<SplashSettings>& splash) {
    (void)splash;
    ProjectConnectionReader reader(app);
    ProjectTableReader* previousReader = GetProjectTableReader();
    if (!previousReader) SetProjectTableReader(&reader);
    CTopWindowMessageRedirector redirector;
    redirector.SetCurrentFormSlot(&app.CurrentForm);
    app.MessageRedirector = &redirector;
    app.MessageWindow = redirector.Handle();
    PopupMessageWindow popup;
    app.PopupWindow = &popup;

    int result = RunMainForm(app, page);

    popup.Close();
    app.PopupWindow = nullptr;
    app.MessageRedirector = nullptr;
    app.MessageWindow = ui::WindowHandle::None;
    if (!previousReader) SetProjectTableReader(nullptr);
    return result;
}

}  // namespace wc
