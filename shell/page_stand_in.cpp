// The stand-in of a project's first page.
#include "shell/page_stand_in.h"

#include "interpreter/expression.h"
#include "interpreter/form_host.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dialog.h"
#include "platform/ui/system.h"
#include "shell/application_state.h"
#include "shell/project_opening.h"
#include "shell/splash_window.h"

namespace wc {

namespace {

ui::ColorRef FromColourReference(std::uint32_t colour) {
    // The colour value holds red in its low byte, green in the next and blue in the third. For
    // example, 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF.
    return ui::Rgb(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                   static_cast<int>((colour >> 16) & 0xFF));
}

class StandInPage final : public ui::Dialog, public FormHost {
public:
    StandInPage(ApplicationState& app, const PageLayout& page) : app_(app), page_(page) {
        SetBackgroundBrush(ui::Brush::Solid(FromColourReference(page.backColour)));
        SetDialogTitle(page.caption);
    }

    ApplicationState& App() override { return app_; }
    const Text& PageId() const override { return page_.pageId; }
    const Text& TablePrefix() const override { return page_.tablePrefix; }
    VariableStore& LocalVariables() override { return locals_; }
    void EndPage(int resultCode) override { EndDialog(resultCode); }

protected:
    void OnPaint(ui::Canvas& c) override {
        ui::Rect r = GetClientRect();
        // The caption bar is painted by hand, at the system caption height, across the top of the
        // client area. The message is laid out below it with an 8-pixel scaled padding.
        int bar = ui::GetSystemMetrics(ui::SM_CYCAPTION);
        c.FillSolidRect({0, 0, r.right, bar}, ui::GetSysColor(ui::COLOR_ACTIVECAPTION));
        c.SetBkMode(ui::TRANSPARENT);
        c.SetTextColor(ui::GetSysColor(ui::COLOR_CAPTIONTEXT));
        ui::Rect title{ui::ScaleToDpi(6), 0, r.right, bar};
        c.DrawText(page_.caption, title, ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_NOPREFIX);
        c.SetTextColor(ui::GetSysColor(ui::COLOR_WINDOWTEXT));
        int pad = ui::ScaleToDpi(8);
        ui::Rect body{pad, bar + pad, r.right - pad, r.bottom - pad};
        Text message = u"Project " + app_.MainProjectName + u", page " + page_.pageId +
                       u".\n\nThis build opens projects up to their first page but does not show "
                       u"the page's controls yet.\n\nTap to close the project.";
        c.DrawText(message, body, ui::DT_WORDBREAK | ui::DT_NOPREFIX);
    }
    // A tap, OK or Cancel each end the page with kResultEndProject.
    void OnLButtonUp(ui::WParam, ui::Point) override { EndDialog(kResultEndProject); }
    void OnOK() override { EndDialog(kResultEndProject); }
    void OnCancel() override { EndDialog(kResultEndProject); }

private:
    ApplicationState& app_;
    // Only a reference to the layout is kept, so the page layout must outlive the form.
    const PageLayout& page_;
    VariableStore locals_{kLocalVariables};
};

}  // namespace

int FirstPageStandIn::RunFirstPage(ApplicationState& app, const PageLayout& page,
                                   const std::optional<SplashSettings>& splash) {
    StandInPage form(app, page);
    // The splash text is evaluated against this form, so expressions in it see this page's app
    // state and local variables. The splash is shown before the form runs.
    if (splash) ShowSplash(app, *splash, EvaluateText(form, splash->text, nullptr));
    ui::Size screen = ui::ScreenSize();
    // The form covers the whole screen from its top-left corner. RunModal blocks until EndDialog
    // supplies the result, which is then returned.
    form.SetDialogRect({0, 0, screen.cx, screen.cy});
    return form.RunModal();
}

}  // namespace wc
