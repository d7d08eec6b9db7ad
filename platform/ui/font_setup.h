// The early start of the font set-up.
#pragma once

namespace wc::ui {

// Makes the calling thread's font map now, which has pango read fontconfig's
// configuration and font list on a thread of its own: called early at start,
// that reading overlaps the project's opening instead of delaying the first
// text. Fonts are made the same way with or without it.
void StartFontSetUp();

}  // namespace wc::ui
