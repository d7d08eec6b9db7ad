// The Info dialog of the launcher: the program's logo and version and three
// free lines of text from WClient.ini (section [WConfig], keys Label1 to
// Label3), on a white background, with one OK button. Its texts sit in
// hidden static controls; the dialog draws them itself at their places,
// wrapped or on one line as each control's style says.
#pragma once

#include <array>

#include "platform/ui/dialog.h"
#include "platform/ui/widgets/button.h"
#include "platform/ui/widgets/static_control.h"

namespace wc {

class ApplicationState;

// Ids of the dialog's controls.
constexpr int kInfoVersionId = 1048;
constexpr int kInfoLabel1Id = 1038;
constexpr int kInfoLabel2Id = 1039;
constexpr int kInfoLabel3Id = 1040;
constexpr int kInfoOkId = 1163;

class InfoDialog final : public ui::Dialog {
public:
    // The state gives the program folder, where WClient.ini is read.
    explicit InfoDialog(ApplicationState& state);

    // The rectangle (client coordinates) a rectangle in dialog units takes.
    ui::Rect DialogUnits(const ui::Rect& units) const;
    ui::Rect LogoRect() const;

protected:
    bool OnInitDialog() override;
    void OnPaint(ui::Canvas& canvas) override;
    bool OnCommand(ui::WParam wParam, ui::LParam lParam) override;
    // OK (the button or Enter) ends the run with 0.
    void OnOK() override { EndDialog(0); }

private:
    void PaintLogo(ui::Canvas& canvas);

    ApplicationState& state_;
    ui::FontRef font_;
    ui::StaticControl version_;
    ui::StaticControl separator_;
    std::array<ui::StaticControl, 3> labels_;
    ui::Button ok_;
};

}  // namespace wc
