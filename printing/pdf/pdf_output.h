// The PDF output of a print job: one run renders a template into a libharu
// document and saves it as a PDF file. The run's state lives here (the
// document, its pages and fonts, the page geometry and the vertical cursor);
// what the template commands share with every other output stays on the
// job. Three files share the class: pdf_output.cpp (the run, pages, fonts
// and text drawing), pdf_page_generator.cpp (one template command) and
// pdf_page_flow.cpp (page breaks, headers, footers and record loops).
//
// Template units are millimetres unless the template scales them; PDF values
// are points. Nothing here is shared with another thread.
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "printing/engine/print_job.h"
#include "printing/pages/page_flow.h"
#include "printing/pdf/hpdf_library.h"

namespace wc {

struct DriverCall;

class PdfOutput : public PageFlow {
public:
    explicit PdfOutput(PrintJob& job);
    ~PdfOutput();
    PdfOutput(const PdfOutput&) = delete;
    PdfOutput& operator=(const PdfOutput&) = delete;

    // Renders the template (and every further copy); 1 on success, 0 after a
    // reported failure. outputFile, when given, names the file (device path,
    // placeholders allowed) and receives the resolved name; without it the
    // file is "UNDEFINED". A set pdfFlag makes exactly one copy.
    int PrintPdf(const Text& templatePath, Text* outputFile, unsigned char pdfFlag, unsigned char pdfOption);

    // --- pages, fonts and text (pdf_output.cpp) ----------------------------
    int NewPdfPage();
    void ApplyPdfFont();
    void MapPdfBaseFontName();
    // The libharu name of a TrueType file loaded into this document (loaded
    // at most once); nullopt when it cannot be loaded.
    std::optional<std::string> LoadPdfTrueTypeFont(const Text& path);
    // One line whose line box has its bottom at y (points), given as the
    // bytes of the current font's encoding.
    void PdfTextOut(float x, float y, const std::string& bytes);
    // Text wrapped into a box (points); the part that did not fit is returned
    // ("" when everything was drawn).
    Text PdfTextRect(float left, float top, float right, float bottom, const Text& align, const Text& text);
    // The bytes libharu gets for a text in the current font's encoding.
    std::string EncodeForFont(const Text& text) const;

    // --- one command (pdf_page_generator.cpp) -------------------------------
    // 1 when the command was executed or skipped, 0 when the template (or the
    // replayed block) is exhausted or the command failed.
    int GeneratePdfPage(TemplateCommand& command);
    float PdfTextWidth(const Text& text) const;
    // The width of a text already encoded for the current font.
    float EncodedWidth(const std::string& bytes) const;
    // The bytes of a text cut or padded with blanks to its field as the
    // alignment ("L", "R" or "C") places it, as the FitPdfText routines
    // give it, in the current font's encoding.
    std::string FittedBytes(const Text& text, const Text& align, float width) const;
    // The same for the text's bytes; the text itself (made from the bytes
    // when null, which then must be ASCII) is read only to cut it.
    std::string FitEncoded(std::string bytes, const Text* text, const Text& align, float width) const;
    Text FitPdfTextLeft(const Text& text, float width) const;
    Text FitPdfTextRight(const Text& text, float width) const;
    Text FitPdfTextCentre(const Text& text, float width) const;
    int BlanksToReach(const Text& text, float width, int sides) const;
    // The same for an encoded text of a known width.
    int BlanksToReach(const std::string& bytes, float textWidth, float width, int sides) const;
    // What the width of a text with blanks around it is made of, as libharu
    // sums it; see PaddingWidthsOf.
    struct PaddingWidths {
        HPDF_TextWidth text{};
        HPDF_TextWidth blank{};
        HPDF_REAL size = 0;
        HPDF_REAL charSpace = 0;
        HPDF_REAL wordSpace = 0;
        // The width in template units of the text with that many blanks,
        // as PdfTextWidth measures it.
        float Of(int blanks, double pointsPerUnit) const;
    };
    // nullopt when the current font cannot be summed that way (a font of
    // several bytes per character).
    std::optional<PaddingWidths> PaddingWidthsOf(const std::string& bytes) const;
    // Height in template units of one line of the current font.
    float LineHeight() const;

    // --- page flow (pdf_page_flow.cpp) --------------------------------------
    int EnsurePdfRoom(float y, float height, unsigned char rebase);

    // --- state of the run ---------------------------------------------------
    // libharu, bound when the run makes its document; every call into it
    // goes through here.
    const HpdfApi* libharu = nullptr;
    HPDF_Doc pdfDoc = nullptr;
    std::vector<HPDF_Page> pdfPages;
    HPDF_Page pdfCurrentPage = nullptr;
    HPDF_Font pdfFont = nullptr;
    std::string pdfEncoding{"WinAnsiEncoding"};
    Text pdfFontName;
    Text pdfFontPaths;
    Text pdfFontNames;

    unsigned char fontBold = 0;
    unsigned char fontItalic = 0;
    std::uint32_t textColor = 0;
    double pointsPerUnit = 72.0 / 25.4;
    float pageWidth = 210;
    float pageHeight = 297;
    float paperHeight = 297;
    float leftMargin = 0;
    float topMargin = 0;
    float bottomMargin = 0;
    double originX = 0;
    double originY = 0;

    unsigned char loopBreakPending = 0;
    unsigned char appendMode = 0;
    Text pendingText;
    int tempFileCounter = 0;
    Text baseFolder;

private:
    // The run after the template is open and the document made.
    int RenderTemplate(unsigned char pdfFlag);
    int SaveDocument(Text* outputFile);
    void FreeDocument();
    void SetColor(std::uint32_t color);
    void ReportWrongCount(int code, const Text& name);
    void ReplayUntilEnd() override;
    bool MakeRoomForLoopRow(int slot) override;
    void LoopBoundary() override { loopBreakPending = 0; }

    // Placement of a text line and of the drawing commands.
    void ApplyPendingBreak(float y);
    void PlaceTextTop(float y);
    float PlaceShapeTop(float y);
    // The top and bottom of a shape from y1 to y2: y1 placed as a shape's
    // top, y2 from the same origin (the loop's for a placed shape, the top
    // for one that follows the text).
    std::pair<float, float> PlaceShapeSpan(float y1, float y2);
    float PlaceImageTop(float y);
    int ChangeFont(const TemplateCommand& command);
    int ShowLine(const Text& text, const Text& align, float x, float y, float width);
    // The same for a text of ASCII characters given as bytes.
    int ShowAsciiLine(std::string_view ascii, const Text& align, float x, float y, float width);
    // Places and draws a line: the text, or without one the ASCII bytes.
    int PlaceLine(const Text* text, std::string_view ascii, const Text& align, float x, float y, float width);
    int DrawImage(const TemplateCommand& command);
    int DrawBarcode(const TemplateCommand& command);
    int DrawRectangle(const TemplateCommand& command);
    int DrawCircle(const TemplateCommand& command);
    int DrawLine(const TemplateCommand& command);
    int DrawMultiLineField(const TemplateCommand& command);
    int EndPage();

    bool createdTempFolder_ = false;
    // The commands of the replays running, by depth (see ReplayUntilEnd); a
    // deeper replay adds its depth while the outer ones hold theirs.
    std::deque<std::vector<std::unique_ptr<TemplateCommand>>> replayCommands_;
    std::size_t replayDepth_ = 0;
};

// The driver of the PDF printer type and of the PDF flag.
int RunPdfDriver(PrintJob& job, const DriverCall& call);

}  // namespace wc
