// The picture control of a page (control type 11): a background, a picture
// from a file or from the project's image library drawn by one of six sizing
// modes and four transparency modes, an optional caption and an optional
// pressed look. A tap runs X1, a tap-and-hold X18.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <optional>

#include "forms/window_control.h"
#include "platform/image/image.h"

namespace wc {

// The largest size of a w x h picture that fits a W x H area with its
// aspect kept, each side truncated toward zero.
ui::Size FitRectKeepAspect(int w, int h, int areaWidth, int areaHeight);

class CMyImage : public WindowControl {
public:
    CMyImage();
    ~CMyImage() override;

    static void BuildFromRow(ControlBuild& build);

    void ApplyFont() override;
    void SetAlignment(int code) override;
    void SetForeColor(const Text& color) override;
    void SetBackColor(const Text& color) override;
    void SetBorder(int mode) override;
    void Relayout() override;
    // Takes a picture name and resolves its path.
    void SetValue(const Text& name) override;
    // The resolved picture path.
    Text GetValue() override;
    void SetText(const Text& newText) override;
    Text GetText() override { return text; }
    bool Create(ui::Window* parent, int windowId) override;
    void Destroy() override;
    void ApplyPageRow(const PageControlRow& row) override;
    void SetClassProperty(int code, const Text& newValue) override;

    // Transparency modes 1 to 4; the colour counts for mode 4 only.
    void SetTransparency(int mode, std::uint32_t colour);
    // Explicit areas (pixels, relative to the control) of layout 0; layout 1
    // takes them scaled when the second layout derives from the first.
    void SetImageRegions(bool isExplicit, int x, int y, int w, int h, int tx, int ty, int tw, int th);
    void SetPressedPicture(const Text& name);
    // The path a picture name resolves to with the picture folder.
    Text ResolvePath(const Text& name) const;

    Text pictureFolder;
    int sizingMode = 0;
    int pressMode = 1;
    bool IsPressed() const { return pressed_; }

protected:
    bool OnEraseBackground(ui::Canvas& canvas) override;
    void OnPaint(ui::Canvas& canvas) override;
    void OnLButtonDown(ui::WParam keys, ui::Point p) override;
    void OnLButtonUp(ui::WParam keys, ui::Point p) override;
    void OnMouseMove(ui::WParam keys, ui::Point p) override;
    void OnTimer(std::uintptr_t timerId) override;

private:
    // Picture and caption areas of one layout.
    struct Areas {
        ui::Rect picture;
        ui::Rect caption;
    };

    void UpdatePicture(bool normal, bool pressed);
    void DrawPicture(ui::Canvas& canvas);
    void DrawCaption(ui::Canvas& canvas, const ui::Rect& client);
    void DrawPressFrame(ui::Canvas& canvas, const ui::Rect& client);
    void ComputeAutomaticAreas();
    void RepaintAfterSetting();
    void EndPress();
    bool KeepsDecodedPictures() const;

    int transparencyMode_ = 1;
    std::optional<std::uint32_t> transparentColour_;
    Text pressedName_;
    Text pressedPath_;
    Text picturePath_;
    bool explicitAreas_ = false;
    std::array<Areas, 2> areas_{};
    bool pressed_ = false;
    bool swallowClick_ = false;
    bool pressTimer_ = false;
    ui::Point lastStylus_{};
    std::unique_ptr<Image> picture_;
    std::unique_ptr<Image> pressedPicture_;
    std::mutex lock_;
};

}  // namespace wc
