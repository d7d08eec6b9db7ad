// Window icons: the small and the big picture a top-level window carries,
// and showing the active window's icon on the display.
#include "platform/ui/desktop.h"
#include "platform/ui/window.h"
#include "platform/ui/window_system.h"

namespace wc::ui {

void Window::SetIcon(IconKind kind, Bitmap icon) {
    auto& slot = icons_[static_cast<std::size_t>(kind)];
    if (icon.IsValid()) {
        slot = std::make_shared<const Bitmap>(std::move(icon));
    } else {
        slot.reset();
    }
    if (IsCreated() && GetActiveWindow() == this) ShowIconOfActiveWindow();
}

const Bitmap* Window::GetIcon(IconKind kind) const { return icons_[static_cast<std::size_t>(kind)].get(); }

void ShowIconOfActiveWindow() {
    Window* active = GetActiveWindow();
    if (!active) return;
    const Bitmap* icon = active->GetIcon(IconKind::Big);
    if (!icon) icon = active->GetIcon(IconKind::Small);
    if (icon) CurrentDisplay().ShowWindowIcon(*icon);
}

}  // namespace wc::ui
