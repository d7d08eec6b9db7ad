// The page output drawn like a printer's device context: a run renders a
// template on a page bitmap (saved page by page as image files for the
// image-file outputs and the image printers) or on the communication
// server's printer through the server link. Three files share the class:
// gdi_output.cpp (the run: page set-up, measuring pass, copies, the page
// images), gdi_page_generator.cpp (one template command) and
// gdi_page_flow.cpp (page ends, headers, footers, detail blocks and loops).
//
// Positions are millimetres times the run's dots per millimetre, cut toward
// zero. Nothing here is shared with another thread.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "foundation/numbers.h"
#include "platform/text.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/canvas.h"
#include "printing/engine/print_job.h"
#include "printing/pages/page_flow.h"

namespace wc {

struct DriverCall;

// The server's printer as the server link offers it: every call is one
// remote device-context request; false when the request failed, with the
// reason in ErrorText.
class GdiRemotePrinter {
public:
    virtual ~GdiRemotePrinter() = default;
    virtual bool HdcConnect(const Text& documentName) = 0;
    // Four values: unused, dots per inch, printable-area offsets x and y.
    virtual bool HdcGetDeviceCaps(std::array<int, 4>& caps) = 0;
    virtual bool HdcNewPage() = 0;
    virtual bool HdcFinishDocument() = 0;
    virtual bool HdcSetFont(int height, bool bold, bool italic, bool underline, const Text& face) = 0;
    // The colour as nine digits: red, green, blue, three each.
    virtual bool HdcSetFontSpec(const Text& color) = 0;
    virtual bool HdcDrawText(const Text& text, const ui::Rect& box, unsigned format) = 0;
    virtual std::optional<int> HdcGetTextHeight(const Text& text, unsigned format) = 0;
    virtual std::optional<int> HdcGetTextWidth(const Text& text, unsigned format) = 0;
    virtual bool HdcFrameRect(const ui::Rect& box) = 0;
    virtual bool HdcEllipse(const ui::Rect& box) = 0;
    virtual bool HdcDrawLine(int x1, int y1, int x2, int y2, int thickness) = 0;
    virtual bool HdcDrawImage(const Text& file, int x, int y, int width, int height) = 0;
    virtual Text ErrorText() const = 0;
};

// The server link's printer for prints through the server; none until the
// server link installs it. Not owned.
GdiRemotePrinter* InstalledGdiRemotePrinter();
void InstallGdiRemotePrinter(GdiRemotePrinter* printer);

class GdiOutput : public PageFlow {
public:
    // remote: the server's printer, used when the job prints through the
    // server link; may be null.
    GdiOutput(PrintJob& job, GdiRemotePrinter* remote);
    ~GdiOutput();
    GdiOutput(const GdiOutput&) = delete;
    GdiOutput& operator=(const GdiOutput&) = delete;

    // One pass over the template (and the measuring pass and further copies
    // it starts); 1 on success, 0 after a reported failure. Page images go
    // to imageFileName with "_001", "_002", ... before its extension,
    // counted from the job's imagePageCount.
    int RenderPage(const Text& templatePath, bool measuring, bool noCopies, bool forceMonochrome, double dotsPerMm,
                   bool windowsPrinting, const Text& documentName);

    // --- one command (gdi_page_generator.cpp) -------------------------------
    int GenerateGdiPage(TemplateCommand& command, bool headerMode);
    int SelectJobFont();
    // Widths and heights in millimetres in the current font.
    float GdiTextWidth(const Text& text);
    std::optional<float> GdiLineHeight(const Text& text);

    // --- page flow (gdi_page_flow.cpp) --------------------------------------
    int EnsureGdiRoomOnPage(float y, float height);
    int SavePageImage(bool clearAfter);

    // --- state of the run ---------------------------------------------------
    Text imageFileName;
    double pointsPerUnit = 96 * 0.03937007874015748;
    float pageWidth = 210;
    float pageHeight = 297;
    float paperHeight = 297;
    float leftMargin = 1;
    float topMargin = 1;
    float rightMargin = 1;
    float bottomMargin = 1;
    double originX = 0;
    double originY = 0;
    float renderExtent = 250;
    unsigned char appendMode = 0;
    Text pendingText;
    unsigned char fontBold = 0;
    unsigned char fontItalic = 0;
    unsigned char fontUnderline = 0;
    unsigned char fontStrikeout = 0;
    std::uint32_t textColor = 0;
    int tempFileCounter = 0;
    Text baseFolder;

private:
    bool Remote() const { return remote_ != nullptr && job_.countingPass == 0; }
    // Drawing happens only when the pass prints.
    bool Drawing() const { return !measuring_ && job_.countingPass == 0; }
    // A template may give any figure: the pixel stays in the int range.
    int PixelX(double mm) const { return SaturatedInt(mm * pointsPerUnit + originX); }
    int PixelY(double mm) const { return SaturatedInt(mm * pointsPerUnit + originY); }
    int RemoteFailure(int code);
    void ReportWrongCount(int code, const Text& name);
    void ReplayUntilEnd() override;
    bool MakeRoomForLoopRow(int slot) override;
    // Top of an element by the vertical rule: y >= 0 from the row's top,
    // -1 the last element's top, below -1 the line below it.
    float PlaceTop(float y);
    int ChangeFont(const TemplateCommand& command);
    int ChangeColor(const Text& digits);
    void ApplyColor();
    int ShowText(const Text& text, const Text& align, float x, float y, float width, int measureCode,
                 int drawCode, bool keepAdvanceWhenEmpty);
    int DrawMultiLine(const TemplateCommand& command);
    int DrawFrame(const TemplateCommand& command);
    int DrawCircle(const TemplateCommand& command);
    int DrawLine(const TemplateCommand& command);
    int DrawImage(const TemplateCommand& command);
    int DrawBarcode(const TemplateCommand& command);
    int PlaceBitmap(const Text& file, const ui::Bitmap& bitmap, float x, float y, double width, double height,
                    bool stretch, int remoteCode);
    int EndPage();
    int NewPage(int remoteCode);
    // The page set-up commands NI, PR and PP at the start of a pass.
    int ReadPageSetUp(TemplateCommand& command, double dotsPerMm);
    int OpenTarget(bool windowsPrinting, const Text& documentName, double dotsPerMm);
    int CloseTarget();
    int RunCommands(TemplateCommand& command);
    void ResetPassState();

    GdiRemotePrinter* remote_;
    bool measuring_ = false;
    bool forceMonochrome_ = false;
    std::unique_ptr<ui::Bitmap> page_;
    std::unique_ptr<ui::Canvas> canvas_;
    bool createdTempFolder_ = false;
};

// The driver of the image-file printer types and of Windows printing.
int RunGdiDriver(PrintJob& job, const DriverCall& call);

}  // namespace wc
