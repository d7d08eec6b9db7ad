// The date and time dialog: a month calendar for the date and a time picker
// for the time of day, either or both. The caller says which parts to show
// and gives the starting texts ("YYYYMMDD", "HHMMSS"; empty means now);
// after a run that returned kDialogAccepted the chosen values are in the
// same texts. A part that is not shown is hidden and the rest moves up.
#pragma once

#include <memory>

#include "controls/input_dialog_look.h"
#include "platform/text.h"
#include "platform/ui/dialog.h"

namespace wc {

class ApplicationState;

namespace ui {
class Button;
class DateTimePicker;
class MonthCalendar;
}  // namespace ui

class DateTimeDlg : public ui::Dialog {
public:
    static constexpr int kCalendar = 1056;
    static constexpr int kPicker = 1057;
    static constexpr int kOkKey = 1058;
    static constexpr int kCancelKey = 1059;

    DateTimeDlg();
    ~DateTimeDlg() override;

    // Runs the dialog modally, centred; 0 at once when neither part is shown.
    int Run(ui::Window* owner = nullptr);
    // The dialog that runs now (the innermost), null when none.
    static DateTimeDlg* Running();

    bool showDate = false;
    bool showTime = false;
    Text dateText;
    Text timeText;
    Text caption;
    double scaleX = 1.0;
    double scaleY = 1.0;
    ApplicationState* appState = nullptr;
    Text okCaption;
    Text cancelCaption;

    const InputDialogLook& Look() const { return look_; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(ui::WParam wParam, ui::LParam lParam) override;
    void OnPaint(ui::Canvas& canvas) override;
    void OnOK() override { Accept(); }
    void OnCancel() override { EndDialog(0); }

private:
    // How far the parts below a hidden part move up, in pixels.
    int HiddenPartShift() const;
    void Accept();

    std::unique_ptr<ui::MonthCalendar> calendar_;
    std::unique_ptr<ui::DateTimePicker> picker_;
    std::unique_ptr<ui::Button> ok_;
    std::unique_ptr<ui::Button> cancel_;
    InputDialogLook look_;
};

}  // namespace wc
