// One run of an ESC/POS receipt template (printer type -30): the page set-up,
// the capture, the block bookkeeping and the temporary images of the ESC/POS
// generator, kept beside the print job that holds the template reader, the
// record sets, the recorded blocks and the output. The driver makes one run
// per copy; the generator keeps nothing between its calls except what lives
// here.
//
// The printer cannot move backwards: a text item is placed on the current
// print line with an absolute horizontal position, and the paper only moves
// forwards by feeding. Positions are template units measured from the left
// margin and from the top of the current page.
#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "printing/engine/print_job.h"
#include "printing/escpos/escpos_output.h"

namespace wc {

// The printer's own barcode command for a barcode type: it writes the print
// position itself and returns the commands to append, or "" when the type has
// no such command (the barcode is then drawn as a picture).
using EscNativeBarcode =
    std::function<Text(EscPosRun& page, const Text& data, int type, int x, int height, int moduleWidth)>;

class EscTextRun {
public:
    explicit EscTextRun(PrintJob& job);

    // Reads and carries out one template command: 1 go on, 0 at the end of
    // the template or of the replayed block, or after a reported failure.
    int GenerateEscPos(TemplateCommand& command);

    // The block runners over this generator.
    int ReplayEscPosLoop(int slot);
    int ReplayEscPosPageFooter();
    // The page header, then the loop headers of the running loops.
    int ReplayEscPosPageHeader();

    PrintJob& job;
    // Left margin, paper fed on the page, vertical origin and text style.
    EscPosRun page;

    float pageWidth = 0;
    float pageHeight = 0;
    float topMargin = 0;
    float rightMargin = 0;
    float bottomMargin = 0;
    float pageHeightAtSetup = 0;
    float lineHeight = 3.75f;
    // Height in units of the last image or barcode, which a line placed
    // "below the last item" starts under.
    float lastElementHeight = 0;

    unsigned char footerReached = 0;
    unsigned char capturing = 0;
    Text captureText;

    // Temporary images: "WPrinter_Temp" inside the program folder.
    Text programFolder;
    int tempImageCounter = 0;

    // Absent: no barcode type has a native command here.
    EscNativeBarcode nativeBarcode;

private:
    int RunBlockCommand(const Text& upperName, const TemplateCommand& command);
    bool CountIsRight(const Text& upperName, int count);
    // Collects the text while capturing, else places it as one text item.
    int PlaceOrCapture(const Text& text, const Text& align, const Text& x, const Text& y, const Text& width);
    // The paper fed to an image or barcode's y (absolute, -1 the current
    // line, other negative values a new line).
    void PlaceVertically(double y);
    // Ends the page and starts the next: LF, a new page number, the header.
    int StartNextPage();
    // Starts a new page when a barcode at y of the given height would reach
    // past the page's lower limit; false when the header replay failed.
    bool BreakEscPageIfNeeded(float y, float height);
    bool ReplayingPageStart() const;
    // Appends the one-bit BMP as bit-image bands at x dots, with the line
    // spacing of the bands around them.
    int AppendBands(const Text& bmpPath, float xDots);
    Text NextTempImage();

    int EndPage(const TemplateCommand& command);
    int TopOfPage(const TemplateCommand& command);
    int Bold(const TemplateCommand& command);
    int Underline(const TemplateCommand& command);
    int FontName(const TemplateCommand& command);
    int FontSize(const TemplateCommand& command);
    int ConstantText(const TemplateCommand& command);
    int FieldText(const TemplateCommand& command);
    int MultiLineText(const TemplateCommand& command);
    int CopyText(const TemplateCommand& command);
    int StartCapture(const TemplateCommand& command);
    int EndCapture(const TemplateCommand& command);
    int LineBreak(const TemplateCommand& command);
    int DateText(const TemplateCommand& command);
    int TimeText(const TemplateCommand& command);
    int PageNumberText(const TemplateCommand& command);
    int PageTotalText(const TemplateCommand& command);
    int RawCommands(const TemplateCommand& command);
    // escpos_graphics.cpp
    int Image(const TemplateCommand& command);
    int Barcode(const TemplateCommand& command);
    int Line(const TemplateCommand& command);

    using Command = int (EscTextRun::*)(const TemplateCommand&);
    struct OwnCommand {
        std::u16string_view name;
        Command run;
    };
    static std::span<const OwnCommand> OwnCommands();

    std::vector<float> loopRowHeight_;
    std::vector<int> openLoops_;
    std::vector<int> openDetails_;
};

// Prints the template and its further copies as ESC/POS; an empty output
// path sends to the profile's channel. Barcodes asked for as the printer's
// own command go through native when it is given. 1 on success, 0 after the
// first failure, which has been reported on the job.
int PrintEscText(PrintJob& job, const Text& templatePath, const Text& outputPath,
                 const EscNativeBarcode& native = {});

}  // namespace wc
