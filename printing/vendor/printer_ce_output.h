// The page engine session (printer types -10 and 0 and above): the engine
// object is made from its library, set up for the profile's printer, port
// and speed, and the template is drawn on it in millimetres; the engine
// prints the pages at the end of the document. Three files share the
// class: printer_ce_output.cpp (the engine, the session, page breaks and
// the block runners) and printer_ce_commands.cpp (one template command).
//
// The engine is released on every path that ends a session, so each copy
// and the counting pass start with a new one. A page break starts what
// follows below what the header drew. Printing to a file goes through a
// temporary file beside the target, renamed over it when complete.
#pragma once

#include <array>
#include <optional>

#include "platform/text.h"
#include "printing/engine/print_job.h"
#include "printing/vendor/printer_ce_interface.h"
#include "printing/vendor/vendor_library.h"

namespace wc {

struct DriverCall;

class PrinterCeOutput {
public:
    explicit PrinterCeOutput(PrintJob& job) : job_(job) {}
    // Releases the engine and removes the pictures the run converted or made.
    ~PrinterCeOutput();
    PrinterCeOutput(const PrinterCeOutput&) = delete;
    PrinterCeOutput& operator=(const PrinterCeOutput&) = delete;

    // Makes sure the engine object exists; false after reporting 552.
    bool InitPrinterCE(bool retry);
    // One document of one copy (also the counting pass); false after a
    // reported failure.
    bool PrintWithPrinterCE(const Text& templatePath, const Text& printToFile);

    // --- page flow (printer_ce_output.cpp) ----------------------------------
    // Breaks the page when an element from y of that height would not fit;
    // false when a block run failed.
    bool EnsureRoomOnPage(float y, float height);
    bool RunPrinterCeHeader();
    bool RunPrinterCeFooter();
    bool RunPrinterCeDetailBlock(int slot);
    bool RunPrinterCeLoop(int slot);

    // --- one command (printer_ce_commands.cpp) ------------------------------
    bool GeneratePrinterCE(TemplateCommand& command);
    // Takes the next line that fits the width off the front of the text; a
    // word wider than the width is broken inside, never cut off.
    Text SplitPrinterCeLine(Text& text, float width);

    float cursorY = 0;
    float loopY = 0;
    float pageHeight = 0;
    float paperHeight = 0;
    float topMargin = 0;
    float bottomMargin = 0;

private:
    // The engine's members, or nothing while there is no engine.
    const PrinterCeMembers& E() const { return *engine_->members; }
    void ReleaseEngine();
    bool SetUpPrinter(int port, int baud, const Text& outputFile);
    bool Fail(int code, const Text& message);
    int WrongCount(int code, const Text& name);
    float TextY() { return E().GetTextY(engine_); }
    void SetTextY(float y) { E().SetTextY(engine_, y); }
    float StringHeight(const Text& text) { return E().GetStringHeight(engine_, text.c_str()); }
    // A page break and what follows it: the page ends, the header runs,
    // the body goes on below it.
    bool StartNextPage();
    void ReplayUntilEnd();

    // The text rule: where a text from y goes, with the room check for an
    // element of that height.
    bool ApplyTextRule(float y, const Text& text, bool emptyKeepsPlace, float height);
    bool ShowText(const Text& text, const Text& align, float x, float y, float width, bool emptyKeepsPlace,
                  bool drawEmpty);
    void Output(const Text& text, const Text& align, float x, float width);
    bool MultiLine(const TemplateCommand& command);
    // Shape rule: y1 and y2 as the shape is drawn.
    void PlaceShape(float& y1, float& y2);
    bool Shape(const TemplateCommand& command);
    bool Line(const TemplateCommand& command);
    bool Picture(const TemplateCommand& command);
    bool Barcode(const TemplateCommand& command);
    int FontCommand(const TemplateCommand& command);
    std::optional<bool> BlockCommand(const TemplateCommand& command);
    Text TempFileName();

    PrintJob& job_;
    VendorLibrary library_;
    PrinterCeObject* engine_ = nullptr;
    bool footerPrinted_ = false;
    bool appendMode_ = false;
    Text pendingText_;
    unsigned char fontBold_ = 0;
    unsigned char fontItalic_ = 0;
    unsigned char fontUnderline_ = 0;
    unsigned char fontStrikeout_ = 0;
    int textColor_ = 0;
    int tempFileCounter_ = 0;
    bool madeTempFolder_ = false;
    Text openLoops_;
    Text openBlocks_;
    std::array<float, kRecordSlotLimit> loopAdvance_{};
};

// The driver-table entry of the engine's printer types.
int RunPrinterCeDriver(PrintJob& job, const DriverCall& call);

}  // namespace wc
