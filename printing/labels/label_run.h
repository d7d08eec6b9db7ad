// One run of a label template (CPCL for printer types -3 and -5, ZPL for
// -4): the page set-up, the font, the vertical positions, the capture and the
// block bookkeeping of the label generator, kept beside the print job that
// holds the template reader, the record sets, the recorded blocks and the
// output. The driver makes one per copy; the generator keeps nothing between
// its calls except what lives here.
//
// Positions and sizes are template units; the job's dotsPerUnit turns them
// into printer dots. The output holds the page marker "[PAPEL]" where the
// current page's header goes: a page's header is known only when the page
// ends, and then replaces the marker.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "printing/engine/print_job.h"

namespace wc {

inline constexpr char16_t kPageMarker[] = u"[PAPEL]";

// ZPL field data ("^FD" and the text), in the field-hex form "^FH^FD" when
// the text holds a caret or tilde, so that data never acts as a command.
Text ZplFieldData(const Text& text);
// The same appended to a text or to output bytes (the low byte of each
// character).
void AppendZplFieldData(Text& out, const Text& text);
void AppendZplFieldData(std::string& out, const Text& text);
// The text in the full-ASCII character form of the ZPL Code 39 (kind 2) and
// Code 93 (kind 3) commands; other kinds unchanged.
Text ExpandFullAscii(int kind, const Text& text);
// A text as one CPCL line: carriage returns and line feeds become spaces.
Text CpclLine(const Text& text);

class LabelRun {
public:
    explicit LabelRun(PrintJob& job);

    // --- the generator (label_generator.cpp) -------------------------------
    // Reads and carries out one template command: 1 go on, 0 at the end of
    // the template or replayed block, or after a reported failure.
    int GenerateCpclZplLabel(TemplateCommand& command);
    // The header of the page that ends now, as bytes (needs the page's
    // content height when the page set-up gave no height).
    void WritePageHeader(std::string& header) const;
    // Ends the page, puts its header in place of the marker and starts the
    // next page; 0 when the replay of the next page's header failed.
    int PageTransition(bool replayFooter);

    // The block runners over this generator.
    int ReplayCpclZplLoop(int slot);
    int ReplayCpclZplPageFooter();
    int ReplayCpclZplPageHeader();
    int ReplayCpclZplLoopHeader(int slot);

    // --- fonts and output (label_output.cpp) -------------------------------
    // Snaps fontSize to a whole number of the ZPL font's base widths, sets
    // lineHeight and writes the ZPL default-font command.
    void ApplyZplFont();
    // The text cut to the ZPL font cells that fit the width (units).
    Text FitZplText(const Text& text, float width) const;
    // The number of its first characters that FitZplText keeps.
    int ZplFitLength(const Text& text, float width) const;
    // Line height of the current CPCL font in units; -1 on a ZPL printer.
    float LabelFontLineHeight() const;
    // Every occurrence of find in the output replaced by replacement.
    void ReplaceInOutput(const Text& find, const Text& replacement);
    // Appends the page marker where the current page's header will go.
    void AppendPageMarker();
    // Puts the header of the page that ends now in place of every marker
    // appended and not yet resolved. Only the markers this run wrote are
    // replaced: field data that happens to read "[PAPEL]" stays as it is, and
    // the output is not searched again at every page end.
    void ResolvePageMarkers();
    // One byte per pair of hexadecimal digits appended to the output.
    void AppendHexBytes(const Text& digits);

    // --- text fields (label_text_field.cpp) ----------------------------------
    // Where a text field goes: its alignment letter, and x, y and width as
    // numbers (y also whole, for its -1 and -2 rules; the width also whole,
    // as CPCL pads to whole characters; x and width in dots when known).
    struct LabelField {
        const Text& alignment;
        ParameterNumber x;
        ParameterNumber y;
        ParameterNumber width;
    };
    // The field of a command whose alignment is parameter first, followed by
    // x, y and width.
    static LabelField FieldOf(const TemplateCommand& command, int first);
    // Writes one text field; false only when the page check failed. The
    // text must not change while the field is written (a page break inside
    // replays the page header).
    bool EmitLabelText(const Text& text, const LabelField& field);
    bool EmitLabelText(const Text& text, const Text& alignment, const Text& x, const Text& y, const Text& width);
    // Cuts the next line that fits the width off the text.
    Text NextLabelLine(Text& text, float width) const;

    // --- page break (label_page_break.cpp) -----------------------------------
    // Starts a new page when an item at y of the given height does not fit;
    // false when a footer or header replay failed.
    bool BreakLabelPageIfNeeded(float y, float height);

    // --- native barcodes (native_barcodes.cpp) -------------------------------
    Text NativeBarcodeCommand(int kind, const Text& text, int x, int y, int height, int module, float ratio,
                              int rotation, bool checkDigit, int option) const;
    // The same command written into the output; false, with nothing
    // written, for a kind the language has no command for.
    bool PutNativeBarcode(int kind, const Text& text, int x, int y, int height, int module, float ratio,
                          int rotation, bool checkDigit, int option);

