// The small operations through which the ESC/POS template generator writes
// receipts: two-byte numbers, paper feeds, the font selection, the height of
// a text line, taking one line of a multi-line text and placing a text item
// at a position. Positions and sizes are template units; the job's
// dotsPerUnit turns them into dots. Everything goes into the job's output,
// one byte per character.
//
// Not here: reading template commands, images, barcodes and lines.
#pragma once

#include "platform/text.h"

namespace wc {

class PrintJob;

// The page state of one ESC/POS run that these operations read and move;
// the font name and size live in the job, which measures texts by them.
struct EscPosRun {
    explicit EscPosRun(PrintJob& job) : job(job) {}

    PrintJob& job;
    float leftMargin = 0;      // units
    float contentBottom = 0;   // units fed on the current page
    float pageOrigin = 0;      // units
    unsigned char underline = 0;
    unsigned char bold = 0;
};

// n mod 256, then (n div 256) mod 256, division toward zero, each kept to
// its low eight bits: nL nH for 0 <= n <= 65535.
Text LowHighBytes(int n);
// Feeds the distance in steps of at most 255 dots (ESC 3 n, LF), then sets
// the default line spacing again; nothing for a distance of 0 or less.
void FeedPaper(EscPosRun& run, float distance);
// ESC ! for the font, bold, underline and double size; GS ! for sizes 3 to 8.
void SelectEscFont(EscPosRun& run);
// The height of one text line in units.
float EscLineHeight(EscPosRun& run);
// Removes the next line (at most width units wide, broken at a carriage
// return or between words) and its separator from the text.
Text TakeEscLine(EscPosRun& run, Text& text, float width);
// Places one text item: aligned in its field, fed down to its line (y -1
// stays on the line, other negative values start a new one) and positioned
// with ESC $. Always true.
bool PlaceEscText(EscPosRun& run, const Text& text, const Text& align, const Text& x, const Text& y, const Text& width);

}  // namespace wc
