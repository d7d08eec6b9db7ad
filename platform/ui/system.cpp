// System metrics and colours of the window layer.
#include "platform/ui/system.h"

#include <atomic>
#include <iterator>

#include "platform/ui/desktop.h"

namespace wc::ui {

namespace {

std::atomic<int> dpi{96};

struct MetricEntry {
    int index;
    int value96;  // at 96 dpi
    bool scales;
};

constexpr MetricEntry kMetrics[] = {
    {SM_CXVSCROLL, 13, true},  {SM_CYHSCROLL, 13, true},   {SM_CYCAPTION, 26, true},
    {SM_CXBORDER, 1, false},   {SM_CYBORDER, 1, false},    {SM_CXDLGFRAME, 3, true},
    {SM_CYDLGFRAME, 3, true},  {SM_CYVTHUMB, 13, true},    {SM_CXHTHUMB, 13, true},
    {SM_CXDOUBLECLK, 8, true}, {SM_CYDOUBLECLK, 8, true},  {SM_CXEDGE, 2, false},
    {SM_CYEDGE, 2, false},
};

// A plain palette in the manner of the device's default scheme.
constexpr ColorRef kColors[] = {
    Rgb(200, 200, 200),  // COLOR_SCROLLBAR
    Rgb(58, 110, 165),   // COLOR_BACKGROUND
    Rgb(0, 0, 128),      // COLOR_ACTIVECAPTION
    Rgb(128, 128, 128),  // COLOR_INACTIVECAPTION
    Rgb(255, 255, 255),  // COLOR_MENU
    Rgb(255, 255, 255),  // COLOR_WINDOW
    Rgb(0, 0, 0),        // COLOR_WINDOWFRAME
    Rgb(0, 0, 0),        // COLOR_MENUTEXT
    Rgb(0, 0, 0),        // COLOR_WINDOWTEXT
    Rgb(255, 255, 255),  // COLOR_CAPTIONTEXT
    Rgb(192, 192, 192),  // COLOR_ACTIVEBORDER
    Rgb(192, 192, 192),  // COLOR_INACTIVEBORDER
    Rgb(128, 128, 128),  // COLOR_APPWORKSPACE
    Rgb(0, 0, 128),      // COLOR_HIGHLIGHT
    Rgb(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    Rgb(192, 192, 192),  // COLOR_BTNFACE
    Rgb(128, 128, 128),  // COLOR_BTNSHADOW
    Rgb(128, 128, 128),  // COLOR_GRAYTEXT
    Rgb(0, 0, 0),        // COLOR_BTNTEXT
    Rgb(192, 192, 192),  // COLOR_INACTIVECAPTIONTEXT
    Rgb(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    Rgb(0, 0, 0),        // COLOR_3DDKSHADOW
    Rgb(223, 223, 223),  // COLOR_3DLIGHT
    Rgb(0, 0, 0),        // COLOR_INFOTEXT
    Rgb(255, 255, 225),  // COLOR_INFOBK
    Rgb(192, 192, 192),  // COLOR_STATIC
    Rgb(0, 0, 0),        // COLOR_STATICTEXT
};

}  // namespace

int ScreenDpi() { return dpi.load(); }

void SetScreenDpi(int value) { dpi.store(value > 0 ? value : 96); }

int ScaleToDpi(int length96) { return (length96 * ScreenDpi() + 48) / 96; }

int GetSystemMetrics(int index) {
    if (index == SM_CXSCREEN) return ScreenSize().cx;
    if (index == SM_CYSCREEN) return ScreenSize().cy;
    for (const MetricEntry& m : kMetrics) {
        if (m.index == index) return m.scales ? ScaleToDpi(m.value96) : m.value96;
    }
    return 0;
}

ColorRef GetSysColor(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kColors))) return Rgb(0, 0, 0);
    return kColors[index];
}

}  // namespace wc::ui
