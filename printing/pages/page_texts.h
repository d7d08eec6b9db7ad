// Small rules every page output shares: line ends of multi-line fields and
// the fitting of a picture into a box.
#pragma once

#include "platform/image/image.h"
#include <functional>

#include "platform/text.h"

namespace wc {

// Every CR LF becomes CR, then every remaining LF becomes CR.
Text ToCarriageReturns(const Text& text);

// Takes the next line that fits the width off the front of rest (lines end
// at CR): as many whole words as fit; a text without blanks, or a first
// word wider than the line, is broken inside and goes on in the next line,
// at least one character being taken so that a narrow box still ends.
Text TakeFittingLine(Text& rest, float width, const std::function<float(const Text&)>& measure);

// Scales (width, height) by one factor so that it touches the box: the
// smaller of boxWidth / width and boxHeight / height; a box side of 0 leaves
// the factor to the other side (both 0 give 0).
void ScaleToFit(double width, double height, double boxWidth, double boxHeight, double& newWidth,
                double& newHeight);

// The open loop and detail slots of a run: slot numbers, each followed by
// U+0001. PopSlot removes and returns the last one (0 when none is open).
void PushSlot(Text& list, int slot);
int PopSlot(Text& list);

// The picture format a file name's ending names (.BMP, .PCX, .GIF, .JPG,
// .JPEG, .PNG, in any case); Unknown lets the loader recognise the content.
ImageFormat ImageFormatOfEnding(const Text& path);

// The device path of the next temporary image of a run,
// "<program folder>\WPrinter_Temp\WPrinter_TempFile_<n>.bmp"; the counter
// grows by one and the folder is made when missing.
Text NextTempImagePath(const Text& programFolder, int& counter);

// Removes the recorded closing command ("</PH>" and the like) from the end
// of a recorded block.
void DropClosingCommand(Text& recorded);

}  // namespace wc
