// The platform's system values: screen resolution (dots per inch), system
// metrics (scroll bar width, border sizes ...) and system colours. Metrics are
// given at 96 dpi and scale with the configured resolution, as on devices
// with high-resolution screens.
#pragma once

#include "platform/ui/messages.h"
#include "platform/ui/types.h"

namespace wc::ui {

// The screen resolution used for point sizes and metrics (96 unless set).
int ScreenDpi();
void SetScreenDpi(int dpi);
// A length given at 96 dpi, scaled to the configured resolution.
int ScaleToDpi(int length96);

// The system metric of that index; 0 for an unknown index. The screen size
// comes from the installed display.
int GetSystemMetrics(int index);
// The system colour of that index; black for an unknown index.
ColorRef GetSysColor(int index);

}  // namespace wc::ui