    bool IsZpl() const { return job.printerTypeCode == kZplType; }
    // Type -3: the CPCL justification and underline commands.
    bool IsFullCpcl() const { return job.printerTypeCode == kCpclType; }
    // A number written with 12 significant digits and at most d decimals.
    static Text Number(double value, int decimals);
    // The same characters appended to a byte buffer.
    static void AppendNumber(std::string& out, double value, int decimals);
    // A number text times the dots per unit, at most three decimals.
    Text ScaleValue(const Text& number) const;
    Text ScaleValue(double value, int decimals) const { return ScaleValue(Number(value, decimals)); }
    // A value in units as dots with d decimals.
    Text Dots(double value, int decimals) const { return Number(value * job.dotsPerUnit, decimals); }
    void Append(const Text& text) { job.AppendText(text); }

    // Pieces of a command written in order straight into the job's output,
    // with no text built on the way: byte strings as they are, texts as the
    // low byte of each character, and numbers as Number and ScaleValue write
    // them.
    struct NumberPiece {
        double value;
        int decimals;
    };
    struct ScaledPiece {
        const Text& number;
    };
    struct ScaledNumberPiece {
        const ParameterNumber& number;
    };
    // ZPL field data in the form of ZplFieldData.
    struct ZplDataPiece {
        std::u16string_view text;
    };
    template <typename... Pieces>
    void Put(const Pieces&... pieces) {
        (PutPiece(pieces), ...);
    }
    // Reports a wrong parameter count of a command; always 0.
    int WrongCount(int code, const Text& name);

    static constexpr int kCpclType = -3;
    static constexpr int kZplType = -4;
    static constexpr int kCpclPlainType = -5;

    PrintJob& job;

    float pageWidth = 0;
    float pageHeight = 0;
    float leftMargin = 0;
    float topMargin = 0;
    float rightMargin = 0;
    float bottomMargin = 0;
    float pageHeightAtSetup = 0;

    float lineHeight = 0;
    unsigned char underline = 0;

    float pageOrigin = 0;
    float contentBottom = 0;
    float lastElementHeight = 0;

    unsigned char footerReached = 0;
    unsigned char capturing = 0;
    Text captureText;

    // LP's row height per record slot; the open LP and PD slots, innermost last.
    std::vector<float> loopRowHeight;
    std::vector<int> openLoops;
    std::vector<int> openDetails;

    // Temporary images: "WPrinter_Temp" inside the program folder.
    Text programFolder;
    int tempImageCounter = 0;

private:
    using Command = int (LabelRun::*)(const TemplateCommand&);
    // What the generator does with a command, found by its name.
    enum class CommandKind : unsigned char { Block, Condition, Setting, Own };
    struct CommandRuleEntry {
        std::u16string_view name;
        CommandKind kind;
        int count;
        int errorCode;
        Command run;
    };
    static std::span<const CommandRuleEntry> CommandRules();
    // The rule of a name, without regard to case; null for a name the
    // generator does not know.
    static const CommandRuleEntry* FindCommandRule(const Text& name);

    void PutPiece(std::string_view bytes) { job.AppendOutput(bytes.data(), static_cast<int>(bytes.size())); }
    void PutPiece(const Text& text) { job.AppendText(text); }
    void PutPiece(NumberPiece number);
    void PutPiece(ScaledPiece scaled) { job.AppendScaledValue(scaled.number); }
    void PutPiece(ScaledNumberPiece scaled) { job.AppendScaledValue(scaled.number); }
    void PutPiece(ZplDataPiece data);

    // Offsets in the output of the markers not yet resolved.
    std::vector<std::size_t> pendingMarkers_;
    // The page header being put in place, kept for its capacity.
    std::string pageHeader_;
    // A page header or loop header is being replayed at a page start.
    bool ReplayingPageStart() const;
    int RunBlockCommand(const Text& upperName, const TemplateCommand& command);
    // False after reporting a wrong parameter count of a command that takes
    // a fixed number.
    bool CountIsRight(const CommandRuleEntry& rule, int count);

    int Darkness(const TemplateCommand& command);
    int EndPage(const TemplateCommand& command);
    int TopOfPage(const TemplateCommand& command);
    int Underline(const TemplateCommand& command);
    int FontName(const TemplateCommand& command);
    int FontSize(const TemplateCommand& command);
    void FontChanged();

    // label_text_commands.cpp
    int ConstantText(const TemplateCommand& command);
    int FieldText(const TemplateCommand& command);
    int MultiLineText(const TemplateCommand& command);
    int CopyText(const TemplateCommand& command);
    int DateText(const TemplateCommand& command);
    int TimeText(const TemplateCommand& command);
    int PageNumberText(const TemplateCommand& command);
    int PageTotalText(const TemplateCommand& command);
    int StartCapture(const TemplateCommand& command);
    int EndCapture(const TemplateCommand& command);
    int LineBreak(const TemplateCommand& command);
    int CpclBarcode(const TemplateCommand& command);
    // Collects the text while capturing, else prints it in the field whose
    // alignment is parameter first of the command.
    int PrintOrCapture(const Text& text, const TemplateCommand& command, int first);

    // label_graphics.cpp
    int Line(const TemplateCommand& command);
    int Box(const TemplateCommand& command);
    int Circle(const TemplateCommand& command);
    int Image(const TemplateCommand& command);
    int Barcode(const TemplateCommand& command);
    // Appends the one-bit bitmap of a BMP file after its command header;
    // the bitmap's height in pixels, or -1 after a reported failure.
    int AppendBitmap(const Text& hostPath, const Text& zplHead, const Text& cpclHead, int openErrorCode);
    // The device path of the next temporary image; makes its folder.
    Text NextTempImage();
    // Position of an item by the vertical placement rule.
    float PlaceItem(float y, float height, bool absoluteSetsBottom);
};

}  // namespace wc
