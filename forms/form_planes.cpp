// Planes, background and flashing of a form: the controls of the current
// plane (and of plane 0) are shown, the caption follows the plane's title,
// the background is a colour or a picture placed one of four ways with the
// shapes of the plane over it, and transparent controls are painted over a
// brush that holds the part of that background behind them.
#include <algorithm>

#include "data/query.h"
#include "forms/control_families.h"
#include "forms/form_dialog.h"
#include "forms/form_flash.h"
#include "foundation/numbers.h"
#include "foundation/pictures.h"
#include "platform/ui/image_bitmap.h"
#include "platform/ui/shell.h"
#include "shell/project_images.h"
#include "shell/application_state.h"

namespace wc {

namespace {

// The picture's size scaled by one factor so that it fits the target, each
// side cut toward zero.
ui::Size FitKeepingAspect(int width, int height, int targetWidth, int targetHeight) {
    // A zero or negative picture side gives 0x0 and avoids a division by zero. For example,
    // 200x100 into 320x240 gives factors 1.6 and 2.4; the smaller, 1.6, gives 320x160.
    if (width <= 0 || height <= 0) return {0, 0};
    double factor = std::min(static_cast<double>(targetWidth) / width, static_cast<double>(targetHeight) / height);
    return {static_cast<int>(width * factor), static_cast<int>(height * factor)};
}

}  // namespace

void CMyFormDlg::HidePlaneControls(int plane) {
    // Plane 0 holds the controls shared by every plane, so they are never hidden.
    if (!m_controls || plane == 0) return;
    for (ControlInterface* c : m_controls->All()) {
        if (c->plane == plane) c->Show(false);
    }
}

void CMyFormDlg::ShowPlaneControls(int plane) {
    if (m_controls) {
        for (ControlInterface* c : m_controls->All()) {
            // Only controls whose visible flag is set are shown, so a control hidden through its
            // properties stays hidden. m_redrawAll is set even when the page has no controls.
            if (c->plane == plane && c->visible) c->Show(true);
        }
    }
    m_redrawAll = true;
}

void CMyFormDlg::SwitchPlane(int plane) {
    // Asking for the current plane does nothing, so the PlaneChanged event does not run again. The
    // old plane's controls are hidden before the new plane's are shown.
    if (plane == m_currentPlane) return;
    int old = m_currentPlane;
    m_currentPlane = plane;
    HidePlaneControls(old);
    ShowPlaneControls(plane);
    PlaneChanged(true);
}

void CMyFormDlg::PlaneChanged(bool runEvent) {
    Query query(m_app.ProjectConnection.get());
    Text sql = u"Select PLNTIT From " + m_tablePrefix + u"MFPLN Where PLNIDV=" + IntToText(m_currentPlane) +
               u" And PLNIDJ = " + IntToText(TextToInt(m_pageId));
    // A query failure returns without changing the caption and without running the event. A plane
    // with no title, or no MFPLN row, falls back to the form's caption.
    if (!query.Execute(sql)) return;
    Text title = query.MoveFirst() ? query.GetFieldText(0) : Text();
    if (title.IsEmpty()) title = m_caption;
    if (IsCreated()) SetWindowText(title);
    if (m_fullScreen) ui::Shell::SetTitle(title);
    // The event runs only when the page defines one, and its trace carries the new plane number.
    if (runEvent && HasFormEvent(FormEvent::PlaneChanged)) {
        RunEvent(FormHost::kFormControlId, FormEventCode(FormEvent::PlaneChanged), false,
                 MakeEventTraces(FormTraceName(FormEvent::PlaneChanged), IntToText(m_currentPlane)));
    }
}

// Every control gets the mode, loopers included. The function then recurses into each looper's
// current-row controls, which are not in the collection itself.
void CMyFormDlg::SetRefreshModeAll(int refreshValue, int kind, int optionA, int optionB,
                                   ControlCollection* collection) {
    if (!collection) return;
    for (ControlInterface* c : collection->All()) c->SetRefreshMode(refreshValue, kind, optionA, optionB);
    for (ControlInterface* looper : collection->OfType(kControlLooper)) {
        SetRefreshModeAll(refreshValue, kind, optionA, optionB, CurrentRowControlsOf(*looper));
    }
}

void CMyFormDlg::SetRefreshModeOfPlane(int plane, int refreshValue, int kind, int optionA, int optionB,
                                       ControlCollection* collection) {
    if (!collection) return;
    for (ControlInterface* c : collection->All()) {
        if (c->plane == plane || c->plane == 0) c->SetRefreshMode(refreshValue, kind, optionA, optionB);
    }
    for (ControlInterface* looper : collection->OfType(kControlLooper)) {
        // A looper on another plane is skipped together with the controls of its current row.
        if (looper->plane != plane && looper->plane != 0) continue;
        SetRefreshModeOfPlane(plane, refreshValue, kind, optionA, optionB, CurrentRowControlsOf(*looper));
    }
}

void CMyFormDlg::ResetPaintState() {
    m_tableSlots.clear();
    m_keyActions.clear();
    m_keyActionNumbers.clear();
    m_keyActionKeys.clear();
    m_firstFocus = ui::WindowHandle::None;
    m_windowPlaced = false;
    m_backBrush = ui::Brush::Solid(m_backColour);
    m_whiteBrush = ui::Brush::Solid(ui::Rgb(255, 255, 255));
    m_afterOpenTimer = kAfterOpenTimer;
    for (std::size_t i = 0; i < m_timers.size(); ++i) {
        m_timers[i].runningId = 0;
        m_timers[i].running = false;
        m_timers[i].ownThread = false;
        // Timer ids are consecutive from kFirstProjectTimer; for example, index 2 gets
        // kFirstProjectTimer + 2.
        m_timers[i].timerId = kFirstProjectTimer + i;
    }
}

std::uint32_t CMyFormDlg::BackColour() const { return m_backColour; }

// Renders the picture once into a bitmap the size of the current layout, where m_layout & 1 picks
// layout 0 or 1. Each side is at least 1 pixel. The bitmap is filled with the background colour
// first, so any part the picture does not cover shows that colour. OnPaint only copies this
// bitmap.
void CMyFormDlg::LoadBackgroundImage() {
    if (m_pictureName.IsEmpty()) {
        m_hasPicture = false;
        return;
    }
    Image picture;
    picture.background = FromColorRef(m_backColour);
    const ResourceModule* library = FindProjectImage(m_app, m_tablePrefix);
    if (!LoadImageByName(m_pictureName, library, PictureByExtension, picture, m_app.OrientImagesByExif) ||
        !picture.IsValid()) {
        m_hasPicture = false;
        return;
    }
    m_hasPicture = true;
    std::size_t l = static_cast<std::size_t>(m_layout & 1);
    int width = std::max(m_width[l], 1);
    int height = std::max(m_height[l], 1);
    m_picture = ui::Bitmap(width, height);
    m_picture.Fill(m_backColour);
    ui::Bitmap source = ui::BitmapFromImage(picture);
    ui::Canvas canvas(m_picture);
    ui::Rect whole{0, 0, source.Width(), source.Height()};
    switch (m_pictureMode) {
        // Mode 2 stretches the picture to the whole page and ignores its aspect ratio.
        case 2: canvas.DrawBitmap({0, 0, width, height}, source, whole); break;
        case 3: {
            ui::Size fitted = FitKeepingAspect(source.Width(), source.Height(), width, height);
            int x = 0;
            int y = 0;
            // The fitted picture is centred along the side it does not fill. For example, 200x100
            // on a 320x240 page fits to 320x160, so y = (240 - 160) / 2 = 40.
            if (fitted.cx == width) y = (height - fitted.cy) / 2;
            else if (fitted.cy == height) x = (width - fitted.cx) / 2;
            canvas.DrawBitmap(ui::Rect::FromSize(x, y, fitted.cx, fitted.cy), source, whole);
            break;
        }
        case 4: {
            // Mode 4 centres the picture at its own size. A picture larger than the page gets
            // negative offsets and is cropped evenly on both sides.
            int x = (width - source.Width()) / 2;
            int y = (height - source.Height()) / 2;
            canvas.DrawBitmap(ui::Rect::FromSize(x, y, source.Width(), source.Height()), source, whole);
            break;
        }
        default:
            // Any other mode puts the picture unscaled at the stored position.
            canvas.DrawBitmap(ui::Rect::FromSize(m_pictureX, m_pictureY, source.Width(), source.Height()), source,
                              whole);
            break;
    }
}

bool CMyFormDlg::OnEraseBackground(ui::Canvas& canvas) {
    (void)canvas;
    return true;  // the paint covers the whole client area
}

void CMyFormDlg::OnPaint(ui::Canvas& canvas) {
    canvas.SetBkColor(m_backColour);
    canvas.FillSolidRect(GetClientRect(), m_backColour);
    if (m_hasPicture && m_picture.IsValid()) {
        // The picture is drawn offset by the scroll position, so it moves with the page's content;
        // the shapes of the current plane are painted over it.
        canvas.DrawBitmap(ui::Rect::FromSize(-m_scrollX, -m_scrollY, m_picture.Width(), m_picture.Height()), m_picture,
                          {0, 0, m_picture.Width(), m_picture.Height()});
    }
    if (m_controls) m_controls->PaintShapes(canvas, m_currentPlane, m_scrollX, m_scrollY);
}

// The part of the background behind a child, as a bitmap of the child's size.
static std::shared_ptr<ui::Bitmap> BackgroundBehind(const ui::Rect& r, const ui::Brush& fill, const ui::Bitmap* picture,
                                                    ControlCollection* controls, int plane, int scrollX, int scrollY,
                                                    int dx, int dy) {
    // The bitmap is at least 1x1. The source rectangle is the child's rectangle in content
    // coordinates, grown by dx and dy and drawn at (-dx, -dy). Bitmap pixel (0, 0) therefore shows
    // the background at the child's corner plus (dx, dy). For example, with dx = 2, column 0 holds
    // the picture column two pixels right of the child's left edge. The shapes are painted with
    // the same offset so that they line up with the picture.
    auto bitmap = std::make_shared<ui::Bitmap>(std::max(r.Width(), 1), std::max(r.Height(), 1));
    ui::Canvas canvas(*bitmap);
    canvas.FillRect({0, 0, bitmap->Width(), bitmap->Height()}, fill);
    if (picture && picture->IsValid()) {
        ui::Rect source = ui::Rect::FromSize(r.left + scrollX, r.top + scrollY, r.Width() + dx, r.Height() + dy);
        canvas.DrawBitmap(ui::Rect::FromSize(-dx, -dy, source.Width(), source.Height()), *picture, source);
    }
    if (controls && controls->HasShapes()) {
        controls->PaintShapes(canvas, plane, r.left + scrollX + dx, r.top + scrollY + dy);
    }
    return bitmap;
}

ui::Brush CMyFormDlg::CreateBackgroundBrush(ui::Window* child, const ui::Brush* colourBrush, int dx, int dy) {
    // This returns a null brush when either the child or the form has no window yet.
    if (!child || !child->IsCreated() || !IsCreated()) return ui::Brush::Null();
    ui::Rect r = ScreenToClient(child->GetWindowRect());
    // When a colour brush is given, the picture is left out, but the plane's shapes are still
    // painted over that colour.
    const ui::Bitmap* picture = colourBrush ? nullptr : (m_hasPicture ? &m_picture : nullptr);
    auto bitmap = BackgroundBehind(r, colourBrush ? *colourBrush : m_backBrush, picture, m_controls.get(),
                                   m_currentPlane, m_scrollX, m_scrollY, dx, dy);
    return ui::Brush::Pattern(std::move(bitmap));
}

bool CMyFormDlg::PaintBackgroundBehind(ui::Window* child, ui::Brush* brush, int dx, int dy) {
    // Unlike CreateBackgroundBrush, this always uses the form's own brush and picture. It returns
    // true even when no brush pointer is given, and then only the bitmap is built.
    if (!child || !child->IsCreated() || !IsCreated()) return false;
    ui::Rect r = ScreenToClient(child->GetWindowRect());
    auto bitmap = BackgroundBehind(r, m_backBrush, m_hasPicture ? &m_picture : nullptr, m_controls.get(),
                                   m_currentPlane, m_scrollX, m_scrollY, dx, dy);
    if (brush) *brush = ui::Brush::Pattern(std::move(bitmap));
    return true;
}

// --- Flashing

void CMyFormDlg::StartFlash(std::uint32_t colour1, std::uint32_t colour2, int count, int periodMs) {
    if (!IsCreated()) return;
    m_flashUsed = true;
    // The FlashState is created on the first start and reused after that. The background colour is
    // passed as it is when the flash starts.
    if (!m_flash) m_flash = std::make_shared<FlashState>();
    m_flash->Start(Handle(), colour1, colour2, count, periodMs, m_backColour);
}

void CMyFormDlg::StopFlash() {
    if (m_flash) m_flash->Stop();
}

bool CMyFormDlg::IsFlashRunning() const { return m_flash && m_flash->IsRunning(); }

void CMyFormDlg::OnFlashStep(ui::WParam step) {
    if (!m_flash) return;
    // Each step message sets the background colour to the flash's colour for that step. The window
    // is then repainted synchronously through UpdateWindow, and only after that is the step
    // acknowledged.
    m_backColour = m_flash->StepColour(static_cast<int>(step));
    Invalidate(true);
    UpdateWindow();
    m_flash->steps.Acknowledge();
}

}  // namespace wc
