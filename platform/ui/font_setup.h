// The early start of the font set-up.
#pragma once

namespace wc::ui {

// Starts reading fontconfig's configuration and font list on a thread of its
// own: called early at start, that reading overlaps the project's opening
// instead of delaying the first text. Fonts are made the same way with or
// without it.
void StartFontSetUp();

// Waits for that reading, or does it when nobody started it; false when
// fontconfig has no configuration. Called before the first use of pango on
// any thread, so the configuration is read once.
bool EnsureFontConfiguration();

}  // namespace wc::ui
