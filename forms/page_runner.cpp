// The first page of a project as the main form, and what its pages need
// around them while they run.
#include "forms/page_runner.h"

#include "forms/current_form.h"
#include "forms/form_dialog.h"
#include "forms/popup_message_window.h"
#include "foundation/message_redirector.h"
#include "interpreter/expression.h"
#include "shell/application_state.h"
#include "shell/splash_window.h"

namespace wc {

int RunMainForm(ApplicationState& app, const PageLayout& page, const std::optional<SplashSettings>& splash) {
    CMyFormDlg form(app);
    form.FillFromPage(page);
    // The splash text is evaluated with the first page as its form.
    if (splash) ShowSplash(app, *splash, EvaluateText(form, splash->text.view(), nullptr));
    form.m_isMainForm = true;
    SetCurrentForm(app, &form);
    app.TimerForm = &form;
    int result = form.Run(nullptr);
    SetCurrentForm(app, nullptr);
    app.TimerForm = nullptr;
    return result;
}

FormsPageRunner::FormsPageRunner() = default;

FormsPageRunner::~FormsPageRunner() {
    if (popup_) popup_->Close();
    if (app_) {
        app_->PopupWindow = nullptr;
        app_->MessageRedirector = nullptr;
        app_->MessageWindow = ui::WindowHandle::None;
    }
}

int FormsPageRunner::RunFirstPage(ApplicationState& app, const PageLayout& page,
                                  const std::optional<SplashSettings>& splash) {
    if (!redirector_) {
        app_ = &app;
        redirector_ = std::make_unique<CTopWindowMessageRedirector>();
        redirector_->SetCurrentFormSlot(&app.CurrentForm);
        app.MessageRedirector = redirector_.get();
        app.MessageWindow = redirector_->Handle();
        popup_ = std::make_unique<PopupMessageWindow>();
        app.PopupWindow = popup_.get();
    }
    int result = RunMainForm(app, page, splash);
    // A popup message left open by the project ends with it.
    popup_->Close();
    return result;
}

}  // namespace wc
